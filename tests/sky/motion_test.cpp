#include <sky/motion.h>

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace Astro;

namespace {

constexpr double arcsec = 4.84813681109536e-6; // [rad]
constexpr double deg = 0.017453292519943295;   // [rad]

// The interpolated places seen from an observer agree with body_place, made afresh at
// each instant, to the stated bound: the series over 16 days and 1 day, at instants
// between the nodes, from the equator to the far north and south.
TEST(Motion, TopocentricPlacesAgreeWithBodyPlace)
{
    struct Case {
        const char* name;
        double tt0, span;    // [d]
        double lat, lon;     // [deg]
        double bound;        // [arcsec]
    } const cases[] = {
        {"16 days, 1975, Vienna", 2442413.5, 16, 48.2, 16.3, 0.005},
        {"16 days, 2049, equator", 2469000.5, 16, 0, -78.5, 0.005},
        {"1.2 days, 1951, 70 S", 2433600.3, 1.2, -70, 110.5, 0.005},
    };
    const std::vector<body> bodies(std::begin(all_bodies), std::end(all_bodies));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const motion m(bodies, c.tt0, c.tt0 + c.span);
        observer o;
        o.latitude = c.lat * deg;
        o.longitude = c.lon * deg;
        const site s = make_site(o);
        for (double f : {0.013, 0.29, 0.5, 0.77, 0.996}) {
            const double tt = c.tt0 + f * c.span;
            const epoch e = make_epoch(tt_instant(tt), nutation_series::iau2000b);
            for (std::size_t i = 0; i < bodies.size(); ++i) {
                const place p = body_place(bodies[i], e, o);
                SCOPED_TRACE(std::string(body_key(bodies[i])) + " at " + std::to_string(f));
                ASSERT_TRUE(std::isfinite(p.horizon.altitude())) << "every body has its theory";
                const double bound = (bodies[i] == body::moon ? 0.015 : c.bound) * arcsec;
                const sight seen = m.seen_from(i, tt, s);
                EXPECT_NEAR(seen.altitude, p.horizon.altitude(), bound);
                EXPECT_NEAR(std::remainder(seen.azimuth - p.horizon.azimuth(), 2 * M_PI) *
                                std::cos(p.horizon.altitude()), 0, bound);
                EXPECT_NEAR(std::remainder(seen.hour_angle - p.hour_angle, 2 * M_PI) *
                                std::cos(p.topocentric.dec()), 0, bound);
                // The Moon's distance from the site is off by the aberration times the
                // parallax (20" of 1 deg: 0.6 km), 0.001" of its semidiameter.
                EXPECT_NEAR(seen.semidiameter, p.topocentric_semidiameter, (bodies[i] == body::moon ? 0.01 : 1e-3) * arcsec);
                EXPECT_NEAR(std::remainder(m.ecliptic_longitude(i, tt) - p.apparent_ecliptic.Longitude(), 2 * M_PI),
                            0, (bodies[i] == body::moon ? 0.01 : 1e-3) * arcsec);
            }
        }
    }
}

} // namespace
