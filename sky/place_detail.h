// The steps of make_epoch that other units of the sky library fit or reuse. Internal.
#pragma once

#include <sky/place.h>

namespace Astro::place_detail {

// The frame of date at the TT and UT1 Julian dates [d]: npb (ICRS -> true equator and
// equinox of date), GAST [rad] and the true obliquity [rad], as make_epoch sets them.
void frame_of_date(double tt, double ut1, nutation_series series, double npb[3][3], double& gast, double& obliquity);

// The same without the Earth's rotation: npb and the true obliquity [rad].
void precession_nutation(double tt, nutation_series series, double npb[3][3], double& obliquity);

// The Sun about the barycentre at the TDB Julian date [d], position [AU] and velocity
// [AU/d] on ICRS axes, as make_epoch sets them.
void barycentric_sun(double tdb, double p[3], double v[3]);

// From e.tdb, e.npb and the Sun's state in e: the Earth's state and the apparent Sun, as
// make_epoch sets them.
void earth_from_sun(epoch& e);

// A planet (Mercury ... Neptune, not the Earth) about the Sun at the TDB Julian date [d]:
// position [AU] and velocity [AU/d] on ICRS axes, from its full series.
void planet_state(body b, double tdb, double p[3], double v[3]);

} // namespace Astro::place_detail
