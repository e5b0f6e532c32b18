#!/usr/bin/python3
"""The topocentric places of 1,000,000 asteroids (synthetic elements spread like the main
belt) at one instant from Vienna through astrosky.minor_body_places(), against the 1 s goal.

    cmake --build build --target python_minor_bench
    PYTHONPATH=build/python bench/python_minor_bodies.py [--bodies N]

Prints the shortest of five runs on all cores and on one thread, and their ratios to the goal.
"""
import argparse
import os
import time

import numpy as np

import astrosky


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bodies", type=int, default=1_000_000)
    n = parser.parse_args().bodies
    rng = np.random.default_rng(1)
    # Semi-major axes 2.1-3.3 AU, e to 0.3, i to 30 deg, angles anywhere, perihelia within
    # one orbit of the instant.
    a = rng.uniform(2.1, 3.3, n)
    e = rng.uniform(0, 0.3, n)
    elements = dict(q=a * (1 - e), e=e, inclination=rng.uniform(0, 30, n), node=rng.uniform(0, 360, n),
                    perihelion=rng.uniform(0, 360, n), perihelion_time=2460389.375 - rng.uniform(0, 1700, n))
    when = "2024-03-20T21:00:00Z"
    vienna = astrosky.Observer(48.2082, 16.3738, 190.0)

    def shortest(**options):
        best = float("inf")
        for _ in range(5):
            start = time.perf_counter()
            places = astrosky.minor_body_places(**elements, when=when, observer=vienna, **options)
            best = min(best, time.perf_counter() - start)
        return best, places

    t_all, places = shortest()
    t_one, _ = shortest(threads=1)
    up = np.count_nonzero(places["altitude"] > 0)
    print(f"Topocentric places of {n} main-belt asteroids at one instant, Vienna ({os.cpu_count()} cores)")
    print(f"  all cores   {t_all:7.3f} s  {t_all / n * 1e9:7.1f} ns per body  against the 1 s goal {t_all:.3f}")
    print(f"  one thread  {t_one:7.3f} s  {t_one / n * 1e9:7.1f} ns per body  ratio one / all {t_one / t_all:.1f}")
    print(f"  above the horizon: {up}")


if __name__ == "__main__":
    main()
