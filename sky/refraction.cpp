#include <sky/refraction.h>

#include <nuk/math.h>

#include <algorithm>
#include <cmath>

namespace Astro {

namespace {

using nuk::degree;
constexpr double taper_start = -1.0;             // [deg] below this the refraction tapers
constexpr double taper_end = -5.0;               // [deg] and is 0 from here down

// [arcmin] Saemundsson's refraction at 1010 hPa and 10 deg C for the true altitude h [deg].
double saemundsson(double h)
{
    const double r = 1.02 / std::tan((h + 10.3 / (h + 5.11)) * degree);
    return std::max(r, 0.0); // a hair below 0 within 0.1 deg of the zenith
}

} // namespace

double refracted_altitude(double h, double pressure, double temperature)
{
    const double d = h / degree;
    double r;
    if (d >= taper_start)
        r = saemundsson(std::min(d, 90.0));
    else if (d > taper_end)
        r = saemundsson(taper_start) * (d - taper_end) / (taper_start - taper_end);
    else
        r = 0;
    const double air = (pressure / 1010) * (283 / (273 + temperature));
    return h + r / 60 * degree * air;
}

} // namespace Astro
