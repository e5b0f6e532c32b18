// What the targets do after an instant: whether each is up then and its next rise, transit
// and set, from the sky library's event search (sky/events.h) over a span that starts at
// the instant. No astronomy of its own: "up" is what the search finds, that the first
// crossing of the horizon line is a set, or that the target stays above it throughout.
#pragma once

#include <skyview/records.h>

#include <sky/events.h>

#include <astro/time.h>

#include <vector>

namespace Astro {

// [d] how far after the instant the next rise, transit and set are looked for: more than
// a day of the Moon (24 h 50 min), with room for the slow risings of high latitudes. A
// target that does not cross the line in that time stays up or down: its times are none.
constexpr double ahead_span_days = 1.5;

// Each target's body_ahead from `at` (UTC), rising and setting against horizon [rad] as
// event_options' horizon is (the standard -34' by default), in the order given.
std::vector<body_ahead> ahead_of(const Date& at, const std::vector<target>& targets, const observer& o,
                                 const time_overrides& given, double horizon = event_options{}.horizon);
// The same of the target at that index from a search made over a span starting at from.
body_ahead ahead_in(const event_list& found, std::size_t target, const Date& from);

} // namespace Astro
