"""events(): the C++ library's events, published instants, time zones, the poles, bad input."""
import datetime as dt
import os
from zoneinfo import ZoneInfo

import pytest

import astrosky
from conftest import reference, same_bits

UTC = dt.timezone.utc
DEGREES = 57.29577951308232   # per radian, the library's factor
KINDS = ["rise", "set", "transit", "civil-dawn", "civil-dusk", "nautical-dawn", "nautical-dusk",
         "astronomical-dawn", "astronomical-dusk", "new-moon", "first-quarter", "full-moon", "last-quarter",
         "march-equinox", "june-solstice", "september-equinox", "december-solstice"]


def julian_date(when):
    """[d] the UTC Julian date of an aware datetime, by arithmetic on Python's calendar."""
    return 2440587.5 + (when - dt.datetime(1970, 1, 1, tzinfo=UTC)) / dt.timedelta(days=1)


# The same events as find_events, find_phases and find_seasons: kinds and angles to the
# last bit, instants to the microsecond a datetime holds.
@pytest.mark.parametrize("body, start, end, place", [
    ("sun", (2024, 3, 20, 0, 0, 0.0), (2024, 3, 22, 0, 0, 0.0), (48.2082, 16.3738, 190.0)),
    ("moon", (2024, 3, 20, 0, 0, 0.0), (2024, 3, 24, 0, 0, 0.0), (-33.86, 151.21, 0.0)),
    ("mars", (1990, 1, 1, 12, 0, 0.0), (1990, 1, 3, 12, 0, 0.0), (64.1, -21.9, 20.0)),
    ("sun", (2024, 6, 20, 0, 0, 0.0), (2024, 6, 22, 0, 0, 0.0), (78.22, 15.65, 0.0)),   # midnight sun
    (None, (2024, 1, 1, 0, 0, 0.0), (2024, 7, 1, 0, 0, 0.0), (0.0, 0.0, 0.0)),
])
def test_events_are_the_library(body, start, end, place):
    def text(t):
        return " ".join(map(repr, t))
    [values] = reference([f"events {body or 'none'} {text(start)} {text(end)} {text(place)}"])
    want = [values[i:i + 4] for i in range(0, len(values), 4)]
    if body is None:
        want.sort(key=lambda e: e[1])
    observer = astrosky.Observer(*place) if body else None
    got = astrosky.events(body, dt.datetime(*map(int, start), tzinfo=UTC), dt.datetime(*map(int, end), tzinfo=UTC),
                          observer)
    assert want and len(got) == len(want), (body, start)
    for e, (kind, jd, azimuth, altitude) in zip(got, want):
        what = f"{body} {e}"
        assert e.kind == KINDS[int(kind)], what
        assert abs(julian_date(e.utc) - jd) * 86400 < 1e-6 + 1e-4, what   # the µs, and the 40 us of a JD
        if body is None:
            assert e.azimuth is None and e.altitude is None, what
        else:
            assert same_bits(e.azimuth, azimuth * DEGREES) and same_bits(e.altitude, altitude * DEGREES), what


# Published instants (U.S. Naval Observatory, to the minute).
@pytest.mark.parametrize("kind, published", [
    ("march-equinox", dt.datetime(2024, 3, 20, 3, 6, tzinfo=UTC)),
    ("full-moon", dt.datetime(2024, 1, 25, 17, 54, tzinfo=UTC)),
    ("new-moon", dt.datetime(2024, 4, 8, 18, 21, tzinfo=UTC)),
    ("june-solstice", dt.datetime(2024, 6, 20, 20, 51, tzinfo=UTC)),
])
def test_published_phases_and_seasons(kind, published):
    found = [e.utc for e in astrosky.events(None, published - dt.timedelta(days=1), published + dt.timedelta(days=1))
             if e.kind == kind]
    assert len(found) == 1 and abs(found[0] - published) <= dt.timedelta(seconds=60), (kind, found)


# A window given in local time is the same UTC window; the end is left out.
def test_windows_in_time_zones():
    vienna = astrosky.Observer(48.2082, 16.3738, 190)
    zone = ZoneInfo("Europe/Vienna")
    local = astrosky.events("sun", dt.datetime(2024, 3, 31, tzinfo=zone), dt.datetime(2024, 4, 1, tzinfo=zone), vienna)
    utc = astrosky.events("sun", "2024-03-30T23:00:00Z", "2024-03-31T22:00:00Z", vienna)   # a 23-hour day
    assert local == utc and [e.kind for e in local if e.kind in ("rise", "transit", "set")] == ["rise", "transit", "set"]
    rise = next(e.utc for e in local if e.kind == "rise")
    assert rise not in [e.utc for e in astrosky.events("sun", "2024-03-30T23:00:00Z", rise, vienna)]
    assert rise in [e.utc for e in astrosky.events("sun", rise, rise + dt.timedelta(minutes=1), vienna)]


# In polar day the Sun neither rises nor sets; it still transits.
def test_polar_day():
    found = astrosky.events("sun", "2024-06-21T00:00Z", "2024-06-22T00:00Z", astrosky.Observer(89.9, 0))
    assert [e.kind for e in found] == ["transit"]
    assert found[0].altitude == pytest.approx(90 - 89.9 + 23.44, abs=0.01)


@pytest.mark.parametrize("args, error, message", [
    (("sun", "2024-01-01T00:00Z", "2024-01-02T00:00Z", None), ValueError, "need an observer"),
    (("pluto", "2024-01-01T00:00Z", "2024-01-02T00:00Z", astrosky.Observer(0, 0)), ValueError, "unknown body"),
    ((None, dt.datetime(2024, 1, 1), "2024-01-02T00:00Z"), ValueError, "naive"),
    ((None, "2024-01-01T00:00Z", "2024-01-02"), ValueError, "no UTC offset"),
    ((None, "2024-01-01T00:00Z", 5), TypeError, "an instant is"),
])
def test_bad_input(args, error, message):
    with pytest.raises(error, match=message):
        astrosky.events(*args)


# kinds chooses among the events and adds the phenomena, merged in time order: the outer
# planets' oppositions of 2026 (almanac dates), the Earth's perihelion, and only what was asked.
def test_kinds_choose_events_and_phenomena():
    found = astrosky.events(None, "2026-01-01T00:00Z", "2027-01-01T00:00Z",
                            kinds=["opposition", "perihelion", "full-moon", "greatest-brilliancy"])
    assert [e.utc for e in found] == sorted(e.utc for e in found)
    assert {e.kind for e in found} == {"opposition", "perihelion", "full-moon", "greatest-brilliancy"}
    # Venus at its brightest on either side of its inferior conjunction of 2026 October 24.
    bright = [e for e in found if e.kind == "greatest-brilliancy"]
    assert [e.body for e in bright] == ["venus", "venus"] and all(-5 < e.magnitude < -4.5 for e in bright)
    assert bright[0].utc < dt.datetime(2026, 10, 24, tzinfo=UTC) < bright[1].utc
    oppositions = [(e.body, e.utc.date().isoformat()) for e in found if e.kind == "opposition"]
    assert oppositions == [("jupiter", "2026-01-10"), ("neptune", "2026-09-26"), ("saturn", "2026-10-04"),
                           ("uranus", "2026-11-25")]
    for e in found:
        if e.kind == "opposition":
            assert e.other == "sun" and e.elongation > 175 and e.azimuth is None
    earth = [e for e in found if e.kind == "perihelion" and e.body == "earth"]
    assert {e.body for e in found if e.kind == "perihelion"} >= {"earth", "mercury", "venus"}
    assert [e.utc.date().isoformat() for e in earth] == ["2026-01-03"]
    assert earth[0].distance_au == pytest.approx(0.98333, abs=1e-4)
    assert earth[0].distance_km == pytest.approx(earth[0].distance_au * 149597870.7)
    assert len([e for e in found if e.kind == "full-moon"]) in (12, 13)


# For a body, its own phenomena and those it shares; events of its kinds only.
def test_kinds_of_a_body():
    vienna = astrosky.Observer(48.2082, 16.3738, 190)
    found = astrosky.events("moon", "2026-01-01T00:00Z", "2026-02-01T00:00Z", vienna,
                            kinds=["rise", "close-approach", "perigee"])
    assert {e.kind for e in found} == {"rise", "close-approach", "perigee"}
    for e in found:
        if e.kind == "close-approach":
            assert e.body == "moon" and e.other != "moon" and e.separation < 5
            assert 0 <= e.position_angle < 360 and e.altitude is not None
    with pytest.raises(ValueError, match="unknown kind 'eclipse'"):
        astrosky.events("moon", "2026-01-01T00:00Z", "2026-02-01T00:00Z", vienna, kinds=["eclipse"])


def horizon_reference():
    """The days of tests/data/horizon_events_pyephem.txt: (lat, lon, jd0, {(body, horizon): [(kind, jd)]})."""
    days = []
    with open(os.path.join(os.environ["ASTROSKY_TEST_DATA"], "horizon_events_pyephem.txt")) as f:
        for line in f:
            words = line.split()
            if words[0] == "#":
                continue
            if words[0] == "day":
                days.append((float(words[1]), float(words[2]), float(words[3]), {}))
                continue
            body, horizon, kind, jd = words[0], float(words[1]), words[2], words[3]
            events = days[-1][3].setdefault((body, horizon), [])
            if jd != "-":
                events.append((kind, float(jd)))
    return days


# Rise and set at local horizons above and below the level one, against PyEphem (pressure 0,
# its horizon -34' below the local one, the upper limb of the Sun and the Moon): the same events within seconds, none missing or extra, and the days
# on which a body stays above or below a high horizon alike. An event within the goal of a
# window's end may fall on the other side of it in one of the two.
def test_horizons_against_pyephem():
    goal = {"sun": 1.0, "moon": 3.0, "jupiter": 1.0}   # [s]
    days = horizon_reference()
    assert len(days) == 15
    for lat, lon, jd0, groups in days:
        start = dt.datetime(1970, 1, 1, tzinfo=UTC) + dt.timedelta(days=jd0 - 2440587.5)
        observer = astrosky.Observer(lat, lon, pressure=0)
        for (body, horizon), want in groups.items():
            got = [(e.kind, julian_date(e.utc))
                   for e in astrosky.events(body, start, start + dt.timedelta(days=1), observer, horizon=horizon,
                                            kinds=["rise", "set"])]
            edge = goal[body] / 86400
            inside = lambda events: [e for e in events if edge < e[1] - jd0 < 1 - edge]
            what = f"{body} at {horizon} deg from {lat}, {lon} on JD {jd0}"
            assert [k for k, _ in inside(want)] == [k for k, _ in inside(got)], f"{what}: {want} != {got}"
            for (_, a), (_, b) in zip(inside(want), inside(got)):
                assert abs(a - b) * 86400 < goal[body], f"{what}: {(b - a) * 86400:.2f} s"


# A level horizon given is the default to the bit; a higher one makes days shorter and
# leaves the twilights where they were; beyond the zenith or the nadir, or NaN, it is refused.
def test_horizon_keyword():
    vienna = astrosky.Observer(48.2082, 16.3738, 190)
    day = ("2024-03-20T00:00Z", "2024-03-21T00:00Z")
    standard = astrosky.events("sun", *day, vienna)
    assert astrosky.events("sun", *day, vienna, horizon=0) == standard
    ridge = astrosky.events("sun", *day, vienna, horizon=5)
    at = lambda events, kind: next(e.utc for e in events if e.kind == kind)
    assert at(ridge, "rise") > at(standard, "rise") and at(ridge, "set") < at(standard, "set")
    twilights = lambda events: [e for e in events if "dawn" in e.kind or "dusk" in e.kind or e.kind == "transit"]
    assert twilights(ridge) == twilights(standard)
    for horizon in [90.5, -91.0, float("nan"), float("inf")]:
        with pytest.raises(ValueError, match="horizon = .*within \\+-90"):
            astrosky.events("sun", *day, vienna, horizon=horizon)


# Several bodies at once: the events of each as asked alone, merged in time order, each naming
# its body; the Sun's twilights belong to it, the phases to the Moon and the seasons to the Sun.
def test_several_bodies():
    vienna = astrosky.Observer(48.2082, 16.3738, 190)
    window = ("2024-03-19T00:00Z", "2024-03-22T00:00Z")
    bodies = ["sun", "moon", "jupiter", "sirius"]
    merged = astrosky.events(bodies, *window, vienna)
    alone = sorted((e for b in bodies for e in astrosky.events(b, *window, vienna)), key=lambda e: e.utc)
    assert sorted(merged, key=lambda e: (e.utc, e.body)) == sorted(alone, key=lambda e: (e.utc, e.body))
    assert [e.utc for e in merged] == sorted(e.utc for e in merged)
    assert {e.body for e in merged} == set(bodies)
    assert {e.body for e in merged if "dawn" in e.kind or "dusk" in e.kind} == {"sun"}
    assert astrosky.events(("moon",), *window, vienna) == astrosky.events("moon", *window, vienna)
    geocentric = astrosky.events(None, "2024-03-01T00:00Z", "2024-04-01T00:00Z")
    assert {(e.kind, e.body) for e in geocentric} == {("new-moon", "moon"), ("first-quarter", "moon"),
                                                       ("full-moon", "moon"), ("last-quarter", "moon"),
                                                       ("march-equinox", "sun")}


# The phenomena of several bodies are those that involve any of them.
def test_phenomena_of_several_bodies():
    found = astrosky.events(["venus", "jupiter"], "2026-01-01T00:00Z", "2027-01-01T00:00Z",
                            kinds=["close-approach", "opposition"])
    assert found and all("venus" in (e.body, e.other) or "jupiter" in (e.body, e.other) for e in found)
    assert ("opposition", "jupiter") in {(e.kind, e.body) for e in found}
    everyone = astrosky.events(None, "2026-01-01T00:00Z", "2027-01-01T00:00Z", kinds=["close-approach", "opposition"])
    assert found == [e for e in everyone if {"venus", "jupiter"} & {e.body, e.other}]


@pytest.mark.parametrize("bodies, message", [
    ([], "an empty list of bodies"),
    (["sun", "moon", "sun"], "body 'sun' is listed twice"),
    (["sun", "pluto"], "unknown body"),
])
def test_bad_lists_of_bodies(bodies, message):
    with pytest.raises(ValueError, match=message):
        astrosky.events(bodies, "2024-03-20T00:00Z", "2024-03-21T00:00Z", astrosky.Observer(0, 0))
