#!/usr/bin/python3
"""The space station seen from Vienna by Skyfield (Debian's python3-skyfield, its built-in
time scales): the independent reference of tests/sky/satellite_test.cpp.

    /usr/bin/python3 tools/satellite_views_skyfield.py > tests/data/satellite_skyfield.txt

Columns: UTC Julian date, azimuth and altitude [deg], range [km], range rate [km/s].
"""
from skyfield.api import EarthSatellite, load, wgs84

l1 = "1 25544U 98067A   24130.36689744  .00016024  00000+0  27777-3 0  9992"
l2 = "2 25544  51.6381 147.8590 0003466 150.4670 338.5502 15.51043222452521"
ts = load.timescale(builtin=True)
sat = EarthSatellite(l1, l2, "ISS", ts)
place = wgs84.latlon(48.2, 16.4, elevation_m=100)
print("# The ISS of 2024-05-09 from 48.2 N, 16.4 E, 100 m, by Skyfield; made by")
print("# /usr/bin/python3 tools/satellite_views_skyfield.py > tests/data/satellite_skyfield.txt")
print("# UTC Julian date, azimuth [deg], altitude [deg], range [km], range rate [km/s]")
for k in range(24):
    jd = 2460440.2 + k * 0.0371
    t = ts.tai_jd(jd + 37 / 86400.0)  # TAI - UTC = 37 s in 2024
    topo = (sat - place).at(t)
    alt, az, dist, _, _, range_rate = topo.frame_latlon_and_rates(place)
    print(f"{jd:.7f} {az.degrees:.6f} {alt.degrees:.6f} {dist.km:.6f} {range_rate.km_per_s:.6f}")
