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

// [s] the series of one interval's coefficients c [ps] at x in [-1, 1], by Clenshaw's
// recurrence: the library's sum, which the generator checks its fits with.
template <class Coefficient>
double chebyshev_sum(const Coefficient* c, double x)
{
    double b0 = 0, b1 = 0;
    for (int k = coefficient_count - 1; k >= 1; --k) {
        const double b2 = b1;
        b1 = b0;
        b0 = 2 * x * b1 - b2 + static_cast<double>(c[k]);
    }
    return (x * b0 - b1 + static_cast<double>(c[0])) * picosecond;
}

} // namespace Astro::tdb_detail
