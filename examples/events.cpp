// The Sun's and the Moon's day in Vienna on 2024 March 20, in local time: rise, transit,
// set, the twilights, and the equinox that falls on that day.
#include <sky/events.h>

#include <cmath>
#include <cstdio>

int main()
{
    using namespace Astro;
    observer vienna;                               // longitude east positive
    vienna.latitude = deg_to_rad(48.2317);
    vienna.longitude = deg_to_rad(16.3383);

    event_options options;
    options.twilight = true;
    const local_day day = find_local_day({body::sun, body::moon}, vienna, "Europe/Vienna", 2024, 3, 20, options);
    if (!day.error.empty()) {
        std::fprintf(stderr, "%s\n", day.error.c_str());
        return 1;
    }
    for (const local_event& e : day.events) {
        std::printf("%02d:%02d:%02.0f %-5s %-8s %-18s", e.local.hour, e.local.minute, std::floor(e.local.second),
                    e.local.abbreviation.c_str(), body_key(*e.what.which), event_key(e.what.kind));
        if (!std::isnan(e.what.azimuth))
            std::printf(" az %6.2f  alt %6.2f", rad_to_deg(e.what.azimuth), rad_to_deg(e.what.altitude));
        std::printf("\n");
    }
    for (const stay& s : day.stays) std::printf("%s %s %s\n", body_key(*s.which), horizon_key(s.line), stay_key(s));
}
