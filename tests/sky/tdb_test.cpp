// TDB - TT from its fits against ERFA's series eraDtdb, at the geocentre.
#include <sky/tdb.h>
#include <sky/tdb_detail.h>

#include <cmath>

#include <erfa.h>
#include <gtest/gtest.h>

namespace Astro {
namespace {

constexpr double ns = 1e-9; // [s]

double series(double tt) { return eraDtdb(tt, 0, 0, 0, 0, 0); }

const double last_jd = tdb_detail::first_jd + tdb_detail::interval_count * tdb_detail::interval_days;

// Within the fits' bound (2 ns) at every interval's start, an irregular inner point and
// just before its end, where the fits of neighbouring intervals meet.
TEST(TdbMinusTt, WithinTheBoundOverTheFits)
{
    double worst = 0, worst_jd = 0;
    for (int i = 0; i < tdb_detail::interval_count; ++i) {
        const double start = tdb_detail::first_jd + i * tdb_detail::interval_days;
        const double points[] = {start, start + tdb_detail::interval_days * (0.5 + 0.45 * std::sin(i)),
                                 start + tdb_detail::interval_days - 1e-6};
        for (double jd : points) {
            const double error = std::fabs(tdb_minus_tt(jd) - series(jd));
            if (error > worst) {
                worst = error;
                worst_jd = jd;
            }
        }
    }
    EXPECT_LE(worst, tdb_detail::fit_bound) << "worst at JD " << worst_jd;
}

// At the ends of the fits and beyond them: inside within 10 ns, outside the series itself.
TEST(TdbMinusTt, EdgesAndOutside)
{
    struct Case {
        const char* name;
        double jd;
        bool fitted;
    };
    const Case cases[] = {
        {"first instant of the fits", tdb_detail::first_jd, true},
        {"a moment before the fits", tdb_detail::first_jd - 1e-6, false},
        {"a moment before their end", last_jd - 1e-6, true},
        {"their end", last_jd, false},
        {"year 1000", 2086302.5, false},
        {"year -3000", 625307.5, false},
        {"year 3000", 2816787.5, false},
    };
    for (const Case& c : cases) {
        if (c.fitted)
            EXPECT_NEAR(tdb_minus_tt(c.jd), series(c.jd), 10 * ns) << c.name;
        else
            EXPECT_EQ(tdb_minus_tt(c.jd), series(c.jd)) << c.name;
    }
    EXPECT_TRUE(std::isnan(tdb_minus_tt(NAN)));
}

} // namespace
} // namespace Astro
