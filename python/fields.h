// The numbers of a place as Python shows them: the names of astro-sky's JSON, flattened as
// in its CSV (apparent_ra), angles in degrees, semidiameter in arcseconds.
#pragma once

#include <sky/place.h>

#include <cstddef>

namespace Astro::python {

struct place_field {
    const char* name;
    bool topocentric;                  // needs an observer
    double (*value)(const place& p);
    const char* doc;                   // with the unit, for the docstring
};

// Every field: the geocentric ones first, then those seen from the observer.
extern const place_field place_fields[];
extern const std::size_t place_field_count;

} // namespace Astro::python
