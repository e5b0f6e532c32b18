"""Instants from Python: aware datetimes, ISO 8601 text, datetime64; time zones; bad input."""
import datetime as dt
import os
import subprocess
import sys
from zoneinfo import ZoneInfo

import numpy as np
import pytest

import astrosky
from conftest import reference, same_bits

UTC = dt.timezone.utc


# Julian dates of well-known instants (Meeus, Astronomical Algorithms, ch. 7; the MJD and Unix
# epochs by definition); Python's calendar is the proleptic Gregorian one for every year.
@pytest.mark.parametrize("when, jd", [
    ("1970-01-01T00:00:00Z", 2440587.5),                        # the Unix epoch
    ("2000-01-01T12:00:00+00:00", 2451545.0),                   # J2000.0 (as UTC)
    (dt.datetime(1858, 11, 17, tzinfo=UTC), 2400000.5),         # MJD 0
    (dt.datetime(1582, 10, 15, tzinfo=UTC), 2299160.5),         # the first Gregorian day
    (dt.datetime(1582, 10, 14, tzinfo=UTC), 2299159.5),         # proleptic: Julian October 4
    (dt.datetime(1, 1, 1, tzinfo=UTC), 1721425.5),              # proleptic Gregorian year 1
    (dt.datetime(1957, 10, 4, 19, 26, 24, tzinfo=UTC), 2436116.31),     # Meeus example 7.a, October 4.81
    (np.datetime64("1987-06-19T12", "h"), 2446966.0),           # Meeus example 7.a
    (np.datetime64("-4713-11-24T12:00"), 0.0),                  # JD 0: 4714 BC November 24, proleptic Gregorian
    # A leap-second day reads as a clock: noon is half the day.
    ("2016-12-31T12:00:00Z", 2457753.5 + 0.5),
])
def test_utc_julian_dates(when, jd):
    assert astrosky.instant(when).utc == pytest.approx(jd, abs=1e-8), when


# The same instant written in several zones, across daylight-saving changes, gives the same
# instant to the last bit.
@pytest.mark.parametrize("name, utc, others", [
    ("spring forward in Vienna", "2024-03-31T01:30:00Z", [
        dt.datetime(2024, 3, 31, 3, 30, tzinfo=ZoneInfo("Europe/Vienna")),           # CEST, +2
        dt.datetime(2024, 3, 30, 21, 30, tzinfo=ZoneInfo("America/New_York")),      # EDT, -4
        "2024-03-31T07:15:00+05:45",                                                 # Nepal
        np.datetime64("2024-03-31T01:30:00.000000000"),
    ]),
    ("the repeated hour in Vienna", "2024-10-27T00:30:00Z", [
        dt.datetime(2024, 10, 27, 2, 30, fold=0, tzinfo=ZoneInfo("Europe/Vienna")),  # first: CEST
    ]),
    ("the repeated hour in Vienna, second time", "2024-10-27T01:30:00Z", [
        dt.datetime(2024, 10, 27, 2, 30, fold=1, tzinfo=ZoneInfo("Europe/Vienna")),  # then: CET
    ]),
    ("across the date line", "2023-12-31T10:00:00Z", [
        dt.datetime(2024, 1, 1, 0, 0, tzinfo=ZoneInfo("Pacific/Kiritimati")),         # +14
        dt.datetime(2023, 12, 31, 0, 0, tzinfo=ZoneInfo("Pacific/Honolulu")),         # -10
    ]),
    ("before 1970", "1969-12-31T23:59:59.999999Z", [
        np.datetime64("1969-12-31T23:59:59.999999", "us"),
        np.datetime64(-1000, "ns").astype("datetime64[us]"),
    ]),
])
def test_time_zones(name, utc, others):
    want = astrosky.instant(utc)
    for other in others:
        got = astrosky.instant(other)
        assert (got.utc, got.tt, got.ut1) == (want.utc, want.tt, want.ut1), f"{name}: {other!r}"


# Each datetime64 unit, coarse to fine, reads the same instant.
def test_datetime64_units():
    want = astrosky.instant("2024-02-29T00:00:00Z").tt
    for value in ["2024-02-29", "2024-02-29T00", "2024-02-29T00:00", "2024-02-29T00:00:00"]:
        for unit in ["D", "h", "m", "s", "ms", "us", "ns"]:
            t = np.datetime64(value).astype(f"datetime64[{unit}]")
            assert astrosky.instant(t).tt == want, (value, unit)
    assert astrosky.instant(np.datetime64("2024-02", "M")).tt == astrosky.instant("2024-02-01T00:00Z").tt
    assert astrosky.instant(np.datetime64(2, "W")).tt == astrosky.instant("1970-01-15T00:00Z").tt


# TT - UTC on days that end in a leap second, through every kind of instant: the offset of
# the IERS table (Bulletin C) all day, a step of 1 s at the next midnight. In the drift era
# the offset grows through the day: on 1971-12-31 at 23:59:59 TAI - UTC is 9.892242 s, the
# 0.107758 s short of 1972's 10 s that the last step made up.
@pytest.mark.parametrize("day, before, after", [
    ("1972-06-30", 10, 11), ("1998-12-31", 31, 32), ("2012-06-30", 34, 35), ("2016-12-31", 36, 37),
])
def test_leap_second_days(day, before, after):
    for clock in ["00:00:00", "12:00:00", "23:00:00", "23:59:59"]:
        text = f"{day}T{clock}Z"
        kinds = [text, dt.datetime.fromisoformat(text.replace("Z", "+00:00")), np.datetime64(text[:-1])]
        for when in kinds:
            t = astrosky.instant(when)
            assert (t.tt - t.utc) * 86400 == pytest.approx(before + 32.184, abs=1e-4), (when, clock)
    last = astrosky.instant(f"{day}T23:59:59Z")
    midnight = dt.datetime.fromisoformat(day).replace(tzinfo=UTC) + dt.timedelta(days=1)
    nxt = astrosky.instant(midnight)
    assert (nxt.tt - nxt.utc) * 86400 == pytest.approx(after + 32.184, abs=1e-4)
    assert (nxt.tt - last.tt) * 86400 == pytest.approx(2, abs=1e-4), "the second and the leap"


def test_drift_era_day_of_a_step():
    t = astrosky.instant("1971-12-31T23:59:59Z")
    assert (t.tt - t.utc) * 86400 == pytest.approx(42.184 - 0.107758, abs=1e-4)


# The bindings give what the C++ API gives for the same UTC calendar date, to the last bit.
def test_same_instant_as_the_library():
    cases = [  # year, month, day, hour, minute, second, dut1 [s], delta_t [s]
        (2024, 3, 20, 3, 6, 21.125, None, None),
        (1961, 6, 1, 0, 0, 0.0, None, None),            # the drifting UTC of the 1960s
        (1900, 1, 1, 0, 0, 0.0, None, None),            # before UTC: read as UT1
        (1600, 7, 4, 18, 30, 0.0, None, None),
        (2016, 12, 31, 23, 59, 59.5, None, None),       # the second before a leap
        (2150, 1, 1, 6, 0, 0.0, None, None),
        (2024, 3, 20, 3, 6, 21.125, -0.25, None),
        (2024, 3, 20, 3, 6, 21.125, None, 70.5),
    ]
    def text(x):
        return "nan" if x is None else repr(x)
    lines = [f"instant {y} {mo} {d} {h} {mi} {s!r} {text(u)} {text(t)}" for y, mo, d, h, mi, s, u, t in cases]
    for case, want in zip(cases, reference(lines)):
        y, mo, d, h, mi, s, dut1, delta_t = case
        when = dt.datetime(y, mo, d, h, mi, int(s), round((s % 1) * 1e6), tzinfo=UTC)
        got = astrosky.instant(when, dut1=dut1, delta_t=delta_t)
        fields = [got.utc, got.tai, got.tt, got.tdb, got.ut1, got.delta_t, got.delta_t_uncertainty]
        assert all(map(same_bits, fields, want)), f"{case}: {fields} != {want}"


@pytest.mark.parametrize("when, error, message", [
    (dt.datetime(2024, 1, 1, 12), ValueError, "naive datetime"),
    ("2024-01-01T12:00", ValueError, "no UTC offset"),
    ("2024-01-01", ValueError, "no UTC offset"),
    ("yesterday", ValueError, "not an ISO 8601 instant"),
    ("2024-02-30T00:00Z", ValueError, "not an ISO 8601 instant"),
    ("2016-12-31T23:59:60Z", ValueError, "not an ISO 8601 instant"),   # Python has no leap seconds
    ("\x1b[31m" + "9" * 100000, ValueError, r"not an ISO 8601 instant: '\\x1b\[31m9+\.\.\.$"),
    (dt.datetime(1, 1, 1, tzinfo=dt.timezone(dt.timedelta(hours=1))), ValueError, "outside the years 1"),
    (np.datetime64("NaT"), ValueError, "not an instant"),
    (np.datetime64("NaT", "ns"), ValueError, "not an instant"),
    (np.datetime64("-20000-01-01"), ValueError, "outside the years -13000"),
    (np.datetime64(2**62, "W"), ValueError, "not an instant"),           # overflows 64 bits of seconds
    (np.datetime64(1, "ps"), ValueError, "unit from days to nanoseconds"),
    (dt.date(2024, 1, 1), TypeError, "not <class 'datetime.date'>"),
    (2460000.5, TypeError, "an instant is"),
    (None, TypeError, "an instant is"),
])
def test_bad_instants(when, error, message):
    with pytest.raises(error, match=message):
        astrosky.instant(when)


@pytest.mark.parametrize("kwargs, message", [
    ({"dut1": 0.95}, "within"),
    ({"dut1": float("nan")}, "finite"),
    ({"delta_t": float("inf")}, "finite"),
])
def test_bad_overrides(kwargs, message):
    with pytest.raises(ValueError, match=message):
        astrosky.instant("2024-01-01T00:00Z", **kwargs)


# Many instants in each form the module takes give the places of the same UTC instants, to
# the bit: aware pandas indexes and series (across Vienna's spring change), lists and tuples
# of aware datetimes, nested lists keeping their shape, datetime64 (UTC).
def test_many_instants_in_every_form():
    pd = pytest.importorskip("pandas")
    utc = np.array(["2024-03-31T00:30", "2024-03-31T01:30", "2024-03-31T02:30"], dtype="datetime64[ns]")
    vienna = pd.date_range("2024-03-31 01:30", periods=3, freq="h", tz="Europe/Vienna")   # 01:30 CET, 03:30 CEST, ...
    aware = list(vienna.to_pydatetime())
    forms = {
        "DatetimeIndex": vienna,
        "DatetimeIndex in UTC": vienna.tz_convert("UTC"),
        "Series": pd.Series(vienna),
        "list of datetimes": aware,
        "tuple of datetimes": tuple(aware),
        "list of Timestamps": list(vienna),
        "mixed list": [aware[0], vienna[1], utc[2]],
        "object array": np.array(aware, dtype=object),
    }
    want = astrosky.ephemeris("sun", utc)
    for name, times in forms.items():
        got = astrosky.ephemeris("sun", times)
        assert all(np.array_equal(got[k], want[k]) for k in want), name
    nested = astrosky.ephemeris("moon", [aware[:2], aware[1:]])
    assert nested["apparent_ra"].shape == (2, 2)
    assert np.array_equal(nested["apparent_ra"], astrosky.ephemeris("moon", utc[[0, 1, 1, 2]].reshape(2, 2))["apparent_ra"])
    assert np.array_equal(astrosky.ephemeris("moon", vienna[:0])["apparent_ra"], np.empty(0))


# Delta T and its uncertainty at many instants are those at each one, in an array of their
# shape; Julian dates stay Julian dates.
def test_delta_t_at_many_instants():
    pd = pytest.importorskip("pandas")
    aware = [dt.datetime(1700, 1, 1, tzinfo=UTC), dt.datetime(1950, 6, 1, 12, tzinfo=ZoneInfo("Europe/Vienna")),
             dt.datetime(2024, 1, 1, tzinfo=UTC)]
    for function in (astrosky.delta_t, astrosky.delta_t_uncertainty):
        want = np.array([function(t) for t in aware])
        for name, times in {"list": aware, "DatetimeIndex": pd.to_datetime(aware[1:], utc=True).tz_convert("Asia/Kolkata"), "datetime64":
                            np.array([t.astimezone(UTC).replace(tzinfo=None) for t in aware], dtype="datetime64[us]"),
                            "nested": [aware[:2], aware[1:]]}.items():
            got = function(times)
            expected = {"DatetimeIndex": want[1:], "nested": want[[0, 1, 1, 2]].reshape(2, 2)}.get(name, want)
            assert isinstance(got, np.ndarray) and np.array_equal(got, expected), (function.__name__, name)
    assert astrosky.delta_t([2451545.0])[0] == astrosky.delta_t(2451545.0)
    with pytest.raises(ValueError, match="^times\\[1\\]: naive datetime"):
        astrosky.delta_t([aware[0], dt.datetime(2024, 1, 1)])


ISS = ("1 25544U 98067A   24130.36689744  .00016024  00000+0  27777-3 0  9992",
       "2 25544  51.6381 147.8590 0003466 150.4670 338.5502 15.51043222452521")


# Naive instants are refused in one wording wherever instants are taken, whole indexes and
# the first naive element of a list alike; other bad elements are named by their index.
@pytest.mark.parametrize("name, call, error, message", [
    ("naive datetime", lambda pd: astrosky.observe("sun", dt.datetime(2024, 1, 1)), ValueError,
     r"^naive datetime datetime\.datetime\(2024, 1, 1, 0, 0\): give its time zone"),
    ("naive Timestamp", lambda pd: astrosky.instant(pd.Timestamp("2024-01-01")), ValueError,
     r"^naive datetime Timestamp\('2024-01-01 00:00:00'\): give its time zone"),
    ("naive start", lambda pd: astrosky.events(None, dt.datetime(2024, 1, 1), "2024-01-02T00:00Z"), ValueError,
     r"^naive datetime .*: give its time zone"),
    ("naive DatetimeIndex", lambda pd: astrosky.ephemeris("sun", pd.date_range("2024-01-01", periods=2)), ValueError,
     r"^naive DatetimeIndex .*: give its time zone, e\.g\. \.tz_localize\('UTC'\)"),
    ("naive Series", lambda pd: astrosky.ephemeris("sun", pd.Series(pd.date_range("2024-01-01", periods=2))),
     ValueError, r"^naive Series .*: give its time zone"),
    ("a list with one naive datetime",
     lambda pd: astrosky.ephemeris("sun", [dt.datetime(2024, 1, 1, tzinfo=UTC), dt.datetime(2024, 1, 2)]),
     ValueError, r"^times\[1\]: naive datetime datetime\.datetime\(2024, 1, 2, 0, 0\): give its time zone"),
    ("a satellite's naive index",
     lambda pd: astrosky.Satellite.from_tle(*ISS).ephemeris(pd.date_range("2024-01-01", periods=2),
                                                            astrosky.Observer(48.2, 16.4)),
     ValueError, r"^naive DatetimeIndex"),
    ("None in a list", lambda pd: astrosky.ephemeris("sun", [dt.datetime(2024, 1, 1, tzinfo=UTC), None]), TypeError,
     r"^times\[1\]: one of many instants is a timezone-aware datetime .* not <class 'NoneType'>"),
    ("text in a list", lambda pd: astrosky.ephemeris("sun", [dt.datetime(2024, 1, 1, tzinfo=UTC), "2024-01-01T00:00Z"]),
     TypeError, r"^times\[1\]: one of many instants .* not <class 'str'>"),
    ("numbers", lambda pd: astrosky.ephemeris("sun", [2460000.5]), TypeError,
     "^times must be datetime64 \\(UTC\\), a timezone-aware pandas DatetimeIndex or a list of aware datetimes, "
     "not an array of float64"),
])
def test_naive_instants_refused_alike(name, call, error, message):
    pd = pytest.importorskip("pandas")
    with pytest.raises(error, match=message):
        call(pd)


# The module needs no pandas: it is neither imported by the module nor needed for lists.
def test_no_pandas_needed():
    code = """
import sys
sys.modules["pandas"] = None   # any import of pandas fails
import datetime as dt
import os
import subprocess
import sys
import astrosky
utc = dt.timezone.utc
places = astrosky.ephemeris("sun", [dt.datetime(2024, 1, 1, tzinfo=utc), dt.datetime(2024, 1, 2, tzinfo=utc)])
assert places["apparent_ra"].shape == (2,)
"""
    subprocess.run([sys.executable, "-c", code], check=True, env=os.environ)
    shown = subprocess.run([sys.executable, "-c", "import sys, datetime as dt, astrosky; astrosky.ephemeris('sun', "
                            "[dt.datetime(2024, 1, 1, tzinfo=dt.timezone.utc)]); print('pandas' in sys.modules)"],
                           check=True, env=os.environ, capture_output=True, text=True).stdout
    assert shown == "False\n"
