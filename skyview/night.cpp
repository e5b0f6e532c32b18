#include <skyview/night.h>

#include <skyview/ahead.h>
#include <skyview/days.h>
#include <skyview/instant_text.h>

#include <sky/place.h>

#include <cmath>

namespace Astro {

namespace {

// [d] the UTC Julian date of a Date, and back.
double jd_of(const Date& d) { return (d - Date(1900, 1, 1.0)) + 2415020.5; }

double refracted_altitude(const target& t, const Date& utc, const observer& o, const time_overrides& given)
{
    return target_place(t, at_utc(utc, given).frame, o).refracted_altitude;
}

} // namespace

namespace {

// The night of the evening after the UTC Julian date noon [d]: the targets still to do.
night_plan night_after(double noon, const observer& o, const time_overrides& given)
{
    night_plan plan;
    event_options sun_options;
    sun_options.times = given;
    sun_options.twilight = true;
    sun_options.rise_set = sun_options.transit = false;
    const event_list sun = find_events(std::vector<body>{body::sun}, o, utc_instant_jd(noon, given),
                                       utc_instant_jd(noon + 1, given), sun_options);
    for (const event& e : sun.events) {
        if (e.kind == event_kind::civil_dusk && !plan.dusk) plan.dusk = jd_date(e.jd_utc);
        if (e.kind == event_kind::civil_dawn && plan.dusk && !plan.dawn) plan.dawn = jd_date(e.jd_utc);
    }
    for (const stay& s : sun.stays)
        if (s.line == horizon_line::civil) {
            if (s.up) return plan; // no darkness
            plan.dark_all_day = true;
            plan.dusk = jd_date(noon);
            plan.dawn = jd_date(noon + 1);
        }
    if (plan.dusk && !plan.dawn) plan.dawn = jd_date(noon + 1); // the night runs past the window
    return plan;
}

} // namespace

night_plan night_of(const Date& at, const std::vector<target>& targets, const observer& o, zone_handle zone,
                    const time_overrides& given, double horizon)
{
    // From the local noon of the evening's day to the next noon; before noon, the night
    // before while it lasts.
    const civil_day day = day_of(at, zone);
    const zone_day span = local_day_in_zone(zone, day.year, static_cast<int>(day.month), static_cast<int>(day.day));
    const double at_jd = jd_of(at);
    const double noon = (span.jd_utc_start + span.jd_utc_end) / 2;
    night_plan plan;
    if (at_jd < noon) plan = night_after(noon - 1, o, given);
    if (!(at_jd < noon && plan.dawn && at_jd < jd_of(*plan.dawn))) plan = night_after(noon, o, given);
    if (!plan.dusk) return plan;
    if (!plan.dawn) plan.dawn = jd_date(noon + 1); // the night runs past the window
    const double dusk = jd_of(*plan.dusk), dawn = jd_of(*plan.dawn);

    event_options options;
    options.times = given;
    options.horizon = horizon;
    // A day from dusk: the first rise or set after dusk tells whether it is up at dusk.
    const event_list found = find_events(targets, o, utc_instant_jd(dusk, given), utc_instant_jd(dusk + 1, given), options);
    const auto inside = [dawn](const std::optional<Date>& t) { return t && jd_of(*t) < dawn ? t : std::optional<Date>{}; };
    for (std::size_t i = 0; i < targets.size(); ++i) {
        night_target n;
        n.what = targets[i];
        const body_ahead after_dusk = ahead_in(found, i, *plan.dusk);
        n.up_at_dusk = after_dusk.up;
        n.rise = inside(after_dusk.rise);
        n.transit = inside(after_dusk.transit);
        n.set = inside(after_dusk.set);
        // Between transits the altitude changes one way: the highest is at the transit or an end.
        n.best = *plan.dusk;
        n.best_altitude = refracted_altitude(n.what, n.best, o, given);
        const double at_dawn = refracted_altitude(n.what, *plan.dawn, o, given);
        if (at_dawn > n.best_altitude) {
            n.best = *plan.dawn;
            n.best_altitude = at_dawn;
        }
        if (n.transit) {
            const double high = refracted_altitude(n.what, *n.transit, o, given);
            if (high > n.best_altitude) {
                n.best = *n.transit;
                n.best_altitude = high;
            }
        }
        plan.targets.push_back(n);
    }
    return plan;
}

} // namespace Astro
