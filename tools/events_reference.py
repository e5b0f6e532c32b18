#!/usr/bin/python3
"""Reference rise, transit, set, twilight, Moon phase and season instants from PyEphem.

    tools/events_reference.py > tests/data/events_pyephem.txt

Needs Debian's python3-ephem (run with /usr/bin/python3). Rising and setting with
pressure 0 and horizon -0:34, by the upper limb for the Sun and the Moon and by the
centre for the planets; twilight by the Sun's centre at -6, -12 and -18 degrees; upper
transit. Every event of each body in one UT day at each place is listed, or the day's
status when the body neither rises nor sets in it. Each day is checked against PyEphem's
own altitudes sampled every 5 minutes, so that no crossing is missed.

Lines (times are Julian Dates of UTC, angles in degrees):
    day LAT LON_EAST JD0   a place and a window [JD0, JD0 + 1), for the lines below it
    BODY HORIZON KIND JD VALUE
        HORIZON is std, civil, nautical or astronomical; KIND is rise, set, transit,
        civil-dawn ... astronomical-dusk, or always-up / always-down (JD and VALUE '-');
        VALUE is the azimuth (from north through east) at a crossing, the altitude at
        transit.
    ph KIND JD    new-moon, first-quarter, full-moon, last-quarter
    se KIND JD    march-equinox, june-solstice, september-equinox, december-solstice
"""
import math
import sys

import ephem

DUBLIN = 2415020.0  # JD of PyEphem's day 0

PLACES = [  # latitude, longitude east [deg]
    (0.0, -78.5),
    (19.8, -155.5),
    (-33.9, 151.2),
    (35.7, 139.7),
    (48.2317, 16.3383),
    (-45.9, 170.5),
    (60.2, 24.9),
    (64.8, -147.7),
    (-66.3, 110.5),
    (70.0, 25.0),
    (-70.0, -10.0),
]

BODIES = [("sun", ephem.Sun), ("moon", ephem.Moon), ("mercury", ephem.Mercury),
          ("venus", ephem.Venus), ("mars", ephem.Mars), ("jupiter", ephem.Jupiter),
          ("saturn", ephem.Saturn), ("uranus", ephem.Uranus), ("neptune", ephem.Neptune)]

TWILIGHTS = [("civil", "-6"), ("nautical", "-12"), ("astronomical", "-18")]

SECOND = 1 / 86400


def days():
    """One UT day a year from 1950 to 2050, moving through the seasons."""
    for k in range(101):
        start = ephem.Date("%d/1/1" % (1950 + k))
        yield ephem.Date(start + (k * 53) % 365)


def observer(lat, lon, horizon):
    o = ephem.Observer()
    o.lat, o.lon = str(lat), str(lon)
    o.elevation = 0
    o.pressure = 0
    o.horizon = horizon
    return o


def crossings(o, body, limb, d0, rising):
    """Every rising (or setting) in [d0, d0 + 1), by PyEphem's search."""
    find = o.next_rising if rising else o.next_setting
    found, t = [], d0
    while t < d0 + 1:
        try:
            e = find(body, start=t, use_center=not limb)
        except ephem.CircumpolarError:
            t += 1 / 24  # no crossing at this declination: look again an hour on
            continue
        if e >= d0 + 1:
            break
        if e >= d0:
            found.append(e)
        t = e + 10 * SECOND
    return found


def transits(o, body, d0):
    found, t = [], d0
    while True:
        e = o.next_transit(body, start=t)
        if e >= d0 + 1:
            return found
        if e >= d0:
            found.append(e)
        t = e + 10 * SECOND


def height(o, body, limb, d):
    """[rad] altitude of the centre (or upper limb) over the observer's horizon."""
    o.date = d
    body.compute(o)
    return body.alt + (body.radius if limb else 0) - o.horizon


def sampled_crossings(o, body, limb, d0):
    """Number of upward and downward crossings seen in 5-minute samples."""
    up = down = 0
    prev = height(o, body, limb, d0)
    for i in range(1, 289):
        h = height(o, body, limb, d0 + i / 288)
        if prev <= 0 < h:
            up += 1
        elif prev > 0 >= h:
            down += 1
        prev = h
    return up, down


def at(o, body, d):
    o.date = d
    body.compute(o)
    return body


def jd(d):
    return "%.8f" % (float(d) + DUBLIN)


def day_events(out, lat, lon, d0, name, body, horizon_name, horizon, limb, kinds):
    o = observer(lat, lon, horizon)
    rises = crossings(o, body, limb, d0, True)
    sets = crossings(o, body, limb, d0, False)
    up, down = sampled_crossings(o, body, limb, d0)
    if (up, down) != (len(rises), len(sets)):
        sys.exit("%s %s %s %s/%s: the search found %d/%d crossings, the samples %d/%d" % (
            lat, lon, jd(d0), name, horizon_name, len(rises), len(sets), up, down))
    prefix = "%s %s" % (name, horizon_name)
    events = [(e, kinds[0]) for e in rises] + [(e, kinds[1]) for e in sets]
    if horizon_name == "std":
        events += [(e, "transit") for e in transits(o, body, d0)]
    for e, kind in sorted(events):
        b = at(o, body, e)
        value = b.alt if kind == "transit" else b.az
        out.append("%s %s %s %.5f" % (prefix, kind, jd(e), math.degrees(value)))
    if not rises and not sets:
        status = "always-up" if height(o, body, limb, d0 + 0.5) > 0 else "always-down"
        out.append("%s %s - -" % (prefix, status))


def geocentric(out):
    start, end = ephem.Date("1950/1/1"), ephem.Date("2051/1/1")
    for tag, steps in (("ph", [("new-moon", ephem.next_new_moon),
                               ("first-quarter", ephem.next_first_quarter_moon),
                               ("full-moon", ephem.next_full_moon),
                               ("last-quarter", ephem.next_last_quarter_moon)]),
                       ("se", [("march-equinox", ephem.next_vernal_equinox),
                               ("june-solstice", ephem.next_summer_solstice),
                               ("september-equinox", ephem.next_autumnal_equinox),
                               ("december-solstice", ephem.next_winter_solstice)])):
        found = []
        for kind, step in steps:
            t = start
            while True:
                t = step(t)
                if t >= end:
                    break
                found.append((t, kind))
        for t, kind in sorted(found):
            out.append("%s %s %s" % (tag, kind, jd(t)))


def main():
    out = ["# tools/events_reference.py > tests/data/events_pyephem.txt (PyEphem %s)" % ephem.__version__]
    for lat, lon in PLACES:
        for d0 in days():
            out.append("day %s %s %s" % (lat, lon, jd(d0)))
            for name, make in BODIES:
                day_events(out, lat, lon, d0, name, make(), "std", "-0:34",
                           name in ("sun", "moon"), ("rise", "set"))
            for name, horizon in TWILIGHTS:
                day_events(out, lat, lon, d0, "sun", ephem.Sun(), name, horizon, False,
                           (name + "-dawn", name + "-dusk"))
    geocentric(out)
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
