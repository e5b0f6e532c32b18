#!/usr/bin/python3
"""Reference constellations of directions from PyEphem (Debian's python3-ephem).

    /usr/bin/python3 tools/constellation_reference.py > tests/data/constellations_pyephem.txt

Lines (angles in degrees):
    icrs RA DEC ABBR     a J2000 direction, precessed by PyEphem to B1875.0
    b1875 RA DEC ABBR    a direction on the mean equator and equinox of B1875.0
The icrs directions are random, uniform on the sphere, until every constellation has
some; each is kept only where PyEphem gives the same constellation 10 arcseconds away
on all four sides, so no model of precession puts it across a boundary. The b1875 lines
are pairs 2 arcseconds either side of edges of the boundary table, where PyEphem sees
two constellations, and pairs either side of right ascension 0h.
"""
import math
import random

import ephem

ARCSEC = math.pi / 180 / 3600
B1875 = ephem.Date(2405889.25855 - 2415020)  # B1875.0; PyEphem counts days from 1899 Dec 31.5


def constellation(ra, dec, epoch):
    c = ephem.constellation((ra, dec), epoch=epoch)[0]
    return "Ser" if c in ("Se1", "Se2") else c  # PyEphem splits Serpens; the IAU counts it once


def stable(ra, dec, epoch, margin):
    c = constellation(ra, dec, epoch)
    step = margin * ARCSEC
    around = [(ra + step / max(math.cos(dec), 1e-6), dec), (ra - step / max(math.cos(dec), 1e-6), dec),
              (ra, min(dec + step, math.pi / 2)), (ra, max(dec - step, -math.pi / 2))]
    return c if all(constellation(r % (2 * math.pi), d, epoch) == c for r, d in around) else None


def main():
    rng = random.Random(1875)
    print(__doc__.strip().replace("\n", "\n# ").join(["# ", ""]))
    print("# PyEphem", ephem.__version__)
    seen = set()
    count = 0
    while len(seen) < 88 or count < 2000:
        ra = rng.uniform(0, 2 * math.pi)
        dec = math.asin(rng.uniform(-1, 1))
        c = stable(ra, dec, ephem.J2000, 10)
        if c is None or (count >= 2000 and c in seen):
            continue
        seen.add(c)
        count += 1
        print("icrs %.7f %.7f %s" % (math.degrees(ra), math.degrees(dec), c))
    # Edges: the lower declination of rows, and right ascensions of hour circles.
    edge = 2 * ARCSEC
    with open("../shared/constellations/roman1987.dat") as rows:
        table = [line.split() for line in rows if not line.startswith("#")]
    for n, (lo, hi, dec, _) in enumerate(table):
        if n % 7:
            continue
        ra = math.radians((float(lo) + float(hi)) / 2 * 15)
        d = math.radians(float(dec))
        if abs(float(dec)) >= 90:
            continue
        a, b = constellation(ra, d + edge, B1875), constellation(ra, d - edge, B1875)
        if a != b:
            print("b1875 %.7f %.7f %s" % (math.degrees(ra), math.degrees(d + edge), a))
            print("b1875 %.7f %.7f %s" % (math.degrees(ra), math.degrees(d - edge), b))
        r = math.radians(float(lo) * 15)
        mid = d + math.radians(0.05)
        a, b = constellation(r + edge, mid, B1875), constellation((r - edge) % (2 * math.pi), mid, B1875)
        if a != b:
            print("b1875 %.7f %.7f %s" % (math.degrees(r + edge), math.degrees(mid), a))
            print("b1875 %.7f %.7f %s" % (math.degrees((r - edge) % (2 * math.pi)), math.degrees(mid), b))
    for dec in (-80, -45, -10, 0, 10, 30, 60, 85):
        d = math.radians(dec)
        for ra in (edge, 2 * math.pi - edge):
            print("b1875 %.7f %.7f %s" % (math.degrees(ra), dec, constellation(ra, d, B1875)))


main()
