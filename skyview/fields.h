// The numbers of a place in every output: one table from which astro-sky writes its JSON
// and CSV records and the Python module its fields. Angles in degrees, the semidiameter in
// arcseconds.
#pragma once

#include <sky/place.h>

#include <cstddef>

namespace Astro {

struct place_field {
    // The flat name: the CSV column and the Python field ("apparent_ra"). Where grouped,
    // the JSON record holds it as an object of that name's first part with the rest as
    // its key ("apparent": {"ra": ...}); else under the flat name.
    const char* name;
    bool grouped;
    bool topocentric;                  // needs an observer
    double (*value)(const place& p);
    const char* doc;                   // with the unit, for the docstring
};

// Every field, in the order of the JSON record.
extern const place_field place_fields[];
extern const std::size_t place_field_count;

} // namespace Astro
