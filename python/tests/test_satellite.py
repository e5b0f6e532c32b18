"""Satellite: the SGP4 state against the verification output, errors per instant, the views
of one instant and of an array, and passes."""
import os

import numpy as np
import pytest

import astrosky

# The first case of SGP4-VER.TLE and its first row of tcppver.out (Vallado et al. 2006).
L1 = "1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753"
L2 = "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667"
ISS1 = "1 25544U 98067A   24130.36689744  .00016024  00000+0  27777-3 0  9992"
ISS2 = "2 25544  51.6381 147.8590 0003466 150.4670 338.5502 15.51043222452521"


def test_propagate_reproduces_the_verification_output():
    sat = astrosky.Satellite.from_tle(L1, L2)
    r, v, error = sat.propagate(360.0)
    assert error == 0
    assert r == pytest.approx((-7154.03120202, -3783.17682504, -3536.19412294), abs=1e-6)
    assert v == pytest.approx((4.741887409, -4.151817765, -2.093935425), abs=1e-9)
    rs, vs, errors = sat.propagate(np.array([[0.0, 360.0]]))
    assert rs.shape == (1, 2, 3) and vs.shape == (1, 2, 3) and errors.shape == (1, 2)
    assert rs[0, 1] == pytest.approx(r, abs=0)


def test_errors_are_per_instant():
    # Decays within an hour (SGP4-VER.TLE): code 6 at 60 min, NaN state, not an exception.
    sat = astrosky.Satellite.from_tle(
        "1 28872U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534",
        "2 28872  96.4736 157.9986 0303955 244.0492 110.6523 16.46015938 10708")
    r, v, errors = sat.propagate(np.array([0.0, 60.0]))
    assert list(errors) == [0, 6]
    assert np.isnan(r[1]).all() and np.isfinite(r[0]).all()


def test_bad_lines_name_line_and_column():
    bad = ISS1[:68] + "3"
    with pytest.raises(ValueError, match="line 1, column 69: checksum"):
        astrosky.Satellite.from_tle(bad, ISS2)
    # The digit 1 in column 11 a letter, a 6 two columns on a 7: the same checksum.
    with pytest.raises(ValueError, match="line 2, column 11: not a number in columns 9-16"):
        astrosky.Satellite.from_tle(ISS1, ISS2[:10] + "x." + "7" + ISS2[13:])


def test_omm_and_tle_forms():
    csv = ("OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,"
           "MEAN_ANOMALY,NORAD_CAT_ID,BSTAR\n"
           "ISS,1998-067A,2024-05-09T08:48:19.938816,15.51043222,.0003466,51.6381,147.8590,150.4670,338.5502,25544,"
           ".27777E-3\n")
    a = astrosky.Satellite.from_omm(csv)
    b = astrosky.Satellite.from_tle(ISS1, ISS2, name="ISS")
    assert (a.name, a.norad) == ("ISS", 25544)
    ra, va, _ = a.propagate(100.0)
    rb, vb, _ = b.propagate(100.0)
    assert ra == pytest.approx(rb, abs=1e-3)


def test_views_and_passes():
    sat = astrosky.Satellite.from_tle(ISS1, ISS2, name="ISS")
    vienna = astrosky.Observer(48.2, 16.4)
    passes = sat.passes(vienna, "2024-05-09T12:00Z", "2024-05-10T12:00Z", min_altitude=10)
    assert passes
    for p in passes:
        assert p["rise"]["utc"] < p["culmination"]["utc"] < p["set"]["utc"]
        assert p["rise"]["altitude"] == pytest.approx(10, abs=0.01)
        at_top = sat.observe(p["culmination"]["utc"], vienna)
        assert at_top["altitude"] == pytest.approx(p["culmination"]["altitude"], abs=1e-6)
        if p["visible"]:
            assert p["rise"]["utc"] <= p["visible"]["start"] <= p["visible"]["end"] <= p["set"]["utc"]
            assert sat.observe(p["visible"]["start"], vienna)["visible"]
    times = np.array(["2024-05-09T20:52", "2024-05-09T20:53"], dtype="datetime64[s]").reshape(2, 1)
    e = sat.ephemeris(times, vienna)
    assert e["altitude"].shape == (2, 1)
    one = sat.observe("2024-05-09T20:53:00Z", vienna)
    assert e["altitude"][1, 0] == one["altitude"]
    assert e["range_km"][1, 0] == one["range_km"]
    assert bool(e["sunlit"][1, 0]) == one["sunlit"]
