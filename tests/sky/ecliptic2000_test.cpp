// The rotations of the theories' J2000 ecliptic frames onto the ICRS (sky/ecliptic2000.h).
#include <sky/ecliptic2000.h>

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double arcsec = 4.84813681109536e-06; // [rad]

double angle(const double a[3], const double b[3])
{
    double c[3];
    eraPxp(const_cast<double*>(a), const_cast<double*>(b), c);
    return std::atan2(eraPm(c), eraPdp(const_cast<double*>(a), const_cast<double*>(b)));
}

// Both theories are referred to the mean ecliptic of J2000: its pole, rotated onto the ICRS,
// is the pole of the IAU 2006 ecliptic of J2000 (ERFA's ecliptic matrix, independent of the
// theories' own angles).
TEST(Ecliptic2000, PoleAndEquinoxOnTheIcrs)
{
    struct Case {
        const char* theory;
        void (*rotate)(const double*, double*);
        double pole; // [arcsec] bound on the distance of the pole from the IAU 2006 pole
    };
    // FK5, to which VSOP87 is rotated, has its pole 0.02" from the ICRS pole.
    const Case cases[] = {
        {"VSOP87", Astro::vsop87_to_icrs, 0.025},
        {"ELP/MPP02", Astro::elpmpp02_to_icrs, 0.005},
    };
    double m[3][3];
    eraEcm06(ERFA_DJ00, 0, m); // ICRS -> IAU 2006 ecliptic of J2000: its rows are the axes
    for (const Case& c : cases) {
        const double z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
        double pole[3], equinox[3];
        c.rotate(z, pole);
        c.rotate(x, equinox);
        EXPECT_LE(angle(pole, m[2]) / arcsec, c.pole) << c.theory << ": ecliptic pole against IAU 2006";
        // The dynamical equinoxes of the theories stand within 0.1" of the IAU 2006 equinox.
        EXPECT_LE(angle(equinox, m[0]) / arcsec, 0.1) << c.theory << ": equinox against IAU 2006";
        // The published VSOP87 matrix has 12 decimals.
        EXPECT_NEAR(eraPm(pole), 1, 1e-12) << c.theory << ": a rotation keeps lengths";
        EXPECT_NEAR(eraPdp(pole, equinox), 0, 1e-12) << c.theory << ": and right angles";
    }
}

} // namespace
