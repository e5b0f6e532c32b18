// The time scales of sky/timescale against ERFA's leap-second table and by hand.
#include <sky/timescale.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct OffsetCase {
    const char* what;
    double jd_utc;       // [d]
    // From 1972 on the difference is a whole number of seconds and steps between days, so the
    // noons on either side of a leap second differ by 1. Before that it drifts: 1962-07-01 is 181
    // days after the reference day, which gives 1.8458580 + 0.2032992 = 2.0491572 s.
    double tai_utc;      // [s] expected
    const char* source;
};

TEST(Timescale, TaiMinusUtc)
{
    const OffsetCase cases[] = {
        {"1972-01-01 0h", 2441317.5, 10, "IERS Bulletin C: 10 s from 1972 January 1"},
        {"1972-06-30 12h", 2441499.0, 10, "IERS Bulletin C"},
        {"1972-07-01 12h", 2441500.0, 11, "IERS Bulletin C: 11 s from 1972 July 1"},
        {"1998-12-31 12h", 2451179.0, 31, "IERS Bulletin C"},
        {"1999-01-01 12h", 2451180.0, 32, "IERS Bulletin C: 32 s from 1999 January 1"},
        {"2016-12-31 12h", 2457754.0, 36, "IERS Bulletin C"},
        {"2017-01-01 12h", 2457755.0, 37, "IERS Bulletin C: 37 s from 2017 January 1"},
        // 1.8458580 s + (MJD - 37665) x 0.0011232 s from 1962 January 1 to 1963 November 1.
        {"1962-07-01 0h", 2437846.5, 1.8458580 + (37846 - 37665) * 0.0011232, "USNO tai-utc.dat"},

    };
    for (const auto& c : cases)
        EXPECT_NEAR(Astro::tai_minus_utc(c.jd_utc), c.tai_utc, 1e-6) << c.what << " (" << c.source << ")";
}

TEST(Timescale, TaiMinusUtcOutsideUtc)
{
    // The first is noon of 1959-12-31, half a day before the table's first entry; NaN, the
    // infinities and a huge negative date must end in NaN too.
    const double inputs[] = {2436934.0, NAN, INFINITY, -INFINITY, -1e300};
    for (double jd : inputs) EXPECT_TRUE(std::isnan(Astro::tai_minus_utc(jd))) << "jd " << jd;
}

} // namespace
