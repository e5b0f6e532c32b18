/*
 * Sums up one event search per target. ahead_of searches once for all the targets, and ahead_in
 * then picks out each one's entries by its index in the list, which must therefore be the list
 * searched. Keeping the first entry of a kind as the next one relies on the events being in time
 * order.
 */
#include <skyview/ahead.h>

namespace Astro {

body_ahead ahead_in(const event_list& found, std::size_t target, const Date& from)
{
    body_ahead a;
    a.from = from;
    bool known = false;
    for (const event& e : found.events) {
        if (e.target != target) continue;
        std::optional<Date>* slot = e.kind == event_kind::rise      ? &a.rise
                                    : e.kind == event_kind::transit ? &a.transit
                                    : e.kind == event_kind::set     ? &a.set
                                                                    : nullptr;
        if (!slot) continue;
        // The first crossing of the line says which side the target was on.
        if (!known && e.kind != event_kind::transit) {
            // A target whose first crossing is a set must have been above the line at the start.
            a.up = e.kind == event_kind::set;
            known = true;
        }
        // A span of 1.5 days can hold two rises; the later one is dropped.
        if (!*slot) *slot = jd_date(e.jd_utc);
    }
    for (const stay& s : found.stays)
        if (!known && s.target == target && s.line == horizon_line::horizon) a.up = s.up;
    return a;
}

std::vector<body_ahead> ahead_of(const Date& at, const std::vector<target>& targets, const observer& o,
                                 const time_overrides& given, double horizon)
{
    event_options options;
    options.times = given;
    options.horizon = horizon;
    const instant from = utc_instant(at, given);
    const event_list found = find_events(targets, o, from, utc_instant(at + ahead_span_days, given), options);
    std::vector<body_ahead> out;
    for (std::size_t i = 0; i < targets.size(); ++i) out.push_back(ahead_in(found, i, at));
    return out;
}

} // namespace Astro
