#!/usr/bin/python3
"""The peers of build/bench/dense_bench: Mars and the Moon at n hourly instants from
2024-01-01, seen from Vienna, topocentric apparent of date with the airless horizon, by
PyEphem (Debian's python3-ephem, installed here by apt-get when missing and this runs as
root) and by astronomy-engine in node (npm, installed here into --node-dir when missing).

    bench/ephemeris_peers.py [--instants N] [--node-dir DIR]

Prints one JSON line: per peer its version and microseconds per instant for each body, or
null for a peer that could not be run (with the reason on stderr).
"""
import argparse
import datetime as dt
import json
import math
import os
import shutil
import subprocess
import sys
import time

LATITUDE, LONGITUDE, HEIGHT = 48.2082, 16.3738, 190.0   # Vienna [deg, deg, m]
HERE = os.path.dirname(os.path.abspath(__file__))


def import_pyephem():
    try:
        import ephem
        return ephem
    except ImportError:
        pass
    if os.geteuid() != 0 or not shutil.which("apt-get"):
        print("PyEphem missing: apt-get install python3-ephem", file=sys.stderr)
        return None
    subprocess.run(["apt-get", "install", "-y", "-q", "python3-ephem"], check=False, stdout=sys.stderr)
    try:
        import ephem
        return ephem
    except ImportError:
        print("PyEphem: apt-get did not install python3-ephem", file=sys.stderr)
        return None


def pyephem(n):
    ephem = import_pyephem()
    if ephem is None:
        return None
    site = ephem.Observer()
    site.lat, site.lon, site.elevation = math.radians(LATITUDE), math.radians(LONGITUDE), HEIGHT
    site.pressure = 0
    start = dt.datetime(2024, 1, 1)
    dates = [ephem.Date(start + dt.timedelta(hours=i)) for i in range(n)]

    def per_instant(body):
        began = time.perf_counter()
        total = 0.0
        for d in dates:
            site.date = d
            body.compute(site)
            total += body.alt
        if not math.isfinite(total):
            raise RuntimeError("no places")
        return (time.perf_counter() - began) / n * 1e6
    return {"version": ephem.__version__, "mars": per_instant(ephem.Mars()), "moon": per_instant(ephem.Moon())}


def astronomy_engine(n, directory):
    if not shutil.which("node") or not shutil.which("npm"):
        print("astronomy-engine: node or npm missing", file=sys.stderr)
        return None
    if not os.path.isdir(os.path.join(directory, "node_modules", "astronomy-engine")):
        subprocess.run(["npm", "install", "--prefix", directory, "--no-audit", "--no-fund", "--loglevel=error",
                        "astronomy-engine@2"], check=True, stdout=sys.stderr)
    script = os.path.join(HERE, "astronomy_engine_ephemeris.js")
    out = subprocess.run(["node", script, str(n), os.path.abspath(directory)], check=True, capture_output=True,
                         text=True)
    return json.loads(out.stdout)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--instants", type=int, default=100_000)
    parser.add_argument("--node-dir", default="astronomy-engine-bench")
    args = parser.parse_args()
    print(json.dumps({"pyephem": pyephem(args.instants),
                      "astronomy_engine": astronomy_engine(args.instants, args.node_dir)}))


if __name__ == "__main__":
    main()
