#include <sky/observer.h>

#include <cmath>

namespace Astro {

namespace {

constexpr double half_pi = 1.5707963267948966;
constexpr double lowest_height = -12000;    // [m] below the deepest trench
constexpr double highest_height = 1000000;  // [m] a low orbit: beyond it the place is not "on" the Earth
// [deg C] absolute zero as the refraction's air factor 283 / (273 + T) has it: a little
// above the true -273.15, where that factor would be infinite or negative.
constexpr double absolute_zero = -273;

} // namespace

const char* observer_error(const observer& o)
{
    if (!std::isfinite(o.latitude) || !std::isfinite(o.longitude) || !std::isfinite(o.height) ||
        !std::isfinite(o.pressure) || !std::isfinite(o.temperature))
        return "observer: every field must be a finite number";
    if (std::fabs(o.latitude) > half_pi) return "observer: latitude beyond +-90 degrees";
    if (o.height < lowest_height || o.height > highest_height)
        return "observer: height outside -12 km .. 1000 km";
    if (o.pressure < 0) return "observer: negative pressure";
    if (o.temperature <= absolute_zero) return "observer: temperature at or below absolute zero";
    return nullptr;
}

observer from_geoastronomic(const geoastronomic& wo, double height, double pressure, double temperature)
{
    observer o;
    o.latitude = wo.Latitude();
    o.longitude = -wo.Longitude();
    o.height = height;
    o.pressure = pressure;
    o.temperature = temperature;
    return o;
}

geoastronomic to_geoastronomic(const observer& o)
{
    // remainder keeps the sign flip exact and lands in [-pi, pi]; -pi is taken as +pi.
    double west = std::remainder(-o.longitude, 2 * 3.141592653589793);
    if (west == -3.141592653589793) west = 3.141592653589793;
    return geoastronomic(west, o.latitude);
}

} // namespace Astro
