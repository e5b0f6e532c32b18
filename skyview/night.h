// Tonight for an observer: the span from the evening's end of civil twilight to the next
// morning's start, and for each target whether it is up at dusk, its rise, transit and set
// inside the night, and its best time (highest while dark). All from the sky library's
// event searches (sky/events.h); no astronomy of its own.
#pragma once

#include <skyview/records.h>

#include <sky/events.h>
#include <sky/zone.h>

#include <astro/time.h>

#include <optional>
#include <vector>

namespace Astro {

struct night_target {
    target what;
    bool up_at_dusk = false;                 // above the horizon of rising and setting at dusk
    std::optional<Date> rise, transit, set;  // UTC, the first of each inside the night
    Date best = Date(2000, 1, 1.5);          // UTC: highest while dark
    double best_altitude = NAN;              // [rad] refracted, then
};

struct night_plan {
    // The night: none where the Sun stays above -6° (midsummer near the poles).
    std::optional<Date> dusk, dawn;          // UTC
    bool dark_all_day = false;               // the Sun stays below -6° (the polar night): noon to noon
    std::vector<night_target> targets;       // in the order given; empty without a night
};

// The night that holds the instant, or where it falls in daylight the one after it (local
// noon to noon in zone is searched for the evening's dusk and the morning's dawn). Rising
// and setting are reckoned against horizon [rad] as event_options' horizon is (the
// standard -34' by default).
night_plan night_of(const Date& at, const std::vector<target>& targets, const observer& o, zone_handle zone,
                    const time_overrides& given, double horizon = event_options{}.horizon);

} // namespace Astro
