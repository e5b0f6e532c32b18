"""What the module refuses or leaves undefined: bytes for names, a Delta T beyond any model,
a window that ends before it starts, dates beyond the series; and Ctrl-C in a long call."""
import os
import signal
import subprocess
import sys
import time

import numpy as np
import pytest

import astrosky

NOON = "2024-03-20T12:00Z"
VIENNA = astrosky.Observer(48.2, 16.4)


@pytest.mark.parametrize("call", [
    lambda: astrosky.observe(b"mars", NOON),
    lambda: astrosky.ephemeris(b"mars", np.array(["2024-03-20T12:00"], dtype="datetime64[s]")),
    lambda: astrosky.events(b"sun", NOON, "2024-03-21T12:00Z", VIENNA),
    lambda: astrosky.vsop87(b"mars", 2451545.0),
    lambda: astrosky.moon(2451545.0, fit=b"llr"),
    lambda: astrosky.observe("mars", NOON, nutation=b"iau2000b"),
], ids=["observe", "ephemeris", "events", "vsop87", "moon fit", "nutation"])
def test_bytes_are_no_names(call):
    with pytest.raises(TypeError):
        call()


@pytest.mark.parametrize("delta_t", [1e300, -1e300, 1.000001e6, -2e6])
def test_delta_t_beyond_any_model(delta_t):
    with pytest.raises(ValueError, match="TT - UT1 is within"):
        astrosky.instant(NOON, delta_t=delta_t)
    with pytest.raises(ValueError, match="TT - UT1 is within"):
        astrosky.observe("moon", NOON, delta_t=delta_t)
    assert astrosky.instant(NOON, delta_t=1e6).delta_t == 1e6


@pytest.mark.parametrize("body", [None, "sun"])
def test_events_ending_before_they_start(body):
    with pytest.raises(ValueError, match="end is before start"):
        astrosky.events(body, "2024-03-21T12:00Z", NOON, VIENNA)
    assert astrosky.events(body, NOON, NOON, VIENNA) == []


@pytest.mark.parametrize("jd, inside", [
    (2451545.0, True), (2451545.0 + 7304999, True), (2451545.0 - 7304999, True),
    (2451545.0 + 7305001, False), (1e10, False), (1e12, False), (1e300, False), (-1e300, False),
])
def test_series_beyond_twenty_thousand_years_are_nan(jd, inside):
    for values in (astrosky.vsop87("mars", jd), astrosky.moon(jd), astrosky.moon(jd, fit="llr")):
        assert np.isfinite(values).all() if inside else np.isnan(values).all(), values


# A child process runs a long ephemeris and says when it has begun; SIGINT must end the call
# with KeyboardInterrupt, not let it return. The bound is loose because sanitizers and a busy
# machine slow the child; bench/python_interrupt.py measures the wait against its 0.1 s goal.
def test_ctrl_c_stops_a_long_ephemeris():
    child = subprocess.Popen([sys.executable, "-c", """
import sys, time
import numpy as np
import astrosky
times = np.datetime64("2000-01-01T00:00", "s") + np.arange(1_000_000) * np.timedelta64(60, "s")
print("started", flush=True)
try:
    astrosky.ephemeris("moon", times, threads=2)
    print("returned", flush=True)
except KeyboardInterrupt:
    print("interrupted", flush=True)
"""], stdout=subprocess.PIPE, text=True, env=os.environ)
    try:
        assert child.stdout.readline() == "started\n"
        time.sleep(0.5)
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        answer = child.stdout.readline()
        waited = time.monotonic() - sent
        assert answer == "interrupted\n"
        assert waited < 1.0, f"{waited:.3f} s from SIGINT to KeyboardInterrupt"
        assert child.wait(timeout=10) == 0
    finally:
        child.kill()
        child.wait()
