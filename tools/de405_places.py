#!/usr/bin/python3
"""Reference places of the Sun, the Moon and the planets from JPL DE405.

Writes tests/data/de405_places.csv:

    tools/de405_places.py > tests/data/de405_places.csv

Needs Debian's python3-casacore, casacore-data, casacore-data-jpl-de405, python3-erfa and
python3-numpy (the table spans 1960-2060). The tests read the CSV and need none of these.

The DE405 Chebyshev records are read from casacore's table and evaluated here, in the ICRS.
- astrometric: the body at t - tau (barycentric) minus the Earth at t, tau iterated until
  it settles; the distance is the length of that vector [AU].
- apparent: that direction deflected by the Sun (for the body at its own distance), with
  the annual aberration of the Earth's barycentric velocity, rotated by the IAU 2006/2000A
  bias-precession-nutation matrix onto the true equator and equinox of date (ERFA).
The apparent place is checked against casacore's own conversion of the same ephemeris
('APP'), which agrees to 0.01" (the Moon) and 0.003" (the others). casacore reads the
ephemeris as the mean frame of J2000 and leaves out the frame bias (about 0.02"), so it is
compared with the bias taken out. (Its 'J2000' place of a planet is not the astrometric
place of the convention above, so it is not compared.)
"""
import math
import os
import sys
import tempfile

import numpy as np

# casacore reads its data path and ephemeris choice from ~/.casarc only.
_home = tempfile.mkdtemp(prefix="de405_places_")
with open(os.path.join(_home, ".casarc"), "w") as f:
    f.write("measures.directory: /usr/share/casacore/data\n"
            "measures.jpl.ephemeris: DE405\n"
            "measures.iau2000.b_use: true\n"
            "measures.iau2000.b_use2000a: true\n")
os.environ["HOME"] = _home

import warnings  # noqa: E402

import erfa  # noqa: E402
from casacore import tables  # noqa: E402
from casacore.measures import measures  # noqa: E402

warnings.simplefilter("ignore", erfa.ErfaWarning)  # "dubious year": UTC before 1972 and after the table
TABLE = "/usr/share/casacore/data/ephemerides/DE405"
MAS = 180 / math.pi * 3600e3
CROSS_CHECK_MAS = 20  # agreement asked of casacore's apparent place

_tb = tables.table(TABLE, ack=False)
_kw = _tb.getkeywords()
_layout = _tb.getcolkeywords("x")["Description"].reshape(3, 13)
_start = _tb.getcol("MJD")  # [d] TDB, first day of each 32-day record
_coef = _tb.getcol("x")
AU = _kw["AU"]  # [km]
EMRAT = _kw["EMRAT"]  # Earth/Moon mass ratio
C = _kw["CLIGHT"] * 86400 / AU  # [AU/d]

# Index into the record layout: 0 Mercury ... 7 Neptune, 2 Earth-Moon barycentre,
# 9 geocentric Moon, 10 Sun.
BODIES = [("sun", 10, "SUN"), ("moon", 9, "MOON"), ("mercury", 0, "MERCURY"),
          ("venus", 1, "VENUS"), ("mars", 3, "MARS"), ("jupiter", 4, "JUPITER"),
          ("saturn", 5, "SATURN"), ("uranus", 6, "URANUS"), ("neptune", 7, "NEPTUNE")]


def cheb(item, mjd):
    """Position [km] of one ephemeris item at TDB mjd."""
    k = int((mjd - _start[0]) // 32)
    s0 = _start[k]
    off, nc, ns = _layout[0][item] - 3, _layout[1][item], _layout[2][item]
    span = 32.0 / ns
    j = min(int((mjd - s0) // span), ns - 1)
    x = 2 * (mjd - s0 - j * span) / span - 1
    c = _coef[k][off + j * 3 * nc: off + (j + 1) * 3 * nc].reshape(3, nc)
    t = np.zeros(nc)
    t[0], t[1] = 1, x
    for n in range(2, nc):
        t[n] = 2 * x * t[n - 1] - t[n - 2]
    return c @ t


def barycentric(item, mjd):
    """[AU] barycentric position of an item; 2 is taken as the Earth itself."""
    if item in (2, 9):
        emb, moon = cheb(2, mjd), cheb(9, mjd)
        earth = emb - moon / (1 + EMRAT)
        return (earth + moon if item == 9 else earth) / AU
    return cheb(item, mjd) / AU


def earth_velocity(mjd):
    """[AU/d] barycentric velocity of the Earth, by a central difference."""
    h = 1e-3
    return (barycentric(2, mjd + h) - barycentric(2, mjd - h)) / (2 * h)


def angles(v):
    return math.atan2(v[1], v[0]) % (2 * math.pi), math.asin(v[2] / np.linalg.norm(v))


def separation_mas(a, b):
    u = np.array([math.cos(a[1]) * math.cos(a[0]), math.cos(a[1]) * math.sin(a[0]), math.sin(a[1])])
    w = np.array([math.cos(b[1]) * math.cos(b[0]), math.cos(b[1]) * math.sin(b[0]), math.sin(b[1])])
    return math.atan2(np.linalg.norm(np.cross(u, w)), u @ w) * MAS


def places(item, tdb):
    """Astrometric ICRS vector, distance [AU], apparent unit vectors with and without bias."""
    mjd = tdb - 2400000.5
    earth = barycentric(2, mjd)
    tau = 0.0
    for _ in range(10):
        body = barycentric(item, mjd - tau)
        p = body - earth
        tau_new = np.linalg.norm(p) / C
        if abs(tau_new - tau) < 1e-12:
            break
        tau = tau_new
    u = p / np.linalg.norm(p)
    sun_earth = earth - barycentric(10, mjd)
    em = np.linalg.norm(sun_earth)
    if item != 10:
        q = body - barycentric(10, mjd - tau)
        u = erfa.ld(1.0, u, q / np.linalg.norm(q), sun_earth / em, em, 1e-9)
    v = earth_velocity(mjd) / C
    u = erfa.ab(u, v, em, math.sqrt(1 - v @ v))
    npb = erfa.pnm06a(2400000.5, mjd)
    # Precession-nutation alone, from the mean J2000 frame, as casacore applies it.
    bias = erfa.bp06(2400000.5, mjd)[0]
    return p, np.linalg.norm(p), npb @ u, npb @ bias.T @ u


def instants():
    """UTC Julian dates: 100 spread over 1960-2060 at varied times of day, then a few
    where the deflection matters (Venus and Mercury behind the Sun, the Moon at new)."""
    out = []
    for i in range(100):
        frac = (i * 0.6180339887498949) % 1
        out.append(2436935.0 + 36520.0 * (i + frac) / 100)
    out += [2457544.5,     # 2016-06-04 0h, Venus 0.5 deg from the Sun's centre
            2457549.0,     # 2016-06-08 12h, Venus 0.7 deg from it
            2459299.791667,  # 2021-03-26 7h, Venus at superior conjunction, 1.3 deg
            2460126.5,     # 2023-07-01 0h, Mercury at superior conjunction
            2457987.268056]  # 2017-08-21 18:26, the Moon in front of the Sun
    return out


def main():
    me = measures()
    worst = 0.0
    print("# DE405 reference places, from tools/de405_places.py (JPL DE405 through casacore, "
          "reductions by ERFA); regenerate with: tools/de405_places.py > tests/data/de405_places.csv")
    print("# astrometric: ICRS, light-time corrected [deg], geocentric distance [AU]; "
          "apparent: true equator and equinox of date, IAU 2006/2000A [deg]")
    print("body,utc_jd,tt_jd,tdb_jd,astrometric_ra,astrometric_dec,distance_au,apparent_ra,apparent_dec")
    for utc in instants():
        d1, d2 = math.floor(utc) + 0.5, utc - math.floor(utc) - 0.5
        tai1, tai2 = erfa.utctai(d1, d2)
        tt1, tt2 = erfa.taitt(tai1, tai2)
        ut1 = utc  # only the observer's rotation would need UT1; casacore is given UTC
        tdb = tt1 + tt2 + erfa.dtdb(tt1, tt2, (ut1 % 1), 0, 0, 0) / 86400
        mjd_utc = utc - 2400000.5
        me.do_frame(me.epoch("UTC", "%.10fd" % mjd_utc))
        for key, item, cname in BODIES:
            p, dist, app, app_nobias = places(item, tdb)
            a = angles(p)
            b = angles(app)
            ref = me.measure(me.direction(cname), "APP")
            worst = max(worst, separation_mas((ref["m0"]["value"], ref["m1"]["value"]),
                                              angles(app_nobias)))
            print("%s,%.8f,%.8f,%.8f,%.10f,%.10f,%.12f,%.10f,%.10f" % (
                key, utc, tt1 + tt2, tdb, math.degrees(a[0]), math.degrees(a[1]), dist,
                math.degrees(b[0]), math.degrees(b[1])))
    print("casacore's apparent places agree to %.1f mas" % worst, file=sys.stderr)
    if worst > CROSS_CHECK_MAS:
        sys.exit("casacore disagrees by more than %d mas" % CROSS_CHECK_MAS)


if __name__ == "__main__":
    main()
