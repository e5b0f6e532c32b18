// The table of TDB - TT behind sky/tdb.h, shared with its generator tools/tdb_tables.cpp.
// Internal.
#pragma once

#include <cstdint>

namespace Astro::tdb_detail {

constexpr double first_jd = 2305447.5;   // [d] TT, 1600 January 1.0
constexpr double interval_days = 64;     // [d]
constexpr int interval_count = 4566;     // to JD 2597671.5, 2400 January 31.0
constexpr int coefficient_count = 23;    // Chebyshev degree 22
constexpr double fit_bound = 2e-9;       // [s] the largest error the generator lets a fit have

constexpr double picosecond = 1e-12;     // [s] the unit of the coefficients

// [ps] per interval, the Chebyshev coefficients of TDB - TT on [-1, 1].
extern const std::int32_t coefficients[interval_count][coefficient_count];

} // namespace Astro::tdb_detail
