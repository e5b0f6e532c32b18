"""observe() and ephemeris(): the C++ library's numbers, DE405, shapes, threads, memory, bad input."""
import csv
import datetime as dt
import math
import os
import resource
import threading
from concurrent.futures import ThreadPoolExecutor

import numpy as np
import pytest

import astrosky
from conftest import reference, same_bits

UTC = dt.timezone.utc
DEGREES = 57.29577951308232   # per radian, the library's factor
VIENNA = dict(latitude=48.2082, longitude=16.3738, height=190.0, pressure=1010.0, temperature=10.0)
SANITIZED = bool(os.environ.get("ASTROSKY_SANITIZED"))

# The Python names of the reference program's place line, with the unit factor of each.
PLACE_LINE = [("astrometric_ra", DEGREES), ("astrometric_dec", DEGREES), ("apparent_ra", DEGREES),
              ("apparent_dec", DEGREES), ("distance_au", 1), ("elongation", DEGREES), ("phase_angle", DEGREES),
              ("illuminated", 1), ("semidiameter", DEGREES), ("topocentric_ra", DEGREES),
              ("topocentric_dec", DEGREES), ("azimuth", DEGREES), ("altitude", DEGREES),
              ("altitude_refracted", DEGREES)]


def library_place(values):
    """The reference program's place line in Python's units, computed as the bindings must."""
    place = {name: x * factor for (name, factor), x in zip(PLACE_LINE, values)}
    place["semidiameter"] *= 3600
    place["distance_km"] = place["distance_au"] * 149597870.7
    return place


# observe() gives what body_place gives for the same instant and observer, to the last bit.
def test_observe_is_the_library():
    instants = [(2024, 3, 20, 3, 6, 21.5), (1975, 7, 1, 22, 0, 0.0), (1800, 1, 1, 0, 0, 0.0)]
    observers = [VIENNA,
                 dict(latitude=-33.86, longitude=151.21, height=0.0, pressure=0.0, temperature=10.0),
                 dict(latitude=90.0, longitude=0.0, height=2835.0, pressure=680.0, temperature=-40.0)]
    cases = [(b, t, o, series) for b in astrosky.BODIES for t in instants for o in observers
             for series in ("a", "b") if series == "a" or b == "mars"]
    lines = []
    for b, (y, mo, d, h, mi, s), o, series in cases:
        lines.append(f"place {b} {y} {mo} {d} {h} {mi} {s!r} {o['latitude']!r} {o['longitude']!r} {o['height']!r} "
                     f"{o['pressure']!r} {o['temperature']!r} {series}")
    for (b, (y, mo, d, h, mi, s), o, series), values in zip(cases, reference(lines)):
        when = dt.datetime(y, mo, d, h, mi, int(s), round((s % 1) * 1e6), tzinfo=UTC)
        got = astrosky.observe(b, when, astrosky.Observer(**o), nutation=f"iau2000{series}").fields()
        want = library_place(values)
        assert set(got) == set(want)
        wrong = [k for k in want if not same_bits(got[k], want[k])]
        assert not wrong, f"{b} at {when} from {o}: {[(k, got[k], want[k]) for k in wrong]}"


def test_observe_fields():
    p = astrosky.observe("moon", "2024-03-20T03:06:00Z", astrosky.Observer(**VIENNA))
    fields = p.fields()
    assert (p.body, tuple(p.astrometric), tuple(p.apparent), tuple(p.topocentric)) == (
        "moon", (fields["astrometric_ra"], fields["astrometric_dec"]),
        (fields["apparent_ra"], fields["apparent_dec"]), (fields["topocentric_ra"], fields["topocentric_dec"]))
    for name in ["azimuth", "altitude", "altitude_refracted", "distance_au", "distance_km", "elongation",
                 "phase_angle", "illuminated", "semidiameter"]:
        assert getattr(p, name) == fields[name], name
    assert p.instant.tt == astrosky.instant("2024-03-20T03:06:00Z").tt
    geocentric = astrosky.observe("moon", "2024-03-20T03:06:00Z")
    assert (geocentric.topocentric, geocentric.azimuth, geocentric.altitude_refracted) == (None, None, None)
    assert geocentric.apparent == p.apparent
    assert not any(k.startswith("topocentric") or k in ("azimuth", "altitude") for k in geocentric.fields())


def de405_rows():
    path = os.path.join(os.environ.get("ASTROSKY_TEST_DATA", ""), "de405_places.csv")
    with open(path) as f:
        rows = list(csv.DictReader(line for line in f if not line.startswith("#")))
    return rows[::7]


def separation(ra1, dec1, ra2, dec2):
    """[arcsec] between two directions given in degrees."""
    a1, d1, a2, d2 = map(math.radians, (ra1, dec1, ra2, dec2))
    c = math.sin(d1) * math.sin(d2) + math.cos(d1) * math.cos(d2) * math.cos(a1 - a2)
    return math.degrees(math.acos(min(1.0, c))) * 3600


# [arcsec] the library's accuracy against DE405 over 1960-2060 (VSOP87B's own for the giants).
DE405_GOAL = dict(sun=0.1, moon=0.1, mercury=0.3, venus=0.3, mars=0.3, jupiter=1, saturn=1, uranus=4, neptune=4)


# Against JPL DE405 (tests/data/de405_places.csv, from tools/de405_places.py): the places land
# within the library's accuracy, so every field is in the unit and frame it claims.
def test_observe_against_de405():
    rows = de405_rows()
    assert rows
    for r in rows:
        jd = float(r["utc_jd"])
        when = np.datetime64("1970-01-01T00:00:00", "us") + np.timedelta64(round((jd - 2440587.5) * 86400e6), "us")
        p = astrosky.observe(r["body"], when)
        limit = DE405_GOAL[r["body"]]
        what = f"{r['body']} at UTC JD {jd}, DE405"
        assert separation(*p.astrometric, float(r["astrometric_ra"]), float(r["astrometric_dec"])) < limit, what
        assert separation(*p.apparent, float(r["apparent_ra"]), float(r["apparent_dec"])) < limit, what
        assert p.distance_au == pytest.approx(float(r["distance_au"]), rel=limit / 206265), what


def test_ephemeris_rows_are_observe():
    times = np.array(["2024-01-01T00:00", "1899-12-31T23:59:59.5", "2100-06-30T12:00", "1962-03-01T06:30"],
                     dtype="datetime64[ms]")
    for observer in [astrosky.Observer(**VIENNA), None]:
        for body in astrosky.BODIES:
            columns = astrosky.ephemeris(body, times, observer)
            for i, t in enumerate(times):
                one = astrosky.observe(body, t, observer).fields()
                assert set(columns) == set(one)
                assert all(same_bits(columns[k][i], one[k]) for k in one), (body, t, observer)


# Dense instants come from the fits of their span: within 1 mas of the exact places in every
# angle (the azimuth on the sky) and 1e-9 in distance; exact=True gives observe()'s numbers.
def test_ephemeris_fits_agree_with_exact():
    windows = [np.datetime64("2024-01-01") + np.arange(600) * np.timedelta64(37, "m"),
               np.datetime64("1951-07-01T05:00") + np.arange(300) * np.timedelta64(2, "h")]
    mas = 1 / 3600e3  # [deg]
    for times in windows:
        for observer in [astrosky.Observer(**VIENNA), None]:
            for body in astrosky.BODIES:
                fitted = astrosky.ephemeris(body, times, observer, threads=2)
                exact = astrosky.ephemeris(body, times, observer, threads=2, exact=True)
                what = (body, str(times[0]), observer)
                for k in exact:
                    if k.startswith("distance"):
                        assert np.allclose(fitted[k], exact[k], rtol=1e-9, atol=0), (k, what)
                    elif k == "illuminated":  # 1 mas of phase angle moves it by 2.4e-9 at most
                        assert np.allclose(fitted[k], exact[k], rtol=0, atol=2.5e-9), (k, what)
                    elif k == "semidiameter":
                        assert np.allclose(fitted[k], exact[k], rtol=1e-9, atol=1e-6), (k, what)
                    else:
                        d = (fitted[k] - exact[k] + 180) % 360 - 180
                        if k in ("azimuth", "topocentric_ra", "apparent_ra", "astrometric_ra"):
                            lat = exact["altitude" if k == "azimuth" else k.replace("ra", "dec")]
                            d = d * np.cos(np.radians(lat))
                        assert np.max(np.abs(d)) < mas, (k, what)
                i = 17
                one = astrosky.observe(body, times[i], observer).fields()
                assert all(same_bits(exact[k][i], one[k]) for k in one), what


def test_ephemeris_shapes():
    o = astrosky.Observer(**VIENNA)
    empty = astrosky.ephemeris("mars", np.array([], dtype="datetime64[s]"), o)
    assert len(empty) == 15 and all(a.shape == (0,) and a.dtype == np.float64 for a in empty.values())
    assert all(a.shape == (0,) for a in astrosky.ephemeris("mars", np.array([], dtype="datetime64"), o).values())
    one = astrosky.ephemeris("mars", np.array(["2024-03-20T03:06"], dtype="datetime64[m]"), o)
    assert one["azimuth"].shape == (1,)
    assert one["azimuth"][0] == astrosky.observe("mars", "2024-03-20T03:06Z", o).azimuth
    grid = np.datetime64("2024-01-01") + np.arange(12).reshape(3, 4) * np.timedelta64(1, "D")
    by_grid = astrosky.ephemeris("sun", grid, o)
    flat = astrosky.ephemeris("sun", grid.ravel(), o)
    assert all(by_grid[k].shape == (3, 4) and np.array_equal(by_grid[k].ravel(), flat[k]) for k in flat)
    strided = astrosky.ephemeris("sun", grid[:, ::2], o)   # not contiguous
    assert np.array_equal(strided["apparent_ra"], by_grid["apparent_ra"][:, ::2])
    scalar = astrosky.ephemeris("sun", np.datetime64("2024-01-01T00:00"), o)
    assert scalar["apparent_ra"].shape == () and scalar["apparent_ra"] == flat["apparent_ra"][0]


# The thread count changes nothing: every thread computes its rows as one would alone.
def test_ephemeris_threads_agree():
    times = np.datetime64("2024-01-01") + np.arange(1000) * np.timedelta64(97, "m")
    o = astrosky.Observer(**VIENNA)
    serial = astrosky.ephemeris("mars", times, o, threads=1, nutation="iau2000b")
    for threads in (2, 7, 64):
        spread = astrosky.ephemeris("mars", times, o, threads=threads, nutation="iau2000b")
        assert all(np.array_equal(spread[k], serial[k]) for k in serial), threads


# Python threads calling at once get what each gets alone; the GIL is released meanwhile,
# so another Python thread keeps running.
def test_concurrent_calls_and_the_gil():
    times = np.datetime64("2024-01-01") + np.arange(120) * np.timedelta64(1, "h")
    o = astrosky.Observer(**VIENNA)
    alone = {b: astrosky.ephemeris(b, times, o, threads=1) for b in astrosky.BODIES}
    with ThreadPoolExecutor(max_workers=len(astrosky.BODIES)) as pool:
        together = dict(zip(astrosky.BODIES, pool.map(lambda b: astrosky.ephemeris(b, times, o, threads=1),
                                                      astrosky.BODIES)))
    for b in astrosky.BODIES:
        assert all(np.array_equal(together[b][k], alone[b][k]) for k in alone[b]), b

    ticks = [0]
    running = threading.Event()
    stop = threading.Event()

    def count():
        running.set()
        while not stop.is_set():
            ticks[0] += 1
    counter = threading.Thread(target=count)
    counter.start()
    running.wait()
    try:
        before = ticks[0]
        # The exact pipeline, about 0.1 s: the fitted one is over in a few milliseconds, too
        # short for a busy machine to schedule the other thread at all.
        astrosky.ephemeris("mars", np.datetime64("2024-01-01") + np.arange(2000) * np.timedelta64(1, "h"), threads=1,
                           exact=True)
        during = ticks[0] - before
    finally:
        stop.set()
        counter.join()
    assert during > 1000, f"another thread ran only {during} times while ephemeris() computed"


# A million instants: the memory beyond the result's columns stays small, and the exact rows
# agree with observe(). Under the sanitizers, which check memory use rather than quantity, fewer.
def test_a_million_instants():
    n = 20_000 if SANITIZED else 1_000_000
    times = np.datetime64("2000-01-01T00:00:00", "s") + np.arange(n) * np.timedelta64(317, "s")
    before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
    columns = astrosky.ephemeris("sun", times, nutation="iau2000b", exact=True)
    grown = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024 - before
    result = sum(a.nbytes for a in columns.values())
    assert grown < result + 64 * 2**20, f"peak memory grew by {grown} bytes for {result} bytes of result"
    for i in (0, 1, n // 2, n - 1):
        one = astrosky.observe("sun", times[i], nutation="iau2000b").fields()
        assert all(same_bits(columns[k][i], one[k]) for k in one), i
    assert np.all(np.isfinite(np.stack(list(columns.values()))))


@pytest.mark.parametrize("kwargs, message", [
    (dict(latitude=90.5, longitude=0), "latitude beyond"),
    (dict(latitude=float("nan"), longitude=0), "finite"),
    (dict(latitude=0, longitude=float("inf")), "finite"),
    (dict(latitude=0, longitude=0, height=-13000), "height outside"),
    (dict(latitude=0, longitude=0, height=1.1e6), "height outside"),
    (dict(latitude=0, longitude=0, pressure=-1), "negative pressure"),
    (dict(latitude=0, longitude=0, temperature=-274), "absolute zero"),
])
def test_bad_observers(kwargs, message):
    with pytest.raises(ValueError, match=message):
        astrosky.Observer(**kwargs)


def test_observer_keeps_degrees():
    o = astrosky.Observer(-33.86, 151.21, 58, 1000, 25)
    assert (o.latitude, o.longitude, o.height, o.pressure, o.temperature) == (-33.86, 151.21, 58, 1000, 25)


@pytest.mark.parametrize("call, error, message", [
    (lambda: astrosky.observe("pluto", "2024-01-01T00:00Z"), ValueError, "unknown body 'pluto'"),
    (lambda: astrosky.observe("Sun", "2024-01-01T00:00Z"), ValueError, "unknown body"),
    (lambda: astrosky.observe("sun", dt.datetime(2024, 1, 1)), ValueError, "naive"),
    (lambda: astrosky.observe("sun", "2024-01-01T00:00Z", nutation="iau1980"), ValueError, "nutation"),
    (lambda: astrosky.observe("sun", "2024-01-01T00:00Z", dut1=2.0), ValueError, "within"),
    (lambda: astrosky.observe("sun", "2024-01-01T00:00Z", (48.2, 16.4)), TypeError, "incompatible"),
    (lambda: astrosky.ephemeris("sun", np.array([2460000.5])), TypeError, "datetime64"),
    (lambda: astrosky.ephemeris("sun", ["2024-01-01T00:00Z"]), TypeError, "datetime64"),
    (lambda: astrosky.ephemeris("sun", np.array(["2024-01-01", "NaT", "2024-01-03"], dtype="datetime64[D]")),
     ValueError, r"times\[1\] = numpy.datetime64\('NaT'\) is not an instant"),
    (lambda: astrosky.ephemeris("sun", np.array(["2024-01-01", "-20000-01-01"], dtype="datetime64[D]")),
     ValueError, r"times\[1\]"),
    (lambda: astrosky.ephemeris("sun", np.array([0], dtype="datetime64[ps]")), ValueError, "unit"),
    (lambda: astrosky.ephemeris("sun", np.array([0], dtype="datetime64[s]"), threads=0), ValueError, "threads"),
    (lambda: astrosky.ephemeris("venus", np.array([0], dtype="datetime64[s]"), delta_t=float("nan")),
     ValueError, "delta_t must be"),
])
def test_bad_input(call, error, message):
    with pytest.raises(error, match=message):
        call()


# How bright and where among the stars: Venus at its greatest brilliancy of 2005 (about -4.9),
# the Sun in Pisces at the equinox, and Neptune at a phase angle its law does not reach
# before 2000 (no magnitude). The Moon is brighter seen from the ground under it than from
# the geocentre, some 6000 km further.
def test_magnitude_and_constellation():
    venus = astrosky.observe("venus", "2005-12-09T00:00:00Z")
    assert abs(venus.magnitude + 4.9) < 0.05
    sun = astrosky.observe("sun", "2024-03-20T03:06:00Z", astrosky.Observer(**VIENNA))
    assert (sun.constellation, sun.constellation_name) == ("Psc", "Pisces")
    assert astrosky.observe("neptune", "1950-07-01T00:00:00Z").magnitude is None
    overhead = astrosky.Observer(latitude=18.0, longitude=-100.0)
    moon_up = astrosky.observe("moon", "2024-03-25T07:00:00Z", overhead)
    moon_centre = astrosky.observe("moon", "2024-03-25T07:00:00Z")
    assert moon_up.altitude > 60
    assert moon_centre.magnitude - moon_up.magnitude > 0.02
