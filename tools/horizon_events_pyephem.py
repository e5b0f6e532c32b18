#!/usr/bin/python3
"""Reference rise and set instants from PyEphem at horizons other than the standard -0:34.

    tools/horizon_events_pyephem.py > tests/data/horizon_events_pyephem.txt

Needs Debian's python3-ephem (run with /usr/bin/python3). As tools/events_reference.py,
whose search and line format it uses (pressure 0, the upper limb of the Sun and the Moon,
the centre of Jupiter; each day checked against PyEphem's altitudes sampled every 5
minutes): one UT day at each place and date, for each altitude of the local horizon
(PyEphem's horizon the standard -0:34 below it, as astro-sky's --horizon reckons), the lines
    day LAT LON_EAST JD0
    BODY HORIZON KIND JD AZIMUTH    HORIZON the altitude [deg]; KIND rise or set, or
                                    always-up / always-down (JD and AZIMUTH '-')
"""
import math
import sys

import ephem

from events_reference import DUBLIN, day_events, jd

PLACES = [  # latitude, longitude east [deg]: Vienna, Sydney, Quito, Reykjavik, Tromso
    (48.2082, 16.3738), (-33.8667, 151.2167), (-0.2167, -78.5), (64.15, -21.95), (69.6496, 18.956)]
DATES = ["2024/3/20", "2024/6/21", "2024/12/21"]
HORIZONS = [-1.5, 0.0, 3.0, 10.0]   # [deg]: a sea horizon seen from a height, ..., a mountain ridge
BODIES = [("sun", ephem.Sun, True), ("moon", ephem.Moon, True), ("jupiter", ephem.Jupiter, False)]


def main():
    out = ["# tools/horizon_events_pyephem.py > tests/data/horizon_events_pyephem.txt (PyEphem %s)" % ephem.__version__]
    for lat, lon in PLACES:
        for date in DATES:
            d0 = ephem.Date(date)
            out.append("day %s %s %s" % (lat, lon, jd(d0)))
            for h in HORIZONS:
                for name, make, limb in BODIES:
                    day_events(out, lat, lon, d0, name, make(), repr(h), str(ephem.degrees(math.radians(h - 34 / 60))),
                               limb, ("rise", "set"))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
