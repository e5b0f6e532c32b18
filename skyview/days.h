// The events of local days in a time zone, from the sky library's searches, and their
// records: what happens to each body on the day of an instant, and the event list.
#pragma once

#include <skyview/input.h>
#include <skyview/records.h>

#include <sky/events.h>

#include <string>
#include <vector>

namespace date {
class time_zone;
}

namespace Astro {

// The events of the local day in the zone that begins at the day's midnight (days of the
// library's calendar, Julian before 1582-10-15), with twilight when the Sun is among the
// bodies, and the phases and seasons that fall in it. Rising and setting are reckoned
// against horizon [rad] as event_options' horizon is (the standard -34' by default).
local_day events_of_day(const civil_day& day, const std::vector<target>& targets, const observer& o,
                        const date::time_zone* zone, const time_overrides& given,
                        double horizon = event_options{}.horizon);
local_day events_of_day(const civil_day& day, const std::vector<body>& bodies, const observer& o,
                        const date::time_zone* zone, const time_overrides& given,
                        double horizon = event_options{}.horizon);
// The local day that holds the instant.
civil_day day_of(const Date& utc, const date::time_zone* zone);
// The day after.
civil_day next_day(const civil_day& day);

// The first rise, transit and set of the body on the day, or that it stays up or down.
body_day body_day_of(const local_day& day, body b);
// The same of the target searched at that index.
body_day target_day_of(const local_day& day, std::size_t target);

// The targets at the instant, each with its rise, transit and set on the day (made by
// events_of_day for the same targets, in the same order, on the day that holds the
// instant): the rows of the body table.
std::vector<body_row> body_rows(const sky_instant& t, const std::vector<target>& targets, const observer& o,
                                const local_day& day);
std::vector<body_row> body_rows(const sky_instant& t, const std::vector<body>& bodies, const observer& o,
                                const local_day& day);

// {"body", "kind", "utc", "local", "azimuth", "altitude"}: azimuth and altitude null for
// phases and seasons.
record event_record(const event& e, const date::time_zone* zone);
// The same with the key of the target it belongs to, for targets other than the bodies.
record event_record(const event& e, const std::string& key, const date::time_zone* zone);

// The name of the kind of event in the language of lang::id, UTF-8: "rise", "civil dawn".
std::string event_name(event_kind k);

// A local day on which a target neither rises nor sets: {"body", "kind": "always-up" |
// "always-down", "local_day": "YYYY-MM-DD"}; always_text (skyview/records.h) names it.
record stay_record(const stay& s, const std::string& key, const civil_day& day);

// The twilight line of the day in the language of lang::id: the dawns and dusks in local
// time, and the depths the Sun does not reach that day ("astronomical: the Sun does not
// sink to -18°", a white night; "civil: the Sun does not rise to -6°", a polar night).
std::string twilight_text(const local_day& day, const date::time_zone* zone);
// The Moon's phase at the instant: how much of it is lit, waxing or waning, and the next
// quarter in local time (from the phases of the next 30 days).
std::string moon_text(const place& moon, const instant& t, const date::time_zone* zone, const time_overrides& given);

} // namespace Astro
