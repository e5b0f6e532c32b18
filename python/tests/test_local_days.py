"""local_day(): the events of one local calendar day in a time zone, the days the clocks
change, the bodies that neither rise nor set, and bad days and zones."""
import datetime as dt
import json
import os
import subprocess
from zoneinfo import ZoneInfo

import pytest

import astrosky
from conftest import program_environment

UTC = dt.timezone.utc
DAY = {"rise", "transit", "set"}
TWILIGHTS = {f"{line}-{end}" for line in ("civil", "nautical", "astronomical") for end in ("dawn", "dusk")}
PHASES_AND_SEASONS = {"new-moon", "first-quarter", "full-moon", "last-quarter", "march-equinox", "june-solstice",
                      "september-equinox", "december-solstice"}


# The day runs from the local midnight to the next, as Python's own zoneinfo reckons them
# (23 and 25 hours where the clocks change; where they skip midnight, from the end of the
# gap); its events are those of events() in that window, with the phases and seasons in it;
# the stays say what does not happen.
@pytest.mark.parametrize("name, bodies, day, zone, place, hours, stays, kinds", [
    ("Sydney at Christmas", ["sun", "moon"], "2024-12-25", "Australia/Sydney", (-33.8667, 151.2167), 24, [],
     DAY | TWILIGHTS),
    ("Reykjavik in midsummer: no darkness", "sun", "2024-06-21", "Atlantic/Reykjavik", (64.15, -21.95), 24,
     [("sun", "always-up", "civil"), ("sun", "always-up", "nautical"), ("sun", "always-up", "astronomical")],
     DAY),
    ("Tromso in December: no sunrise", "sun", "2024-12-21", "Europe/Oslo", (69.6496, 18.956), 24,
     [("sun", "always-down", "horizon")], {"transit", "december-solstice"} | TWILIGHTS),
    ("Quito", "sun", "2024-03-20", "America/Guayaquil", (-0.2167, -78.5), 24, [],
     DAY | TWILIGHTS),   # the equinox is the evening before there
    ("New York, spring forward", "sun", "2024-03-10", "America/New_York", (40.7128, -74.006), 23, [],
     DAY | TWILIGHTS | {"new-moon"}),
    ("New York, fall back", "sun", "2024-11-03", "America/New_York", (40.7128, -74.006), 25, [],
     DAY | TWILIGHTS),
])
def test_local_days(name, bodies, day, zone, place, hours, stays, kinds):
    observer = astrosky.Observer(*place)
    found = astrosky.local_day(bodies, day, zone, observer)
    date = dt.date.fromisoformat(day)
    tz = ZoneInfo(zone)
    assert (found.day, found.zone) == (date, zone), name
    assert found.start == dt.datetime.combine(date, dt.time(), tz), name
    assert found.end == dt.datetime.combine(date + dt.timedelta(days=1), dt.time(), tz), name
    assert found.start.utcoffset() == tz.utcoffset(dt.datetime.combine(date, dt.time())), name
    assert (found.end.astimezone(UTC) - found.start.astimezone(UTC)) == dt.timedelta(hours=hours), name
    assert {e.kind for e in found.events} == kinds, name
    assert [tuple(s) for s in found.stays] == stays, name
    mine = [e for e in found.events if e.kind not in PHASES_AND_SEASONS]
    assert mine == astrosky.events(bodies, found.start, found.end, observer), name
    assert [e for e in found.events if e.kind in PHASES_AND_SEASONS] == astrosky.events(None, found.start, found.end), name


# Where the clocks skip midnight (Santiago, 8 September 2024: 00:00 becomes 01:00), the day
# begins at the first local time after the gap.
def test_day_without_midnight():
    found = astrosky.local_day("sun", dt.date(2024, 9, 8), "America/Santiago", astrosky.Observer(-33.45, -70.67))
    assert found.start.astimezone(UTC) == dt.datetime(2024, 9, 8, 4, 0, tzinfo=UTC)
    assert (found.start.hour, found.start.minute) == (1, 0)
    assert found.end.astimezone(UTC) - found.start.astimezone(UTC) == dt.timedelta(hours=23)


# The zone as a ZoneInfo is the zone of its name; the horizon moves rise and set as in events();
# None gives the phases and seasons alone, with no observer needed.
def test_zone_objects_horizon_and_none():
    vienna = astrosky.Observer(48.2082, 16.3738, 190)
    by_name = astrosky.local_day("moon", "2024-03-25", "Europe/Vienna", vienna, horizon=4)
    assert astrosky.local_day("moon", dt.date(2024, 3, 25), ZoneInfo("Europe/Vienna"), vienna, horizon=4) == by_name
    assert [e for e in by_name.events if e.kind != "full-moon"] == \
        astrosky.events("moon", by_name.start, by_name.end, vienna, horizon=4)
    assert by_name.events != astrosky.local_day("moon", "2024-03-25", "Europe/Vienna", vienna).events
    geocentric = astrosky.local_day(None, "2024-03-25", "Europe/Vienna")
    assert [(e.kind, e.body) for e in geocentric.events] == [("full-moon", "moon")] and geocentric.stays == []


@pytest.mark.parametrize("args, kwargs, error, message", [
    (("sun", "2024-03-20", "Europe/Viena", astrosky.Observer(48.2, 16.4)), {}, ValueError,
     "unknown time zone 'Europe/Viena'.*; did you mean Europe/Vienna\\?"),
    (("sun", "2024-02-30", "Europe/Vienna", astrosky.Observer(48.2, 16.4)), {}, ValueError,
     "not a calendar date '2024-02-30'"),
    (("sun", dt.datetime(2024, 3, 20, tzinfo=UTC), "Europe/Vienna", astrosky.Observer(48.2, 16.4)), {}, TypeError,
     "day is a datetime.date"),
    (("sun", "2024-03-20", 1, astrosky.Observer(48.2, 16.4)), {}, TypeError, "zone is an IANA name"),
    (("sun", "2024-03-20", "Europe/Vienna"), {}, ValueError, "need an observer"),
    (("sun", "2024-03-20", "Europe/Vienna", astrosky.Observer(48.2, 16.4)), {"horizon": 100}, ValueError,
     "within \\+-90"),
    (([], "2024-03-20", "Europe/Vienna", astrosky.Observer(48.2, 16.4)), {}, ValueError, "an empty list"),
])
def test_bad_days(args, kwargs, error, message):
    with pytest.raises(error, match=message):
        astrosky.local_day(*args, **kwargs)


# local_day() gives what astro-sky events gives for the same local days: the events with
# their bodies and instants (to its millisecond), the phases and seasons among them, and a
# record for each body that neither rises nor sets.
@pytest.mark.parametrize("bodies, first, last, zone, place", [
    (["sun", "moon"], "2024-12-21", "2024-12-21", "Europe/Oslo", (69.6496, 18.956)),
    (["sun", "moon", "sirius"], "2024-12-25", "2024-12-26", "Australia/Sydney", (-33.8667, 151.2167)),
    (["sun", "jupiter"], "2024-03-09", "2024-03-10", "America/New_York", (40.7128, -74.006)),
    (["sun"], "2024-06-21", "2024-06-21", "Atlantic/Reykjavik", (64.15, -21.95)),
])
def test_same_days_as_astro_sky(bodies, first, last, zone, place):
    program = os.environ.get("ASTROSKY_PROGRAM")
    if not program:
        pytest.skip("astro-sky is not built (ASTRO_BUILD_EXAMPLES=OFF)")
    out = subprocess.run([program, "events", "--lat", repr(place[0]), "--lon", repr(place[1]), "--tz", zone,
                          "--from", first, "--to", last, "--bodies", ",".join(bodies), "--format", "json"],
                         capture_output=True, text=True, check=True, env=program_environment()).stdout
    records = json.loads(out)["events"]
    observer = astrosky.Observer(*place)
    day, mine = dt.date.fromisoformat(first), []
    while day <= dt.date.fromisoformat(last):
        found = astrosky.local_day(bodies, day, zone, observer)
        mine += [{"body": s.body, "kind": s.kind, "local_day": day.isoformat()} for s in found.stays if s.line == "horizon"]
        mine += found.events
        day += dt.timedelta(days=1)
    assert len(mine) == len(records), (len(mine), len(records))
    for e, r in zip(mine, records):
        if isinstance(e, dict):
            assert e == r
            continue
        assert (e.body, e.kind) == (r["body"], r["kind"]), r
        utc = dt.datetime.fromisoformat(r["utc"].replace("Z", "+00:00"))
        assert abs(e.utc - utc) <= dt.timedelta(microseconds=500), (e, r)
