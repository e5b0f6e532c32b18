/*
 * Rotates vectors given on three slightly different J2000 ecliptic frames onto the ICRS, with one
 * fixed rotation for each kind of source.
 */
#include <sky/ecliptic2000.h>

#include <cmath>

#include <erfa.h>
#include <erfam.h>

namespace Astro {

namespace {

// VSOP87 -> FK5 J2000, as published with the theory.
constexpr double vsop87_fk5[3][3] = {
    {1.000000000000, 0.000000440360, -0.000000190919},
    {-0.000000479966, 0.917482137087, -0.397776982902},
    {0.000000000000, 0.397776982902, 0.917482137087},
};

} // namespace

void vsop87_to_icrs(const double a[3], double b[3])
{
    const auto& m = vsop87_fk5;
    // The sums go to a temporary because each needs all of a, which b may overwrite.
    double out[3];
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * a[0] + m[i][1] * a[1] + m[i][2] * a[2];
    for (int i = 0; i < 3; ++i) b[i] = out[i];
}

void elpmpp02_to_icrs(const double a[3], double b[3])
{
    const double arcsec = 4.84813681109536e-06;         // [rad]
    const double eps = 84381.40960 * arcsec;            // obliquity on the ICRS equator
    const double phi = -0.05188 * arcsec;               // ICRS right ascension of the equinox
    const double ce = std::cos(eps), se = std::sin(eps), cp = std::cos(phi), sp = std::sin(phi);
    // First the turn about the x axis by the obliquity, then below the turn about z by phi. x, y
    // and z are all taken before b is written, so a shared array works.
    const double y = ce * a[1] - se * a[2], z = se * a[1] + ce * a[2];
    const double x = a[0];
    b[0] = cp * x - sp * y;
    b[1] = sp * x + cp * y;
    b[2] = z;
}

void ecliptic2000_to_icrs(const double a[3], double b[3])
{
    // ICRS -> ecliptic; a constant, made once.
    static const struct ecliptic_frame {
        double m[3][3];
        ecliptic_frame() { eraEcm06(ERFA_DJ00, 0, m); }
    } frame;
    const auto& m = frame.m;
    double out[3];
    // The first index is the summed one: this applies the transpose of m, which for a rotation is
    // its inverse.
    for (int i = 0; i < 3; ++i) out[i] = m[0][i] * a[0] + m[1][i] * a[1] + m[2][i] * a[2];
    for (int i = 0; i < 3; ++i) b[i] = out[i];
}

} // namespace Astro
