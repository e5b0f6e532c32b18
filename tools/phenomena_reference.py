#!/usr/bin/python3
"""Reference Moon nodes, conjunctions and oppositions from PyEphem's apparent places.

    tools/phenomena_reference.py > tests/data/phenomena_pyephem.txt

Needs Debian's python3-ephem (run with /usr/bin/python3). PyEphem gives the geocentric
apparent right ascension and declination of date; they are turned to the true ecliptic
of date here with the mean obliquity (IAU 1980) and the four largest terms of the
nutation in obliquity (within 0.1"), since PyEphem's own ecliptic conversion takes the
mean obliquity. Each instant is the root of the quantity to 0.01 s, bracketed by samples
every half day.

Lines (Julian Dates of PyEphem's UT; DT is its TT - UT there [s], so that JD + DT/86400
is its TT):
    node KIND JD DT            ascending-node / descending-node of the Moon, 2001-2100:
                               its apparent ecliptic latitude of date crosses 0
    conj BODY KIND JD DT       conjunction / opposition (inferior- / superior-conjunction
                               for Mercury and Venus), 1900-2100: the planet's apparent
                               ecliptic longitude of date less the Sun's is 0 / 180 degrees
"""
import math

import ephem

DUBLIN = 2415020.0  # JD of PyEphem's day 0
ARCSEC = math.pi / 180 / 3600


def tt_of(d):
    return float(d) + DUBLIN + ephem.delta_t(d) / 86400


def true_obliquity(d):
    t = (tt_of(d) - 2451545.0) / 36525
    mean = (84381.448 - 46.8150 * t - 0.00059 * t * t + 0.001813 * t ** 3) * ARCSEC
    node = math.radians(125.04452 - 1934.136261 * t)
    sun = math.radians(280.4665 + 36000.7698 * t)
    moon = math.radians(218.3165 + 481267.8813 * t)
    nutation = (9.20 * math.cos(node) + 0.57 * math.cos(2 * sun) + 0.10 * math.cos(2 * moon)
                - 0.09 * math.cos(2 * node)) * ARCSEC
    return mean + nutation


def ecliptic(b, d):
    """The apparent longitude and latitude of date [rad] of the computed body b."""
    e = true_obliquity(d)
    a, dec = float(b.ra), float(b.dec)
    x, y, z = math.cos(dec) * math.cos(a), math.cos(dec) * math.sin(a), math.sin(dec)
    return math.atan2(math.cos(e) * y + math.sin(e) * z, x), math.asin(-math.sin(e) * y + math.cos(e) * z)


def roots(f, start, end, step=0.5):
    """The sign changes of f in [start, end) (PyEphem dates), each to 0.01 s: (date, rising)."""
    out = []
    t, v = start - step, f(start - step)
    while t < end:
        u = t + step
        w = f(u)
        if (v > 0) != (w > 0):
            a, b, fa = t, u, v
            while b - a > 0.01 / 86400:
                m = 0.5 * (a + b)
                fm = f(m)
                if (fm > 0) == (fa > 0):
                    a, fa = m, fm
                else:
                    b = m
            if start <= b < end:
                out.append((b, w > 0))
        t, v = u, w
    return out


def moon_latitude(d):
    m = ephem.Moon(ephem.Date(d))
    return ecliptic(m, d)[1]


def main():
    print("# tools/phenomena_reference.py > tests/data/phenomena_pyephem.txt (PyEphem %s)" % ephem.__version__)
    for d, rising in roots(moon_latitude, ephem.Date("2001/1/1"), ephem.Date("2101/1/1")):
        kind = "ascending-node" if rising else "descending-node"
        print("node %s %.8f %.3f" % (kind, d + DUBLIN, ephem.delta_t(d)))
    for name in ["Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune"]:
        def places(d, name=name):
            p, s = getattr(ephem, name)(ephem.Date(d)), ephem.Sun(ephem.Date(d))
            return p, s, ecliptic(p, d)[0] - ecliptic(s, d)[0]
        for d, _ in roots(lambda d: math.sin(places(d)[2]), ephem.Date("1900/1/1"), ephem.Date("2101/1/1")):
            p, s, difference = places(d)
            if math.cos(difference) < 0:
                kind = "opposition"
            elif name in ("Mercury", "Venus"):
                kind = "inferior-conjunction" if p.earth_distance < s.earth_distance else "superior-conjunction"
            else:
                kind = "conjunction"
            print("conj %s %s %.8f %.3f" % (name.lower(), kind, d + DUBLIN, ephem.delta_t(d)))


main()
