// Dates, times, the calendar, the clock, sidereal time and their text.
#include <astro/astro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Astro;

namespace {

const double inf = std::numeric_limits<double>::infinity();
// NaN compares unequal to everything, itself included, so results expected to be NaN are tested
// with std::isnan.
const double qnan = std::numeric_limits<double>::quiet_NaN();

// The Date of a raw day count (the raw constructor is private).
Date day_count(double mjd) { return Date(1900, 1, 1.0) + (mjd - 0.5); }

// Each call uses a new stream with default formatting, so width, fill or precision left behind by
// one value cannot affect the next.
template <class T> std::string text(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// A heap copy of exactly the text and its terminator, so the sanitizer sees any read
// beyond it.
std::vector<char> exact(const std::string& s) { return std::vector<char>(s.c_str(), s.c_str() + s.size() + 1); }

// Receives the three output arguments of Caldat. The day carries the time as its fraction: 1.5 is
// noon on the first.
struct Calendar {
    long jahr;
    unsigned monat;
    double tag;
};

Calendar calendar(const Date& d)
{
    Calendar c;
    d.Caldat(c.jahr, c.monat, c.tag);
    return c;
}

// Historical years: -1 is 1 BC, a leap year of the Julian calendar.
bool is_leap(long jahr)
{
    // The Gregorian rule starts after 1582, which is no leap year under either rule. For years BC
    // the missing year 0 shifts the count: -1 becomes 0 and -5 becomes -4, both divisible by 4.
    if (jahr > 1582) return jahr % 4 == 0 && (jahr % 100 != 0 || jahr % 400 == 0);
    const long astronomical = jahr < 0 ? jahr + 1 : jahr;
    return astronomical % 4 == 0;
}

unsigned month_length(long jahr, unsigned monat)
{
    // Entry 0 is filler so that months 1 to 12 index directly. October 1582 keeps its 31 days
    // here; the caller skips the dropped ones.
    static const unsigned length[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return monat == 2 && is_leap(jahr) ? 29 : length[monat];
}

} // namespace

// ---- sexagesimal helpers

TEST(Minsec, Combine)
{
    // A negative value in one field makes the whole result negative, and the magnitudes are
    // summed: 5, -30, 0 is -(5 + 30/60) = -5.5. Likewise -19800 seconds alone are -19800/3600 =
    // -5.5.
    struct Case {
        double h, m, s, expected;
    } cases[] = {
        {5, 30, 0, 5.5},        {-5, 30, 0, -5.5}, {5, -30, 0, -5.5}, {0, 0, -19800, -5.5},
        {-0.0, 30, 0, 0.5},     // -0 is not negative
        {12, 30, 45, 12.5125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << " " << c.m << " " << c.s);
        EXPECT_NEAR(minsec(c.h, c.m, c.s), c.expected, 1e-12);
    }
}

TEST(Minsec, Split)
{
    // The sign goes to the hours, while minutes and seconds stay positive. 1.9999999 h is
    // 1:59:59.99964, close enough to the full minute that seconds carry into minutes and minutes
    // into hours. Hours outside 32 bits are held at 2147483647 with the sign kept, and minutes and
    // seconds become 0.
    struct Case {
        double t, h, m, s, tolerance; // [s] for the seconds
    } cases[] = {
        {12.5125, 12, 30, 45, 1e-6},
        {-12.5125, -12, 30, 45, 1e-6},
        {1.9999999, 2, 0, 0, 0.001},                   // seconds within 0.001 of 60 carry twice
        {2147483646.9999999, 2147483647, 0, 0, 0.001}, // the carry at the limit stays within 32 bits
        {1e12, 2147483647, 0, 0, 0},
        {-1e12, -2147483647, 0, 0, 0},
        {inf, 2147483647, 0, 0, 0},
        {-inf, -2147483647, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        double h, m, s;
        minsec(c.t, h, m, s);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(m, c.m);
        EXPECT_NEAR(s, c.s, c.tolerance);
    }
}

TEST(Minsec, SplitSignedZeroAndNaN)
{
    double h, m, s;
    minsec(-0.5, h, m, s);
    EXPECT_EQ(h, 0);
    // EXPECT_EQ treats -0 and 0 as equal, so the sign needs its own check. Without it -0.5 h would
    // split into the same fields as +0.5 h.
    EXPECT_TRUE(std::signbit(h)) << "the sign stays on the hours";
    EXPECT_EQ(m, 30);
    EXPECT_NEAR(s, 0, 1e-9);

    // The variables still hold the previous split, with 30 in m, so the 0 found there shows that
    // the minutes are written for NaN too. The NaN itself survives in the seconds.
    minsec(qnan, h, m, s);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(m, 0);
    EXPECT_TRUE(std::isnan(s));
}

// ---- Date and Time values

TEST(TimeValue, Reduction)
{
    struct Case {
        // Hours are brought into one day: 25.5 gives 1.5 and -1 gives 23. The upper end can be
        // reached by rounding, because 24 - 1e-20 is 24.0 in doubles. The constructor and set24
        // must agree exactly.
        double h, expected;
    } cases[] = {{25.5, 1.5}, {-1.0, 23.0}, {-24.0, 0}, {48.0, 0}, {-1e-20, 24.0}, {12.5, 12.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        EXPECT_EQ(Time(c.h).hours, c.expected);
        Time t;
        t.set24(c.h);
        EXPECT_EQ(t.hours, c.expected);
    }
    // A difference of two times is reduced as well: 1 - 3 = -2 becomes 22.
    EXPECT_EQ((Time(1.0) - Time(3.0)).hours, 22.0);
}

TEST(TimeValue, FromFieldsIsNotReduced)
{
    // Unlike the constructor from plain hours, this one keeps 25:00:00 as 25 and lets negative
    // times stand. The sign rule matches that of minsec.
    struct Case {
        long h;
        int m;
        double s, expected;
    } cases[] = {{5, 30, 0.0, 5.5}, {-5, 30, 0.0, -5.5}, {5, -30, 0.0, -5.5}, {25, 0, 0.0, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << " " << c.m << " " << c.s);
        EXPECT_DOUBLE_EQ(Time(c.h, c.m, c.s).hours, c.expected);
    }
}

TEST(TimeValue, Accessors)
{
    const Time t(12.5125);
    // Minutes include the fraction of the seconds: 0.5125 h is 30.75 min, and the 0.75 min left
    // over is 45 s.
    EXPECT_NEAR(t.Mins(), 30.75, 1e-9);
    EXPECT_NEAR(t.Secs(), 45, 1e-9);
}

TEST(DateValue, StartOfDay)
{
    // Day counts change at noon, so midnights fall on halves. The start of the day is the last
    // half at or below the count: 0.49 belongs to the day begun at -0.5, while 0.5 starts a new
    // one.
    struct Case {
        double jd, midnight;
    } cases[] = {{0.0, -0.5}, {0.5, 0.5}, {0.49, -0.5}, {-0.25, -0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jd);
        EXPECT_EQ(mjd_day(c.jd), c.midnight);
    }
    // Hours run from that midnight: the count -0.25 is a quarter day after -0.5, hence 6 h. Tag
    // keeps the midnight and drops the time, so Time and Tag together split a Date.
    struct HourCase {
        double mjd, hours;
    } hours[] = {{0.0, 12.0}, {0.5, 0.0}, {-0.25, 6.0}, {0.25, 18.0}};
    for (const HourCase& c : hours) {
        SCOPED_TRACE(c.mjd);
        EXPECT_EQ(Time(day_count(c.mjd)).hours, c.hours);
        EXPECT_EQ(Tag(day_count(c.mjd)).J1900(), mjd_day(c.mjd));
    }
}

TEST(DateValue, EpochsAndArithmetic)
{
    const Date j2000(2000, 1, 1.5);
    EXPECT_EQ(j2000.J1900(), 36525);
    EXPECT_EQ(j2000.J2000(), 0);
    EXPECT_EQ(j2000.T2000(), 0);
    // T2000 counts Julian centuries of 36525 days from J2000, and the 1900 epoch is exactly one of
    // them earlier.
    EXPECT_EQ(Date(1899, 12, 31.5).T2000(), -1.0);
    EXPECT_EQ((Date(2000, 1, 1.0) + Time(12.0)).J1900(), 36525);
    EXPECT_EQ(Date(2000, Dez, 24.0).J1900(), Date(2000, 12, 24.0).J1900());
}

TEST(DateValue, SixFieldConstructorIsNotReduced)
{
    // The day begins at 36524.5, and 18 h add 0.75 to give 36525.25.
    EXPECT_EQ(Date(2000, 1, 1.0, 18, 0, 0).J1900(), 36525.25);
    EXPECT_EQ(Date(2000, 1, 1.0, 18, 0, 0), Date(2000, 1, 1.75));
    // Thirty hours run over into the next day: 1 + 30/24 = 2.25.
    const Calendar c = calendar(Date(2000, 1, 1.0, 30, 0, 0));
    EXPECT_EQ(c.jahr, 2000);
    EXPECT_EQ(c.monat, 1u);
    EXPECT_DOUBLE_EQ(c.tag, 2.25);
}

// ---- calendar

TEST(Calendar, ToDayCountAndBack)
{
    // Each case gives the input date, its day count and the date that comes back, which differs
    // when the input is normalised. Days in the reform gap count on as Julian ones: October 10,
    // 1582 is six days after October 4, -115860.5 + 6 = -115854.5, and that count reads back as
    // Gregorian October 20. Month 0 and months 13 and 14 move into the neighbouring year.
    struct Case {
        const char* name;
        long jahr;
        unsigned monat;
        double tag;
        double mjd;
        long back_jahr;
        unsigned back_monat;
        double back_tag;
    } cases[] = {
        {"1900 Jan 1", 1900, 1, 1.0, 0.5, 1900, 1, 1.0},
        {"epoch", 1899, 12, 31.5, 0.0, 1899, 12, 31.5},
        {"J2000", 2000, 1, 1.5, 36525, 2000, 1, 1.5},
        {"fraction of a day", 1900, 1, 1.25, 0.75, 1900, 1, 1.25},
        {"last Julian day", 1582, 10, 4.0, -115860.5, 1582, 10, 4.0},
        {"first Gregorian day", 1582, 10, 15.0, -115859.5, 1582, 10, 15.0},
        {"inside the reform gap", 1582, 10, 10.0, -115854.5, 1582, 10, 20.0},
        {"1900 not a leap year", 1900, 2, 29.0, 59.5, 1900, 3, 1.0},
        {"2000 a leap year", 2000, 2, 29.0, 36583.5, 2000, 2, 29.0},
        {"1 BC", -1, 1, 1.0, -693962.5, -1, 1, 1.0},
        {"year 0 is 1 BC", 0, 1, 1.0, -693962.5, -1, 1, 1.0},
        {"Julian Day 0", -4713, 1, 1.5, -2415020.0, -4713, 1, 1.5},
        {"month 0", 2000, 0, 1.0, Date(1999, 12, 1.0).J1900(), 1999, 12, 1.0},
        {"month 13", 2000, 13, 1.0, Date(2001, 1, 1.0).J1900(), 2001, 1, 1.0},
        {"month 14", 2000, 14, 1.0, Date(2001, 2, 1.0).J1900(), 2001, 2, 1.0},
        {"day 0", 2000, 1, 0.0, 36523.5, 1999, 12, 31.0},
        {"Sputnik", 1957, 10, 4.81, 21096.31, 1957, 10, 4.81},
        {"Julian calendar", 333, 1, 27.5, -572307.0, 333, 1, 27.5},
        {"44 BC (Julian Day 1705425.5)", -44, 3, 15.0, -709594.5, -44, 3, 15.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Date d(c.jahr, static_cast<unsigned char>(c.monat), c.tag);
        EXPECT_NEAR(d.J1900(), c.mjd, 1e-9);
        const Calendar back = calendar(d);
        EXPECT_EQ(back.jahr, c.back_jahr);
        EXPECT_EQ(back.monat, c.back_monat);
        EXPECT_NEAR(back.tag, c.back_tag, 1e-9);
        // The single accessors must give exactly what Caldat returns, with no tolerance, so both
        // have to decode the day count the same way.
        EXPECT_EQ(d.jahr(), back.jahr);
        EXPECT_EQ(d.monat(), back.monat);
        EXPECT_EQ(d.tag(), back.tag);
    }
}

// Every day from 4713 BC to AD 3000: consecutive days have consecutive day counts, and
// the calendar date comes back unchanged.
TEST(Calendar, RoundTripEveryDay)
{
    double expected = -2415020.5; // 4713 BC January 1, 0:00
    int failures = 0;
    // The limit on failures is tested once a year, so the year in progress still runs to its end.
    for (long jahr = -4713; jahr <= 3000 && failures < 5; ++jahr) {
        // Year 0 is read as 1 BC. Leaving it in would visit that year twice and upset the running
        // count.
        if (jahr == 0) continue;
        for (unsigned monat = 1; monat <= 12; ++monat) {
            for (unsigned tag = 1; tag <= month_length(jahr, monat); ++tag) {
                // The skipped days do not advance the expected count either, because October 15
                // follows October 4 directly.
                if (jahr == 1582 && monat == 10 && tag > 4 && tag < 15) continue; // the reform gap
                const Date d(jahr, static_cast<unsigned char>(monat), tag);
                const Calendar c = calendar(d);
                // Midnights are whole numbers plus a half, which doubles hold exactly at this
                // size, so day counts and days can be compared without a tolerance.
                if (d.J1900() != expected || c.jahr != jahr || c.monat != monat || c.tag != tag) {
                    ADD_FAILURE() << jahr << "-" << monat << "-" << tag << ": day count " << d.J1900()
                                  << " (expected " << expected << "), back " << c.jahr << "-" << c.monat << "-"
                                  << c.tag;
                    ++failures;
                }
                expected += 1;
            }
        }
    }
    // Checks the running total against an independent date, and also fails if the loop stopped
    // early.
    EXPECT_EQ(expected, Date(3001, 1, 1.0).J1900());
}

TEST(Calendar, JanuaryZeroOfTheYear)
{
    // Jahr gives January 0.0, one day before January 1, so that subtracting it from a date yields
    // the day of the year: 36524.5 - 36523.5 = 1 for January 1, 2000.
    const Date cases[] = {Date(2000, 1, 1.0), Date(2000, 6, 15.7), Date(2000, 12, 31.99)};
    for (const Date& d : cases) {
        SCOPED_TRACE(d.J1900());
        EXPECT_EQ(Jahr(d).J1900(), 36523.5);
    }
    EXPECT_EQ(Jahr(Date(-44, 3, 15.0)), Date(-44, 1, 0.0));
}

TEST(Calendar, ExtremeDayCountsSaturate)
{
    // Years that do not fit 32 bits are held at the nearest limit, at both ends. The literals need
    // a long of more than 32 bits.
    const Calendar far = calendar(Date(3000000000L, 1, 1.0));
    EXPECT_EQ(far.jahr, 2147483647);
    const Calendar before = calendar(Date(-3000000000L, 1, 1.0));
    EXPECT_EQ(before.jahr, -2147483648L);
    const Calendar huge = calendar(Date(std::numeric_limits<long>::max(), 1, 1.0));
    EXPECT_EQ(huge.jahr, 2147483647);
    // With NaN as day only the returned day is checked here; what the printed form shows for year
    // and month is pinned in the text tests.
    const Calendar none = calendar(Date(2000, 1, qnan));
    EXPECT_TRUE(std::isnan(none.tag));
}

// ---- sidereal time

TEST(Sidereal, AtZeroHoursUT)
{
    // Sidereal time in hours at midnight, not reduced to one day: -17.321080 corresponds to
    // 6.678920 h.
    struct Case {
        const char* name;
        double mjd, expected;
    } cases[] = {{"1900 January 1", 0.5, -17.321080}, {"2000 January 1", 36524.5, -17.335502}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(gtime_t0(c.mjd), c.expected, 1e-6);
    }
}

TEST(Sidereal, Greenwich)
{
    // Sidereal time gains on clock time by a factor of about 1.0027379. On 1987 April 10, 19.35 h
    // after midnight add about 19.40298 h to 13.179526 h, which after dropping 24 h gives 8.5825
    // h.
    struct Case {
        const char* name;
        Date ut;
        double expected; // [h]
    } cases[] = {
        {"J2000", Date(2000, 1, 1.5), 18.697353},
        {"1987 April 10, 0:00", Date(1987, 4, 10.0), 13.179526},
        {"1987 April 10, 19:21", Date(1987, 4, 10.0, 19, 21, 0), 8.582504},
        {"1980 April 22, 14:36:51.67", Date(1980, 4, 22.0, 14, 36, 51.67), 4.668100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(GMST(c.ut).hours, c.expected, 1e-6);
    }
}

TEST(Sidereal, UniversalFromSidereal)
{
    const Date day(1980, 4, 22.0);
    double t0 = gtime_t0(day.J1900());
    // Reduces t0 in place. The cases below build on the reduced value, so the check after it is an
    // assertion that ends the test.
    range(t0, 24);
    ASSERT_NEAR(t0, 14.013734, 1e-6);
    struct Case {
        const char* name;
        double sidereal, expected; // [h]
    } cases[] = {
        {"14:36:51.67 UT", 4.668100, 14.614353},
        {"sidereal time at 0h UT", t0, 0.0},
        {"0.001 h before it", t0 - 0.001, 23.933472},
    };
    // UT takes one Date whose day names the date and whose time of day is the sidereal time. For
    // the last case the elapsed sidereal time wraps to 23.999 h, and dividing by 1.0027379 gives
    // 23.933472 h of universal time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(UT(day + Time(c.sidereal)).hours, c.expected, 1e-6);
    }
}

// UT undoes GMST over the day, away from the minutes where a sidereal time occurs twice.
TEST(Sidereal, UniversalUndoesGreenwich)
{
    const Date days[] = {Date(1980, 4, 22.0), Date(2000, 1, 1.0), Date(-44, 3, 15.0)};
    for (const Date& day : days) {
        // A sidereal day lasts about 23.934 h, so sidereal times from the first minutes return
        // before midnight. The last sample is 23.85 h, short of that stretch where the inverse has
        // two answers.
        for (double ut = 0.1; ut < 23.9; ut += 0.25) {
            SCOPED_TRACE(testing::Message() << day.J1900() << " " << ut);
            const Time sidereal = GMST(day + Time(ut));
            EXPECT_NEAR(UT(day + sidereal).hours, ut, 1e-8);
        }
    }
}

TEST(Sidereal, LocalAtLongitudes)
{
    // An instant with a Greenwich sidereal time of 0.5 h, so an hour back wraps.
    const Date day(2000, 1, 1.0);
    // UT turns the wanted sidereal time into a time of day, which is then added to midnight. The
    // assertion makes sure the premise holds before the wrap is tested.
    const Date instant = day + UT(day + Time(0.5));
    ASSERT_NEAR(GMST(instant).hours, 0.5, 1e-9);
    const double fifteen = deg_to_rad(15);
    struct Case {
        const char* name;
        double longitude, expected; // [rad] positive west, [h]
    } cases[] = {{"Greenwich", 0, 0.5}, {"15 deg west", fifteen, 23.5}, {"15 deg east", -fifteen, 1.5}};
    // Fifteen degrees are one hour. To the west it is subtracted, 0.5 - 1 = -0.5, which wraps to
    // 23.5; to the east it is added.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(LST(instant, geoastronomic(c.longitude, 0.8)).hours, c.expected, 1e-9);
    }
    const Date j2000(2000, 1, 1.5);
    EXPECT_EQ(LST(j2000, geoastronomic(0, 0)), GMST(j2000));
}

// ---- the clock

// Runs in a fixed zone five hours behind UTC without summer time.
class Clock : public testing::Test {
protected:
    void SetUp() override
    {
        // The value is copied into a string because the pointer from getenv may no longer be valid
        // after setenv. The flag keeps an unset variable apart from one set to an empty text.
        const char* tz = std::getenv("TZ");
        had_zone = tz != nullptr;
        if (tz) saved_zone = tz;
        // POSIX zone strings count hours west of Greenwich as positive, and with no second name
        // there is no summer time. The following tzset makes the C library read the new value.
        setenv("TZ", "EST5", 1);
        tzset();
    }
    void TearDown() override
    {
        // Puts the environment back as it was, including the case of no variable at all, so tests
        // run later in the same process see their own zone.
        if (had_zone)
            setenv("TZ", saved_zone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    bool had_zone = false;
    std::string saved_zone;
};

TEST_F(Clock, Readings)
{
    // Results are compared to a thousandth of a second, given in days because day counts are.
    const double second = 1.0 / 86400; // [d]
    // The local column is five hours behind, which moves the first two readings to the previous
    // day. The last is one second before March 1, 2000 UTC and so checks the leap day.
    struct Case {
        std::time_t reading;
        Date utc, local;
    } cases[] = {
        {0, Date(1970, 1, 1.0), Date(1969, 12, 31.0, 19, 0, 0)},
        {1000000000, Date(2001, 9, 9.0, 1, 46, 40), Date(2001, 9, 8.0, 20, 46, 40)},
        {951868799, Date(2000, 2, 29.0, 23, 59, 59), Date(2000, 2, 29.0, 18, 59, 59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        EXPECT_NEAR(GMT(c.reading).J1900(), c.utc.J1900(), 1e-3 * second);
        EXPECT_NEAR(now(c.reading).J1900(), c.local.J1900(), 1e-3 * second);
        EXPECT_NEAR(now(c.reading) - GMT(c.reading), -5.0 / 24, 1e-3 * second);
        // getdate is the midnight of the local date, not the UTC one: for reading 0 it is 1969
        // December 31.
        EXPECT_EQ(getdate(c.reading), Tag(c.local));
        EXPECT_NEAR(gettime(c.reading).hours, Time(c.local).hours, 1e-6);
    }
}

TEST_F(Clock, FailedBreakdownReadsAsNineteenHundred)
{
    // With a 64-bit time_t the year of this reading does not fit the int in struct tm, so the
    // breakdown fails. The readings then fall back to 1900 January 1, 0:00, whose day count is
    // 0.5.
    const std::time_t beyond = std::numeric_limits<std::time_t>::max();
    EXPECT_EQ(GMT(beyond).J1900(), 0.5);
    EXPECT_EQ(now(beyond).J1900(), 0.5);
    EXPECT_EQ(getdate(beyond).J1900(), 0.5);
    EXPECT_EQ(gettime(beyond).hours, 0.0);
}

TEST_F(Clock, Now)
{
    const double slack = 5.0 / 86400; // [d] for the clock ticking between the calls
    const std::time_t reading = std::time(nullptr);
    EXPECT_NEAR(GMT() - GMT(reading), 0, slack);
    EXPECT_NEAR(now() - GMT(), -5.0 / 24, slack);
    const Date today = getdate();
    EXPECT_EQ(Time(today).hours, 0.0);
    // If midnight passes between the two calls, the times are nearly 24 h apart although the
    // instants are close. The remainder folds that back to a few seconds.
    EXPECT_NEAR(std::remainder(Time(now()).hours - gettime().hours, 24), 0, 5.0 / 3600);
    // The date was taken first, so the order holds even if a new day has begun since.
    EXPECT_LE(today, now());
}

TEST_F(Clock, ThreadsDoNotDisturbEachOther)
{
    const std::time_t readings[] = {0, 1000000000, 1700000000, 2000000000};
    std::vector<std::thread> threads;
    int mismatches[4] = {};
    for (int k = 0; k < 4; ++k) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // to its own counter, and the counters are read after the join, so they need no lock.
        threads.emplace_back([&, k] {
            const Date utc = GMT(readings[k]), local = now(readings[k]);
            for (int n = 0; n < 2000; ++n)
                if (GMT(readings[k]) != utc || now(readings[k]) != local) ++mismatches[k];
        });
    }
    for (std::thread& t : threads) t.join();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(mismatches[k], 0) << "reading " << readings[k];
}

// ---- text output

TEST(TimeText, Output)
{
    // The fields are set directly because the constructor from hours would reduce them to one day,
    // turning -5.5 into 18.5.
    Time negative;
    negative.hours = -5.5;
    Time minus_half;
    minus_half.hours = -0.5;
    Time huge;
    huge.hours = 1e12;
    Time minus_huge;
    minus_huge.hours = -1e12;
    Time infinite;
    infinite.hours = inf;
    Time not_a_number;
    not_a_number.hours = qnan;
    // Hours are padded to two places with a blank, after the sign if there is one. Seconds are
    // rounded to tenths before the split into fields is final: 0:59:59.97 rounds to 60.0 and
    // carries through to 1:00:00.0, so no 60 appears in the seconds.
    struct Case {
        const char* name;
        Time t;
        const char* expected;
    } cases[] = {
        {"12.5125 h", Time(12.5125), "12:30:45.0"},
        {"9.999 h", Time(9.999), " 9:59:56.4"},
        {"0 h", Time(0.0), " 0:00:00.0"},
        {"five seconds", Time(0, 0, 5.0), " 0:00:05.0"},
        {"seconds rounding up to ten", Time(12, 0, 9.96), "12:00:10.0"},
        {"seconds rounding up to sixty", Time(0, 59, 59.97), " 1:00:00.0"},
        {"-5.5 h", negative, "- 5:30:00.0"},
        {"-0.5 h", minus_half, "- 0:30:00.0"},
        {"unreduced 30 h", Time(30, 0, 0.0), "30:00:00.0"},
        {"beyond 32 bits", huge, "2147483647:00:00.0"},
        {"below 32 bits", minus_huge, "-2147483647:00:00.0"},
        {"infinity", infinite, "2147483647:00:00.0"},
        {"NaN", not_a_number, " 0:00:nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(c.t), c.expected);
    }
}

TEST(DateText, Output)
{
    // The year is padded to four places, as in " -44". The day loses its fraction without
    // rounding: 24.99 prints as 24. A NaN day still gives a fixed text.
    struct Case {
        const char* name;
        Date d;
        const char* expected;
    } cases[] = {
        {"day count 0.5", day_count(0.5), "01.01.1900"},
        {"J2000", day_count(36525), "01.01.2000"},
        {"44 BC", Date(-44, 3, 15.0), "15.03. -44"},
        {"time of day not shown", Date(1999, 12, 24.99), "24.12.1999"},
        {"year beyond 32 bits", Date(3000000000L, 1, 1.0), "01.01.2147483647"},
        {"NaN day", Date(2000, 1, qnan), "00.00.  -1"},
        // 31 + 0.99999999999999967 rounds to 32 in doubles: the instant is the next midnight
        // (found by the print fuzz target).
        {"3e-16 d before midnight", day_count(0.49999999999999967), "01.01.1900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(c.d), c.expected);
    }
}

// ---- text input

TEST(DateText, Input)
{
    // A field ends at the first character that is not a digit, and that one character is taken as
    // the separator. In "1. 2. 2000" the blank after the first point therefore ends an empty
    // month, and the 2 becomes the year. Month 257 keeps its low 8 bits, which is 1. With "1.1."
    // in front, 251 zeros fill the 255 characters read, so the final 2000 is cut off.
    struct Case {
        const char* name;
        std::string text;
        Date expected;
    } cases[] = {
        {"points", "1.1.2000", Date(2000, 1, 1.0)},
        {"slashes", "01/02/1999", Date(1999, 2, 1.0)},
        {"time after the year", "24.12.1999 18:00", Date(1999, 12, 24.0)},
        {"blanks after the points", "1. 2. 2000", Date(2, 0, 1.0)},
        {"empty", "", Date(0, 0, 0.0)},
        {"ends inside field 1", "12", Date(0, 0, 12.0)},
        {"ends after field 1's separator", "12.", Date(0, 0, 12.0)},
        {"ends right after field 2's digits", "12.5", Date(0, 5, 12.0)},
        {"month beyond 8 bits", "1.257.2000", Date(2000, 1, 1.0)},
        {"only the first 255 characters", "1.1." + std::string(251, '0') + "2000", Date(0, 1, 1.0)},
        {"10000 characters", "1.1.2000" + std::string(9992, 'x'), Date(2000, 1, 1.0)},
        {"10000 digits", std::string(10000, '7'), Date(0, 0, static_cast<double>(std::numeric_limits<long>::max()))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary copy lives until the end of the whole statement, long enough for the call
        // to read it.
        EXPECT_EQ(scandate(exact(c.text).data()), c.expected);
    }
    EXPECT_EQ(scandate(nullptr), Date(0, 0, 0.0));
}

TEST(TimeText, Input)
{
    // In "-5:30:00" the minus sign ends an empty hour field, so 5 is read as minutes and 30 as
    // seconds. Letters separate fields just as colons do. Seconds given as nan, infinity or in
    // hexadecimal add nothing, so no special value gets into the result.
    struct Case {
        const char* name;
        std::string text;
        double expected; // [h]
    } cases[] = {
        {"with fraction", "12:30:15.5", 12 + 30 / 60.0 + 15.5 / 3600},
        {"unit letters", "7h30m", 7.5},
        {"sign ends field 1", "-5:30:00", 5 / 60.0 + 30 / 3600.0},
        {"not reduced", "30:00:00", 30},
        {"empty", "", 0},
        {"ends inside field 1", "12", 12},
        {"ends right after field 2's digits", "12:30", 12.5},
        {"only the first 255 characters", "1:2:" + std::string(251, '0') + "3", 1 + 2 / 60.0},
        {"10000 characters", "1:30:" + std::string(9995, ' '), 1.5},
        {"seconds as nan", "1:30:nan", 1.5},
        {"seconds as infinity", "1:30:-inf", 1.5},
        {"hexadecimal seconds", "1:30:0x1p4", 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(scantime(exact(c.text).data()).hours, c.expected, 1e-12);
    }
    EXPECT_EQ(scantime(nullptr).hours, 0);
}

// Text that ends early gives 0 in the missing fields even straight after a full text,
// whose fields a read past the end would find in the working buffer.
TEST(DateText, ShortTextAfterFullText)
{
    const std::vector<char> full_date = exact("99.99.9999"), full_time = exact("99:99:99.9");
    struct Case {
        const char* text;
        Date date;
        double hours;
    } cases[] = {
        {"12", Date(0, 0, 12.0), 12},
        {"12.", Date(0, 0, 12.0), 12},
        {"12.5", Date(0, 5, 12.0), 12 + 5 / 60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<char> text = exact(c.text);
        // The order matters: each full text is scanned directly before the short one, so digits
        // left over from it would show up as 99 in a missing field.
        scandate(full_date.data());
        const Date d = scandate(text.data());
        scantime(full_time.data());
        const Time t = scantime(text.data());
        EXPECT_EQ(d, c.date);
        EXPECT_NEAR(t.hours, c.hours, 1e-12);
    }
}

TEST(MonthText, Scan)
{
    // Matching is by the leading letters and depends on case: "JUL" is January, while "Jul" is
    // July. Short forms that fit several months have a fixed answer, such as January for "J", May
    // for "Ma" and August for "A". The umlauts are single Latin-1 bytes.
    struct Case {
        const char* text;
        month expected;
    } cases[] = {
        {"March", Mar}, {"Mar", Mar},  {"M\xE4rz", Mar}, {"May", May},  {"Mai", Mai},     {"June", Jun},
        {"Juni", Jun},  {"July", Jul}, {"Juli", Jul},    {"Okt", Okt},  {"Dez", Dez},     {"Jan", Jan},
        {"JUL", Jan},   {"apr", Apr},  {"Aug", Aug},     {"Sep", Sep},  {"November", Nov}, {"Feber", Feb},
        {"J\xE4nner", Jan}, {"3", month_error}, {"xyz", month_error}, {"", month_error},
        {"J", Jan},     {"M", May},    {"Ma", May},      {"A", Aug},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(scan_month(exact(c.text).data()), c.expected);
    }
    EXPECT_EQ(scan_month(nullptr), month_error);
}

TEST(MonthText, Tables)
{
    // Entries 0 and 13 frame the twelve months, so that a month number can be used as index
    // directly.
    EXPECT_STREQ(Month_names[0].en, "*** No Month Zero! *** ");
    EXPECT_STREQ(Months[0].en, "*** No Month Zero! *** ");
    EXPECT_STREQ(Month_names[1].de, "J\xE4nner");
    EXPECT_STREQ(Month_names[2].de, "Feber");
    EXPECT_STREQ(Month_names[3].de, "M\xE4rz");
    EXPECT_STREQ(Month_names[6].en, "Juni");
    EXPECT_EQ(Month_names[6].de, nullptr);
    EXPECT_STREQ(Months[10].de, "Okt");
    EXPECT_STREQ(Month_names[13].en, "");
    EXPECT_STREQ(Months[13].en, "");
    // Every name in both tables and languages reads back as its own month.
    for (unsigned n = 1; n <= 12; ++n) {
        for (const lang* table : {Month_names, Months}) {
            for (const char* name : {table[n].en, table[n].de}) {
                // A name may be missing in one language; a null pointer cannot be used as a trace
                // text and is skipped.
                if (!name) continue;
                SCOPED_TRACE(name);
                EXPECT_EQ(scan_month(name), static_cast<month>(n));
                EXPECT_EQ(table[n].it, nullptr);
            }
        }
    }
}
