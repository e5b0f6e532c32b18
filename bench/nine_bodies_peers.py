#!/usr/bin/python3
"""The nine bodies at one instant, topocentric with azimuth and altitude, from the UTC reading:
places_bench's nine_bodies_from_utc against astronomy-engine (npm, installed here by this script
into --node-dir when missing) doing the same in node, in interleaved rounds of one run, both on
one core.

    cmake --build build --target places_bench
    bench/nine_bodies_peers.py [--rounds N] [--core C]

Prints the shortest time of each over the rounds and their ratio.
"""
import argparse
import json
import os
import re
import shutil
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))


def ours(program, core):
    """[us] the shortest of places_bench's repetitions of nine_bodies_from_utc."""
    out = subprocess.run(["taskset", "-c", str(core), program, "--benchmark_filter=nine_bodies_from_utc"],
                         check=True, capture_output=True, text=True).stdout
    found = re.search(r"^nine_bodies_from_utc\s+([0-9.]+) us", out, re.MULTILINE)
    if not found:
        raise SystemExit("places_bench printed no nine_bodies_from_utc line")
    return float(found.group(1))


def astronomy_engine(directory, core):
    """[us] astronomy-engine's shortest round for the nine bodies, and its version."""
    if not os.path.isdir(os.path.join(directory, "node_modules", "astronomy-engine")):
        subprocess.run(["npm", "install", "--prefix", directory, "--no-audit", "--no-fund", "--loglevel=error",
                        "astronomy-engine@2"], check=True)
    script = os.path.join(HERE, "astronomy_engine_nine_bodies.js")
    out = subprocess.run(["taskset", "-c", str(core), "node", script, "3000", os.path.abspath(directory)],
                         check=True, capture_output=True, text=True).stdout
    result = json.loads(out)
    return result["nine_bodies"], result["version"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=os.path.join(HERE, "..", "build", "bench", "places_bench"))
    parser.add_argument("--node-dir", default="astronomy-engine-bench")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--core", type=int, default=12)
    args = parser.parse_args()
    if not shutil.which("node") or not shutil.which("npm"):
        raise SystemExit("node or npm missing: astronomy-engine cannot run")

    mine, theirs, version = [], [], None
    for _ in range(args.rounds):
        mine.append(ours(args.program, args.core))
        t, version = astronomy_engine(args.node_dir, args.core)
        theirs.append(t)
    t_ours, t_engine = min(mine), min(theirs)
    print(f"The nine bodies at one instant from Vienna, topocentric with the horizon (core {args.core},"
          f" {args.rounds} interleaved rounds, shortest)")
    print(f"  ours (nine_bodies_from_utc)        {t_ours:8.1f} us")
    print(f"  astronomy-engine {version} (node)    {t_engine:8.1f} us")
    print(f"  ratio astronomy-engine / ours      {t_engine / t_ours:8.2f}  (goal at least 2)")


if __name__ == "__main__":
    main()
