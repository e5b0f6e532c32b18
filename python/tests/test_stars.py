"""Stars: observe() and ephemeris() of catalogue stars are the library's, and stars() is the catalogue."""
import datetime as dt

import numpy as np
import pytest

import astrosky
from conftest import reference, same_bits
from test_places import library_place

UTC = dt.timezone.utc
VIENNA = dict(latitude=48.2082, longitude=16.3738, height=190.0, pressure=1010.0, temperature=10.0)


# observe() of a star by its name in any case or its number gives target_place to the last bit.
def test_observe_star_is_the_library():
    # (the key given to observe(), the star's number for the reference program)
    cases = [("Sirius", 32349), ("hip:91262", 91262), ("rigil kentaurus", 71683), ("HIP:87937", 87937)]
    instants = [(2024, 3, 20, 21, 0, 0.0), (1850, 6, 1, 0, 30, 0.0)]
    asked = [(key, hip, t) for key, hip in cases for t in instants]
    lines = [f"place hip:{hip} {y} {mo} {d} {h} {mi} {s!r} {VIENNA['latitude']!r} {VIENNA['longitude']!r} "
             f"{VIENNA['height']!r} {VIENNA['pressure']!r} {VIENNA['temperature']!r} a"
             for _, hip, (y, mo, d, h, mi, s) in asked]
    for (key, _, (y, mo, d, h, mi, s)), values in zip(asked, reference(lines)):
        when = dt.datetime(y, mo, d, h, mi, int(s), tzinfo=UTC)
        p = astrosky.observe(key, when, astrosky.Observer(**VIENNA))
        got, want = p.fields(), library_place(values)
        wrong = [k for k in want if not same_bits(got[k], want[k])]
        assert not wrong, f"{key} at {when}: {[(k, got[k], want[k]) for k in wrong]}"
        assert p.kind == "star"


def test_ephemeris_of_a_star_is_observe():
    times = np.arange("2024-01-01T00:00", "2024-01-02T00:00", 90, dtype="datetime64[m]")
    observer = astrosky.Observer(**VIENNA)
    columns = astrosky.ephemeris("hip:91262", times, observer, threads=3)
    for i in (0, 7, len(times) - 1):
        one = astrosky.observe("vega", times[i], observer).fields()
        assert all(same_bits(columns[k][i], one[k]) for k in one), i


# A star without a positive parallax has a direction and no distance.
def test_star_without_parallax_has_no_distance():
    catalogue = astrosky.stars()
    hip = int(catalogue["hip"][catalogue["parallax"] <= 0][0])
    p = astrosky.observe(f"hip:{hip}", "2024-03-20T21:00:00Z", astrosky.Observer(**VIENNA))
    assert np.isnan(p.distance_au) and np.isnan(p.distance_km)
    assert np.isfinite(p.altitude)
    columns = astrosky.ephemeris(f"hip:{hip}", np.array(["2024-03-20T21:00"], dtype="datetime64[m]"))
    assert np.isnan(columns["distance_au"][0])


def test_stars_is_the_catalogue():
    everything = astrosky.stars()
    names = ["hip", "ra", "dec", "parallax", "pm_ra", "pm_dec", "magnitude", "colour", "name"]
    assert list(everything) == names
    assert all(everything[k].shape == (9928,) for k in names)
    assert everything["hip"].dtype == np.int64 and np.all(np.diff(everything["hip"]) > 0)
    sirius = everything["hip"] == 32349
    assert everything["name"][sirius][0] == "Sirius" and everything["magnitude"][sirius][0] == -1.44
    bright = astrosky.stars(brighter_than=1.5)
    assert len(bright["hip"]) == np.sum(everything["magnitude"] < 1.5)
    assert np.all(bright["magnitude"] < 1.5)
    assert len(astrosky.stars(brighter_than=-2)["hip"]) == 0
    with pytest.raises(ValueError, match="brighter_than"):
        astrosky.stars(brighter_than=float("nan"))


@pytest.mark.parametrize("key, says", [("siruis", "closest names: Sirius"), ("hip:120412", "no astrometric solution"),
                                       ("hip:5", "not in the catalogue"), ("pluto", "unknown body .pluto.: sun, moon")])
def test_unknown_stars_are_refused_with_the_reason(key, says):
    with pytest.raises(ValueError, match=says):
        astrosky.observe(key, "2024-03-20T21:00:00Z")
    with pytest.raises(ValueError, match=says):
        astrosky.ephemeris(key, np.array(["2024-03-20T21:00"], dtype="datetime64[m]"))


# A star's rise, transit and set are the event search's for its target, as for a body.
def test_events_of_a_star():
    observer = astrosky.Observer(**VIENNA)
    found = astrosky.events("sirius", "2024-03-20T00:00Z", "2024-03-21T00:00Z", observer)
    assert [e.kind for e in found] == ["rise", "transit", "set"]
    transit = found[1]
    assert transit.azimuth == pytest.approx(180, abs=1e-3)  # the search stops within 0.01 s
    at_transit = astrosky.observe("sirius", transit.utc, observer)
    assert at_transit.altitude == pytest.approx(transit.altitude, abs=1e-4)
    assert astrosky.events("polaris", "2024-03-20T00:00Z", "2024-03-21T00:00Z", observer)[0].kind == "transit"
    with pytest.raises(ValueError, match="need an observer"):
        astrosky.events("sirius", "2024-03-20T00:00Z", "2024-03-21T00:00Z")
