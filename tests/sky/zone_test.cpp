/*
 * Checks the time-zone functions against expected values written by hand: the UTC span of a local
 * day, the clock shown at a UTC instant, and the UTC instant of a local clock reading. The tests
 * walk tables of cases whose instants come from jd(), so expected and returned values are both
 * Julian dates in days. Instants are compared within a fraction of a second, offsets and
 * abbreviations exactly. NaN stands for a missing instant and is tested with std::isnan, because
 * NaN equals nothing, itself included.
 */
#include <sky/zone.h>

#include <astro/time.h>

#include <cmath>
#include <gtest/gtest.h>

using namespace Astro;

namespace {

// [d] the Julian date of a UTC calendar instant.
double jd(long y, int m, int d, int h = 0, int mi = 0, double s = 0)
{
    // The cast keeps only the low byte of the month, so m must be 1 to 12. The constant turns the
    // day count of J1900() into a Julian date: jd(2024, 1, 1) is 2460310.5.
    return Date(y, static_cast<unsigned char>(m), d, h, mi, s).J1900() + 2415020;
}

// The tests allow 1e-3 of this. Near 2460000 neighbouring doubles lie about 0.04 ms apart, so a
// millisecond leaves room for rounding.
constexpr double second = 1.0 / 86400; // [d]

// Expected spans from the published rules of each zone (the IANA database, as zdump prints
// them): the changeover days are 23 or 25 hours long, and a change at midnight moves the
// start of the day.
TEST(LocalDay, SpansOfLocalDays)
{
    struct Case {
        const char* name;
        const char* zone;
        long y;
        int m, d;
        // The end is the start of the next local day. Havana on 2024-11-03 starts at its first
        // midnight, 04:00 UTC at offset -4 h, and ends at 05:00 UTC the next day at -5 h, which
        // makes 25 hours.
        double start, end; // [d] UTC Julian dates
    } const cases[] = {
        {"Vienna, summer", "Europe/Vienna", 2024, 7, 1, jd(2024, 6, 30, 22), jd(2024, 7, 1, 22)},
        {"Vienna, clocks forward (23 h)", "Europe/Vienna", 2024, 3, 31, jd(2024, 3, 30, 23), jd(2024, 3, 31, 22)},
        {"Vienna, clocks back (25 h)", "Europe/Vienna", 2024, 10, 27, jd(2024, 10, 26, 22), jd(2024, 10, 27, 23)},
        {"Vienna, 1980 summer time", "Europe/Vienna", 1980, 7, 1, jd(1980, 6, 30, 22), jd(1980, 7, 1, 22)},
        {"Vienna, 1950 without", "Europe/Vienna", 1950, 7, 1, jd(1950, 6, 30, 23), jd(1950, 7, 1, 23)},
        {"Santiago, midnight skipped", "America/Santiago", 2024, 9, 8, jd(2024, 9, 8, 4), jd(2024, 9, 9, 3)},
        {"Santiago, the day before it", "America/Santiago", 2024, 9, 7, jd(2024, 9, 7, 4), jd(2024, 9, 8, 4)},
        {"Havana, midnight twice", "America/Havana", 2024, 11, 3, jd(2024, 11, 3, 4), jd(2024, 11, 4, 5)},
        {"Kolkata, half hour", "Asia/Kolkata", 2024, 5, 1, jd(2024, 4, 30, 18, 30), jd(2024, 5, 1, 18, 30)},
        {"Kiritimati, UTC+14", "Pacific/Kiritimati", 2024, 1, 1, jd(2023, 12, 31, 10), jd(2024, 1, 1, 10)},
        {"UTC, leap day", "UTC", 2000, 2, 29, jd(2000, 2, 29), jd(2000, 3, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zone_error(c.zone), "");
        const zone_day span = local_day_in_zone(c.zone, c.y, c.m, c.d);
        // A NaN start fails here as well, since no comparison with NaN holds.
        EXPECT_NEAR(span.jd_utc_start, c.start, 1e-3 * second);
        EXPECT_NEAR(span.jd_utc_end, c.end, 1e-3 * second);
    }
}

// The clock on either side of each change, at a fraction of a second, from the same rules.
TEST(LocalDay, LocalClock)
{
    struct Case {
        const char* name;
        const char* zone;
        double jd_utc;
        long y;
        int m, d, h, mi;
        // Offsets are local time minus UTC, so they are positive east of Greenwich: Vienna in
        // summer has 7200, New York in winter -18000.
        double s, offset; // [s]
        bool dst;
        const char* abbreviation;
    } const cases[] = {
        {"Vienna, summer afternoon", "Europe/Vienna", jd(2024, 7, 1, 12), 2024, 7, 1, 14, 0, 0, 7200, true, "CEST"},
        {"Vienna, into the next day", "Europe/Vienna", jd(2024, 1, 15, 23, 30, 30.25), 2024, 1, 16, 0, 30, 30.25,
         3600, false, "CET"},
        {"New York, last second of standard time", "America/New_York", jd(2024, 3, 10, 6, 59, 59), 2024, 3, 10, 1, 59,
         59, -18000, false, "EST"},
        {"New York, first second of summer time", "America/New_York", jd(2024, 3, 10, 7), 2024, 3, 10, 3, 0, 0,
         -14400, true, "EDT"},
        {"Havana, the second midnight", "America/Havana", jd(2024, 11, 3, 5), 2024, 11, 3, 0, 0, 0, -18000, false,
         "CST"},
        {"Lord Howe, half-hour summer time", "Australia/Lord_Howe", jd(2024, 1, 10, 12), 2024, 1, 10, 23, 0, 0,
         39600, true, "+11"},
        {"Lord Howe, winter", "Australia/Lord_Howe", jd(2024, 7, 10, 12), 2024, 7, 10, 22, 30, 0, 37800, false,
         "+1030"},
        {"Kolkata", "Asia/Kolkata", jd(1999, 12, 31, 20), 2000, 1, 1, 1, 30, 0, 19800, false, "IST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const zone_time t = local_time_in_zone(c.zone, c.jd_utc);
        EXPECT_EQ(t.year, c.y);
        EXPECT_EQ(t.month, c.m);
        EXPECT_EQ(t.day, c.d);
        EXPECT_EQ(t.hour, c.h);
        // Hour and minute must match exactly although 07:00 UTC is no exact double: the first
        // second of New York's summer time has to read 3:00, not 1:59:59.9999.
        EXPECT_EQ(t.minute, c.mi);
        // The step of a Julian date, about 0.04 ms, limits how well the seconds survive; 1e-4 s
        // allows about two steps.
        EXPECT_NEAR(t.second, c.s, 1e-4);
        EXPECT_EQ(t.utc_offset, c.offset);
        EXPECT_EQ(t.daylight_saving, c.dst);
        EXPECT_EQ(t.abbreviation, c.abbreviation);
        // The zone looked up once gives the same clock, and its offset at that second.
        const zone_handle z = find_zone(c.zone);
        // ASSERT leaves the whole test, so the cases after a failed lookup are not run.
        ASSERT_NE(z, nullptr);
        const zone_time by_handle = local_time_in_zone(z, c.jd_utc);
        EXPECT_EQ(by_handle.hour * 60 + by_handle.minute, t.hour * 60 + t.minute);
        EXPECT_EQ(by_handle.abbreviation, t.abbreviation);
        // 2440587.5 is the Julian date of 1970-01-01 0h UTC. Rounding matters at a change: New
        // York's 2024-03-10 07:00 UTC is second 1710054000, and a product just below it, if
        // truncated, would give the second before, which still has the old offset.
        const long long unix_second = std::llround((c.jd_utc - 2440587.5) * 86400);
        EXPECT_EQ(zone_offset(z, unix_second), c.offset);
    }
}

// Unknown zones and impossible dates give a message or NaN, never an exception.
TEST(LocalDay, UnknownZonesAndDates)
{
    // Names have to match to the letter: a wrong case or a trailing space makes a zone unknown.
    for (const char* zone : {"Mars/Olympus_Mons", "", "europe/vienna", "Europe/Vienna "}) {
        SCOPED_TRACE(zone);
        const std::string why = zone_error(zone);
        // The message must quote the name, which makes an empty name or a trailing space visible.
        EXPECT_NE(why.find(std::string("'") + zone + "'"), std::string::npos) << why;
        EXPECT_TRUE(std::isnan(local_day_in_zone(zone, 2024, 1, 1).jd_utc_start));
        EXPECT_TRUE(std::isnan(local_time_in_zone(zone, 2460000.5).second));
        EXPECT_EQ(find_zone(zone), nullptr);
    }
    EXPECT_TRUE(std::isnan(local_day_in_zone(zone_handle{}, 2024, 1, 1).jd_utc_start));
    EXPECT_TRUE(std::isnan(local_time_in_zone(zone_handle{}, 2460000.5).second));
    // An empty handle gives 0, the same as UTC, so the offset alone does not show that a zone is
    // missing.
    EXPECT_EQ(zone_offset(zone_handle{}, 0), 0);
    struct Case {
        const char* name;
        // The values are wider than a calendar field needs so that the cases can hold numbers that
        // look valid once narrowed: 257 becomes 1 in 8 bits, and 2024 + 2^32 becomes 2024 in 32
        // bits. The range has to be checked before any narrowing.
        long y;
        int m, d;
    } const dates[] = {{"February 29 of a common year", 2023, 2, 29}, {"month 13", 2024, 13, 1},
                       {"day 0", 2024, 1, 0},  {"year out of range", 40000, 1, 1},
                       {"day 257 (1 in a byte)", 2024, 1, 257}, {"month 257", 2024, 257, 1},
                       {"year 2024 + 2^32", 2024 + 4294967296L, 1, 1}};
    for (const Case& c : dates) {
        const zone_day span = local_day_in_zone("Europe/Vienna", c.y, c.m, c.d);
        // Both ends must be NaN, so a caller may test either one.
        EXPECT_TRUE(std::isnan(span.jd_utc_start) && std::isnan(span.jd_utc_end)) << c.name;
    }
    EXPECT_TRUE(std::isnan(local_time_in_zone("UTC", NAN).second));
}

} // namespace

// Local clock readings from the published rules: a reading the clocks skip gives no instant
// and the change around it; one they show twice gives the first, with both offsets.
TEST(LocalClock, ReadingsAroundChanges)
{
    struct Case {
        const char* name;
        const char* zone;
        // The local reading is passed through jd() as if it were UTC; it becomes an instant only
        // once an offset is subtracted.
        double jd_local;
        clock_reading reading;
        double jd_utc; // NaN where skipped
        double offset;
        const char* abbreviation;
        // The change is a UTC instant. Vienna's 02:30 on 2024-10-27 occurs at 00:30 UTC with 7200
        // and again at 01:30 UTC with 3600; the first is returned, and the change between them is
        // at 01:00 UTC.
        double change, before, after; // NaN and 0 where unique
    } const cases[] = {
        {"Vienna, summer", "Europe/Vienna", jd(2024, 7, 1, 12), clock_reading::unique, jd(2024, 7, 1, 10), 7200,
         "CEST", NAN, 0, 0},
        {"Sydney, Christmas evening", "Australia/Sydney", jd(2024, 12, 25, 21), clock_reading::unique,
         jd(2024, 12, 25, 10), 39600, "AEDT", NAN, 0, 0},
        {"Vienna, the hour skipped", "Europe/Vienna", jd(2024, 3, 31, 2, 30), clock_reading::skipped, NAN, 0, "",
         jd(2024, 3, 31, 1), 3600, 7200},
        {"New York, the hour skipped", "America/New_York", jd(2024, 3, 10, 2, 59, 59), clock_reading::skipped, NAN,
         0, "", jd(2024, 3, 10, 7), -18000, -14400},
        {"Vienna, the doubled hour", "Europe/Vienna", jd(2024, 10, 27, 2, 30), clock_reading::doubled,
         jd(2024, 10, 27, 0, 30), 7200, "CEST", jd(2024, 10, 27, 1), 7200, 3600},
        {"Sydney, the doubled hour", "Australia/Sydney", jd(2024, 4, 7, 2, 0), clock_reading::doubled,
         jd(2024, 4, 6, 15), 39600, "AEDT", jd(2024, 4, 6, 16), 39600, 36000},
        {"Vienna, just after the doubled hour", "Europe/Vienna", jd(2024, 10, 27, 3), clock_reading::unique,
         jd(2024, 10, 27, 2), 3600, "CET", NAN, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A zone that is not found shows up in the next check, because an empty handle reads as
        // invalid.
        const local_instant t = utc_of_local(find_zone(c.zone), c.jd_local);
        EXPECT_EQ(t.reading, c.reading);
        // Compares whether both are NaN first, as EXPECT_NEAR would fail even where NaN is
        // expected.
        EXPECT_EQ(std::isnan(t.jd_utc), std::isnan(c.jd_utc));
        if (!std::isnan(c.jd_utc)) {
            EXPECT_NEAR(t.jd_utc, c.jd_utc, 1e-3 * second);
        }
        EXPECT_EQ(t.utc_offset, c.offset);
        EXPECT_EQ(t.abbreviation, c.abbreviation);
        EXPECT_EQ(std::isnan(t.change_jd_utc), std::isnan(c.change));
        if (!std::isnan(c.change)) {
            EXPECT_NEAR(t.change_jd_utc, c.change, 1e-3 * second);
        }
        // Both offsets are 0 for a unique reading, but 0 is also a real offset; the NaN change
        // instant is what tells that there is no change.
        EXPECT_EQ(t.offset_before, c.before);
        EXPECT_EQ(t.offset_after, c.after);
    }
    // Bad input has its own value, apart from skipped, which also carries no instant.
    EXPECT_EQ(utc_of_local(zone_handle{}, jd(2024, 1, 1)).reading, clock_reading::invalid);
    EXPECT_EQ(utc_of_local(find_zone("UTC"), NAN).reading, clock_reading::invalid);
    // The fraction of a second is kept.
    EXPECT_NEAR(utc_of_local(find_zone("UTC"), jd(2024, 1, 1, 0, 0, 0.25)).jd_utc, jd(2024, 1, 1, 0, 0, 0.25),
                1e-4 * second);
}
