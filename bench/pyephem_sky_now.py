#!/usr/bin/python3
"""The table astro-sky prints with no options, by PyEphem (Debian's python3-ephem): the nine
bodies from Vienna now, with RA/Dec, azimuth and altitude, the day's rising, transit and
setting, and the next phase of the Moon. The yardstick of bench/sky_now_process.py."""
import datetime as dt

import ephem

BODIES = [ephem.Sun, ephem.Moon, ephem.Mercury, ephem.Venus, ephem.Mars, ephem.Jupiter, ephem.Saturn,
          ephem.Uranus, ephem.Neptune]


def clock(event):
    """The UTC clock of a search's result, or "-" where the body does not cross."""
    try:
        return ephem.Date(event()).datetime().strftime("%H:%M")
    except (ephem.AlwaysUpError, ephem.NeverUpError):
        return "-"


def main():
    now = ephem.now()
    site = ephem.Observer()
    site.lat, site.lon, site.elevation = "48.2317", "16.3383", 0
    site.pressure = 0  # airless, with the standard -34' horizon
    site.horizon = "-0:34"
    site.date = now
    print(f"Observer: Vienna; {ephem.Date(now)} UTC\n")
    print(f"{'Body':8} {'RA':>12} {'Dec':>12} {'Azimuth':>12} {'Altitude':>12}  Rise   Transit  Set")
    midnight = ephem.Date(dt.datetime(*ephem.Date(now).tuple()[:3]))
    for kind in BODIES:
        b = kind()
        b.compute(site)
        where = f"{str(b.ra):>12} {str(b.dec):>12} {str(b.az):>12} {str(b.alt):>12}"
        day = ephem.Observer()
        day.lat, day.lon, day.elevation, day.pressure, day.horizon = site.lat, site.lon, 0, 0, "-0:34"
        day.date = midnight
        rise = clock(lambda: day.next_rising(b, use_center=kind not in (ephem.Sun, ephem.Moon)))
        transit = clock(lambda: day.next_transit(b))
        setting = clock(lambda: day.next_setting(b, use_center=kind not in (ephem.Sun, ephem.Moon)))
        print(f"{b.name:8} {where}  {rise:6} {transit:8} {setting}")
    phases = [("new moon", ephem.next_new_moon), ("first quarter", ephem.next_first_quarter_moon),
              ("full moon", ephem.next_full_moon), ("last quarter", ephem.next_last_quarter_moon)]
    name, when = min(((n, f(now)) for n, f in phases), key=lambda p: p[1])
    print(f"\nMoon: {ephem.Moon(site).phase:.0f}% lit; next {name} {ephem.Date(when)} UTC")


if __name__ == "__main__":
    main()
