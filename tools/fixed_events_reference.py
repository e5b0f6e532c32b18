#!/usr/bin/python3
"""Reference rise, transit and set of fixed directions (catalogue places) from PyEphem.

    tools/fixed_events_reference.py > tests/data/fixed_events_pyephem.txt

Needs Debian's python3-ephem (run with /usr/bin/python3). Each direction is a FixedBody
at J2000 without proper motion; rising and setting of the point with pressure 0 and
horizon -0:34; upper transit. Every event in one UT day at each place, or the day's status
when the direction neither rises nor sets.

Lines (times are Julian Dates of UTC, angles in degrees):
    day LAT LON_EAST JD0                 a place and a window [JD0, JD0 + 1); PyEphem's
                                         UT turns the Earth as UT1 does
    NAME RA DEC KIND JD                  RA, DEC: the J2000 direction; KIND rise, set,
                                         transit, always-up or always-down (JD '-')
"""
import ephem

DUBLIN = 2415020.0  # JD of PyEphem's day 0

PLACES = [(48.2317, 16.3383), (-33.9, 151.2), (64.8, -147.7)]  # latitude, longitude east [deg]

# J2000 places [deg] (Hipparcos, epoch 2000 without proper motion).
DIRECTIONS = [("sirius", 101.287155, -16.716116), ("vega", 279.234735, 38.783689),
              ("polaris", 37.954561, 89.264109), ("canopus", 95.987958, -52.695661),
              ("equator", 180.0, 0.0)]

DAYS = ["2000/3/20", "2024/6/21", "2049/12/1"]


def events(o, star, d0):
    found = []
    for kind, find in (("rise", o.next_rising), ("set", o.next_setting), ("transit", o.next_transit)):
        t = d0
        while True:
            try:
                e = find(star, start=t)
            except (ephem.AlwaysUpError, ephem.NeverUpError) as error:
                found.append(("always-up" if isinstance(error, ephem.AlwaysUpError) else "always-down", None))
                break
            if e >= d0 + 1:
                break
            found.append((kind, float(e) + DUBLIN))
            t = ephem.Date(e + ephem.second)
    # Both searches say the same of a direction that stays on one side.
    return list(dict.fromkeys(found))


def main():
    print("# tools/fixed_events_reference.py > tests/data/fixed_events_pyephem.txt (PyEphem %s)" % ephem.__version__)
    for lat, lon in PLACES:
        for day in DAYS:
            d0 = ephem.Date(day)
            print("day %.4f %.4f %.1f" % (lat, lon, float(d0) + DUBLIN))
            o = ephem.Observer()
            o.lat, o.lon = str(lat), str(lon)
            o.elevation = 0
            o.pressure = 0
            o.horizon = "-0:34"
            for name, ra, dec in DIRECTIONS:
                star = ephem.FixedBody()
                star._ra, star._dec, star._epoch = ephem.degrees(str(ra)), ephem.degrees(str(dec)), ephem.J2000
                rows = events(o, star, d0)
                for kind, jd in sorted(rows, key=lambda r: r[1] or 0):
                    print("%s %.6f %.6f %s %s" % (name, ra, dec, kind, "-" if jd is None else "%.8f" % jd))


main()
