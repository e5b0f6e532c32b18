/*
 * Turns the geometry of a place into a V magnitude. A place is first reduced to distances, phase
 * angle, year and, for Saturn and Uranus, the latitudes of the Sun and the observer over the
 * planet's equator; apparent_magnitude then checks these, takes the brightness at unit distances
 * from the formula of the model and adds the distance term 5 log10(r delta). NaN means "no
 * magnitude" throughout and is passed on to the caller. There is no shared state, so the calls may
 * come in any order.
 */
#include <sky/magnitude.h>

#include <nuk/math.h>

#include <cmath>
#include <initializer_list>

namespace Astro {

namespace {

using nuk::degree;
constexpr double moon_mean_distance = 384400;     // [km]

// [rad] the planetographic latitude of a planetocentric one [rad] on a spheroid of
// equatorial and polar radii a and b, and back.
double graphic_from_centric(double centric, double a, double b)
{
    // tan(graphic) = (a/b)^2 tan(centric); atan2 keeps the equator and the poles where they are
    // without dividing by a zero cosine. On Saturn 20 deg centric becomes about 24.1 deg graphic.
    return std::atan2(std::sin(centric) * a * a, std::cos(centric) * b * b);
}
double centric_from_graphic(double graphic, double a, double b)
{
    return std::atan2(std::sin(graphic) * b * b, std::cos(graphic) * a * a);
}

// [km] IAU 2015 equatorial and polar radii.
constexpr double saturn_a = 60268, saturn_b = 54364;
constexpr double uranus_a = 25559, uranus_b = 24973;

// Horner's scheme from the last coefficient back, so the list runs from the constant term upwards:
// x = 2 with {1, 2, 3} gives (3 * 2 + 2) * 2 + 1 = 17.
double polynomial(double x, std::initializer_list<double> c)
{
    double sum = 0;
    for (auto k = c.end(); k != c.begin();) sum = sum * x + *--k;
    return sum;
}

// Saturn with its rings (eq. 10); the latitudes planetographic [rad].
double saturn_with_rings(double a, double sun_latitude, double observer_latitude)
{
    const double s = centric_from_graphic(sun_latitude, saturn_a, saturn_b) / degree;
    const double o = centric_from_graphic(observer_latitude, saturn_a, saturn_b) / degree;
    // The geometric mean of the two latitudes. With the Sun and the observer on opposite sides of
    // the ring plane the product is negative, and the rings count as closed (0) rather than giving
    // the root of a negative number.
    const double beta = s * o > 0 ? std::sqrt(s * o) : 0; // [deg]
    if (a > 6.5 || beta > 27) return NAN;
    const double sb = std::sin(beta * degree);
    return -8.914 - 1.825 * sb + 0.026 * a - 0.378 * sb * std::exp(-2.25 * a);
}

// Neptune (eq. 16-17): brightening from 1980 to 2000; its phase law known only since.
double neptune(double a, double year)
{
    // Held between -6.89 and -7.00: years before 1980 keep -6.89, 1990 gives -6.944, and the floor
    // is reached soon after 2000.
    const double v10 = std::fmin(-6.89, std::fmax(-7.00, -6.89 - 0.0054 * (year - 1980)));
    if (a <= 1.9) return v10;
    if (year < 2000) return NAN;
    return v10 + 7.944e-3 * a + 9.617e-5 * a * a;
}

// The magnitude at unit distances [mag], with a the phase angle [deg].
double reduced_magnitude(magnitude_model m, const magnitude_geometry& g, double a)
{
    switch (m) {
    case magnitude_model::sun: return -26.74;
    case magnitude_model::moon: return -12.73 + 0.026 * a + 4e-9 * std::pow(a, 4);
    case magnitude_model::mercury:
        return -0.613 + polynomial(a, {0, 6.3280e-2, -1.6336e-3, 3.3644e-5, -3.4265e-7, 1.6893e-9, -3.0334e-12});
    case magnitude_model::venus:
        // The constant 240.44228 belongs with the steep far branch; at 163.7 deg the two branches
        // agree to within 0.01 mag, so the limit and both sets of coefficients must be changed
        // together.
        if (a < 163.7) return -4.384 + polynomial(a, {0, -1.044e-3, 3.687e-4, -2.814e-6, 8.938e-9});
        return -4.384 + polynomial(a, {240.44228, -2.81914, 8.39034e-3});
    case magnitude_model::earth: return -3.99 + polynomial(a, {0, -1.060e-3, 2.054e-4});
    case magnitude_model::mars:
        if (a <= 50) return -1.601 + polynomial(a, {0, 2.267e-2, -1.302e-4});
        return -0.367 + polynomial(a, {0, -0.02573, 0.0003445});
    case magnitude_model::jupiter:
        if (a <= 12) return -9.395 + polynomial(a, {0, -3.7e-4, 6.16e-4});
        // This polynomial takes the phase angle as a fraction of 180 deg. At 180 deg its terms add
        // up to 0.001, so the logarithm is still finite there.
        return -9.428 - 2.5 * std::log10(polynomial(a / 180, {1, -1.507, -0.363, -0.062, 2.809, -1.876}));
    case magnitude_model::saturn: return saturn_with_rings(a, g.sun_latitude, g.observer_latitude);
    case magnitude_model::saturn_globe:
        if (a <= 6.5) return -8.95 + polynomial(a, {0, -3.7e-4, 6.16e-4});
        return -8.94 + polynomial(a, {0, 2.446e-4, 2.672e-4, -1.506e-6, 4.767e-9});
    case magnitude_model::uranus: {
        // Absolute values, since either pole turned towards the Sun or the observer counts the
        // same; in degrees, as the coefficient below is per degree.
        const double mean_latitude = (std::fabs(g.sun_latitude) + std::fabs(g.observer_latitude)) / 2 / degree;
        const double v = -7.110 - 8.4e-4 * mean_latitude;
        return a > 3.1 ? v + 6.587e-3 * a + 1.045e-4 * a * a : v;
    }
    case magnitude_model::neptune: return neptune(a, g.year);
    }
    return NAN;
}

double length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// [rad] the latitude of the direction v over the equator of the pole (unit vector).
double latitude(const double v[3], const double pole[3])
{
    // Dividing by the length of v lets it be a vector of any size, but the pole must already be a
    // unit vector.
    return std::asin((v[0] * pole[0] + v[1] * pole[1] + v[2] * pole[2]) / length(v));
}

// The north pole (ICRS unit vector) of Saturn or Uranus at TDB jd, from the IAU 2015
// right ascension and declination; false for other bodies.
bool north_pole(body b, double jd, double pole[3])
{
    // The slow drift applies to Saturn's pole; that of Uranus is fixed. When the result is false,
    // pole is left unset and must not be read.
    const double T = (jd - 2451545.0) / 36525; // [Julian centuries]
    double ra, dec;                            // [deg]
    if (b == body::saturn) {
        ra = 40.589 - 0.036 * T;
        dec = 83.537 - 0.004 * T;
    } else if (b == body::uranus) {
        ra = 257.311;
        dec = -15.175;
    } else {
        return false;
    }
    pole[0] = std::cos(dec * degree) * std::cos(ra * degree);
    pole[1] = std::cos(dec * degree) * std::sin(ra * degree);
    pole[2] = std::sin(dec * degree);
    return true;
}

// The body's place about the Sun [AU] when the light left it.
void heliocentric_at_departure(const geocentric_place& p, double q[3])
{
    // A straight step back along the velocity, light_time being in days and the velocity in AU per
    // day; the curve of the orbit over that time is neglected.
    for (int i = 0; i < 3; ++i)
        q[i] = p.heliocentric.position[i] - p.heliocentric.velocity[i] * p.light_time;
}

bool is_body(const geocentric_place& p)
{
    return p.kind == target_kind::sun || p.kind == target_kind::moon || p.kind == target_kind::planet;
}

} // namespace

// No body leads to the models earth and saturn_globe: a caller who wants them passes the model to
// apparent_magnitude directly.
magnitude_model body_magnitude_model(body b)
{
    switch (b) {
    case body::sun: return magnitude_model::sun;
    case body::moon: return magnitude_model::moon;
    case body::mercury: return magnitude_model::mercury;
    case body::venus: return magnitude_model::venus;
    case body::mars: return magnitude_model::mars;
    case body::jupiter: return magnitude_model::jupiter;
    case body::saturn: return magnitude_model::saturn;
    case body::uranus: return magnitude_model::uranus;
    case body::neptune: return magnitude_model::neptune;
    }
    return magnitude_model::sun;
}

double apparent_magnitude(magnitude_model m, const magnitude_geometry& g)
{
    const bool sun = m == magnitude_model::sun;
    // The tests are written as negated "greater than" so that a NaN fails them too. The Sun is
    // excused from r, but not from the range of the phase angle.
    if (!(g.delta > 0) || !std::isfinite(g.delta) || (!sun && (!(g.r > 0) || !std::isfinite(g.r))) ||
        !(g.phase_angle >= 0 && g.phase_angle <= 4 * std::atan(1.0)))
        return NAN;
    const double a = g.phase_angle / degree;
    if (sun) return reduced_magnitude(m, g, a) + 5 * std::log10(g.delta);
    double distances = g.r * g.delta;
    // Measures the Moon's distance in units of its mean distance, for which its formula holds: at
    // r = 1 AU and 384400 km the product is 1 and the distance term vanishes.
    if (m == magnitude_model::moon) distances *= iau_au_km / moon_mean_distance;
    return reduced_magnitude(m, g, a) + 5 * std::log10(distances);
}

planet_latitudes planet_latitudes_of(const geocentric_place& p, const epoch& e)
{
    double pole[3];
    // The pole is taken for the moment the light left, the same moment as the position q below.
    if (p.kind != target_kind::planet || !north_pole(p.which, e.tdb - p.light_time, pole)) return {NAN, NAN};
    double q[3], sun[3], earth[3];
    heliocentric_at_departure(p, q);
    const double ra = p.astrometric.ra(), dec = p.astrometric.dec();
    const double towards_body[3] = {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
    for (int i = 0; i < 3; ++i) {
        // Both directions are reversed to start from the planet, so a positive latitude means that
        // the Sun or the observer stands north of its equator.
        sun[i] = -q[i];
        earth[i] = -towards_body[i];
    }
    return {latitude(sun, pole), latitude(earth, pole)};
}

double saturn_ring_opening(const geocentric_place& p, const epoch& e)
{
    // Uranus has to be refused here, because planet_latitudes_of would answer for it as well.
    if (p.kind != target_kind::planet || p.which != body::saturn) return NAN;
    return planet_latitudes_of(p, e).observer;
}

magnitude_geometry magnitude_geometry_of(const geocentric_place& p, const epoch& e)
{
    magnitude_geometry g;
    double q[3];
    heliocentric_at_departure(p, q);
    g.r = length(q);
    g.delta = p.distance;
    g.phase_angle = p.phase_angle;
    g.year = 2000 + (e.tt - 2451545.0) / 365.25;
    // Other bodies keep the default latitudes of 0, which their formulas do not read. Saturn's are
    // turned back to planetocentric ones in saturn_with_rings, while the formula of Uranus uses
    // the planetographic ones as they are.
    if (p.kind == target_kind::planet && (p.which == body::saturn || p.which == body::uranus)) {
        const planet_latitudes l = planet_latitudes_of(p, e);
        const double a = p.which == body::saturn ? saturn_a : uranus_a, b = p.which == body::saturn ? saturn_b : uranus_b;
        g.sun_latitude = graphic_from_centric(l.sun, a, b);
        g.observer_latitude = graphic_from_centric(l.observer, a, b);
    }
    return g;
}

magnitude_geometry magnitude_geometry_of(const place& p, const epoch& e)
{
    // The cast picks the geocentric overload; without it this function would call itself without
    // end. Afterwards delta alone is replaced, and a place without a finite topocentric distance
    // keeps the geocentric one.
    magnitude_geometry g = magnitude_geometry_of(static_cast<const geocentric_place&>(p), e);
    if (std::isfinite(p.topocentric_distance)) g.delta = p.topocentric_distance;
    return g;
}

double magnitude(const geocentric_place& p, const epoch& e)
{
    if (!is_body(p)) return NAN;
    return apparent_magnitude(body_magnitude_model(p.which), magnitude_geometry_of(p, e));
}

// A separate overload, because a place handed on as a geocentric_place would lose its topocentric
// distance. For the Moon overhead that is worth some 0.04 mag.
double magnitude(const place& p, const epoch& e)
{
    if (!is_body(p)) return NAN;
    return apparent_magnitude(body_magnitude_model(p.which), magnitude_geometry_of(p, e));
}

} // namespace Astro
