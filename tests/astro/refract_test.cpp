#include <astro/parallaxe.h>

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Astro;

namespace {

// [arcsec] the refraction refract adds at 1010 mbar and 10 deg C.
double added_arcsec(double ta) { return rad_to_deg(refract(ta, 1010, 10) - ta) * 3600; }

TEST(Refraction, ReferenceValuesInAllThreeRanges)
{
    struct Case {
        const char* name;
        double ta_deg, arcsec, tolerance;
    } const cases[] = {
        {"horizon", 0, 0.5688833922 * 3600, 1e-6},
        {"45 deg", 45, 58.07, 0.005},
        {"zenith", 90, 0, 1e-9},
        {"just above -5 deg", -4.9, 0.4110068334 * 3600, 1e-6},
        {"at 15 deg, the high formula", 15, 216.73, 0.005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(added_arcsec(deg_to_rad(c.ta_deg)), c.arcsec, c.tolerance);
    }
}

// The two formulas are those of Duffett-Smith (Practical Astronomy with your Calculator,
// 3rd ed. 1988): 0.00452 deg P / ((273 + T) tan h) from 15 degrees up, a rational function
// of h below. They do not meet: at 15 degrees, 1010 mbar and 10 deg C the low one gives
// 213.25" and the high one 216.73", a seam of 3.48" that grows with the pressure. Bound it
// there, and find no other step anywhere above -5 degrees.
TEST(Refraction, OneSeamOfAtMostThreeAndAHalfArcsecondsAtFifteenDegrees)
{
    const double at = deg_to_rad(15);
    const double below = added_arcsec(std::nextafter(at, 0.0)), above = added_arcsec(at);
    EXPECT_NEAR(below, 213.25, 0.005) << "the low formula at 15 deg, by hand";
    EXPECT_NEAR(above, 216.73, 0.005) << "the high formula at 15 deg, by hand";
    EXPECT_GT(above - below, 0) << "the high formula lies above";
    EXPECT_LT(above - below, 3.5) << "the seam";
    // Elsewhere the refraction changes by less than its steepest slope allows over a step
    // of 0.001 deg: 2.5" near -3.7 deg, where the low formula is steepest.
    double last = added_arcsec(deg_to_rad(-4.999));
    for (int k = 1; k <= 94999; ++k) {
        const double h = -4.999 + k * 0.001, now = added_arcsec(deg_to_rad(h));
        const bool seam = h >= 15 && h - 0.001 < 15;
        if (!seam) {
            ASSERT_LT(std::fabs(now - last), 2.6) << "a step at " << h << " deg";
        }
        last = now;
    }
}

TEST(Refraction, NoneAtOrBelowMinusFiveDegrees)
{
    for (double ta_deg : {-5.0, -10.0, -90.0}) {
        SCOPED_TRACE(ta_deg);
        const double ta = deg_to_rad(ta_deg);
        EXPECT_EQ(refract(ta, 1010, 10), ta);
    }
    EXPECT_TRUE(std::isnan(refract(std::numeric_limits<double>::quiet_NaN(), 1010, 10)));
}

} // namespace
