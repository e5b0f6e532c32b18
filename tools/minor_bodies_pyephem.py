#!/usr/bin/python3
"""Reference places of asteroids and comets from PyEphem's two-body EllipticalBody.

    tools/minor_bodies_pyephem.py ../shared/minor-bodies/MPCORB.excerpt.DAT \
        ../shared/minor-bodies/CometEls.txt > tests/data/minor_bodies_pyephem.txt

Needs Debian's python3-ephem (run with /usr/bin/python3). Each asteroid's MPCORB elements
(mean anomaly at the epoch, a, e, i, node, argument of perihelion on the J2000 ecliptic,
H and G) go into an EllipticalBody, which PyEphem moves on the same Keplerian ellipse by
its own solution of Kepler's equation; it is computed geocentrically at instants around
the elements' epoch (2020 May 31 TT). Each comet of CometEls.txt whose orbit is an
ellipse goes in with mean anomaly 0 at its perihelion time, a = q / (1 - e), and the
magnitude model m = g + 5 log10(delta) + 2.5 k log10(r) with the file's H and k; it is
computed in July 2020, around the perihelion of C/2020 F3 (NEOWISE). Comets farther
than 10 AU from the Sun are left out: there PyEphem's ellipse of e near 1 drifts from
Kepler's equation (for Hale-Bopp, 23 years past perihelion at e = 0.995, its distance
from the Sun is 43.7098 AU on 2020 July 1 where the equation solved directly gives
43.7278 AU).

Lines (Julian Dates of UTC; angles in degrees):
    NAME JD_UTC A_RA A_DEC G_RA G_DEC DELTA R MAG
        A_RA, A_DEC astrometric geocentric (J2000), G_RA, G_DEC apparent geocentric of
        date, DELTA and R the distances [AU] from the Earth and the Sun, MAG PyEphem's
        magnitude of the H, G system.
"""
import math
import sys

import ephem


def packed_epoch(s):
    digit = "123456789ABCDEFGHIJKLMNOPQRSTUV"
    year = {"I": 1800, "J": 1900, "K": 2000}[s[0]] + int(s[1:3])
    return "%d/%d/%d" % (year, digit.index(s[3]) + 1, digit.index(s[4]) + 1)


def body(line):
    b = ephem.EllipticalBody()
    b.name = line[166:194].strip()
    # PyEphem takes its dates as UT; the MPC's epoch is TT, 69 s later in 2020.
    epoch = ephem.Date(ephem.Date(packed_epoch(line[20:25])) - 69.2 / 86400)
    b._epoch_M = epoch
    b._epoch = ephem.Date("2000/1/1.5")
    b._M = float(line[26:35])
    b._om = float(line[37:46])
    b._Om = float(line[48:57])
    b._inc = float(line[59:68])
    b._e = float(line[70:79])
    b._a = float(line[92:103])
    b._H = float(line[8:13])
    b._G = float(line[14:19])
    return b


def comet(line):
    b = ephem.EllipticalBody()
    b.name = line[102:158].strip()
    day = float(line[22:29])
    tp = ephem.Date("%s/%s/%d" % (line[14:18], line[19:21], int(day))) + day - int(day) - 69.2 / 86400
    q, e = float(line[30:39]), float(line[41:49])
    b._epoch_M = ephem.Date(tp)
    b._epoch = ephem.Date("2000/1/1.5")
    b._M = 0
    b._om = float(line[51:59])
    b._Om = float(line[61:69])
    b._inc = float(line[71:79])
    b._e = e
    b._a = q / (1 - e)
    b._g = float(line[91:95])
    b._k = float(line[96:100])
    return b


def show(b, name, start, offsets):
    for days in offsets:
        t = ephem.Date(start + days)
        b.compute(t)
        jd = float(t) + 2415020.0
        print("%s %.6f %.8f %.8f %.8f %.8f %.9f %.9f %.3f" % (
            name, jd, math.degrees(b.a_ra), math.degrees(b.a_dec), math.degrees(b.g_ra),
            math.degrees(b.g_dec), b.earth_distance, b.sun_distance, b.mag))


def main():
    print("# " + " ".join(["tools/minor_bodies_pyephem.py"] + sys.argv[1:]) + " (PyEphem %s)" % ephem.__version__)
    with open(sys.argv[1]) as f:
        for line in f:
            if line.strip():
                b = body(line.rstrip("\n"))
                show(b, b.name.split(") ")[-1], ephem.Date("2020/5/31"), (-60, -20, -3, 0, 0.37, 5, 30, 60))
    with open(sys.argv[2]) as f:
        for line in f:
            if line.strip() and float(line[41:49]) < 1:
                b = comet(line.rstrip("\n"))
                b.compute("2020/7/1")
                if b.sun_distance > 10:
                    continue
                show(b, b.name.replace(" ", "_"), ephem.Date("2020/7/1"), (0, 2.5, 10, 20, 30))


main()
