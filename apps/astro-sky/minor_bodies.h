// Comets and asteroids in astro-sky: the element files of --elements, and the rows and
// records of the bodies chosen from them (the schema of the nine bodies' records, with
// "kind", "designation" and "magnitude").
#pragma once

#include "apps/skyview/records.h"

#include <sky/minor_body.h>

#include <string>
#include <vector>

namespace Astro {

// The bodies of the files, in order. A file that cannot be read is a usage_error; each bad
// line goes into `problems` as "FILE: line 3, column 27: ...", and the rest load.
std::vector<minor_body> read_element_files(const std::vector<std::string>& files, std::vector<std::string>& problems);

// The body at the instant, seen from o; it has no day of events.
body_row minor_row(const minor_body& b, const sky_instant& t, const observer& o);
// [mag] seen from the Earth.
double minor_magnitude(const minor_body& b, const place& p);
// body_record's fields with the body's own key, name, kind, designation and magnitude.
record minor_record(const minor_body& b, const body_row& row);
// body_record of one of the nine bodies with the columns of minor_record, for a table
// that has both: its kind, and designation and magnitude null.
record body_record_with_minor_columns(const body_row& row);
// An ephemeris row: ephemeris_record and the magnitude.
record minor_ephemeris_record(const minor_body& b, const Date& utc, const place& p);

} // namespace Astro
