// The places of one target at many instants (NumPy datetime64 values), written column by
// column into arrays the caller owns, spread over threads. Memory beyond the columns is a
// few places per thread, whatever the number of instants.
#pragma once

#include <python/instant.h>

#include <sky/place.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Astro::python {

// The places of a target at epoch e: both stages seen from o, or without an observer the
// geocentric stage alone, the fields seen from one left unset.
place places_of(const target& t, const epoch& e, const observer* o);

struct ephemeris_job {
    target what;
    bool no_distance = false;        // a star without a positive parallax: distances NaN
    const observer* seen_from;       // null: the geocentric fields only
    time_overrides times;
    nutation_series series;
    const std::int64_t* values;      // datetime64 values in `unit`, UTC
    std::size_t count;
    datetime64_unit unit;
    std::vector<double*> columns;    // one per entry of place_fields (skyview/fields.h); null where not wanted
    bool exact = false;              // the exact pipeline at every instant, never the fits of a window
    // Asked by the calling thread every 5 ms as it computes: true stops every thread
    // within one instant, the columns left part written.
    std::function<bool()> interrupted;
};

// Fills the columns, on up to `threads` threads (at least one). Dense instants come from
// fits (sky/dense.h, within 0.02 mas of the exact places) unless `exact` is set: each
// thread fits the span of each run of 4096 instants it takes that holds at least 256,
// three a day or more. Returns the index of the first value that is no instant of the
// library (NaT, beyond 64 bits, outside the years -13000 ... +17000), whose row and those
// after it may be left unwritten, or count.
std::size_t run_ephemeris(const ephemeris_job& job, unsigned threads);

} // namespace Astro::python
