#!/usr/bin/python3
"""One astro-form request (the form of tests/browser/load.test.mjs: Vienna, 1999-12-24 18:05:30)
as a whole CGI process: the user and system time of each child from os.wait4, the median of
interleaved rounds, with a refused request (405, before anything is computed) for the
start-up alone. With --against, an older build runs in the same rounds and the ratio of the
two is printed (the goal: the request in a third of its time).

    cmake --build build --target form_request_bench
    bench/form_request_process.py [--program build/apps/astro-form/astro-form] [--against OLD] [--rounds 60]

Pin it to one core for steady numbers: taskset -c 10 bench/form_request_process.py ...
"""
import argparse
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sky_now_process import cpu_ms  # noqa: E402  (user + system time of one child)

FORM = ("t.day=24.&t.mon=12.&t.year=1999&t.hour=18h&t.min=5m&t.sec=30s&p.phi.deg=5&p.phi.min=30"
        "&p.phi.sec=0&p.theta.deg=-5&p.theta.min=24&p.theta.sec=0&lat=48.2&lon=16.3")


def request_ms(program, method):
    """[ms] one request by the method (GET and PUT read nothing from the standard input)."""
    os.environ.update(REQUEST_METHOD=method, QUERY_STRING=FORM)
    return cpu_ms([program])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default="build/apps/astro-form/astro-form")
    parser.add_argument("--against", help="an older astro-form to compare with")
    parser.add_argument("--rounds", type=int, default=60)
    args = parser.parse_args()
    runs = {"request": (args.program, "GET"), "start-up (405)": (args.program, "PUT")}
    if args.against:
        runs["older request"] = (args.against, "GET")
    times = {name: [] for name in runs}
    for _ in range(args.rounds):
        for name, (program, method) in runs.items():
            times[name].append(request_ms(program, method))
    median = {name: statistics.median(t) for name, t in times.items()}
    print(f"user + system time per process, median of {args.rounds} interleaved rounds:")
    for name, t in median.items():
        print(f"  {name:16} {t:8.2f} ms  (least {min(times[name]):.2f} ms)")
    if args.against:
        print(f"older / this request: {median['older request'] / median['request']:.2f}x (goal 3x)")


if __name__ == "__main__":
    main()
