// Where the nine bodies stand for an observer in Vienna at an instant: apparent place of
// date, azimuth and refracted altitude, distance.
#include <sky/place.h>

#include <cstdio>

int main()
{
    using namespace Astro;
    observer vienna;                               // longitude east positive
    vienna.latitude = deg_to_rad(48.2317);
    vienna.longitude = deg_to_rad(16.3383);
    vienna.height = 200;                           // [m]

    // 2024 March 20, 21:00 UTC, through the time scales; the epoch serves all nine bodies.
    const epoch now = make_epoch(utc_instant(Date(2024, 3, 20.0, 21, 0, 0)));
    place places[body_count];
    all_places(now, vienna, places);

    std::printf("%-8s %10s %10s %9s %9s %14s\n", "body", "RA [h]", "Dec [deg]", "Az [deg]", "Alt [deg]", "distance [AU]");
    for (const place& p : places)
        std::printf("%-8s %10.5f %10.4f %9.3f %9.3f %14.6f\n", body_name(p.which).Text(), rad_to_hour(p.apparent.ra()),
                    rad_to_deg(p.apparent.dec()), rad_to_deg(p.horizon.azimuth()), rad_to_deg(p.refracted_altitude),
                    p.distance);
}
