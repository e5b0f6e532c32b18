// The stars astro-sky shows at one instant: those named in --bodies and, with --stars MAG,
// every catalogue star brighter than MAG above the horizon, brightest first; their records
// and their table.
#pragma once

#include "apps/astro-sky/settings.h"
#include <skyview/days.h>
#include <skyview/records.h>

#include <vector>

namespace Astro {

// The stars at t: the named ones (star targets) in their order, then those of s.star_magnitude
// not among them, each with the catalogue's V, its rise, transit and set on the local day
// in s.zone that holds t, and whether it is up at t with its next rise, transit and set.
std::vector<body_row> star_rows(const settings& s, const sky_instant& t, const std::vector<target>& named);

// The record of a star's row from the fields of its row (row_record): "hip" after "kind",
// the distances null where the parallax is not positive, and the phase null.
record star_record(const record& fields, const body_row& r);
// A body's record with the star column "hip" (null), for CSV lines that mix bodies and
// stars under one header.
record with_star_columns(const record& body);

// The star table: name, HIP, V, constellation, the topocentric place, the horizon, the
// distance [ly], elongation, and rise, transit and set in the zone.
text_table star_table(const std::vector<body_row>& rows, const date::time_zone* zone);

} // namespace Astro
