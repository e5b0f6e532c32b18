"""Comets and asteroids: MinorBody from the MPC's lines and files, observe() and ephemeris()
of them against PyEphem's places (tests/data), and minor_body_places() against observe()."""
import datetime as dt
import math
import os
import warnings

import numpy as np
import pytest

import astrosky

UTC = dt.timezone.utc
CERES = ("00001    3.4   0.15 K205V 162.68631   73.73161   80.28698   10.58862  0.0775571  0.21406009   2.7676569"
         "  0 MPO492748  6751 115 1801-2019 0.60 M-v 30h Williams   0000      (1) Ceres              20190915")
NEOWISE = ("    CK20F030  2020 07  3.6813  0.294707  0.999191   37.2744   61.0112  128.9373  20200723   7.5  5.2  "
           "C/2020 F3 (NEOWISE)                                      MPEC 2020-N31")
VIENNA = astrosky.Observer(48.2082, 16.3738, 190.0)


def reference_rows(name):
    """PyEphem's rows for one body: (utc datetime, apparent ra, dec [deg], delta [AU], magnitude)."""
    rows = []
    with open(os.path.join(os.environ["ASTROSKY_TEST_DATA"], "minor_bodies_pyephem.txt")) as f:
        for line in f:
            words = line.split()
            if words and words[0] == name:
                jd = float(words[1])
                when = dt.datetime(2000, 1, 1, 12, tzinfo=UTC) + dt.timedelta(days=jd - 2451545.0)
                rows.append((when, float(words[4]), float(words[5]), float(words[6]), float(words[8])))
    return rows


def separation(ra1, dec1, ra2, dec2):
    """[arcsec] between two directions given in degrees."""
    r = np.radians
    c = np.sin(r(dec1)) * np.sin(r(dec2)) + np.cos(r(dec1)) * np.cos(r(dec2)) * np.cos(r(ra1 - ra2))
    return np.degrees(np.arccos(np.minimum(1.0, c))) * 3600


def test_lines_give_bodies():
    ceres = astrosky.MinorBody.from_mpcorb(CERES)
    assert (ceres.kind, ceres.designation, ceres.name, ceres.readable) == ("asteroid", "1", "Ceres", "(1) Ceres")
    assert ceres.epoch == 2459000.5
    assert ceres.h == 3.4 and ceres.slope == 0.15
    assert ceres.inclination == pytest.approx(10.58862, abs=1e-12)
    neowise = astrosky.MinorBody.from_comet(NEOWISE)
    assert (neowise.kind, neowise.designation, neowise.name) == ("comet", "C/2020 F3", "NEOWISE")
    assert neowise.q == 0.294707 and neowise.e == 0.999191
    assert repr(neowise) == "<MinorBody C/2020 F3 (NEOWISE)>"


@pytest.mark.parametrize("read, line, column", [
    (astrosky.MinorBody.from_mpcorb, CERES[:26] + "16x.68631" + CERES[35:], 27),
    (astrosky.MinorBody.from_mpcorb, NEOWISE, 1),
    (astrosky.MinorBody.from_comet, NEOWISE[:30] + "  -0.2947" + NEOWISE[39:], 31),
    (astrosky.MinorBody.from_comet, CERES, 5),
])
def test_bad_lines_name_their_column(read, line, column):
    with pytest.raises(ValueError, match=f"column {column}:"):
        read(line)


def test_a_file_loads_past_its_bad_lines(tmp_path):
    path = tmp_path / "comets.txt"
    path.write_text(NEOWISE + "\n" + NEOWISE[:30] + "  nothing" + NEOWISE[39:] + "\n" + NEOWISE + "\n")
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        bodies = astrosky.read_minor_bodies(path)
    assert [b.designation for b in bodies] == ["C/2020 F3", "C/2020 F3"]
    assert [str(w.message) for w in caught] == ["line 2, column 31: the perihelion distance is not a number"]
    with pytest.raises(ValueError, match="cannot read"):
        astrosky.read_minor_bodies(tmp_path / "missing")
    with pytest.raises(TypeError):
        astrosky.observe(42, "2020-07-11T00:00:00Z")


@pytest.mark.parametrize("line, name, make", [(CERES, "Ceres", astrosky.MinorBody.from_mpcorb),
                                              (NEOWISE, "C/2020_F3_(NEOWISE)", astrosky.MinorBody.from_comet)])
def test_observe_and_ephemeris_agree_with_pyephem(line, name, make):
    body = make(line)
    rows = reference_rows(name)
    assert len(rows) >= 5
    for when, ra, dec, delta, magnitude in rows:
        p = astrosky.observe(body, when)
        assert p.kind == body.kind and p.body == body.name.lower()
        assert separation(p.apparent.ra, p.apparent.dec, ra, dec) < 10
        assert p.distance_au == pytest.approx(delta, rel=1e-4)
        assert p.magnitude == pytest.approx(magnitude, abs=0.02)
    times = np.array([np.datetime64(w.replace(tzinfo=None), "us") for w, *_ in rows])
    columns = astrosky.ephemeris(body, times, VIENNA)
    for i, (when, *_) in enumerate(rows):
        p = astrosky.observe(body, when, VIENNA)
        assert columns["topocentric_ra"][i] == pytest.approx(p.topocentric.ra, abs=1e-9)
        assert columns["altitude"][i] == pytest.approx(p.altitude, abs=1e-9)


def test_events_of_a_comet():
    """NEOWISE, circumpolar from Vienna in mid-July 2020, transits once a day at its highest."""
    neowise = astrosky.MinorBody.from_comet(NEOWISE)
    found = astrosky.events(neowise, "2020-07-15T00:00:00Z", "2020-07-16T00:00:00Z", VIENNA)
    assert [e.kind for e in found] == ["transit"]
    p = astrosky.observe(neowise, found[0].utc, VIENNA)
    assert found[0].altitude == pytest.approx(p.altitude, abs=1e-3)
    assert p.azimuth == pytest.approx(180, abs=0.1)


def test_many_places_at_once_are_those_of_observe():
    ceres = astrosky.MinorBody.from_mpcorb(CERES)
    n = 300
    rng = np.random.default_rng(7)
    q = ceres.q * rng.uniform(0.8, 1.2, n)
    e = rng.uniform(0, 0.3, n)
    inclination = rng.uniform(0, 30, n)
    node = rng.uniform(0, 360, n)
    perihelion = rng.uniform(0, 360, n)
    perihelion_time = ceres.perihelion_time + rng.uniform(-800, 800, n)
    when = dt.datetime(2020, 7, 11, 21, 30, tzinfo=UTC)
    out = astrosky.minor_body_places(q, e, inclination, node, perihelion, perihelion_time, when, VIENNA, threads=3)
    assert set(out) == {"topocentric_ra", "topocentric_dec", "azimuth", "altitude", "distance_au"}
    for i in range(0, n, 37):
        line = (f"{'K20A01B':7s} {3.4:5.1f} {0.15:5.2f} K205V {0:9.5f}  {perihelion[i]:9.5f}  {node[i]:9.5f}  "
                f"{inclination[i]:9.5f}  {e[i]:9.7f} {0:11.8f} {q[i] / (1 - e[i]):11.7f}")
        body = astrosky.MinorBody.from_mpcorb(line)
        # The line rounds the elements: compare with its own, through the array call.
        one = astrosky.minor_body_places(body.q, body.e, body.inclination, body.node, body.perihelion,
                                         body.perihelion_time, when, VIENNA)
        p = astrosky.observe(body, when, VIENNA)
        assert float(one["topocentric_ra"]) == pytest.approx(p.topocentric.ra, abs=1e-9)
        assert float(one["altitude"]) == pytest.approx(p.altitude, abs=1e-9)
        assert float(one["distance_au"]) == pytest.approx(p.fields()["distance_au"], rel=1e-3)
    # The same orbit anywhere in the arrays gives the same place.
    again = astrosky.minor_body_places(q[::-1], e[::-1], inclination[::-1], node[::-1], perihelion[::-1],
                                       perihelion_time[::-1], when, VIENNA, threads=1)
    assert np.array_equal(again["altitude"][::-1], out["altitude"])
    bad = astrosky.minor_body_places(np.array([-1.0]), [0.1], [0], [0], [0], [2459000.5], when, VIENNA)
    assert math.isnan(bad["altitude"][0])
    with pytest.raises(ValueError, match="one shape"):
        astrosky.minor_body_places(q, e[:5], inclination, node, perihelion, perihelion_time, when, VIENNA)


def test_readme_example():
    """The README's example of comets and asteroids runs as printed, from the repository root."""
    import contextlib
    import io
    import re
    readme = os.environ["ASTROSKY_README"]
    root = os.path.dirname(readme)
    if not os.path.exists(os.path.join(root, "../shared/minor-bodies/CometEls.txt")):
        pytest.skip("no ../shared/minor-bodies")
    with open(readme) as f:
        section = f.read().split("## Comets and asteroids", 1)[1]
    code = re.search(r"```python\n(.*?)```", section, re.S).group(1)
    shown = re.search(r"it prints:\n\n```\n(.*?)```", section, re.S).group(1)
    printed = io.StringIO()
    here = os.getcwd()
    try:
        os.chdir(root)
        with contextlib.redirect_stdout(printed):
            exec(compile(code, "README.md", "exec"), {"__name__": "__main__"})
    finally:
        os.chdir(here)
    assert printed.getvalue() == shown
