// Places from the fits of a window against the exact pipeline.
#include <sky/dense.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <erfa.h>
#include <gtest/gtest.h>

namespace Astro {
namespace {

constexpr double mas = 3.141592653589793 / 180 / 3600 / 1000; // [rad]

// [rad] the separation of two directions.
double separation(const radec& a, const radec& b)
{
    const double c = std::sin(a.dec()) * std::sin(b.dec()) + std::cos(a.dec()) * std::cos(b.dec()) * std::cos(a.ra() - b.ra());
    const double x = std::cos(b.dec()) * std::sin(a.ra() - b.ra());
    const double y = std::cos(a.dec()) * std::sin(b.dec()) - std::sin(a.dec()) * std::cos(b.dec()) * std::cos(a.ra() - b.ra());
    return std::atan2(std::hypot(x, y), c);
}

// Every field of the fitted place against the exact one: directions within 1 mas (the
// azimuth on the sky, scaled by the cosine of the altitude), distances within 1e-9.
void expect_close(const place& fitted, const place& exact, const std::string& where)
{
    const double angles[][2] = {
        {separation(fitted.astrometric, exact.astrometric), 0},
        {separation(fitted.apparent, exact.apparent), 0},
        {separation(fitted.topocentric, exact.topocentric), 0},
        {std::remainder(fitted.hour_angle - exact.hour_angle, 2 * 3.141592653589793) *
             std::cos(exact.topocentric.dec()), 0},
        {std::remainder(fitted.horizon.azimuth() - exact.horizon.azimuth(), 2 * 3.141592653589793) *
             std::cos(exact.horizon.altitude()), 0},
        {fitted.horizon.altitude() - exact.horizon.altitude(), 0},
        {fitted.refracted_altitude - exact.refracted_altitude, 0},
        {fitted.elongation - exact.elongation, 0},
        {fitted.phase_angle - exact.phase_angle, 0},
        {fitted.apparent_ecliptic.Longitude() - exact.apparent_ecliptic.Longitude(), 0},
        {fitted.apparent_ecliptic.Latitude() - exact.apparent_ecliptic.Latitude(), 0},
        {fitted.semidiameter - exact.semidiameter, 0},
    };
    for (std::size_t i = 0; i < std::size(angles); ++i)
        EXPECT_LT(std::fabs(angles[i][0]), 1 * mas) << where << ", angle " << i;
    EXPECT_NEAR(fitted.distance / exact.distance, 1, 1e-9) << where;
    EXPECT_NEAR(fitted.topocentric_distance / exact.topocentric_distance, 1, 1e-9) << where;
    EXPECT_NEAR(fitted.light_time / exact.light_time, 1, 1e-9) << where;
}

TEST(DenseWindow, AgreesWithTheExactPlaces)
{
    struct Window {
        const char* name;
        double first_tt, days;
        nutation_series series;
    };
    const Window windows[] = {
        {"one day of 2024", 2460310.5, 1, nutation_series::iau2000a},
        {"a year across 2000", 2451300.25, 400, nutation_series::iau2000a},
        {"two months of 1900", 2415020.5, 60, nutation_series::iau2000a},
        {"a month of 2100, IAU 2000B", 2488069.5, 31, nutation_series::iau2000b},
        // 1,000 hourly instants: intervals shorter than the fits' longest, with fewer nodes.
        {"six weeks of 2024", 2460310.5, 41.7, nutation_series::iau2000a},
        {"eleven years from 2024", 2460310.5, 4167, nutation_series::iau2000a},
        {"half a year of 2150", 2506330.5, 183, nutation_series::iau2000a},
    };
    struct Site {
        const char* name;
        observer o;
    };
    observer greenwich, south, high;
    greenwich.latitude = 51.48 * 3.141592653589793 / 180;
    south.latitude = -33.9 * 3.141592653589793 / 180, south.longitude = 18.4 * 3.141592653589793 / 180;
    high.latitude = 69.6 * 3.141592653589793 / 180, high.longitude = -139 * 3.141592653589793 / 180,
    high.height = 4200;
    const Site sites[] = {{"Greenwich", greenwich}, {"Cape Town", south}, {"high north", high}};
    for (const Window& w : windows) {
        const dense_window fits(w.first_tt, w.first_tt + w.days, w.series);
        for (body b : all_bodies) {
            const target fitted = fits.body_target(b), exact = Astro::body_target(b);
            for (int i = 0; i <= 40; ++i) {
                // Irregular steps, both ends included.
                const double tt = w.first_tt + w.days * std::min(1.0, (i + 0.3 * std::sin(7.0 * i)) / 40);
                const double ut1 = tt - 69.2 / 86400 + 0.1 * i / 86400;
                const double tdb = tt + eraDtdb(tt, 0, 0, 0, 0, 0) / 86400;
                const epoch e_fit = fits.at(tt, ut1);
                EXPECT_NEAR(e_fit.tdb, tdb, 1e-9) << w.name << ", instant " << i; // two roundings of the date
                // At the fitted TDB, which may lie one step of a Julian date (40 us, the
                // Moon's 0.02 mas) from the exact one.
                const epoch e_exact = make_epoch(tt, e_fit.tdb, ut1, w.series);
                for (const Site& s : sites)
                    expect_close(target_place(fitted, e_fit, s.o), target_place(exact, e_exact, s.o),
                                 std::string(w.name) + ", " + body_key(b) + ", " + s.name + ", instant " +
                                     std::to_string(i));
            }
        }
    }
}

// Fits of functions known everywhere: a polynomial of the fit's degree comes back to
// rounding, with its rate where the fit takes rates (Hermite: 2n coefficients from n
// nodes); a sine of 7 periods an interval, which 24 coefficients cannot follow, comes back
// from 24 nodes with their rates.
TEST(ChebyshevFit, KnownFunctions)
{
    struct Case {
        const char* name;
        double first, last, days;
        int nodes;
        bool rates;
        int degree;      // of the polynomial; -1 for the sine of period 9 days
        double largest;  // error of the value
    };
    const Case cases[] = {
        {"polynomial of degree n - 1 from n nodes", 0, 40, 40, 12, false, 11, 1e-12},
        {"polynomial of degree 2n - 1 from n nodes with rates", 0, 40, 40, 12, true, 23, 1e-12},
        {"the same on three intervals", -7, 113, 40, 12, true, 23, 1e-12},
        {"a span of one point", 5, 5, 40, 6, true, 11, 1e-12},
        {"a sine, 48 coefficients from 24 nodes", 0, 64, 64, 24, true, -1, 1e-11},
        {"a sine on intervals shortened to 48 days", 0, 96, 64, 24, true, -1, 1e-11},
    };
    // The polynomial sum of x^k / (k + 1) for k up to degree, x = (t - 50) / 70, or sin(2 pi t / 9).
    const auto value = [](int degree, double t, double& rate) {
        if (degree < 0) {
            const double w = 2 * 3.141592653589793 / 9;
            rate = w * std::cos(w * t);
            return std::sin(w * t);
        }
        const double x = (t - 50) / 70;
        double v = 0, d = 0, power = 1; // power = x^k
        for (int k = 0; k <= degree; ++k) {
            if (k < degree) d += (k + 1) * power / (k + 2) / 70;
            v += power / (k + 1);
            power *= x;
        }
        rate = d;
        return v;
    };
    for (const Case& c : cases) {
        const chebyshev_fit fit(
            c.first, c.last, c.days, c.nodes, 1,
            [&](double t, double* out) {
                double rate;
                out[0] = value(c.degree, t, rate);
                if (c.rates) out[1] = rate; // values, then rates
            },
            c.rates);
        double value_error = 0, rate_error = 0;
        for (int i = 0; i <= 500; ++i) {
            const double t = c.first + (c.last - c.first) * i / 500;
            double rate;
            const double v = value(c.degree, t, rate);
            double got[2];
            fit.eval(t, got);
            value_error = std::max(value_error, std::fabs(got[0] - v));
            if (c.rates) rate_error = std::max(rate_error, std::fabs(got[1] - rate));
        }
        EXPECT_LT(value_error, c.largest) << c.name;
        EXPECT_LT(rate_error, 100 * c.largest) << c.name;
    }
}

// A fit that cannot hold its dates gives NaN at every date.
TEST(ChebyshevFit, NothingToFit)
{
    struct Case {
        const char* name;
        double first, last, days;
        int nodes;
        bool rates;
    };
    const Case cases[] = {
        {"reversed", 10, 0, 8, 8, false},
        {"NaN end", 0, NAN, 8, 8, false},
        {"infinite start", -INFINITY, 0, 8, 8, false},
        {"no interval length", 0, 10, 0, 8, false},
        {"no nodes", 0, 10, 8, 0, false},
        {"more coefficients than it holds", 0, 10, 8, chebyshev_fit::most_coefficients / 2 + 1, true},
    };
    for (const Case& c : cases) {
        const bool rates = c.rates;
        const chebyshev_fit fit(
            c.first, c.last, c.days, c.nodes, 1,
            [rates](double t, double* out) {
                out[0] = t;
                if (rates) out[1] = 1;
            },
            rates);
        double got[2] = {0, 0};
        fit.eval(5, got);
        EXPECT_TRUE(std::isnan(got[0])) << c.name;
    }
}

// One window and one fitted target shared by eight threads give every place as one thread
// does: the fits hold no state that their evaluations change.
TEST(DenseWindow, EightThreadsMatchOne)
{
    const double first = 2460310.5, hour = 1.0 / 24;
    const int n = 4000, threads = 8;
    const dense_window fits(first, first + n * hour);
    const target moon = fits.body_target(body::moon);
    observer o;
    o.latitude = 0.84, o.longitude = 0.29;
    const auto altitude = [&](int i) {
        const double tt = first + hour * i;
        return target_place(moon, fits.at(tt, tt - 69.2 / 86400), o).horizon.altitude();
    };
    std::vector<double> serial(n), shared(n);
    for (int i = 0; i < n; ++i) serial[static_cast<std::size_t>(i)] = altitude(i);
    std::vector<std::thread> pool;
    for (int k = 0; k < threads; ++k)
        pool.emplace_back([&, k] {
            for (int i = k; i < n; i += threads) shared[static_cast<std::size_t>(i)] = altitude(i);
        });
    for (std::thread& t : pool) t.join();
    for (int i = 0; i < n; ++i) EXPECT_EQ(shared[static_cast<std::size_t>(i)], serial[static_cast<std::size_t>(i)]) << i;
}

// The instants of UTC dates: as the time scales give them, TDB within two roundings of the
// date; outside the window TDB is NaN.
TEST(DenseWindow, InstantsOfUtc)
{
    const dense_window fits(2460310.5, 2460340.5);
    const time_overrides given[] = {{}, {0.2, NAN}, {NAN, 70.5}};
    for (const time_overrides& g : given)
        for (double jd = 2460310.5; jd < 2460340; jd += 0.737) {
            const instant fitted = fits.utc_instant(jd_date(jd), g), exact = Astro::utc_instant(jd_date(jd), g);
            EXPECT_EQ(fitted.tt, exact.tt) << jd;
            EXPECT_EQ(fitted.ut1, exact.ut1) << jd;
            EXPECT_EQ(fitted.delta_t, exact.delta_t) << jd;
            EXPECT_NEAR(fitted.tdb, exact.tdb, 1e-9) << jd;
        }
    EXPECT_TRUE(std::isnan(fits.utc_instant(jd_date(2460350.5)).tdb));
    EXPECT_TRUE(std::isnan(fits.utc_instant(jd_date(NAN)).tt));
}

// Outside the window, or for a window that holds nothing, the epoch is NaN.
TEST(DenseWindow, OutsideIsNotANumber)
{
    struct Case {
        const char* name;
        double first, last, tt;
    };
    const Case cases[] = {
        {"before", 2460000.5, 2460010.5, 2460000.4},
        {"after", 2460000.5, 2460010.5, 2460010.6},
        {"reversed window", 2460010.5, 2460000.5, 2460005},
        {"NaN window", NAN, 2460000.5, 2460000},
        {"NaN instant", 2460000.5, 2460010.5, NAN},
    };
    for (const Case& c : cases) {
        const epoch e = dense_window(c.first, c.last).at(c.tt, c.tt);
        EXPECT_TRUE(std::isnan(e.tdb)) << c.name;
        EXPECT_TRUE(std::isnan(e.npb[1][2])) << c.name;
        EXPECT_TRUE(std::isnan(e.gast)) << c.name;
        EXPECT_TRUE(std::isnan(e.earth[0])) << c.name;
    }
}

// Only the planets from Venus out, as body_target makes them, take fits, and only over a
// span long enough for them to pay; the fitted places are the series' within 1 mas.
TEST(Dense, SlowPlanetsFittedOverLongSpans)
{
    const double tt0 = 2460310.5;
    struct Case {
        const char* name;
        double span;         // [d]
        bool fitted;         // the planets from Venus out take fits
    } const cases[] = {
        {"a day", 1, false},
        {"63 days", 63, false},
        {"64 days", 64, true},
        {"a year", 366, true},
        {"a NaN end", NAN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<target> targets = body_targets({body::sun, body::moon, body::mercury, body::venus, body::saturn});
        const auto own_model = fitted_body_target(body::jupiter, tt0, tt0 + 10).model;
        target jupiter = body_target(body::jupiter);
        jupiter.model = own_model;
        targets.push_back(jupiter);
        fit_slow_planets(targets, tt0, tt0 + c.span);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(targets[i].model) << targets[i].key;
        EXPECT_EQ(static_cast<bool>(targets[3].model), c.fitted);
        EXPECT_EQ(static_cast<bool>(targets[4].model), c.fitted);
        EXPECT_EQ(targets[5].model, own_model) << "a model of its own stays";
        if (!c.fitted) continue;
        const epoch e = make_epoch(tt_instant(tt0 + 0.7 * c.span), nutation_series::iau2000b);
        for (std::size_t i = 3; i < 5; ++i) {
            const geocentric_place fitted = geocentric_stage(targets[i], e), series = geocentric_stage(body_target(*targets[i].which), e);
            EXPECT_NEAR(fitted.apparent.ra(), series.apparent.ra(), 5e-9) << targets[i].key;
            EXPECT_NEAR(fitted.apparent.dec(), series.apparent.dec(), 5e-9) << targets[i].key;
        }
    }
}

} // namespace
} // namespace Astro
