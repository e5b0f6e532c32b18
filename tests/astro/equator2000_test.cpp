// The plain rotation between the ecliptic and the mean equator of J2000 (astro/solar.h).
#include <astro/astro.h>

#include <gtest/gtest.h>
#include <nuk/math.h>

#include <cmath>

namespace {

using namespace Astro;

using nuk::degree;
using nuk::arcsec;

// Each place is converted both ways, and both directions start from the table, so an error in one
// cannot cancel an error in the other.
TEST(Equator2000, PublishedPlaces)
{
    struct Case {
        const char* what;
        double lon, lat; // [deg] ecliptic of J2000
        double ra, dec;  // [deg] mean equator of J2000
        // Covers the rounding of the printed values: six decimals of a degree are steps of 0.0036
        // arcsec, hence 0.005 for Pollux.
        double tolerance; // [arcsec]
        const char* source;
    };
    const Case cases[] = {
        {"Pollux", 113.215630, 6.684170, 116.328942, 28.026183, 0.005,
         "Meeus, Astronomical Algorithms, example 13.a (obliquity 23.4392911 deg)"},
        {"the equinox", 0, 0, 0, 0, 1e-9, "the axis of the rotation"},
        {"the summer solstice", 90, 0, 90, 23.43929111, 1e-4, "the IAU 1976 obliquity of J2000, 84381.448\""},
        {"the ecliptic's north pole", 0, 90, 270, 66.56070889, 1e-4, "90 deg less the obliquity, at 18h"},
    };
    for (const Case& c : cases) {
        const radec q = mean_equator2000(geo_ecliptic(c.lon * degree, c.lat * degree));
        // The remainder makes 360 deg equal to 0, and the cosine turns a difference in right
        // ascension into an arc on the sky.
        EXPECT_NEAR(std::remainder(q.ra() - c.ra * degree, 2 * M_PI) * std::cos(q.dec()), 0, c.tolerance * arcsec) << c.what << ", " << c.source;
        EXPECT_NEAR(q.dec(), c.dec * degree, c.tolerance * arcsec) << c.what << ", " << c.source;
        const geo_ecliptic back = mean_ecliptic2000(radec(c.ra * degree, c.dec * degree));
        // At the ecliptic's pole the longitude is arbitrary; the cosine, nearly 0 there, keeps it
        // from failing the test.
        EXPECT_NEAR(std::remainder(back.Longitude() - c.lon * degree, 2 * M_PI) * std::cos(back.Latitude()), 0, c.tolerance * arcsec) << c.what << " back";
        EXPECT_NEAR(back.Latitude(), c.lat * degree, c.tolerance * arcsec) << c.what << " back";
    }
}

TEST(Equator2000, RoundTrip)
{
    // Both steps are exact in binary, and stopping at 87.5 deg avoids the poles, where no
    // longitude could be recovered.
    for (double lon = 0; lon < 360; lon += 7.5)
        for (double lat = -87.5; lat <= 87.5; lat += 5) {
            const geo_ecliptic e(lon * degree, lat * degree);
            const geo_ecliptic back = mean_ecliptic2000(mean_equator2000(e));
            ASSERT_NEAR(std::remainder(back.Longitude() - e.Longitude(), 2 * M_PI), 0, 1e-12) << lon << ", " << lat;
            ASSERT_NEAR(back.Latitude(), e.Latitude(), 1e-12) << lon << ", " << lat;
        }
}

} // namespace
