// Comets and asteroids in astro-sky: the element files of --elements, and what their rows
// add to those of the nine bodies (their magnitudes and designations).
#pragma once

#include <skyview/records.h>

#include <sky/minor_body.h>

#include <string>
#include <vector>

namespace Astro {

// The bodies of the files, in order. A file that cannot be read is a usage_error; each bad
// line goes into `problems` as "FILE: line 3, column 27: ...", and the rest load.
std::vector<minor_body> read_element_files(const std::vector<std::string>& files, std::vector<std::string>& problems);

// The V magnitude of a target at its place p at epoch e: sky/magnitude.h's for the nine
// bodies, its H and slope for a comet or asteroid of the elements; NaN where unknown.
double target_magnitude(const target& t, const place& p, const epoch& e, const std::vector<minor_body>& elements);

// body_record, and after "kind" the "designation" of a comet or asteroid; with
// every_row, null for the nine bodies too (a CSV table that has both has one set of columns).
record row_record(const body_row& row, const std::vector<minor_body>& elements, bool every_row);

} // namespace Astro
