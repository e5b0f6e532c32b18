// Atmospheric refraction: the altitude at which a body is seen, from its airless altitude.
#pragma once

#include <nuk/export.h>

namespace Astro {

// [rad] refracted (apparent) altitude for the airless altitude h [rad], at pressure [hPa]
// and temperature [deg C] at the observer.
// Above -1 deg it is Saemundsson's formula (Sky and Telescope 72, 70, 1986; for the true
// altitude, about 0.1' from the standard tables above 0 deg):
//   R = 1.02' / tan(h + 10.3 / (h + 5.11)) [h in degrees], times (P / 1010) (283 / (273 + T)),
// which gives 29' at h = 0 and 34' at the apparent horizon (where the refracted altitude is
// 0, h = -0.57 deg) at 1010 hPa and 10 deg C. Below -1 deg the refraction falls linearly
// to 0 at -5 deg and stays 0 below, so the result is continuous and rises with h everywhere;
// at 90 deg it is 0. Zero pressure gives h unchanged.
ASTRO_API double refracted_altitude(double h, double pressure, double temperature);

} // namespace Astro
