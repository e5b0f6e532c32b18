"""eclipses(): Espenak's catalogue through Python, the observer's view, the kinds, bad input."""
import datetime as dt
import os

import pytest

import astrosky

UTC = dt.timezone.utc
KEYS = ["kind", "greatest", "magnitude", "penumbral_magnitude", "umbral_magnitude", "gamma", "contacts",
        "path_width_km", "central_duration_s", "uncertainty_s", "path_longitude_uncertainty", "least_separation",
        "local"]
LETTER = {"solar-partial": "P", "solar-annular": "A", "solar-total": "T", "solar-hybrid": "H"}


def catalogue_solar(first_year, last_year):
    """(TT Julian date, kind letter) of the catalogued solar eclipses of those years."""
    rows = []
    with open(os.path.join(os.environ["ASTROSKY_TEST_DATA"], "espenak_eclipses.txt")) as f:
        for line in f:
            fields = line.split()
            if not fields or fields[0] != "S" or not first_year <= int(fields[1][:4]) <= last_year:
                continue
            when = dt.datetime.fromisoformat(fields[1] + "T" + fields[2]).replace(tzinfo=UTC)
            rows.append((2440587.5 + (when - dt.datetime(1970, 1, 1, tzinfo=UTC)) / dt.timedelta(days=1), fields[3]))
    return rows


def test_the_solar_eclipses_of_the_1990s_are_the_catalogues():
    found = astrosky.eclipses(dt.datetime(1991, 1, 1, tzinfo=UTC), dt.datetime(2001, 1, 1, tzinfo=UTC),
                              kinds=["solar"])
    listed = catalogue_solar(1991, 2000)
    assert len(found) == len(listed)
    for e, (td, letter) in zip(found, listed):
        assert list(e) == KEYS
        assert LETTER[e["kind"]] == letter
        assert abs(e["greatest"]["tt"] - td) * 86400 < 20
        assert e["local"] is None


def test_the_total_eclipse_of_2026_from_burgos():
    [e] = astrosky.eclipses("2026-08-12T00:00Z", "2026-08-13T00:00Z", astrosky.Observer(42.34, -3.70, 860),
                            kinds=["solar", "lunar"])
    assert e["kind"] == "solar-total"
    local = e["local"]
    assert local["kind"] == "solar-total"
    c = local["contacts"]
    assert c["c1"]["utc"] < c["c2"]["utc"] < local["greatest"]["utc"] < c["c3"]["utc"] < c["c4"]["utc"]
    assert c["c2"]["above_horizon"] and not c["c4"]["above_horizon"]
    assert 60 < (c["c3"]["utc"] - c["c2"]["utc"]).total_seconds() < 120
    assert local["greatest"]["obscuration"] == 1.0
    assert local["kind_uncertain"] is False


def test_kinds_choose_and_a_lunar_eclipse_has_its_contacts():
    found = astrosky.eclipses("2028-12-31T00:00Z", "2029-01-01T00:00Z", astrosky.Observer(39.47, -0.38))
    assert [e["kind"] for e in found] == ["lunar-total"]
    contacts = found[0]["contacts"]
    assert list(contacts) == ["p1", "u1", "u2", "u3", "u4", "p4"]
    assert all(contacts[k] is not None for k in contacts)
    assert astrosky.eclipses("2028-12-31T00:00Z", "2029-01-01T00:00Z", kinds=["solar", "transit"]) == []


@pytest.mark.parametrize("kinds, message", [(["lunar", "eclipse"], "unknown kind 'eclipse'"), (["Solar"], "unknown kind")])
def test_unknown_kinds_are_refused(kinds, message):
    with pytest.raises(ValueError, match=message):
        astrosky.eclipses("2028-12-31T00:00Z", "2029-01-01T00:00Z", kinds=kinds)
