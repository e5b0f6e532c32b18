#!/usr/bin/python3
"""astro-sky with no options (the nine bodies from Vienna now, the day's events, the next phase)
against python3 with PyEphem printing the same table (bench/pyephem_sky_now.py), both as whole
processes: the user and system time of each child from os.wait4, in interleaved rounds, with
`astro-sky --help` for the start-up alone.

    cmake --build build --target sky_now_bench
    bench/sky_now_process.py [--program build/apps/astro-sky/astro-sky] [--rounds 60] [--compare OTHER]

Prints the median of each and the ratio PyEphem / astro-sky (the goal is at least 8x); with
--compare, another build of astro-sky (an older one) runs in the same rounds, and the
ratio of the two is printed too.
PyEphem is Debian's python3-ephem, installed here through apt-get when missing.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"  # Debian's, where python3-ephem installs


def have_pyephem():
    return subprocess.run([PYTHON, "-c", "import ephem"], capture_output=True).returncode == 0


def install_pyephem():
    if have_pyephem():
        return
    apt = shutil.which("apt-get")
    if not apt:
        sys.exit("python3-ephem is missing and there is no apt-get to install it")
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    subprocess.run(sudo + [apt, "install", "-y", "-qq", "python3-ephem"], check=True)


def cpu_ms(command):
    """[ms] user + system time of one run of the command, its output thrown away."""
    with open(os.devnull, "wb") as sink:
        child = subprocess.Popen(command, stdout=sink, stderr=sink)
        _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(command)} failed")
    return 1000 * (usage.ru_utime + usage.ru_stime)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default="build/apps/astro-sky/astro-sky")
    parser.add_argument("--rounds", type=int, default=60)
    parser.add_argument("--compare", help="another astro-sky measured in the same rounds")
    args = parser.parse_args()
    install_pyephem()
    commands = {
        "astro-sky": [args.program],
        "astro-sky --help": [args.program, "--help"],
        "python3 + PyEphem": [PYTHON, os.path.join(HERE, "pyephem_sky_now.py")],
    }
    if args.compare:
        commands["other astro-sky"] = [args.compare]
        commands["other --help"] = [args.compare, "--help"]
    times = {name: [] for name in commands}
    for _ in range(args.rounds):
        for name, command in commands.items():
            times[name].append(cpu_ms(command))
    median = {name: statistics.median(t) for name, t in times.items()}
    print(f"user + system time per process, median of {args.rounds} interleaved rounds:")
    for name, t in median.items():
        print(f"  {name:20} {t:8.2f} ms  (least {min(times[name]):.2f} ms)")
    ratio = median["python3 + PyEphem"] / median["astro-sky"]
    print(f"PyEphem / astro-sky: {ratio:.2f}x (goal 8x)")
    if args.compare:
        print(f"PyEphem / other astro-sky: {median['python3 + PyEphem'] / median['other astro-sky']:.2f}x; "
              f"other / astro-sky: {median['other astro-sky'] / median['astro-sky']:.2f}x")


if __name__ == "__main__":
    main()
