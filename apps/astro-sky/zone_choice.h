// Which zone the local times are in, and why: given by --tz, that of --place, or that of the
// principal location nearest to the observer, never the machine's own. Near a border the
// nearest city may keep another clock; --tz settles it.
#pragma once

#include <skyview/records.h>

#include <cmath>
#include <string>

namespace Astro {

struct zone_choice {
    enum class by { option, place, nearest, none };
    by how = by::none;
    std::string place;        // the place of --place, or the nearest one, as the table names it
    double distance_km = NAN; // [km] to the nearest place
    std::string why_none;     // where no place decides (no table): why, and the zone is UTC
};

// "Zone: Europe/Vienna (nearest principal location Vienna, at 2 km)", in the language of
// lang::id, UTF-8, without a line end.
std::string zone_choice_text(const std::string& zone, const zone_choice& choice);

// {"name": "Europe/Vienna", "chosen_by": "nearest-place", "place": "Vienna", "distance_km": 1.7}:
// chosen_by is "tz", "place", "nearest-place" or "none" (UTC, with "reason").
record zone_choice_record(const std::string& zone, const zone_choice& choice);

} // namespace Astro
