// The Moon's astrometric place as the pipeline makes it, from one evaluation of its cut
// series moved back over the light-time along its velocity, against the full series
// evaluated again at t - tau until tau settles.
#include <sky/place.h>

#include <planets/moon.h>
#include <sky/ecliptic2000.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace Astro;

constexpr double light_speed = 86400 / 499.004782; // [AU/d] (ERFA_AULT, the light-time of one AU [s])
constexpr double mas = 4.84813681109536e-09;        // [rad]

double norm(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// [AU] the geocentric vector, ICRS, from the Earth at tdb to the Moon at tdb - tau: the
// full series evaluated again at tdb - tau until tau settles, the Earth moved back along
// its barycentric velocity (its acceleration, 6 mm/s^2, moves it 5 mm in 1.3 s). A Julian
// date resolves only 40 us: the Moon is taken at the date nearest tdb - tau and moved on
// with its velocity over what is left.
void retarded_moon(double tdb, double g[3])
{
    const epoch now = make_epoch(tdb, tdb, tdb);
    double tau = 0;
    for (int round = 0; round < 4; ++round) {
        const double then = tdb - tau, left = tau - (tdb - then); // [d] then is the date nearest
        double m[6], moon[3], moon_velocity[3];
        moon_elp(then, m);
        for (double& x : m) x /= iau_au_km;
        elpmpp02_to_icrs(m, moon);
        elpmpp02_to_icrs(m + 3, moon_velocity);
        for (int i = 0; i < 3; ++i) g[i] = moon[i] - moon_velocity[i] * left - now.earth_velocity[i] * tau;
        tau = norm(g) / light_speed;
    }
}

TEST(MoonPlace, OneCutEvaluationHoldsATenthOfAMilliarcsecondOfTheFullSeries)
{
    struct Span {
        const char* name;
        double first, last; // [JD] TDB
    };
    const Span spans[] = {{"1900-2100", 2415020.5, 2488069.5}, {"-3000..+3000", 625307.5, 2816787.5}};
    for (const Span& span : spans) {
        double worst_angle = 0, worst_distance = 0;
        const double step = (span.last - span.first) / 200 * 1.000123457;
        for (double jd = span.first; jd <= span.last; jd += step) {
            const geocentric_place p = geocentric_stage(body_target(body::moon), make_epoch(jd, jd, jd));
            double g[3];
            retarded_moon(jd, g);
            const double ra = p.astrometric.ra(), dec = p.astrometric.dec();
            const double u[3] = {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
            const double cross[3] = {u[1] * g[2] - u[2] * g[1], u[2] * g[0] - u[0] * g[2], u[0] * g[1] - u[1] * g[0]};
            const double angle = std::atan2(norm(cross), u[0] * g[0] + u[1] * g[1] + u[2] * g[2]);
            const double distance = std::fabs(p.distance / norm(g) - 1);
            EXPECT_LE(angle, 0.1 * mas) << span.name << ", JD " << jd << ": direction";
            EXPECT_LE(distance, 1e-9) << span.name << ", JD " << jd << ": distance";
            worst_angle = std::max(worst_angle, angle);
            worst_distance = std::max(worst_distance, distance);
        }
        char worst[64];
        std::snprintf(worst, sizeof worst, "%.3g mas, %.2g", worst_angle / mas, worst_distance);
        RecordProperty(span.name, worst); // in the XML output
    }
}

} // namespace
