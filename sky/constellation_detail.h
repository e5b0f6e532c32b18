// The generated constellation tables (sky/tmp/constellations.cpp), for sky/constellation alone.
#pragma once

#include <sky/constellation.h>

#include <cstddef>

namespace Astro {
namespace constellation_detail {

// One row of Roman's table, B1875.0: a direction with lower_ra <= ra < upper_ra and
// dec >= lower_dec lies in constellations[index] unless an earlier row took it. The rows
// come by lower_dec never rising (the generator checks it).
struct boundary_row {
    double lower_ra, upper_ra; // [h]
    double lower_dec;          // [deg]
    int index;                 // into constellations
};

extern const boundary_row boundaries[];
extern const std::size_t boundary_count;
extern const constellation constellations[constellation_count];

} // namespace constellation_detail
} // namespace Astro
