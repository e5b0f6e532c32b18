"""The raw series and Delta T: the C++ library's numbers, shapes, bad input."""
import datetime as dt

import numpy as np
import pytest

import astrosky
from conftest import reference, same_bits

PLANETS = ["mercury", "venus", "earth", "mars", "jupiter", "saturn", "uranus", "neptune"]


def test_vsop87_is_the_library():
    cases = [(p, jd, prec) for p in range(8) for jd, prec in [(2451545.0, 0), (2460389.6293, 0),
                                                              (1721425.5, 0), (2816787.5, 1e-6)]]
    want = reference([f"vsop87 {p} {jd!r} {prec!r}" for p, jd, prec in cases])
    for (p, jd, prec), expected in zip(cases, want):
        got = astrosky.vsop87(PLANETS[p], jd, prec)
        assert got.shape == (6,)
        assert all(map(same_bits, got, expected)), (PLANETS[p], jd, prec)


# The check values published with VSOP87 (file vsop87.chk, version B) at J2000.0.
@pytest.mark.parametrize("planet, L, B, R", [
    ("earth", 1.7519239, -3.9656e-6, 0.9833277),
    ("mercury", 4.4293481, -0.0527573, 0.4664715),
])
def test_vsop87_published(planet, L, B, R):
    got = astrosky.vsop87(planet, 2451545.0)
    assert got[:3] == pytest.approx([L, B, R], abs=1e-7), planet


def test_vsop87_shapes():
    days = 2451545.0 + np.arange(6.0).reshape(2, 3) * 1000
    grid = astrosky.vsop87("mars", days)
    assert grid.shape == (2, 3, 6)
    assert np.array_equal(grid[1, 2], astrosky.vsop87("mars", days[1, 2]))
    assert astrosky.vsop87("mars", np.empty(0)).shape == (0, 6)
    assert np.array_equal(astrosky.vsop87("mars", [2451545.0]), astrosky.vsop87("mars", 2451545.0)[None])


@pytest.mark.parametrize("args, error, message", [
    (("pluto", 2451545.0), ValueError, "unknown planet 'pluto'"),
    (("Mars", 2451545.0), ValueError, "unknown planet"),
    (("mars", float("nan")), ValueError, "jd_tdb must be finite"),
    (("mars", [2451545.0, float("inf")]), ValueError, "jd_tdb must be finite"),
    (("mars", 2451545.0, 0.5), ValueError, "prec"),
    (("mars", 2451545.0, -1e-9), ValueError, "prec"),
    (("mars", "2024-01-01"), TypeError, "number or an array"),
])
def test_vsop87_bad_input(args, error, message):
    with pytest.raises(error, match=message):
        astrosky.vsop87(*args)


def test_delta_t_is_the_library():
    jds = [2451545.0, 2441317.5, 2415020.5, 2299160.5, 2488069.5, -3000000.0]
    want = reference([f"delta_t {jd!r}" for jd in jds])
    for jd, (delta_t, sigma) in zip(jds, want):
        assert same_bits(astrosky.delta_t(jd), delta_t), jd
        assert same_bits(astrosky.delta_t_uncertainty(jd), sigma), jd
    got = astrosky.delta_t(np.array(jds).reshape(3, 2))
    assert got.shape == (3, 2) and all(map(same_bits, got.ravel(), [w[0] for w in want]))


# ΔT at an instant is the one the instant carries; the IERS value for 2000 January 1 is 63.83 s.
def test_delta_t_of_an_instant():
    when = dt.datetime(2000, 1, 1, tzinfo=dt.timezone.utc)
    assert astrosky.delta_t(when) == astrosky.instant(when).delta_t
    assert astrosky.delta_t("2000-01-01T00:00Z") == pytest.approx(63.83, abs=0.01)
    assert astrosky.delta_t_uncertainty(when) == astrosky.instant(when).delta_t_uncertainty


@pytest.mark.parametrize("when, error, message", [
    (float("nan"), ValueError, "finite"),
    (1e9, ValueError, "outside the years"),
    ([2451545.0, 1e9], ValueError, "outside the years"),
    (dt.datetime(2000, 1, 1), ValueError, "naive"),
    (True, TypeError, "an instant is"),
])
def test_delta_t_bad_input(when, error, message):
    with pytest.raises(error, match=message):
        astrosky.delta_t(when)


def test_moon_is_the_library():
    cases = [(jd, fit, prec) for jd in (2451545.0, 2460389.6293, 1721425.5, 2816787.5)
             for fit, prec in ((0, 0.0), (1, 0.0), (0, 1e-8))]
    want = reference([f"moon {jd!r} {fit} {prec!r}" for jd, fit, prec in cases])
    for (jd, fit, prec), expected in zip(cases, want):
        got = astrosky.moon(jd, ("de405", "llr")[fit], prec)
        assert got.shape == (6,) and all(map(same_bits, got, expected)), (jd, fit, prec)
    assert astrosky.moon(np.full((2, 2), 2451545.0)).shape == (2, 2, 6)
    assert astrosky.moon([]).shape == (0, 6)


# The test values published with ELP/MPP02 [km], within their rounding and the 40 us of a
# Julian date in one double (about 5e-5 km of the Moon's path).
@pytest.mark.parametrize("fit, jd, xyz", [
    ("llr", 2444269.5, (-186813.01288, 349310.13512, -19003.33883)),
    ("llr", 2452270.3, (252208.00739, 294433.40162, -21940.36333)),
    ("de405", 2521835.67, (-184108.21468, 345893.25529, 30395.06868)),
    ("de405", 1496978.31, (-403018.01560, -2639.93889, -28463.89733)),
])
def test_moon_published(fit, jd, xyz):
    centuries = abs(jd - 2451545.0) / 36525
    tolerance = 1e-5 + 1.5e-6 * centuries + 5e-5
    assert astrosky.moon(jd, fit)[:3] == pytest.approx(xyz, abs=tolerance), (fit, jd)


@pytest.mark.parametrize("args, message", [
    ((2451545.0, "elp2000"), "fit"),
    ((2451545.0, "de405", 0.1), "prec"),
    ((float("nan"),), "finite"),
])
def test_moon_bad_input(args, message):
    with pytest.raises(ValueError, match=message):
        astrosky.moon(*args)
