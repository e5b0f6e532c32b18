// The stars astro-sky shows at one instant: those named in --bodies and, with --stars MAG,
// every catalogue star brighter than MAG above the horizon, brightest first; their records
// and their table.
#pragma once

#include "apps/astro-sky/settings.h"
#include "apps/skyview/days.h"
#include "apps/skyview/records.h"

#include <sky/star.h>

#include <vector>

namespace Astro {

struct star_row {
    const star* which;
    place where;
    body_day day; // rise, transit and set on the local day in s.zone
};

// The stars of s at t: those of --bodies in their order, then those of --stars not among them,
// with their rise, transit and set on the local day that holds t.
std::vector<star_row> star_rows(const settings& s, const sky_instant& t);

// The record of a star: the keys of body_record, with "kind": "star" and "hip" after
// "name", the catalogue's V as the magnitude, the distances null where the parallax is not
// positive, and the phase null.
record star_record(const star_row& r);
// A body's record with the star columns ("kind", and "hip" null), for CSV lines that mix
// bodies and stars under one header.
record with_star_columns(const record& body, const place& p);

// The star table: name, HIP, V, the topocentric place, the horizon, the distance [ly], and
// rise, transit and set in the zone.
text_table star_table(const std::vector<star_row>& rows, const date::time_zone* zone);

} // namespace Astro
