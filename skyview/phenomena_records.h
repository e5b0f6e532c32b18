// The phenomena of sky/phenomena.h as the programs write them: the kinds an events list
// may choose, their records (those of the events, plus the fields that apply), their
// names and a line of details for the text table.
#pragma once

#include <skyview/records.h>

#include <sky/events.h>
#include <sky/phenomena.h>

#include <string>
#include <vector>

namespace date {
class time_zone;
}

namespace Astro {

// Every key an events list takes: the events' kinds, then the phenomena's.
std::vector<std::string> every_event_kind();
// The kinds listed when none are chosen: the events' kinds, conjunctions, oppositions,
// greatest elongations, perigee and apogee, and occultations (those visible to the observer).
std::vector<std::string> default_event_kinds();
// Whether the key names a kind of either list.
bool known_event_kind(const std::string& key);

// The kinds of the keys that are phenomena, in the order given.
std::vector<phenomenon_kind> phenomenon_kinds(const std::vector<std::string>& keys);

// {"body", "kind", "utc", "local", "azimuth", "altitude"} as for the events, then where
// they apply "other" (a body's key, or a star's: "regulus", "hip:49669"), "separation"
// and "position_angle" [deg], "elongation" [deg], "distance_au" (planets, the Earth) or
// "distance_km" (the Moon), "visible" (occultations), "rising" (altitude crossings) and
// "magnitude" (greatest brilliancy).
record phenomenon_record(const phenomenon& p, const date::time_zone* zone);
// A record of either list with every column of the CSV, null where it does not apply.
record csv_columns(const record& r);

// The name of the kind in the language of lang::id, UTF-8: "close approach".
std::string phenomenon_name(phenomenon_kind k);
// The body's name, the Earth's included, in the language of lang::id, UTF-8.
std::string phenomenon_body_name(const phenomenon& p);
// The details of the text table: "Mars 1.92 deg PA 187.3 deg" (a star by its proper name), "47.11 deg", "0.983290 AU",
// "356123 km", "-4.87 mag", with "visible" or "not visible" for occultations.
std::string phenomenon_details(const phenomenon& p);

} // namespace Astro
