// The stars astro-sky shows at one instant: those named in --bodies and, with --stars MAG,
// every catalogue star brighter than MAG above the horizon, brightest first; their records
// and their table.
#pragma once

#include "apps/astro-sky/settings.h"
#include "apps/skyview/records.h"

#include <sky/star.h>

#include <vector>

namespace Astro {

struct star_row {
    const star* which;
    place where;
};

// The stars of s at t: those of --bodies in their order, then those of --stars not among them.
std::vector<star_row> star_rows(const settings& s, const sky_instant& t);

// The record of a star: the keys of body_record, with "kind": "star", "hip" and "magnitude"
// after "name"; the distances null where the parallax is not positive, the phase null, and
// no rise, transit or set.
record star_record(const star_row& r);
// A body's record with the star columns ("kind", and "hip" and "magnitude" null), for CSV
// lines that mix bodies and stars under one header.
record with_star_columns(const record& body, const place& p);

// The star table: name, HIP, V, the topocentric place, the horizon and the distance [ly].
text_table star_table(const std::vector<star_row>& rows);

} // namespace Astro
