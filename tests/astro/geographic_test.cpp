/*
 * Checks the conversions between geodesic, geocentric and geoastronomic positions. Latitude
 * changes on the way to geocentric and is compared with reference values and a closed formula.
 * Longitude must pass through untouched, and a deflection of the vertical is simply added to both
 * angles.
 */
#include <astro/koord.h>

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <nuk/math.h>

using namespace Astro;

namespace {

using nuk::pi;

// Unlike ==, this tells -0.0 from 0.0.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(GeocentricLatitude, ReferenceValues)
{
    struct Case {
        const char* name;
        double geodetic;   // [rad]
        double geocentric; // [rad]
    } const cases[] = {
        {"equator", 0.0, 0.0},
        {"north pole", pi / 2, pi / 2},
        {"south pole", -pi / 2, -pi / 2},
        {"45 deg", 0.7853981633974483, 0.7820397421997398},
        {"-45 deg", -0.7853981633974483, -0.7820397421997398},
        {"48.2 deg", deg_to_rad(48.2), deg_to_rad(48.008704215393266)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const geocentric g(geodesic(0.3, c.geodetic));
        EXPECT_NEAR(g.Latitude(), c.geocentric, 1e-14);
    }
}

TEST(GeocentricLatitude, FortyFiveDegreesIsAbout692ArcsecondsLess)
{
    // 0.7853982 less 0.7820397 rad is 0.0033584 rad, or 692.7 arcsec.
    const geocentric g(geodesic(0, deg_to_rad(45)));
    EXPECT_NEAR(rad_to_deg(deg_to_rad(45) - g.Latitude()) * 3600, 692.7, 0.05);
}

// Never larger in magnitude than the geodetic latitude, always of its sign.
TEST(GeocentricLatitude, BoundedBySignAndMagnitude)
{
    // The integer loop hits 0 and both poles exactly, where the two latitudes may be equal, hence
    // LE.
    for (int i = -90; i <= 90; ++i) {
        const double phi = deg_to_rad(i);
        const double psi = geocentric(geodesic(0, phi)).Latitude();
        SCOPED_TRACE(i);
        EXPECT_LE(std::fabs(psi), std::fabs(phi));
        EXPECT_EQ(std::signbit(psi), std::signbit(phi));
        EXPECT_NEAR(psi, std::atan(0.993305615000412 * std::tan(phi)), 1e-15);
    }
}

// No constructor reduces the longitude, and those without deflection copy it exactly.
TEST(GeographicFrames, LongitudeCopiedBitForBit)
{
    // -1.0 and 7.5 lie outside 0 to 2 pi, so a reduction would show; 0.1 + 0.2 exposes rounding
    // and -0.0 a lost sign.
    const double longitudes[] = {0.1 + 0.2, -1.0, 7.5, -0.0};
    for (double l : longitudes) {
        SCOPED_TRACE(l);
        const geodesic d(l, 0.8);
        EXPECT_TRUE(same_bits(geocentric(d).Longitude(), l));
        EXPECT_TRUE(same_bits(geoastronomic(d).Longitude(), l));
        EXPECT_TRUE(same_bits(geodesic(geoastronomic(d)).Longitude(), l));
        EXPECT_TRUE(same_bits(geoastronomic(d).Latitude(), 0.8));
    }
}

TEST(GeographicFrames, DeflectionOfTheVerticalIsAddedAndNotUndone)
{
    const geoastronomic a(geodesic(1.0, 0.8), koord(1e-5, -2e-5));
    EXPECT_DOUBLE_EQ(a.Longitude(), 1.00001);
    EXPECT_DOUBLE_EQ(a.Latitude(), 0.79998);
    // No deflection is passed here, so the shifted angles come back as they are.
    const geodesic back(a);
    EXPECT_EQ(back.Longitude(), a.Longitude());
    EXPECT_EQ(back.Latitude(), a.Latitude());
}

TEST(GeographicFrames, DeflectionSumIsNotNormalised)
{
    // 6.29 exceeds 2 pi and 1.6 exceeds pi / 2, yet both must stand.
    const geoastronomic a(geodesic(6.28, 1.5), koord(0.01, 0.1));
    EXPECT_DOUBLE_EQ(a.Longitude(), 6.29);
    EXPECT_DOUBLE_EQ(a.Latitude(), 1.6);
}

} // namespace
