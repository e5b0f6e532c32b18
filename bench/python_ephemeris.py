#!/usr/bin/python3
"""Mars at 100,000 instants from Vienna: astrosky.ephemeris() (through fits, and exact) against a
Python loop over astrosky.observe() and against PyEphem (Debian's python3-ephem) doing the same;
the Moon on one thread, fitted and exact; and astronomy-engine (npm, installed here by this script
into --node-dir when missing) doing the same in node, in the same run.

    cmake --build build --target python_bench
    PYTHONPATH=build/python bench/python_ephemeris.py [--instants N]

Prints each time and the ratios measured in this run, and how far PyEphem's topocentric
apparent places lie from ours (PyEphem reduces with older models: IAU 1980 nutation, a
truncated VSOP87).
"""
import argparse
import datetime as dt
import math
import os
import time

import numpy as np

import astrosky
from ephemeris_peers import astronomy_engine

try:
    import ephem
except ImportError:
    ephem = None

LATITUDE, LONGITUDE, HEIGHT = 48.2082, 16.3738, 190.0   # Vienna [deg, deg, m]


def seconds(work):
    start = time.perf_counter()
    result = work()
    return time.perf_counter() - start, result


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--instants", type=int, default=100_000)
    parser.add_argument("--node-dir", default="astronomy-engine-bench")
    args = parser.parse_args()
    n = args.instants
    times = np.datetime64("2024-01-01T00:00:00", "s") + np.arange(n) * np.timedelta64(3600, "s")
    observer = astrosky.Observer(LATITUDE, LONGITUDE, HEIGHT, pressure=0)

    cores = os.cpu_count()
    t_all, columns = seconds(lambda: astrosky.ephemeris("mars", times, observer))
    t_one, _ = seconds(lambda: astrosky.ephemeris("mars", times, observer, threads=1))
    t_exact, _ = seconds(lambda: astrosky.ephemeris("mars", times, observer, threads=1, exact=True))
    t_moon, _ = seconds(lambda: astrosky.ephemeris("moon", times, observer, threads=1))
    t_moon_exact, _ = seconds(lambda: astrosky.ephemeris("moon", times, observer, threads=1, exact=True))
    t_b, _ = seconds(lambda: astrosky.ephemeris("mars", times, observer, nutation="iau2000b"))
    t_loop, _ = seconds(lambda: [astrosky.observe("mars", t, observer) for t in times])

    print(f"Mars at {n} instants, hourly from 2024-01-01, seen from Vienna ({cores} cores)")
    print(f"  ephemeris(), all cores  {t_all:8.3f} s  {t_all / n * 1e6:8.2f} us per instant")
    print(f"  ephemeris(), 1 thread   {t_one:8.3f} s  {t_one / n * 1e6:8.2f} us per instant")
    print(f"  exact=True, 1 thread    {t_exact:8.3f} s  {t_exact / n * 1e6:8.2f} us per instant"
          f"  (ratio fitted / exact {t_one / t_exact:.3f})")
    print(f"  the Moon, 1 thread      {t_moon:8.3f} s  {t_moon / n * 1e6:8.2f} us per instant")
    print(f"  the Moon, exact=True    {t_moon_exact:8.3f} s  {t_moon_exact / n * 1e6:8.2f} us per instant"
          f"  (ratio fitted / exact {t_moon / t_moon_exact:.3f})")
    print(f"  the same, IAU 2000B     {t_b:8.3f} s  {t_b / n * 1e6:8.2f} us per instant")
    print(f"  loop over observe()     {t_loop:8.3f} s  {t_loop / n * 1e6:8.2f} us per instant")
    print(f"  ratio loop / ephemeris: {t_loop / t_all:.1f} (all cores), {t_loop / t_one:.1f} (1 thread)")

    engine = astronomy_engine(n, args.node_dir)
    if engine:
        print(f"  astronomy-engine {engine['version']} (node), Mars {engine['mars']:8.2f} us per instant,"
              f" the Moon {engine['moon']:8.2f} us")
        print(f"  ratio astronomy-engine / ephemeris, 1 thread: Mars {engine['mars'] / (t_one / n * 1e6):.2f},"
              f" the Moon {engine['moon'] / (t_moon / n * 1e6):.2f}")

    if ephem is None:
        print("  PyEphem: not installed (Debian python3-ephem)")
        return
    site = ephem.Observer()
    site.lat, site.lon, site.elevation = math.radians(LATITUDE), math.radians(LONGITUDE), HEIGHT
    site.pressure = 0
    mars = ephem.Mars()
    dates = [ephem.Date(t.astype(dt.datetime)) for t in times]

    def pyephem():
        out = np.empty((n, 4))
        for i, d in enumerate(dates):
            site.date = d
            mars.compute(site)
            out[i] = mars.ra, mars.dec, mars.az, mars.alt
        return out
    t_ephem, theirs = seconds(pyephem)
    print(f"  PyEphem {ephem.__version__} loop       {t_ephem:8.3f} s  {t_ephem / n * 1e6:8.2f} us per instant")
    print(f"  ratio PyEphem / ephemeris: {t_ephem / t_all:.1f} (all cores), {t_ephem / t_one:.1f} (1 thread)")
    # PyEphem's ra, dec from an observer are topocentric apparent, of date.
    ra, dec = np.degrees(theirs[:, 0]), np.degrees(theirs[:, 1])
    ours_ra, ours_dec = columns["topocentric_ra"], columns["topocentric_dec"]
    d_ra = (ours_ra - ra + 180) % 360 - 180
    separation = np.hypot(d_ra * np.cos(np.radians(dec)), ours_dec - dec) * 3600
    print(f"  PyEphem's topocentric apparent places from ours: median {np.median(separation):.2f}\", "
          f"largest {separation.max():.2f}\"")


if __name__ == "__main__":
    main()
