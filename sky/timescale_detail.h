// The time scales without TDB, for units of the sky library that take TDB from elsewhere
// (sky/dense.h fits it, sky/motion.h interpolates it). Internal.
#pragma once

#include <sky/timescale.h>

namespace Astro::timescale_detail {

// utc_instant with tdb left NaN.
instant utc_instant_without_tdb(const Date& utc, const time_overrides& given);
// tt_instant with tdb left NaN.
instant tt_instant_without_tdb(double tt, const time_overrides& given);

} // namespace Astro::timescale_detail
