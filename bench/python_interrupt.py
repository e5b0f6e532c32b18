#!/usr/bin/python3
"""How soon Ctrl-C ends a long astrosky.ephemeris(): a child process starts the Moon at a million
instants on two threads, is sent SIGINT half a second in, and says when KeyboardInterrupt
reached it. The goal is 0.1 s; prints each round's wait, the median and its ratio to the goal.

    cmake --build build --target python_interrupt_bench
    PYTHONPATH=build/python bench/python_interrupt.py [--rounds N]
"""
import argparse
import os
import signal
import statistics
import subprocess
import sys
import time

GOAL = 0.1   # [s] from SIGINT to KeyboardInterrupt

CHILD = """
import numpy as np
import astrosky
times = np.datetime64("2000-01-01T00:00", "s") + np.arange(1_000_000) * np.timedelta64(60, "s")
print("started", flush=True)
try:
    astrosky.ephemeris("moon", times, threads=2)
    print("returned", flush=True)
except KeyboardInterrupt:
    print("interrupted", flush=True)
"""


def one_round():
    child = subprocess.Popen([sys.executable, "-c", CHILD], stdout=subprocess.PIPE, text=True, env=os.environ)
    try:
        if child.stdout.readline() != "started\n":
            raise SystemExit("the child did not start")
        time.sleep(0.5)
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        answer = child.stdout.readline()
        waited = time.monotonic() - sent
        if answer != "interrupted\n":
            raise SystemExit(f"the child answered {answer!r}")
        return waited
    finally:
        child.kill()
        child.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=9)
    rounds = parser.parse_args().rounds
    waits = []
    for k in range(rounds):
        waits.append(one_round())
        print(f"round {k + 1}: {waits[-1] * 1e3:.1f} ms")
    median = statistics.median(waits)
    print(f"median {median * 1e3:.1f} ms, {median / GOAL:.2f}x the {GOAL * 1e3:.0f} ms goal")


if __name__ == "__main__":
    main()
