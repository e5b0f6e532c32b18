// The observer of sky (sky/observer.h): its checks and the crossing to astro's west-positive
// longitudes.
#include <sky/observer.h>
#include <sky/place.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace Astro;

constexpr double degree = 0.017453292519943295; // [rad]

TEST(SkyObserver, ImpossibleObservers)
{
    struct Case {
        const char* what;
        observer o;
        const char* error; // a word the message holds, or null for a possible observer
    };
    observer vienna;
    vienna.latitude = 48.2317 * degree;
    vienna.longitude = 16.3383 * degree;
    auto with = [&](auto change) { observer o = vienna; change(o); return o; };
    const Case cases[] = {
        {"Vienna", vienna, nullptr},
        {"the north pole", with([](observer& o) { o.latitude = 90 * degree; }), nullptr},
        {"the Dead Sea shore", with([](observer& o) { o.height = -430; }), nullptr},
        {"latitude 91 deg", with([](observer& o) { o.latitude = 91 * degree; }), "latitude"},
        {"latitude -90.001 deg", with([](observer& o) { o.latitude = -90.001 * degree; }), "latitude"},
        {"NaN latitude", with([](observer& o) { o.latitude = NAN; }), "finite"},
        {"infinite longitude", with([](observer& o) { o.longitude = INFINITY; }), "finite"},
        {"NaN height", with([](observer& o) { o.height = NAN; }), "finite"},
        {"height 2000 km", with([](observer& o) { o.height = 2e6; }), "height"},
        {"NaN pressure", with([](observer& o) { o.pressure = NAN; }), "finite"},
        {"negative pressure", with([](observer& o) { o.pressure = -1; }), "pressure"},
        {"-90 deg C", with([](observer& o) { o.temperature = -90; }), nullptr},
        {"-300 deg C", with([](observer& o) { o.temperature = -300; }), "temperature"},
        // The refraction's air factor 283 / (273 + T) has its pole at -273 deg C.
        {"-273 deg C", with([](observer& o) { o.temperature = -273; }), "temperature"},
        {"-273.1 deg C", with([](observer& o) { o.temperature = -273.1; }), "temperature"},
    };
    const epoch e = make_epoch(2451545.0, 2451545.0, 2451545.0);
    for (const Case& c : cases) {
        const char* error = observer_error(c.o);
        const place p = body_place(body::mars, e, c.o);
        if (!c.error) {
            EXPECT_EQ(error, nullptr) << c.what;
            EXPECT_TRUE(std::isfinite(p.horizon.altitude())) << c.what;
            EXPECT_GE(p.refracted_altitude, p.horizon.altitude()) << c.what;
            EXPECT_LT(p.refracted_altitude, p.horizon.altitude() + 1 * degree) << c.what;
        } else {
            ASSERT_NE(error, nullptr) << c.what;
            EXPECT_NE(std::string(error).find(c.error), std::string::npos) << c.what << ": " << error;
            EXPECT_TRUE(std::isnan(p.horizon.altitude()) && std::isnan(p.topocentric.ra())) << c.what;
            EXPECT_TRUE(std::isfinite(p.apparent.ra())) << c.what << ": the geocentric place stands";
        }
    }
}

TEST(SkyObserver, WestPositiveCrossing)
{
    struct Case {
        const char* what;
        double east;     // [deg] sky's longitude
        double west;     // [deg] astro's longitude
    };
    const Case cases[] = {
        {"Vienna", 16.3383, -16.3383}, {"Quito", -78.4678, 78.4678},
        {"Greenwich", 0, 0},           {"the date line, east", 180, 180},
        {"just west of the date line", -179.9, 179.9},
    };
    for (const Case& c : cases) {
        observer o;
        o.latitude = 10 * degree;
        o.longitude = c.east * degree;
        const geoastronomic wo = to_geoastronomic(o);
        EXPECT_NEAR(wo.Longitude(), c.west * degree, 1e-15) << c.what;
        EXPECT_EQ(wo.Latitude(), o.latitude) << c.what;
        const observer back = from_geoastronomic(wo, 250, 900, -5);
        EXPECT_NEAR(std::remainder(back.longitude - o.longitude, 2 * M_PI), 0, 1e-15) << c.what;
        EXPECT_EQ(back.height, 250) << c.what;
        EXPECT_EQ(back.pressure, 900) << c.what;
        EXPECT_EQ(back.temperature, -5) << c.what;
    }
}

// The two longitudes meet where both libraries agree on the local sidereal time: astro's
// LST of the west-positive place and sky's apparent sidereal time plus the east longitude
// (they differ by the equation of the equinoxes and the models, a second at most).
TEST(SkyObserver, SameSiderealTimeAsAstro)
{
    const Date ut(2024, 3, 20.0, 21, 0, 0);
    const double jd = ut.J1900() + 2415020;
    const epoch e = make_epoch(jd, jd, jd);
    for (double east : {16.3383, -78.4678, 151.2153}) {
        const geoastronomic wo(-east * degree, 0.5);
        const observer o = from_geoastronomic(wo, 0);
        const double sky_hours = std::remainder(e.gast + o.longitude, 2 * M_PI) / (2 * M_PI) * 24;
        const double astro_hours = LST(ut, wo).hours;
        EXPECT_NEAR(std::remainder(sky_hours - astro_hours, 24), 0, 1.0 / 3600) << east << " deg east";
    }
}

} // namespace
