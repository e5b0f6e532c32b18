// The steps of make_epoch that other units of the sky library fit or reuse. Internal.
#pragma once

#include <sky/place.h>

namespace Astro::place_detail {

// The frame of date at the TT and UT1 Julian dates [d]: npb (ICRS -> true equator and
// equinox of date), GAST [rad] and the true obliquity [rad], as make_epoch sets them.
void frame_of_date(double tt, double ut1, nutation_series series, double npb[3][3], double& gast, double& obliquity);

// The Earth's and the Sun's states and the apparent Sun (through e.npb) at e.tdb, as
// make_epoch sets them.
void earth_and_sun(epoch& e);

// A planet (Mercury ... Neptune, not the Earth) about the Sun at the TDB Julian date [d]:
// position [AU] and velocity [AU/d] on ICRS axes, from its full series.
void planet_state(body b, double tdb, double p[3], double v[3]);

} // namespace Astro::place_detail
