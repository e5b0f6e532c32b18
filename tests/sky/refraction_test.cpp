// Refraction of the airless altitude (sky/refraction.h).
#include <sky/refraction.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Astro::refracted_altitude;

constexpr double degree = 0.017453292519943295; // [rad]
constexpr double arcmin = degree / 60;

// [arcmin] Saemundsson's formula as published (Sky and Telescope 72, 70, 1986), for the true
// altitude h [deg] at 1010 hPa and 10 deg C.
double saemundsson(double h) { return 1.02 / std::tan((h + 10.3 / (h + 5.11)) * degree); }

// [arcmin] refraction at the true altitude h [deg].
double refraction(double h, double p = 1010, double t = 10)
{
    return (refracted_altitude(h * degree, p, t) - h * degree) / arcmin;
}

TEST(Refraction, StandardValues)
{
    struct Case {
        double h;        // [deg] airless altitude
        double expected; // [arcmin]
        double tolerance;
        const char* source;
    };
    const Case cases[] = {
        {0, 29, 0.5, "about 29' at true altitude 0 (the issue's bound)"},
        {45, 1.0, 0.05, "1.0' at 45 deg"},
        {90, 0, 1e-9, "none at the zenith"},
        {-5, 0, 1e-9, "tapered to 0 at -5 deg"},
        {-30, 0, 1e-9, "none far below the horizon"},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(refraction(c.h), c.expected, c.tolerance) << "h = " << c.h << " deg: " << c.source;
}

TEST(Refraction, ApparentHorizon)
{
    // Bisect for the true altitude whose refracted altitude is 0: the refraction there is the
    // standard 34' +- 1'.
    double lo = -2 * degree, hi = 0;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (refracted_altitude(mid, 1010, 10) < 0 ? lo : hi) = mid;
    }
    EXPECT_NEAR(-lo / arcmin, 34, 1) << "refraction at the apparent horizon";
}

TEST(Refraction, FollowsSaemundssonAboveMinusOneDegree)
{
    for (double h = -1; h <= 89.8; h += 0.01)
        ASSERT_NEAR(refraction(h), saemundsson(h), 0.1) << "h = " << h << " deg";
}

TEST(Refraction, ContinuousAndRising)
{
    struct Air {
        double pressure, temperature;
    };
    const Air airs[] = {{1010, 10}, {1050, -30}, {600, 0}, {1013.25, 40}};
    for (const Air& air : airs) {
        double last = refracted_altitude(-90 * degree, air.pressure, air.temperature);
        for (double h = -89.999; h <= 90; h += 0.001) {
            const double now = refracted_altitude(h * degree, air.pressure, air.temperature);
            ASSERT_GT(now, last) << "not rising at h = " << h << " deg, " << air.pressure << " hPa";
            ASSERT_LT(now - last, 0.0011 * degree * 1.5) << "a jump at h = " << h << " deg, " << air.pressure << " hPa";
            last = now;
        }
    }
}

TEST(Refraction, ScalesWithTheAir)
{
    EXPECT_EQ(refraction(5, 0, 10), 0) << "no air, no refraction";
    EXPECT_NEAR(refraction(5, 505, 10), refraction(5) / 2, 1e-9) << "proportional to the pressure";
    EXPECT_NEAR(refraction(5, 1010, 10 + 283), refraction(5) / 2, 1e-9) << "inverse to the temperature [K]";
}

} // namespace
