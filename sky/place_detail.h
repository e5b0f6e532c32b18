// The steps of make_epoch that other units of the sky library fit or reuse. Internal.
#pragma once

#include <sky/place.h>

namespace Astro::place_detail {

// The frame of date at the TT and UT1 Julian dates [d]: npb (ICRS -> true equator and
// equinox of date), GAST [rad] and the true obliquity [rad], as make_epoch sets them.
void frame_of_date(double tt, double ut1, nutation_series series, double npb[3][3], double& gast, double& obliquity);

} // namespace Astro::place_detail
