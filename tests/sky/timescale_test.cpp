// The time scales of sky/timescale against ERFA's leap-second table, the published ΔT
// files and values worked by hand.
#include <sky/timescale.h>

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr double day = 86400;   // [s]

// [d] Julian date of 0h UTC on a Gregorian calendar date.
double jd0(int y, int m, int d)
{
    double a, b;
    eraCal2jd(y, m, d, &a, &b);
    return a + b;
}

struct OffsetCase {
    const char* what;
    double jd_utc;       // [d]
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
    const double inputs[] = {2436934.0, NAN, INFINITY, -INFINITY, -1e300};
    for (double jd : inputs) EXPECT_TRUE(std::isnan(Astro::tai_minus_utc(jd))) << "jd " << jd;
}

// TT - UTC for Dates read as UTC clock readings, on both sides of three leap seconds and in
// the drifting 1960s, against ERFA's table at the same clock reading plus 32.184 s. On the
// day of a leap second 23:59:59 must still count the old offset.
TEST(Timescale, TtMinusUtcAgainstEraDat)
{
    struct Case {
        int y, m, d, h, min, s;
    };
    const Case cases[] = {
        {1972, 6, 30, 12, 0, 0},  {1972, 6, 30, 23, 59, 59}, {1972, 7, 1, 0, 0, 0},   {1972, 7, 1, 0, 0, 1},
        {1998, 12, 31, 0, 0, 0},  {1998, 12, 31, 23, 59, 59}, {1999, 1, 1, 0, 0, 0},  {1999, 1, 1, 12, 0, 0},
        {2016, 12, 31, 18, 0, 0}, {2016, 12, 31, 23, 59, 59}, {2017, 1, 1, 0, 0, 0},  {2017, 1, 1, 0, 0, 1},
        {1965, 6, 15, 12, 0, 0},  {1968, 1, 31, 23, 59, 59}, {1968, 2, 1, 0, 0, 1},
    };
    for (const auto& c : cases) {
        const Astro::Date date(c.y, static_cast<unsigned char>(c.m), c.d, c.h, c.min, c.s);
        const double clock = date.J1900() + 2415020;
        const double fraction = (c.h * 3600 + c.min * 60 + c.s) / day;
        double dat;
        ASSERT_EQ(eraDat(c.y, c.m, c.d, fraction, &dat), 0);
        const Astro::instant i = Astro::utc_instant(date);
        EXPECT_NEAR((i.tt - clock) * day, dat + 32.184, 2e-4)
            << c.y << '-' << c.m << '-' << c.d << ' ' << c.h << ':' << c.min << ':' << c.s << " (eraDat + 32.184 s)";
        EXPECT_NEAR((i.tt - i.tai) * day, 32.184, 2e-4) << c.y << '-' << c.m << '-' << c.d;
    }
}

// Every entry point reads a leap-second day as a clock: TT - UTC is eraDat + 32.184 s at
// every second of the day, not the leap spread over the day, and steps by exactly 1 s at
// its end. The same in the drifting 1960s, where eraDat grows through the day and the
// steps are fractions of a second.
TEST(Timescale, LeapSecondDaysAreClockReadings)
{
    struct Case {
        int y, m, d;
    };
    const Case leap_days[] = {{1972, 6, 30}, {1972, 12, 31}, {1998, 12, 31}, {2012, 6, 30}, {2016, 12, 31},
                              // drift era: a day of a step, and ordinary days
                              {1961, 7, 31}, {1965, 6, 30}, {1968, 1, 31}, {1971, 12, 31}};
    struct Clock {
        int h, min, s;
    };
    const Clock clocks[] = {{0, 0, 0}, {12, 0, 0}, {23, 0, 0}, {23, 59, 59}};
    for (const Case& c : leap_days) {
        const double midnight = jd0(c.y, c.m, c.d);
        for (const Clock& k : clocks) {
            const double seconds = k.h * 3600 + k.min * 60 + k.s;
            double dat;
            ASSERT_EQ(eraDat(c.y, c.m, c.d, seconds / day, &dat), 0);
            const Astro::instant by_date =
                Astro::utc_instant(Astro::Date(c.y, static_cast<unsigned char>(c.m), c.d, k.h, k.min, k.s));
            const Astro::instant by_jd = Astro::utc_instant_jd(midnight + seconds / day);
            for (const Astro::instant& i : {by_date, by_jd}) {
                EXPECT_NEAR((i.tt - i.utc) * day, dat + 32.184, 1e-4)
                    << c.y << '-' << c.m << '-' << c.d << ' ' << k.h << ':' << k.min << ':' << k.s;
                EXPECT_NEAR((i.tt - midnight) * day - seconds, dat + 32.184, 1e-4) << c.y << '-' << c.m << '-' << c.d;
                EXPECT_NEAR((i.tt - i.ut1) * day, i.delta_t, 1e-4) << "UT1 follows TT";
            }
        }
        // The next midnight: TT - UTC of the new day.
        int y, m, d;
        double f, dat_after, dat_before;
        ASSERT_EQ(eraJd2cal(midnight + 1, 0, &y, &m, &d, &f), 0);
        ASSERT_EQ(eraDat(y, m, d, 0, &dat_after), 0);
        ASSERT_EQ(eraDat(c.y, c.m, c.d, 86399 / day, &dat_before), 0);
        const Astro::instant last = Astro::utc_instant_jd(midnight + 86399 / day);
        const Astro::instant next = Astro::utc_instant_jd(midnight + 1);
        EXPECT_NEAR((next.tt - next.utc) * day, dat_after + 32.184, 1e-4) << y << '-' << m << '-' << d << " 00:00";
        EXPECT_NEAR((next.tt - last.tt) * day, 1 + dat_after - dat_before, 1e-4)
            << c.y << '-' << c.m << '-' << c.d << ": the second and the leap";
    }
}

// TT at the exact second around the leap seconds, worked by hand: TT = UTC + (TAI - UTC) +
// 32.184 s, with the leap second 23:59:60 given as ERFA's quasi-JD (86401 s in the day).
TEST(Timescale, TtAtTheLeapSecondByHand)
{
    struct Case {
        const char* what;
        double jd_utc;        // [d]
        double midnight;      // [d] the next 0h UTC
        double tt_after;      // [s] TT past that midnight, by hand
    };
    const double d1972 = jd0(1972, 6, 30), d1999 = jd0(1998, 12, 31), d2017 = jd0(2016, 12, 31);
    const Case cases[] = {
        // 23:59:60.5 + 10 s + 32.184 s = 0h + 42.684 s
        {"1972-06-30 23:59:60.5", d1972 + 86400.5 / 86401, d1972 + 1, 42.684},
        // 23:59:59 + 10 s + 32.184 s = 0h + 41.184 s
        {"1972-06-30 23:59:59", d1972 + 86399.0 / 86401, d1972 + 1, 41.184},
        // 00:00:00 + 11 s + 32.184 s
        {"1972-07-01 00:00:00", d1972 + 1, d1972 + 1, 43.184},
        // 23:59:60 + 31 s + 32.184 s = 0h + 63.184 s
        {"1998-12-31 23:59:60", d1999 + 86400.0 / 86401, d1999 + 1, 63.184},
        {"1999-01-01 00:00:00", d1999 + 1, d1999 + 1, 64.184},
        // 23:59:60.5 + 36 s + 32.184 s = 0h + 68.684 s
        {"2016-12-31 23:59:60.5", d2017 + 86400.5 / 86401, d2017 + 1, 68.684},
        {"2017-01-01 00:00:00.5", d2017 + 1 + 0.5 / day, d2017 + 1, 69.684},
    };
    for (const auto& c : cases) {
        const Astro::instant i = Astro::utc_instant_quasi_jd(c.jd_utc);
        EXPECT_NEAR((i.tt - c.midnight) * day, c.tt_after, 2e-4) << c.what << " (by hand)";
        // The clock reading: inside the leap second it stands at the next midnight.
        const double clock = c.jd_utc < c.midnight ? std::min(c.midnight, std::floor(c.jd_utc - 0.5) + 0.5 +
                                                                              (c.jd_utc - std::floor(c.jd_utc - 0.5) - 0.5) * 86401 / day)
                                                   : c.jd_utc;
        EXPECT_NEAR(i.utc, clock, 1e-9) << c.what;
    }
    // The same second through a Date: 23:59:59 and the next 0:00:00 are two TT seconds apart.
    const Astro::instant before = Astro::utc_instant(Astro::Date(2016, 12, 31, 23, 59, 59));
    const Astro::instant after = Astro::utc_instant(Astro::Date(2017, 1, 1, 0, 0, 0));
    EXPECT_NEAR((before.tt - (d2017 + 1)) * day, 67.184, 2e-4) << "2016-12-31 23:59:59 (by hand)";
    EXPECT_NEAR((after.tt - before.tt) * day, 2, 2e-4) << "the leap second of 2016";
}

// ΔT at 0h UTC of days of the observed series, as printed in iers_ut1_utc.csv, and halfway
// between two days.
TEST(Timescale, DeltaTObserved)
{
    struct Case {
        double mjd;         // [d]
        double delta_t;     // [s] the DeltaT column
    };
    const Case cases[] = {
        {41317, 42.2294859},   // 1972-01-01, the first row
        {41498, 42.8189935},   // 1972-06-30
        {41499, 42.8218044},   // 1972-07-01
        {44239, 50.5389586},   // 1980-01-01
        {46066, 54.3425983},   // 1985-01-01
        {47327, 56.085787},    // 1988-06-15
        {51179, 63.4673569},   // 1999-01-01
        {51544, 63.828527},    // 2000-01-01
        {53555, 64.7975202},   // 2005-07-04
        {56108, 66.7708238},   // 2012-06-30
        {57753, 68.59176},     // 2016-12-31
        {57754, 68.5927025},   // 2017-01-01
        {58849, 69.3611303},   // 2020-01-01
        {60389, 69.1931683},   // 2024-03-20
        {60857, 69.1405765},   // 2025-07-01, the last row
        {41317.5, (42.2294859 + 42.2321008) / 2},   // 1972-01-01 12h, between the first two rows
    };
    for (const auto& c : cases) {
        const double jd = c.mjd + 2400000.5;
        EXPECT_NEAR(Astro::delta_t_jd(jd), c.delta_t, 1e-3) << "MJD " << c.mjd << " (iers_ut1_utc.csv)";
        EXPECT_NEAR(Astro::utc_instant_jd(jd).delta_t, c.delta_t, 1e-3) << "MJD " << c.mjd << " (iers_ut1_utc.csv)";
        EXPECT_EQ(Astro::delta_t_uncertainty_jd(jd), 1e-3) << "MJD " << c.mjd;
    }
}

// Every row of the published series, where it is at hand.
TEST(Timescale, DeltaTEveryObservedDay)
{
    std::ifstream file(ASTRO_DELTAT_DIR "/iers_ut1_utc.csv");
    if (!file) GTEST_SKIP() << "the published ΔT files are not at " ASTRO_DELTAT_DIR;
    std::string line;
    std::getline(file, line);
    int rows = 0;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string field[7];
        for (auto& f : field) std::getline(in, f, ',');
        const double mjd = std::stod(field[3]), delta_t = std::stod(field[6]);
        EXPECT_NEAR(Astro::delta_t_jd(mjd + 2400000.5), delta_t, 1e-6) << line;
        ++rows;
    }
    EXPECT_GT(rows, 0) << "no rows read";
}

// ΔT from the fitted spline (its a0 at the start of an interval, or the cubic worked by hand
// from spline.tsv) and from the long-term parabola of README.md, computed with
//   /usr/bin/python3 -c 'import math
//   L = lambda y, C: C + 31.4115 * ((y - 1825) / 100)**2 + 284.8435805251424 * math.cos(0.4487989505128276 * ((y - 1825) / 100 + 0.75))
//   s = 69.1405765 - L(2000 + (2460857.5 - 2451545) / 365.25, -150.56787057979514)   # onto 2025-07-01
//   print([L(y, 1.007739546148514) for y in (-13000, -2000, -1000)], [L(y, -150.56787057979514) + s for y in (2050, 2100, 17000)])'
TEST(Timescale, DeltaTModel)
{
    struct Case {
        double year;
        double delta_t;     // [s]
        const char* source;
    };
    const Case cases[] = {
        {-100, 11557.668, "spline.tsv a0 of -100..400"},
        {1000, 1650.393, "spline.tsv a0 of 1000..1150"},
        {1600, 109.127, "spline.tsv a0 of 1600..1650"},
        {1800, 18.367, "spline.tsv a0 of 1800..1810"},
        {1900, -1.977, "spline.tsv a0 of 1900..1905"},
        {1950, 28.932, "spline.tsv a0 of 1950..1953"},
        {1951.5, 28.932 + 1.127 / 2 + 0.22 / 4 - 0.277 / 8, "spline.tsv 1950..1953 at t = 1/2"},
        {2000, 63.83, "iers_ut1_utc.csv, 2000-01-01"},
        {-13000, 690087.2160010362, "long-term parabola, C = 1.007739546148514"},
        {-2000, 45834.40646051427, "long-term parabola, C = 1.007739546148514"},
        {-1000, 25347.04991555592, "long-term parabola, C = 1.007739546148514"},
        // After the series: C = -150.56787057979514, moved by -0.0407 s onto its last day.
        {2050, 71.79581953750083, "long-term parabola met to 2025-07-01"},
        {2100, 86.94090996758547, "long-term parabola met to 2025-07-01"},
        {17000, 723418.0763388012, "long-term parabola met to 2025-07-01"},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Astro::delta_t(c.year), c.delta_t, 0.01) << c.year << " (" << c.source << ")";
}

// The joins of observed series, spline and parabola, and every whole year (where the
// spline's intervals meet): continuous to 0.01 s.
TEST(Timescale, DeltaTContinuous)
{
    auto jump_at_jd = [](double jd) {
        const double h = 1e-4;   // [d]
        return std::fabs(Astro::delta_t_jd(jd + h) - Astro::delta_t_jd(jd - h));
    };
    struct Case {
        const char* what;
        double jd;
    };
    const Case joins[] = {
        {"1972-01-01, first observed day", 41317 + 2400000.5},
        {"2025-07-01, last observed day", 60857 + 2400000.5},
        {"-720, first year of the spline", 2451545 + (-720 - 2000) * 365.25},
        {"2025, last year of the spline", 2451545 + 25 * 365.25},
        {"1962, start of the bend onto the series", 2451545 + (1962 - 2000) * 365.25 + 0.25},
    };
    for (const auto& c : joins) EXPECT_LT(jump_at_jd(c.jd), 0.01) << c.what;
    for (int year = -720; year <= 2026; ++year) {
        const double h = 1e-6;
        EXPECT_LT(std::fabs(Astro::delta_t(year + h) - Astro::delta_t(year - h)), 0.01) << "year " << year;
    }
}

TEST(Timescale, DeltaTUncertainty)
{
    struct Case {
        double year;
        double sigma;   // [s]
        const char* source;
    };
    const Case cases[] = {
        {1990, 0.001, "iers_ut1_utc.csv: to about a millisecond"},
        {2030, 1, "README.md of the ΔT data: +-1 s in 2030"},
        {2100, 10, "README.md of the ΔT data: +-10 s in 2100"},
        {-1000, 100, "README.md of the ΔT data: +-100 s in -1000"},
        {-4000, 3600, "README.md of the ΔT data: +-1 hour by -4000"},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Astro::delta_t_uncertainty(c.year), c.sigma, 1e-9 + 1e-6 * c.sigma)
            << c.year << " (" << c.source << ")";
    // It never shrinks away from the observed series.
    double previous = Astro::delta_t_uncertainty(2025.5);
    for (double year = 2025.5; year <= 17000; year += 0.5) {
        const double sigma = Astro::delta_t_uncertainty(year);
        ASSERT_GE(sigma, previous) << "year " << year;
        previous = sigma;
    }
    previous = Astro::delta_t_uncertainty(1971.9);
    for (double year = 1971.9; year >= -13000; year -= 0.5) {
        const double sigma = Astro::delta_t_uncertainty(year);
        ASSERT_GE(sigma, previous) << "year " << year;
        previous = sigma;
    }
}

// DUT1 and ΔT given by the caller, against values worked by hand.
TEST(Timescale, Overrides)
{
    const Astro::Date date(2024, 3, 20, 3, 6, 0);
    const double jd = jd0(2024, 3, 20) + (3 * 3600 + 6 * 60) / day;
    struct Case {
        const char* what;
        Astro::time_overrides given;
        double ut1_minus_utc;   // [s] expected
        double delta_t;         // [s] expected
    };
    const Case cases[] = {
        // TAI - UTC = 37 s: ΔT = 32.184 + 37 - DUT1.
        {"DUT1 -0.0092", {-0.0092, NAN}, -0.0092, 69.1932},
        {"DUT1 +0.9, the limit", {0.9, NAN}, 0.9, 68.284},
        {"ΔT 70 s", {NAN, 70}, 69.184 - 70, 70},
        {"DUT1 wins over ΔT", {0.3, 75}, 0.3, 68.884},
    };
    for (const auto& c : cases) {
        const Astro::instant i = Astro::utc_instant(date, c.given);
        EXPECT_NEAR((i.ut1 - jd) * day, c.ut1_minus_utc, 2e-4) << c.what << " (by hand)";
        EXPECT_NEAR(i.delta_t, c.delta_t, 1e-9) << c.what << " (by hand)";
        EXPECT_NEAR((i.tt - jd) * day, 69.184, 2e-4) << c.what << ": TT does not depend on UT1";
        EXPECT_EQ(i.delta_t_uncertainty, 0) << c.what;
    }

    // Before 1960 the given time is UT1: a given ΔT moves TT, a given DUT1 changes nothing.
    const Astro::Date old(1900, 1, 1, 0, 0, 0);
    const double jd_old = 2415020.5;
    const Astro::instant as_ut1 = Astro::utc_instant(old, {NAN, 10});
    EXPECT_NEAR((as_ut1.ut1 - jd_old) * day, 0, 2e-4);
    EXPECT_NEAR((as_ut1.tt - jd_old) * day, 10, 2e-4);
    EXPECT_NEAR((as_ut1.tai - jd_old) * day, 10 - 32.184, 2e-4);
    const Astro::instant plain = Astro::utc_instant(old), with_dut1 = Astro::utc_instant(old, {0.5, NAN});
    EXPECT_EQ(with_dut1.tt, plain.tt);
    EXPECT_EQ(with_dut1.ut1, plain.ut1);
    EXPECT_NEAR((plain.tt - plain.ut1) * day, Astro::delta_t_jd(jd_old), 2e-4);
}

// TDB - TT at the geocentre against the two-term approximation 0.001657 sin g + 0.000014 sin 2g
// [s], g = 357.53 + 0.98560028 (JD - 2451545) [deg] (good to about 30 us).
TEST(Timescale, TdbMinusTt)
{
    const double jds[] = {2451545.0, 2451638.5, 2451820.0, 2455000.25, 2460389.6, 2433282.5};
    for (double jd : jds) {
        const Astro::instant i = Astro::utc_instant_jd(jd);
        const double g = (357.53 + 0.98560028 * (i.tt - 2451545)) * M_PI / 180;
        const double expected = 0.001657 * std::sin(g) + 0.000014 * std::sin(2 * g);
        EXPECT_NEAR((i.tdb - i.tt) * day, expected, 1e-4) << "JD " << jd;
    }
}

// A Date read as UTC comes back from the instant's Julian dates on a day without a leap second.
TEST(Timescale, JdDateRoundTrip)
{
    const Astro::Date dates[] = {Astro::Date(2024, 3, 20, 3, 6, 0), Astro::Date(1900, 1, 1, 0, 0, 0),
                                 Astro::Date(-3000, 7, 4, 18, 30, 0)};
    for (const auto& d : dates) {
        const Astro::instant i = Astro::utc_instant(d);
        EXPECT_NEAR(Astro::jd_date(i.utc) - d, 0, 1e-9) << "MJD1900 " << d.J1900();
        EXPECT_NEAR((Astro::jd_date(i.tt) - Astro::jd_date(i.ut1)) * day, i.delta_t, 2e-4) << "MJD1900 " << d.J1900();
    }
}

// Inputs that are not instants give NaN in every field; the ends of the span do not.
TEST(Timescale, NotAnInstant)
{
    auto all_nan = [](const Astro::instant& i) {
        return std::isnan(i.utc) && std::isnan(i.tai) && std::isnan(i.tt) && std::isnan(i.tdb) && std::isnan(i.ut1) &&
               std::isnan(i.delta_t) && std::isnan(i.delta_t_uncertainty);
    };
    struct Case {
        const char* what;
        double jd;
        Astro::time_overrides given;
    };
    const double jd_first = 2451545 + (-13000 - 2000) * 365.25, jd_last = 2451545 + 15000 * 365.25;
    const Case bad[] = {
        {"NaN", NAN, {}},
        {"+infinity", INFINITY, {}},
        {"-infinity", -INFINITY, {}},
        {"before -13000", jd_first - 1, {}},
        {"after 17000", jd_last + 1, {}},
        {"DUT1 1.2 s", 2460000.5, {1.2, NAN}},
        {"DUT1 -0.95 s", 2460000.5, {-0.95, NAN}},
        {"DUT1 infinite", 2460000.5, {INFINITY, NAN}},
        {"ΔT infinite", 2460000.5, {NAN, -INFINITY}},
        {"ΔT infinite before 1960", 2415020.5, {NAN, INFINITY}},
    };
    for (const auto& c : bad) EXPECT_TRUE(all_nan(Astro::utc_instant_jd(c.jd, c.given))) << c.what;
    EXPECT_TRUE(all_nan(Astro::utc_instant(Astro::Date(2000, 1, NAN)))) << "a Date with a NaN day";
    EXPECT_TRUE(all_nan(Astro::utc_instant(Astro::Date(-20000, 1, 1)))) << "a Date in -20000";

    const double values[] = {NAN, INFINITY, -INFINITY, -13000.01, 17000.01};
    for (double y : values) {
        EXPECT_TRUE(std::isnan(Astro::delta_t(y))) << "year " << y;
        EXPECT_TRUE(std::isnan(Astro::delta_t_uncertainty(y))) << "year " << y;
    }
    EXPECT_TRUE(std::isnan(Astro::delta_t_jd(NAN)));
    EXPECT_TRUE(std::isnan(Astro::delta_t_uncertainty_jd(INFINITY)));

    for (double jd : {jd_first + 1e-3, jd_last - 1e-3}) {
        const Astro::instant i = Astro::utc_instant_jd(jd);
        EXPECT_TRUE(std::isfinite(i.tt) && std::isfinite(i.tdb) && std::isfinite(i.delta_t_uncertainty)) << "JD " << jd;
    }
}

// tt_instant inverts utc_instant_jd, also across a leap second and before UTC began.
TEST(TimeScales, InstantOfTerrestrialTime)
{
    struct Case {
        const char* name;
        double jd_utc;
    } const cases[] = {
        {"1950, UT read as UT1", 2433282.5},
        {"1965, drifting UTC", 2438800.7},
        {"second before the 2016 leap second", 2457754.5 - 2.0 / 86400},
        {"after the 2016 leap second", 2457754.5 + 1.0 / 86400},
        {"2050", 2469807.25},
    };
    for (const Case& c : cases) {
        const Astro::instant i = Astro::utc_instant_jd(c.jd_utc);
        EXPECT_NEAR(Astro::tt_instant(i.tt).utc, c.jd_utc, 1e-9) << c.name;
    }
}

} // namespace
