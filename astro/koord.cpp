#include <astro/astro.h>

#include <cmath>

namespace Astro {

namespace {
constexpr double two_pi = 6.283185307179586;
constexpr double half_pi = 1.5707963267948966;
} // namespace

std::atomic<bool> koord::print_names{true};

double koord::range(double v, double r)
{
    v = std::fmod(v, r);
    if (v < 0) v += r;
    return v;
}

// The poles themselves are kept: a remainder by pi/2 would turn +-pi/2 into 0.
koord::koord(const double& P, const double& T, int)
    : phi(range(P, two_pi)), theta(std::fabs(T) <= half_pi ? T : std::fmod(T, half_pi))
{
}

koord operator-(const koord& P, const koord& Q)
{
    const double cos_d = std::cos(P.theta), sin_d = std::sin(P.theta);
    const double cos_D = std::cos(Q.theta), sin_D = std::sin(Q.theta);
    const double da = P.phi - Q.phi;
    const double cos_da = std::cos(da), sin_da = std::sin(da);
    const double x = cos_d * sin_D - sin_d * cos_D * cos_da;
    const double y = -cos_D * sin_da;
    const double z = sin_d * sin_D + cos_d * cos_D * cos_da;
    const double xy = std::sqrt(x * x + y * y);
    return koord(std::atan2(xy, z), std::atan2(y, x));
}

// The place's distance from the axis and height above the equator plane, both in
// equatorial radii; their common factor N cancels in the arctangent.
geocentric::geocentric(const geodesic& pos) : koord(pos.phi, 0)
{
    constexpr double E2 = 0.00669438499958795;      // first eccentricity squared
    constexpr double one_minus_E2 = 0.993305615000412;
    const double stheta = std::sin(pos.theta);
    const double N = 1 / std::sqrt(1 - E2 * stheta * stheta);
    const double costheta = std::cos(pos.theta) * N;
    const double sintheta = N * one_minus_E2 * stheta;
    theta = std::atan2(sintheta, costheta);
}

geoastronomic::geoastronomic(const geodesic& k) : koord(k.phi, k.theta) {}

geoastronomic::geoastronomic(const geodesic& k, const koord& Differenz)
    : koord(k.phi + Differenz.phi, k.theta + Differenz.theta)
{
}

geodesic::geodesic(const geoastronomic& ga) : koord(ga.phi, ga.theta) {}

// Label tables: frame name, name of phi, name of theta, format key. Each is built on
// its first use; a function-local static makes that safe from several threads.

lang* koord::names() const
{
    static lang n[4] = {{"", "", nullptr}, {"phi", "", nullptr}, {"theta", "", nullptr}, {"gg", nullptr, nullptr}};
    return n;
}

lang* geo_ecliptic::names() const
{
    static lang n[4] = {{"Geoecliptic", "Geoekliptisch", nullptr},
                        {"Longitude", nullptr, nullptr},
                        {"Latitude", nullptr, nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

lang* helio_ecliptic::names() const
{
    static lang n[4] = {{"Helioecliptic", "Helioekliptisch", nullptr},
                        {"Longitude", nullptr, nullptr},
                        {"Latitude", nullptr, nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

lang* radec::names() const
{
    static lang n[4] = {{"", nullptr, nullptr},
                        {"Rectascension", "Rektaszension", nullptr},
                        {"Declination", "Deklination", nullptr},
                        {"hg", nullptr, nullptr}};
    return n;
}

lang* hadec::names() const
{
    static lang n[4] = {{"", nullptr, nullptr},
                        {"Hour angle", "Stundenwinkel", nullptr},
                        {"Declination", "Deklination", nullptr},
                        {"hg", nullptr, nullptr}};
    return n;
}

lang* altazimuth::names() const
{
    static lang n[4] = {{"", nullptr, nullptr},
                        {"Azimuth", nullptr, nullptr},
                        {"Altitude", nullptr, nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

lang* galactic::names() const
{
    static lang n[4] = {{"galactic", "Galaktisch", nullptr},
                        {"Longitude", nullptr, nullptr},
                        {"Latitude", nullptr, nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

lang* geocentric::names() const
{
    static lang n[4] = {{"geocentric", "geozentrisch", nullptr},
                        {"length", "L\xE4nge", nullptr},
                        {"width", "Breite", nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

lang* geodesic::names() const
{
    static lang n[4] = {{"Geodesic", "Geod\xE4tisch", nullptr},
                        {"length", "L\xE4nge", nullptr},
                        {"width", "Breite", nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

lang* geoastronomic::names() const
{
    static lang n[4] = {{"Geoastronomic", "Geoastronomisch", nullptr},
                        {"length", "L\xE4nge", nullptr},
                        {"width", "Breite", nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

} // namespace Astro
