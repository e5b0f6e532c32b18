// The Chebyshev ephemeris against the full series it is fitted to.
#include <planets/ephemeris.h>

#include <planets/double_double_detail.h>
#include <planets/moon_detail.h>
#include <planets/vsop87.h>

#include <gtest/gtest.h>
#include "j2000_dates.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using Astro::ephemeris;

struct Body {
    const char* name;
    ephemeris::body_id id;
    const Astro::vsop87* record; // nullptr for the Moon
};

const Body bodies[] = {
    {"Mercury", ephemeris::mercury, &Astro::MERCURY_DATA_2}, {"Venus", ephemeris::venus, &Astro::VENUS_DATA_2},
    {"Earth", ephemeris::earth, &Astro::EARTH_DATA_2},       {"Mars", ephemeris::mars, &Astro::MARS_DATA_2},
    {"Jupiter", ephemeris::jupiter, &Astro::JUPITER_DATA_2}, {"Saturn", ephemeris::saturn, &Astro::SATURN_DATA_2},
    {"Uranus", ephemeris::uranus, &Astro::URANUS_DATA_2},    {"Neptune", ephemeris::neptune, &Astro::NEPTUNE_DATA_2},
    {"Moon", ephemeris::moon, nullptr},
};

// The series of the body at D as rectangular coordinates and velocities: heliocentric
// [AU, AU/d] for a planet; for the Moon geocentric [km, km/d] as the lunar series gives
// them, at T = D.J2000() / 36525 in two doubles (through a Julian date, the date would
// round to 4e-10 d, and T in one double would move the Moon by 1e-12 a century from 2000).
void series_xyz(const Body& body, const Astro::Date& D, double xyz[6])
{
    if (!body.record) {
        const Astro::dd::Real T = Astro::dd::real(D.J2000()) / 36525.0;
        Astro::moon_detail::eval(T.hi, xyz, 0, 0, Astro::moon_detail::Isa::avx512, T.lo);
        return;
    }
    double s[6];
    body.record->eval(D, s, 0);
    const double L = s[0], B = s[1], R = s[2];
    // position R (cos B cos L, cos B sin L, sin B); velocity its derivative by the chain rule
    const double u[3] = {std::cos(B) * std::cos(L), std::cos(B) * std::sin(L), std::sin(B)};
    const double du_dL[3] = {-std::cos(B) * std::sin(L), std::cos(B) * std::cos(L), 0};
    const double du_dB[3] = {-std::sin(B) * std::cos(L), -std::sin(B) * std::sin(L), std::cos(B)};
    for (int m = 0; m < 3; ++m) {
        xyz[m] = R * u[m];
        xyz[m + 3] = s[5] * u[m] + R * (du_dL[m] * s[3] + du_dB[m] * s[4]);
    }
}

// |a - b| / |b| over the three components from `first`.
double relative_error(const double* a, const double* b, int first)
{
    double d2 = 0, b2 = 0;
    for (int m = first; m < first + 3; ++m) {
        d2 += (a[m] - b[m]) * (a[m] - b[m]);
        b2 += b[m] * b[m];
    }
    return std::sqrt(d2 / b2);
}

// Every day of the first 130 days and the last 10 of each span, which takes
// in both ends of the span and of the intervals (whole days, up to 128), and dates in
// between at an irrational step.
TEST(Ephemeris, FollowsTheSeriesToOnePartIn1e12)
{
    struct Case {
        const char* name;
        double from, days;   // [d] from J2000.0, and the span
    };
    const Case cases[] = {
        {"2024", 8766, 150},
        {"across J2000.0", -40.5, 81},
        {"1850, T = -0.15", -54787.3, 40},
        {"1000, T = -1", -365250.5, 70},
        {"2250, T = 2.5", 91312.5, 40},
        {"3000, T = 10", 365250.5, 40},
        {"-1000, T = -30", -1095750.5, 40},
        {"-3000, T = -50", -1826250.5, 40},
        {"one day", 1234.25, 1},
    };
    const double tol = 1e-12;
    for (const Case& c : cases) {
        for (const Body& body : bodies) {
            SCOPED_TRACE(std::string(body.name) + ", " + c.name);
            const ephemeris e(body.id, j2000_plus(c.from), j2000_plus(c.from + c.days));
            std::vector<double> dates;
            for (double d = 0; d <= c.days; d += 1)
                if (d <= 130 || d >= c.days - 10) dates.push_back(c.from + d);
            for (double d = 0.0137; d < c.days; d += c.days / 47 * 1.0000321) dates.push_back(c.from + d);
            double worst_position = 0, worst_velocity = 0;
            for (double d : dates) {
                double fitted[6], full[6];
                e.eval(j2000_plus(d), fitted);
                series_xyz(body, j2000_plus(d), full);
                const double position = relative_error(fitted, full, 0), velocity = relative_error(fitted, full, 3);
                EXPECT_LE(position, tol) << "position at day " << d;
                EXPECT_LE(velocity, tol) << "velocity at day " << d;
                worst_position = std::max(worst_position, position);
                worst_velocity = std::max(worst_velocity, velocity);
            }
            char worst[64];
            std::snprintf(worst, sizeof worst, "%.2g %.2g", worst_position, worst_velocity);
            RecordProperty(std::string(body.name) + " " + c.name, worst); // in the XML output
        }
    }
}

// The fitted velocity against central differences of the fitted position: the velocity
// is fitted on its own, so this catches a fault in the rates or their conversion (or in
// the units of the Moon's).
TEST(Ephemeris, VelocityIsTheDerivativeOfThePosition)
{
    const double h = 0.001; // [d]
    for (const Body& body : bodies) {
        SCOPED_TRACE(body.name);
        const ephemeris e(body.id, j2000_plus(9000), j2000_plus(9050));
        for (double d = 9001; d < 9050; d += 3.7) {
            double before[6], at[6], after[6];
            e.eval(j2000_plus(d - h), before);
            e.eval(j2000_plus(d), at);
            e.eval(j2000_plus(d + h), after);
            double difference[6];
            for (int m = 0; m < 3; ++m) difference[m + 3] = (after[m] - before[m]) / (2 * h);
            EXPECT_LE(relative_error(difference, at, 3), 1e-7) << "day " << d;
        }
    }
}

TEST(Ephemeris, GivesNaNOutsideItsSpan)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double from, to, when;   // [d] from J2000.0
        bool inside;
    };
    const Case cases[] = {
        {"at the start", 100, 110, 100, true},
        {"at the end", 100, 110, 110, true},
        {"at the end of a span of whole intervals", 0, 128, 128, true},
        {"a hair before the start", 100, 110, 100 - 1e-9, false},
        {"a hair after the end", 100, 110, 110 + 1e-9, false},
        {"a day after the end, inside the last interval", 100, 110.5, 111.5, false},
        {"a NaN date", 100, 110, nan, false},
        {"a span that ends before it starts", 110, 100, 105, false},
        {"a span of one instant", 100, 100, 100, true},
        {"a span to infinity", 100, inf, 105, false},
    };
    for (const Case& c : cases) {
        for (const Body& body : bodies) {
            SCOPED_TRACE(std::string(body.name) + ": " + c.name);
            const ephemeris e(body.id, j2000_plus(c.from), j2000_plus(c.to));
            double xyz[6];
            e.eval(j2000_plus(c.when), xyz);
            for (int m = 0; m < 6; ++m) EXPECT_EQ(std::isnan(xyz[m]), !c.inside) << "slot " << m;
        }
    }
}

// eval on four threads at once gives what it gives on one.
TEST(Ephemeris, EvaluatesOnManyThreadsAtOnce)
{
    const ephemeris e(ephemeris::mars, j2000_plus(0), j2000_plus(3000));
    const int count = 3000;
    std::vector<double> serial(count * 6);
    for (int i = 0; i < count; ++i) e.eval(j2000_plus(i * 0.999), &serial[i * 6]);
    std::vector<std::vector<double>> results(4, std::vector<double>(count * 6));
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&e, &result] {
            for (int i = 0; i < count; ++i) e.eval(j2000_plus(i * 0.999), &result[i * 6]);
        });
    for (std::thread& t : threads) t.join();
    for (const auto& result : results) EXPECT_EQ(result, serial);
}

} // namespace
