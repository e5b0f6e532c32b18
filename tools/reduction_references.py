#!/usr/bin/python3
# Reference values for the reductions, from ERFA (the IAU's reference routines) and
# PyEphem, written as a C++ table header:
#   tools/reduction_references.py > tests/data/reductions_reference.h
# Needs Debian's python3-erfa and python3-ephem.
import math
import sys

import ephem
import erfa
import numpy as np

J2000 = 2451545.0
# Days from J2000.0 over 1800-2200, read as TT for the obliquity, nutation and
# precession and as UT1 for the sidereal time.
days = [-73000.25, -51234.5, -36525.0, -20000.25, -9131.75, -1.5, 0.0, 4567.125,
        8766.0, 12345.675, 25000.5, 36525.0, 52000.875, 73000.0]
# Right ascension and declination [rad] precessed from J2000 to the dates.
stars = [(1.0, 0.5), (4.2, -1.1), (0.01, 1.45)]
# B1950 right ascension and declination [deg] to galactic.
galactic_inputs = [(265.6, -28.9167), (100.0, -60.0), (0.0, 0.0), (192.25, 27.4), (317.5, 48.1)]
# Hour angle, declination and latitude [rad] to azimuth and altitude.
horizon_inputs = [(1.0, 0.3, 0.8), (5.5, -0.9, -0.6), (2.8, 1.2, 0.1), (0.2, 0.4, 1.3)]


def out(line=""):
    sys.stdout.write(line + "\n")


out("// Reference values for the reductions; generated, do not edit:")
out("//   tools/reduction_references.py > tests/data/reductions_reference.h")
out("// (ERFA %s through python3-erfa, PyEphem %s)." % (erfa.__version__, ephem.__version__))
out("#pragma once")
out()
out("namespace reference {")
out()
out("// Per date: the IAU 1976/1980 mean obliquity (eraObl80), the IAU 1980 nutation")
out("// (eraNut80) [rad], the IAU 1982 GMST (eraGmst82) [rad], and the IAU 1976 precession")
out("// (eraPmat76) of the stars from J2000 to the date [rad].")
out("struct Epoch {")
out("    double days; // [d] from J2000.0")
out("    double obliquity, dpsi, deps, gmst;")
out("    double precessed[%d][2];" % len(stars))
out("};")
out()
out("constexpr double stars[%d][2] = {%s};" % (len(stars), ", ".join("{%r, %r}" % s for s in stars)))
out()
out("constexpr Epoch epochs[] = {")
for d in days:
    jd = J2000 + d
    obl = erfa.obl80(jd, 0.0)
    dpsi, deps = erfa.nut80(jd, 0.0)
    gmst = erfa.gmst82(jd, 0.0)
    rp = erfa.pmat76(jd, 0.0)
    pre = []
    for ra, dec in stars:
        a, b = erfa.c2s(rp @ erfa.s2c(ra, dec))
        pre.append("{%r, %r}" % (float(erfa.anp(a)), float(b)))
    out("    {%r, %r, %r, %r, %r, {%s}}," % (d, float(obl), float(dpsi), float(deps), float(gmst), ", ".join(pre)))
out("};")
out()
out("// B1950 equatorial to galactic (IAU 1958) by PyEphem's Galactic [deg].")
out("struct Galactic {")
out("    double ra, dec, l, b;")
out("};")
out()
out("constexpr Galactic galactic[] = {")
for ra, dec in galactic_inputs:
    eq = ephem.Equatorial(math.radians(ra), math.radians(dec), epoch=ephem.B1950)
    g = ephem.Galactic(eq, epoch=ephem.B1950)
    out("    {%r, %r, %r, %r}," % (ra, dec, math.degrees(float(g.lon)), math.degrees(float(g.lat))))
out("};")
out()
out("// Hour angle, declination and latitude to azimuth and altitude by eraHd2ae [rad].")
out("struct Horizon {")
out("    double ha, dec, latitude, azimuth, altitude;")
out("};")
out()
out("constexpr Horizon horizon[] = {")
for ha, dec, lat in horizon_inputs:
    az, el = erfa.hd2ae(ha, dec, lat)
    out("    {%r, %r, %r, %r, %r}," % (ha, dec, lat, float(az), float(el)))
out("};")
out()
out("} // namespace reference")
