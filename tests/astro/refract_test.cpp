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

TEST(Refraction, JumpsAtFifteenDegrees)
{
    const double at = deg_to_rad(15);
    EXPECT_NEAR(added_arcsec(std::nextafter(at, 0.0)), 213.25, 0.005);
    EXPECT_NEAR(added_arcsec(at), 216.73, 0.005);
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
