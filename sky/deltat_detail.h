// The generated ΔT tables (sky/tmp/deltat.cpp), for sky/timescale alone.
#pragma once

#include <cstddef>

namespace Astro {
namespace deltat_detail {

// One interval of the fitted curve: for a year y in [from, to), with t = (y - from) / (to - from),
// ΔT = a[0] + a[1] t + a[2] t^2 + a[3] t^3 [s].
struct spline_interval {
    double from, to;   // [yr] decimal years
    double a[4];       // [s]
};

extern const spline_interval spline[];
extern const std::size_t spline_count;

// [s] observed ΔT at 0h UTC of the days observed_first_mjd, observed_first_mjd + 1, ...
extern const double observed_first_mjd;   // [d] modified Julian date
extern const double observed[];
extern const std::size_t observed_count;

} // namespace deltat_detail
} // namespace Astro
