"""astrosky.place(): the principal locations of the time zones as Observers with a name and a
zone, found in any of their names' forms, checked row by row against zone1970.tab read here."""
import datetime
import os
import subprocess
import sys
import zoneinfo

import numpy as np
import pytest

import astrosky

TZDIR = os.environ.get("TZDIR") or "/usr/share/zoneinfo"
TABLE = os.path.join(TZDIR, "zone1970.tab")
pytestmark = pytest.mark.skipif(not os.path.exists(TABLE), reason=f"no {TABLE} here")


def iso6709(text):
    """Latitude and longitude [deg] of +-DDMM+-DDDMM or +-DDMMSS+-DDDMMSS."""
    split = max(text.rfind("+"), text.rfind("-"))
    def angle(signed, degree_digits):
        sign = -1 if signed[0] == "-" else 1
        digits = signed[1:]
        d, m, s = int(digits[:degree_digits]), int(digits[degree_digits:degree_digits + 2]), int(digits[degree_digits + 2:] or 0)
        return sign * (d + m / 60 + s / 3600)
    return angle(text[:split], 2), angle(text[split:], 3)


@pytest.mark.parametrize("typed, zone, latitude, longitude", [
    ("Sydney", "Australia/Sydney", -33.8667, 151.2167),
    ("sydney", "Australia/Sydney", -33.8667, 151.2167),
    ("australia/sydney", "Australia/Sydney", -33.8667, 151.2167),
    ("New York", "America/New_York", 40.7142, -74.0064),
    ("America/New_York", "America/New_York", 40.7142, -74.0064),
    ("new_york", "America/New_York", 40.7142, -74.0064),
])
def test_a_place_by_any_form_of_its_name(typed, zone, latitude, longitude):
    p = astrosky.place(typed)
    assert (p.zone, p.name) == (zone, zone.split("/")[-1].replace("_", " "))
    assert p.latitude == pytest.approx(latitude, abs=5e-5)
    assert p.longitude == pytest.approx(longitude, abs=5e-5)
    assert isinstance(p, astrosky.Observer) and p.height == 0


def test_every_row_of_the_table():
    with open(TABLE, encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip() and not line.startswith("#")]
    assert rows
    for row in rows:
        p = astrosky.place(row[2])
        latitude, longitude = iso6709(row[1])
        assert (p.zone, p.latitude, p.longitude) == (row[2], pytest.approx(latitude, abs=1e-12),
                                                     pytest.approx(longitude, abs=1e-12)), row


@pytest.mark.parametrize("typed, closest", [
    ("Sydny", "Sydney"),
    ("Europe/Viena", "Europe/Vienna"),
    ("", None),
])
def test_an_unknown_name_gives_the_closest_names(typed, closest):
    with pytest.raises(ValueError, match="unknown place; the closest names: " + (closest or "")):
        astrosky.place(typed)


def test_a_location_is_an_observer_to_every_function():
    sydney = astrosky.place("Sydney", height=58, pressure=1000, temperature=25)
    same = astrosky.Observer(sydney.latitude, sydney.longitude, 58, 1000, 25)
    assert (sydney.height, sydney.pressure, sydney.temperature) == (58, 1000, 25)
    # 21:00 on Christmas Day on Sydney's clock (summer time, +11:00) is 10:00 UTC.
    evening = datetime.datetime(2024, 12, 25, 21, tzinfo=sydney.tzinfo)
    assert sydney.tzinfo == zoneinfo.ZoneInfo("Australia/Sydney")
    assert evening == datetime.datetime(2024, 12, 25, 10, tzinfo=datetime.timezone.utc)
    assert astrosky.observe("moon", evening, sydney).fields() == astrosky.observe("moon", evening, same).fields()
    times = np.array(["2024-12-25T10:00", "2024-12-25T11:00"], dtype="datetime64[s]")
    for field, values in astrosky.ephemeris("mars", times, sydney).items():
        np.testing.assert_array_equal(values, astrosky.ephemeris("mars", times, same)[field], err_msg=field)
    assert astrosky.events("sun", evening, evening + datetime.timedelta(days=1), sydney) == \
        astrosky.events("sun", evening, evening + datetime.timedelta(days=1), same)
    assert repr(sydney).startswith("Location(name='Sydney', zone='Australia/Sydney', latitude=-33.8666")


def test_without_a_table(tmp_path):
    run = subprocess.run([sys.executable, "-c", "import astrosky; astrosky.place('Sydney')"],
                         env=dict(os.environ, TZDIR=str(tmp_path)), capture_output=True, text=True)
    assert run.returncode != 0
    assert f"FileNotFoundError: no list of principal locations: cannot read {tmp_path}/zone1970.tab" in run.stderr
