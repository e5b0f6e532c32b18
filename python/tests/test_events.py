"""events(): the C++ library's events, published instants, time zones, the poles, bad input."""
import datetime as dt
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
