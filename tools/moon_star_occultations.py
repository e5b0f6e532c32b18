#!/usr/bin/python3
"""Reference occultations of bright stars by the Moon from PyEphem's topocentric places.

    tools/moon_star_occultations.py > tests/data/moon_star_occultations_pyephem.txt

Needs Debian's python3-ephem (run with /usr/bin/python3). For each observer (airless,
at sea level) and star of PyEphem's own catalogue, through 2024 and 2025, an occultation
starts / ends where the topocentric apparent separation of the Moon's centre and the
star equals the Moon's apparent radius, growing smaller / larger. Hourly samples bracket
the Moon's passes near the star, samples every minute then the contacts (a graze shorter
than a minute may be missed), each root to 0.01 s.

Lines (Julian Dates of PyEphem's UT; DT is its TT - UT there [s], so that JD + DT/86400
is its TT):
    SITE STAR KIND JD DT      KIND occultation-start / occultation-end
"""
import math

import ephem

DUBLIN = 2415020.0  # JD of PyEphem's day 0
SECOND = 1 / 86400.0

SITES = {"vienna": ("48.2317", "16.3383"), "sydney": ("-33.8688", "151.2093"),
         "tokyo": ("35.6762", "139.6503"), "capetown": ("-33.9249", "18.4241")}
STARS = ["Regulus", "Spica", "Antares", "Aldebaran"]


def inside(site, star, d):
    """Positive while the star is behind the Moon [rad]."""
    site.date = d
    moon = ephem.Moon(site)
    star.compute(site)
    return moon.radius - ephem.separation((moon.ra, moon.dec), (star.ra, star.dec))


def root(f, a, b):
    fa = f(a)
    while b - a > 0.01 * SECOND:
        m = 0.5 * (a + b)
        fm = f(m)
        if (fm > 0) == (fa > 0):
            a, fa = m, fm
        else:
            b = m
    return 0.5 * (a + b)


def main():
    print("# tools/moon_star_occultations.py > tests/data/moon_star_occultations_pyephem.txt (PyEphem %s)"
          % ephem.__version__)
    start, end = ephem.Date("2024/1/1"), ephem.Date("2026/1/1")
    hour, minute = 1 / 24.0, 1 / 1440.0
    for name, (lat, lon) in SITES.items():
        site = ephem.Observer()
        site.lat, site.lon, site.elevation, site.pressure = lat, lon, 0, 0
        for star_name in STARS:
            star = ephem.star(star_name)
            f = lambda d: inside(site, star, d)
            d = start
            while d < end:
                if f(d) > -math.radians(1.0):
                    t = d - hour
                    ft = f(t)
                    while t < d + hour:
                        u = t + minute
                        fu = f(u)
                        if (ft > 0) != (fu > 0):
                            r = root(f, t, u)
                            kind = "occultation-start" if fu > 0 else "occultation-end"
                            print("%s %s %s %.8f %.3f" % (name, star_name.lower(), kind, r + DUBLIN,
                                                           ephem.delta_t(r)))
                        t, ft = u, fu
                    d += 2 * hour
                else:
                    d += hour


main()
