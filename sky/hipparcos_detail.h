// The generated star catalogue (sky/tmp/hipparcos.cpp), for sky/star alone.
#pragma once

#include <sky/star.h>

#include <cstddef>

namespace Astro {
namespace hipparcos_detail {

// The stars with an astrometric solution, by HIP number, as star holds them but with
// the name as 1 + its index in names (0: none): no pointers, so that loading the library
// relocates none of the table.
struct row {
    long hip;
    double ra, dec, parallax, pm_ra, pm_dec, magnitude, colour;
    std::size_t name;
};
extern const row rows[];
extern const std::size_t row_count;

// The HIP numbers of the extract that have no astrometric solution.
extern const long without_astrometry[];
extern const std::size_t without_astrometry_count;

// Every proper name with its star, in the published order.
struct proper_name {
    const char* name;
    long hip;
};
extern const proper_name names[];
extern const std::size_t name_count;

} // namespace hipparcos_detail
} // namespace Astro
