#!/usr/bin/python3
# Writes tests/data/moon_de405.txt: the geocentric Moon of the JPL ephemeris DE405 (from the
# Chebyshev records that casacore ships in casacore-data-jpl-de405), rotated by ERFA's
# IAU 2006 matrix from the ICRS to the mean ecliptic and equinox of J2000.
#
#   tools/moon_de405.py > tests/data/moon_de405.txt
import erfa
import numpy as np
from casacore import tables

table = tables.table('/usr/share/casacore/data/ephemerides/DE405', ack=False)
first = table[0]['MJD']
RECORD = 32.0   # [d] one record
SPAN = 4.0      # [d] one of the Moon's eight sets of coefficients in a record
MOON = 438      # the Moon's coefficients in a record: 8 sets x 3 coordinates x 13


def moon_icrs(jd):
    """[km] geocentric Moon in the ICRS at the TDB Julian date jd."""
    mjd = jd - 2400000.5
    row = table[int((mjd - first) // RECORD)]
    start = row['MJD']
    assert start <= mjd < start + RECORD
    sets = row['x'][MOON:MOON + 8 * 3 * 13].reshape(8, 3, 13)
    k = int((mjd - start) // SPAN)
    x = 2 * (mjd - (start + SPAN * k)) / SPAN - 1
    return sets[k] @ np.polynomial.chebyshev.chebvander(x, 12)[0]


to_ecliptic = erfa.ecm06(2451545.0, 0.0)
print('# The geocentric Moon of DE405 on the mean ecliptic and equinox of J2000 (ERFA ecm06),')
print('# written by tools/moon_de405.py > tests/data/moon_de405.txt.')
print('# JD (TDB)  X  Y  Z [km]')
for jd in np.arange(2437000.5, 2473000.5, 1499.75):
    x, y, z = to_ecliptic @ moon_icrs(jd)
    print('%.2f %.6f %.6f %.6f' % (jd, x, y, z))
