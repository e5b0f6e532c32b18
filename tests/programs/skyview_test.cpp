// What astro-sky and the web page share: strict reading of option text, ISO 8601 text of
// instants in UTC and in time zones, CSV fields and records, a writer that reports failed
// writes, and what follows an instant.
#include <skyview/ahead.h>
#include <skyview/days.h>
#include <skyview/input.h>
#include <skyview/instant_text.h>
#include <skyview/output.h>

#include <sky/zone.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Astro;

namespace {

// The Julian Date of a Date.
double jd(const Date& d) { return d.J1900() + 2415020; }

// The whole text has to be one number: an optional sign, digits with at most one point, and an
// exponent that has digits of its own if it is there at all. Blanks at either end, hexadecimal
// forms, words such as inf and nan, a decimal comma and digits outside ASCII are refused, although
// strtod would take several of them.
TEST(OptionText, DecimalNumbers)
{
    struct Case {
        const char* text;
        bool accepted;
        double value;
    } const cases[] = {
        {"48.2317", true, 48.2317}, {"-33", true, -33},      {"+5", true, 5},        {".5", true, 0.5},
        {"5.", true, 5},            {"1e3", true, 1000},     {"-1.5E-2", true, -0.015}, {"0", true, 0},
        {"", false, 0},             {" 1", false, 0},        {"1 ", false, 0},       {"0x1p5", false, 0},
        {"0x20", false, 0},         {"inf", false, 0},       {"-inf", false, 0},     {"nan", false, 0},
        {"infinity", false, 0},     {"1e", false, 0},        {"1e+", false, 0},      {"1e999", false, 0},
        {"--1", false, 0},          {"+-1", false, 0},       {"1,5", false, 0},      {".", false, 0},
        {"-", false, 0},            {"1.2.3", false, 0},     {"12abc", false, 0},    {"\xD9\xA1", false, 0},
        // Below the smallest double: the nearest double, zero; above the largest: refused.
        {"1e-400", true, 0},        {"-1e-400", true, 0},    {"0.00012e-320", true, 0}, {"123.4e-99999999999", true, 0},
        {"4.9e-324", true, 4.9e-324}, {"0.001e312", false, 0}, {"12.5e308", false, 0},   {"1e99999999999", false, 0},
    };
    for (const Case& c : cases) {
        const auto v = read_decimal(c.text);
        EXPECT_EQ(v.has_value(), c.accepted) << "'" << c.text << "'";
        // EXPECT_EQ does not end the test, so a wrongly refused text gets this far with an empty
        // optional; the guard keeps it from being dereferenced.
        if (v && c.accepted) {
            // The comparison is exact, so the reader must find the same double as the compiler
            // does for the literal. The range depends on the whole value and not on the exponent
            // alone: 0.00012e-320 is 1.2e-324, less than half the smallest double, and gives 0,
            // while 0.001e312 is 1e309 and is refused. A result of -0.0 also passes as equal to 0.
            EXPECT_EQ(*v, c.value) << "'" << c.text << "'";
        }
    }
    // The length is given because a plain literal would end at the NUL and pass the valid text
    // "1".
    EXPECT_FALSE(read_decimal(std::string("1\0", 2))) << "an embedded NUL ends no number";
}

// Julian Dates from Meeus, Astronomical Algorithms (2nd ed.), chapter 7, and from the
// definitions of J2000.0 and of the Unix epoch.
TEST(OptionText, InstantsAndTheirJulianDates)
{
    // The offset is taken off the clock time to get UTC: 06:30-05:30 is 06:30 plus 5 h 30 min,
    // which is 12:00 UTC, the same Julian Date as the rows with 12:00.
    struct Case {
        const char* text;
        double jd;
        const char* source;
    } const cases[] = {
        {"2000-01-01T12:00:00Z", 2451545.0, "J2000.0"},
        {"2000-01-01T12:00", 2451545.0, "no zone is UTC"},
        {"2000-01-01 12:00:00", 2451545.0, "a space for the T"},
        {"2000-01-01T13:00+01:00", 2451545.0, "an offset east"},
        {"2000-01-01T06:30-05:30", 2451545.0, "an offset west with minutes"},
        {"1970-01-01", 2440587.5, "the Unix epoch; a day alone is 00:00 UTC"},
        {"1957-10-04T19:26:24Z", 2436116.31, "Meeus 7.a"},
        {"0333-01-27T12:00:00Z", 1842713.0, "Meeus 7.b, Julian calendar"},
        {"1582-10-04T00:00Z", 2299159.5, "last Julian day"},
        {"1582-10-15T00:00Z", 2299160.5, "first Gregorian day"},
        {"1500-02-29", 2268991.5, "a Julian leap day: 367Y - [7(Y + 5001 + [(M - 9)/7])/4] + [275M/9] + D + 1729776.5"},
        {"0001-01-01", 1721423.5, "the first day read"},
        {"2000-01-01T12:00:00.5Z", 2451545.0 + 0.5 / 86400, "a fraction of a second"},
        {"2000-01-01T12:00:00.000000001Z", 2451545.0, "nine digits of fraction"},
    };
    for (const Case& c : cases) {
        const auto t = read_instant(c.text);
        // This one must end the test on failure, since the next line dereferences the result.
        ASSERT_TRUE(t) << c.text;
        // 1e-8 day is about 0.9 ms. Near 2.45 million a double steps by about 5e-10 day, so
        // rounding stays well inside the tolerance, while losing the half second of one row,
        // 5.8e-6 day, would fail. The nanosecond row is below that step and shows only that nine
        // digits are accepted.
        EXPECT_NEAR(jd(*t), c.jd, 1e-8) << c.text << " (" << c.source << ")";
    }
}

TEST(OptionText, RefusedInstants)
{
    // Besides malformed text, the rows hold days that the calendar lacks: 29 February 1900 in the
    // Gregorian calendar, and the days from 5 to 14 October 1582 that the reform left out. The
    // limits on the year apply to the instant in UTC: 0001-01-01T00:30+01:00 falls on the day
    // before year 1 begins, and 9999-12-31T23:00-01:00 is the first moment of year 10000.
    const char* const cases[] = {
        "", "2024-02-30", "2023-02-29", "1900-02-29", "1582-10-05", "1582-10-14", "2024-13-01", "2024-00-10",
        "2024-01-00", "24-01-01", "2024-1-01", "2024-01-01T24:00", "2024-01-01T12:60", "2024-01-01T12:00:60",
        "2024-01-01T12", "2024-01-01T12:00:00.", "2024-01-01T12:00:00.1234567890", "2024-01-01T12:00+1:00",
        "2024-01-01T12:00+01", "2024-01-01T12:00+24:00", "2024-01-01T12:00z", "2024-01-01T12:00Z ",
        "2024-01-01Z", "2024-01-01T", "0000-01-01", "0001-01-01T00:30+01:00", "10000-01-01",
        "9999-12-31T23:00-01:00", "+2024-01-01", "2024-01-01T12:00:00Z+01:00", "2024\u201001-01",
    };
    for (const char* c : cases) EXPECT_FALSE(read_instant(c)) << c;
    // Eleven bytes are ten characters of a valid day and the NUL; as a plain literal the text
    // would be accepted.
    EXPECT_FALSE(read_instant(std::string("2024-01-01\0", 11))) << "an embedded NUL";
    // The counterpart to the refused 10000-01-01: the last second of year 9999 is still read, with
    // its fraction.
    EXPECT_TRUE(read_instant("9999-12-31T23:59:59.999Z"));
}

// Without an offset an instant is the clock time of the zone; Z and offsets stay as given.
TEST(OptionText, InstantsInAZone)
{
    struct Case {
        const char* text;
        const char* zone;
        double jd;            // NaN: no instant
        clock_reading reading;
        const char* note;     // a part of the note, "" for none
    } const cases[] = {
        {"2024-12-25T21:00", "Australia/Sydney", 2460669.9166666667, clock_reading::unique, ""},
        {"2024-12-25T21:00Z", "Australia/Sydney", 2460670.375, clock_reading::unique, ""},
        {"2024-12-25T21:00+01:00", "Australia/Sydney", 2460670.3333333333, clock_reading::unique, ""},
        {"2024-07-01", "Europe/Vienna", 2460492.4166666667, clock_reading::unique, ""},
        {"2024-03-31T02:30", "Europe/Vienna", NAN, clock_reading::skipped,
         "does not exist in Europe/Vienna: the clocks go from 02:00 to 03:00 (+01:00 to +02:00)"},
        {"2024-03-10T02:15", "America/New_York", NAN, clock_reading::skipped, "from 02:00 to 03:00 (-05:00 to -04:00)"},
        {"2024-10-27T02:30", "Europe/Vienna", 2460610.5208333333, clock_reading::doubled,
         "occurs twice in Europe/Vienna; read as the first, +02:00 CEST (the second is +01:00 CET)"},
        {"2024-11-03T01:30", "America/New_York", 2460617.7291666667, clock_reading::doubled, "-04:00 EDT"},
        {"2024-10-27T02:30+01:00", "Europe/Vienna", 2460610.5625, clock_reading::unique, ""},
        {"2024-02-30T12:00", "Europe/Vienna", NAN, clock_reading::invalid, ""},
        {"0001-01-01T00:30", "Europe/Vienna", NAN, clock_reading::unique, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + c.zone);
        const zone_handle zone = find_zone(c.zone);
        // For the first row, Sydney is at +11:00 in December, so 21:00 there is 10:00 UTC, or
        // 2460669.9166667. With Z the same digits mean 21:00 UTC, eleven hours later, and the zone
        // plays no part.
        const zoned_instant t = read_instant(c.text, zone);
        // Whether there is an instant and how the clock reading turned out are separate results.
        // 0001-01-01T00:30 is a unique reading in Vienna, yet it has no instant, because its UTC
        // time lies before year 1.
        EXPECT_EQ(t.utc.has_value(), !std::isnan(c.jd));
        if (t.utc && !std::isnan(c.jd)) {
            EXPECT_NEAR(jd(*t.utc), c.jd, 1e-8);
        }
        // A skipped reading yields no instant, whereas a doubled one yields the earlier of its
        // two: 02:30 at +02:00 is 00:30 UTC, an hour before 02:30 at +01:00.
        EXPECT_EQ(t.local.reading, c.reading);
        const std::string note = clock_reading_note(c.text, t, zone);
        // An expected note needs to be found only as a part of the text. Where none is expected
        // the note must be empty, which includes invalid text: that is not explained by a note
        // about clock changes.
        if (*c.note)
            EXPECT_NE(note.find(c.note), std::string::npos) << note;
        else
            EXPECT_EQ(note, "");
    }
    // Without a zone the text is read as UTC.
    const zoned_instant bare = read_instant("2024-12-25T21:00", zone_handle{});
    ASSERT_TRUE(bare.utc);
    EXPECT_NEAR(jd(*bare.utc), 2460670.375, 1e-8);
}

TEST(OptionText, Days)
{
    // The last day before the reform gap. read_day takes a date and nothing more, so the loop
    // below refuses a time of day and a trailing blank as well as days that do not exist.
    const auto day = read_day("1582-10-04");
    ASSERT_TRUE(day);
    EXPECT_EQ(day->year, 1582);
    EXPECT_EQ(day->month, 10u);
    EXPECT_EQ(day->day, 4u);
    // Midnight has a Julian Date ending in .5, which a double holds exactly, so no tolerance is
    // needed.
    EXPECT_EQ(jd(midnight(*day)), 2299159.5);
    for (const char* c : {"1582-10-10", "2024-02-30", "2024-01-01T00:00", "2024-01-01 ", ""})
        EXPECT_FALSE(read_day(c)) << c;
}

// A step is an unsigned decimal number followed at once by one lower-case unit: s, m, h or d. Its
// size is limited at both ends: 0.001s is accepted and 0.0001s refused, and 1e13s is too long.
TEST(OptionText, Steps)
{
    struct Case {
        const char* text;
        double seconds; // 0: refused
    } const cases[] = {
        {"1h", 3600},  {"10m", 600},  {"1d", 86400}, {"30s", 30},   {"1.5h", 5400}, {"1e3s", 1000},
        {"0.001s", 1e-3}, {"0s", 0},  {"-1h", 0},    {"+1h", 0},    {"1", 0},       {"h", 0},
        {"1H", 0},     {"1ms", 0},    {"0.0001s", 0}, {"infh", 0},  {"nanm", 0},    {"0x10s", 0},
        {"1e13s", 0},  {"", 0},       {" 1h", 0},
    };
    for (const Case& c : cases) {
        const auto s = read_step(c.text);
        // Zero can stand for a refusal in the table because a step of zero length is itself
        // refused.
        EXPECT_EQ(s.has_value(), c.seconds > 0) << c.text;
        if (s && c.seconds > 0) {
            // EXPECT_DOUBLE_EQ allows four units in the last place, which leaves room for rounding
            // when the number is scaled by its unit, as in 1.5h to 5400 s.
            EXPECT_DOUBLE_EQ(*s, c.seconds) << c.text;
        }
    }
}

TEST(OptionText, QuotedForOneLine)
{
    struct Case {
        // These are std::string and not const char*, because one row contains a NUL that a pointer
        // would take as the end.
        std::string text, shown;
    } const cases[] = {
        {"abc", "'abc'"},
        {"\x1B[31mred", "'\\x1B[31mred'"},
        {"a\nb\tc\x7F", "'a\\x0Ab\\x09c\\x7F'"},
        {"48\xC2\xB0", "'48\xC2\xB0'"},                      // the degree sign in UTF-8 stays
        {"\xC2\x85", "'\\xC2\\x85'"},                        // C1 control NEL
        {"\xFF\xC0\xAF", "'\\xFF\\xC0\\xAF'"},               // not UTF-8, and an overlong '/'
        {"\xE2\x82", "'\\xE2\\x82'"},                        // cut inside a character
        {"\xED\xA0\x80", "'\\xED\\xA0\\x80'"},               // a surrogate
        {std::string(100, 'a'), "'" + std::string(40, 'a') + "... (100 bytes)'"},
        {std::string("a\0b", 3), "'a\\x00b'"},
        // Format characters that turn or hide text: the right-to-left override, an isolate,
        // a zero width space, the byte order mark, a line separator, a tag.
        {"sun\u202Emoon", "'sun\\xE2\\x80\\xAEmoon'"},
        {"\u2067x\u2069", "'\\xE2\\x81\\xA7x\\xE2\\x81\\xA9'"},
        {"a\u200Bb\uFEFF", "'a\\xE2\\x80\\x8Bb\\xEF\\xBB\\xBF'"},
        {"\u2028\U000E0041", "'\\xE2\\x80\\xA8\\xF3\\xA0\\x81\\x81'"},
        {"\u05D0\u2010", "'\u05D0\u2010'"}, // a Hebrew letter and a hyphen stay
    };
    // Escaping goes byte by byte, with two upper-case hexadecimal digits. The right-to-left
    // override U+202E is valid UTF-8, but it would change how the line is shown, so its bytes
    // appear as \xE2\x80\xAE. Printable characters outside ASCII pass unchanged.
    for (const Case& c : cases) EXPECT_EQ(quote_for_message(c.text), c.shown);
    // An escaped byte takes four characters, so the message must stay short even when everything
    // needs escaping. Forty such bytes make 160 characters; with two quotes and the 18 characters
    // of the size note that is 180, under the limit.
    EXPECT_LT(quote_for_message(std::string(100000, '\x1B')).size(), 200u);
}

// Names must match exactly, including case and blanks, and an unknown name gives a null pointer,
// which callers have to check before use.
TEST(OptionText, Zones)
{
    EXPECT_NE(find_zone("Europe/Vienna"), nullptr);
    EXPECT_NE(find_zone("UTC"), nullptr);
    for (const char* name : {"", "Europe/Nowhere", "../../etc/passwd", "europe/vienna", "Europe/Vienna "})
        EXPECT_EQ(find_zone(name), nullptr) << name;
    EXPECT_NE(system_zone(), nullptr);
}

// The offsets are those of the IANA database (tzdata): Vienna's local mean time was
// +1:05:21, India has +5:30, Nepal +5:45, New York -5 in winter and -4 in summer.
TEST(InstantText, UtcAndLocal)
{
    // The rows come in pairs around clock changes. One second after 01:59:59+01:00 the clock in
    // Vienna shows 03:00:00+02:00; in autumn two instants an hour apart both show 02:30 and differ
    // only in the offset printed.
    struct Case {
        const char* utc;
        const char* zone;
        const char* local;
    } const cases[] = {
        {"2024-01-15T12:00:00.000Z", "Europe/Vienna", "2024-01-15T13:00:00.000+01:00"},
        {"2024-07-01T12:00:00.000Z", "Europe/Vienna", "2024-07-01T14:00:00.000+02:00"},
        {"2024-03-31T00:59:59.000Z", "Europe/Vienna", "2024-03-31T01:59:59.000+01:00"},
        {"2024-03-31T01:00:00.000Z", "Europe/Vienna", "2024-03-31T03:00:00.000+02:00"},
        {"2024-10-27T00:30:00.000Z", "Europe/Vienna", "2024-10-27T02:30:00.000+02:00"},
        {"2024-10-27T01:30:00.000Z", "Europe/Vienna", "2024-10-27T02:30:00.000+01:00"},
        {"2024-11-03T05:59:00.000Z", "America/New_York", "2024-11-03T01:59:00.000-04:00"},
        {"2024-11-03T06:00:00.000Z", "America/New_York", "2024-11-03T01:00:00.000-05:00"},
        {"2024-01-01T00:00:00.000Z", "Asia/Kolkata", "2024-01-01T05:30:00.000+05:30"},
        {"2024-01-01T00:00:00.000Z", "Asia/Kathmandu", "2024-01-01T05:45:00.000+05:45"},
        {"1850-06-01T12:00:00.000Z", "Europe/Vienna", "1850-06-01T13:05:21.000+01:05:21"},
        {"1582-10-04T23:30:00.000Z", "Europe/Vienna", "1582-10-15T00:35:21.000+01:05:21"},
        {"2024-12-31T23:30:00.000Z", "UTC", "2024-12-31T23:30:00.000+00:00"},
    };
    for (const Case& c : cases) {
        const auto t = read_instant(c.utc);
        ASSERT_TRUE(t) << c.utc;
        // The UTC text is both the input and the expected output, so this also checks that reading
        // and printing agree.
        EXPECT_EQ(iso_utc(*t), c.utc);
        // The offset has seconds only where they are not zero, as in +01:05:21. Adding that to
        // 23:30 on 4 October 1582 passes midnight, and the local date is then the 15th.
        EXPECT_EQ(iso_local(*t, find_zone(c.zone)), c.local) << c.utc << " in " << c.zone;
        // The date is the first ten characters as long as the year has four digits, which holds
        // for these rows.
        EXPECT_EQ(local_date_text(*t, find_zone(c.zone)), std::string(c.local).substr(0, 10)) << c.utc << " in " << c.zone;
    }
}

// The local day of an instant, also where the offset takes it past the years 1 to 9999
// that instants are read in. Years as the library's Date counts them (1 BC is -1); the
// offsets are tzdata's: New York's local mean time -4:56:02, Tokyo +9.
TEST(InstantText, LocalDayOfAnInstant)
{
    struct Case {
        const char* utc;
        const char* zone;
        long year;
        unsigned month, day;
    } const cases[] = {
        {"2024-03-31T00:30:00Z", "Europe/Vienna", 2024, 3, 31},
        {"2024-01-01T03:00:00Z", "America/New_York", 2023, 12, 31},
        {"1582-10-04T23:30:00Z", "Europe/Vienna", 1582, 10, 15},
        {"0001-01-01T00:30:00Z", "America/New_York", -1, 12, 31},
        {"9999-12-31T23:00:00Z", "Asia/Tokyo", 10000, 1, 1},
    };
    for (const Case& c : cases) {
        const auto t = read_instant(c.utc);
        ASSERT_TRUE(t) << c.utc;
        // The first minutes of year 1 in UTC are still the evening before in New York: 00:30:00
        // less 4:56:02 is 19:33:58 on 31 December of the year -1, as there is no year 0. In Tokyo
        // 23:00 plus nine hours is 08:00 on 1 January 10000.
        const civil_day d = day_of(*t, find_zone(c.zone));
        EXPECT_EQ(d.year, c.year) << c.utc << " in " << c.zone;
        EXPECT_EQ(d.month, c.month) << c.utc << " in " << c.zone;
        EXPECT_EQ(d.day, c.day) << c.utc << " in " << c.zone;
        const civil_day after = next_day(d);
        // The following day begins one day later even where the date jumps, as from 31 December of
        // year -1 to 1 January of year 1.
        EXPECT_NEAR(midnight(after) - midnight(d), 1.0, 1e-9) << c.utc << " in " << c.zone;
    }
}

TEST(InstantText, RoundingToTheMillisecondAndMinute)
{
    struct Case {
        const char* at;
        const char* utc;
        const char* clock; // in UTC
        const char* readable;
    } const cases[] = {
        {"2024-12-31T23:59:59.9996Z", "2025-01-01T00:00:00.000Z", "00:00", "2025-01-01 00:00:00"},
        {"2024-12-31T23:59:29.9Z", "2024-12-31T23:59:29.900Z", "23:59", "2024-12-31 23:59:30"},
        {"2024-12-31T23:59:30Z", "2024-12-31T23:59:30.000Z", "00:00", "2024-12-31 23:59:30"},
        {"2024-12-31T23:59:59.6Z", "2024-12-31T23:59:59.600Z", "00:00", "2025-01-01 00:00:00"},
        {"1582-10-04T23:59:59.9999Z", "1582-10-15T00:00:00.000Z", "00:00", "1582-10-15 00:00:00"},
        {"2000-01-01T12:00:00.0004Z", "2000-01-01T12:00:00.000Z", "12:00", "2000-01-01 12:00:00"},
        {"2000-01-01T12:00:00.0006Z", "2000-01-01T12:00:00.001Z", "12:00", "2000-01-01 12:00:00"},
    };
    for (const Case& c : cases) {
        const auto t = read_instant(c.at);
        ASSERT_TRUE(t) << c.at;
        // Rounding has to carry through the larger fields: 59.9996 s becomes 60.000 s, which moves
        // the minute, hour, day and year on. At the reform the carried day is 15 October, not the
        // 5th.
        EXPECT_EQ(iso_utc(*t), c.utc) << c.at;
        // The minute is rounded from the instant itself, with half a minute going up, and not from
        // seconds that were rounded already. 23:59:29.9 therefore stays 23:59, although the
        // readable form shows 23:59:30; rounding twice would give 00:00.
        EXPECT_EQ(local_clock(*t, find_zone("UTC")), c.clock) << c.at;
        EXPECT_EQ(readable_local(*t, find_zone("UTC"), true), c.readable) << c.at;
    }
    // An instant that is not a number has no calendar date, and the printers answer it with empty
    // text.
    const Date nan_instant = Date(2000, 1, 1.0) + std::nan("");
    EXPECT_EQ(iso_utc(nan_instant), "");
    EXPECT_EQ(iso_local(nan_instant, find_zone("UTC")), "");
}

// Every minute of the days around the reform and of a leap day reads back as it prints.
TEST(InstantText, PrintedInstantsReadBack)
{
    const Date starts[] = {Date(1582, 10, 1.0), Date(2024, 2, 28.0), Date(1, 1, 1.0)};
    for (const Date& start : starts) {
        // The step of 7 minutes does not divide a day of 1440, so each day is sampled at other
        // minutes than the one before; each start gives 823 instants.
        for (int minute = 0; minute < 4 * 1440; minute += 7) {
            // 0.123 of a minute is 7.38 s, which puts both seconds and milliseconds other than
            // zero into the text.
            const Date t = start + (minute + 0.123) / 1440;
            const std::string text = iso_utc(t);
            const auto back = read_instant(text);
            ASSERT_TRUE(back) << text;
            // Printing the instant that was read must give the same text again, so repeated round
            // trips do not drift.
            EXPECT_EQ(iso_utc(*back), text);
            // Text with three decimals can be off by half a millisecond at most, and that is the
            // tolerance.
            EXPECT_NEAR((*back - t) * 86400, 0, 0.5e-3) << text;
        }
    }
}

TEST(Csv, FieldsAndRecords)
{
    struct Case {
        const char* text;
        const char* field;
    } const cases[] = {
        {"plain", "plain"}, {"a,b", "\"a,b\""}, {"say \"hi\"", "\"say \"\"hi\"\"\""}, {"two\nlines", "\"two\nlines\""},
        {"cr\r", "\"cr\r\""}, {"", ""}, {"K\xC3\xB6rper", "K\xC3\xB6rper"},
    };
    // A field is quoted only if it holds a comma, a quote, a line feed or a carriage return, and
    // quotes inside it are doubled. Empty text stays empty and UTF-8 passes through.
    for (const Case& c : cases) EXPECT_EQ(csv_field(c.text), c.field) << c.text;

    // The ordered form of the JSON object keeps the keys as they were inserted, and the columns
    // follow that order; the plain json type would sort them by name.
    nlohmann::ordered_json record = {{"body", "moon"}, {"name", "Moon, ours"}};
    // A nested object is flattened into one column for each member, named with the outer key, an
    // underscore and the inner key.
    record["apparent"] = {{"ra", 12.5}, {"dec", -3.25}};
    // A null still has its column and leaves an empty cell, so the values after it stay under
    // their headings.
    record["rise"] = nullptr;
    record["distance_au"] = 0.00257;
    EXPECT_EQ(csv_header(record), "body,name,apparent_ra,apparent_dec,rise,distance_au");
    EXPECT_EQ(csv_row(record), "moon,\"Moon, ours\",12.5,-3.25,,0.00257");
}

TEST(Output, FailedWritesAreReported)
{
    {
        // On Linux /dev/full opens normally, but writing to it fails with ENOSPC, which imitates a
        // full disk.
        const int fd = ::open("/dev/full", O_WRONLY);
        ASSERT_GE(fd, 0);
        output out(fd);
        // This stands outside the try block: a single byte has to wait in the buffer without an
        // error, and the failure comes with the flush.
        out << "x";
        try {
            out.flush();
            ADD_FAILURE() << "a write to /dev/full succeeded";
        } catch (const write_error& e) {
            // The error carries the errno of the failed write, so a caller can tell a full disk
            // from a closed pipe.
            EXPECT_EQ(e.code, ENOSPC);
        }
        ::close(fd);
    }
    {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ::close(fds[0]);
        // Writing to a pipe with no reader raises SIGPIPE, whose default action ends the process.
        // With the signal ignored, the write returns EPIPE and the writer can report it.
        const auto old = std::signal(SIGPIPE, SIG_IGN);
        output out(fds[1]);
        try {
            out << std::string(1 << 17, 'x'); // more than the buffer: written at once
            ADD_FAILURE() << "a write to a closed pipe succeeded";
        } catch (const write_error& e) {
            EXPECT_EQ(e.code, EPIPE);
        }
        // The signal's handling belongs to the whole process, so it is put back for the tests that
        // run after this one.
        std::signal(SIGPIPE, old);
        ::close(fds[1]);
    }
}

// What follows an instant, from a search's events: the side of the line a target is on (the
// first crossing says, a transit does not), the first of each kind, the targets kept apart;
// and its cells, with the later local day counted after the clock is rounded to the minute.
const double jd0 = 2460670.5; // 2024-12-25 00:00 UTC

// Builds an event of the given kind, transits included, at a number of hours after jd0; fields not
// set here stay zero.
event crossing(std::size_t target, event_kind kind, double hours)
{
    event e{};
    e.kind = kind;
    e.jd_utc = jd0 + hours / 24;
    e.target = target;
    return e;
}

TEST(Ahead, FromTheEventsOfASearch)
{
    using k = event_kind;
    struct Case {
        const char* name;
        // Events are listed in order of time, as the first of a kind is the one wanted: with sets
        // at 2 h and 26 h the expected set is 2 h.
        std::vector<event> events;
        std::vector<stay> stays;
        bool up;
        double rise, transit, set; // [h] after jd0; -1 for none
    } const cases[] = {
        {"a set first: up", {crossing(0, k::set, 2), crossing(0, k::rise, 14), crossing(0, k::set, 26)}, {}, true, 14,
         -1, 2},
        {"a rise first: down", {crossing(0, k::rise, 3), crossing(0, k::transit, 8), crossing(0, k::set, 13)}, {},
         false, 3, 8, 13},
        {"a transit before the first crossing says nothing",
         {crossing(0, k::transit, 1), crossing(0, k::set, 5), crossing(0, k::rise, 20)}, {}, true, 20, 1, 5},
        {"the crossings of another target are not its own",
         {crossing(1, k::set, 1), crossing(0, k::rise, 4), crossing(1, k::rise, 6)}, {}, false, 4, -1, -1},
        {"no crossing, above throughout", {crossing(0, k::transit, 9)},
         {stay{std::nullopt, horizon_line::horizon, true, 0}}, true, -1, 9, -1},
        {"no crossing, below throughout", {}, {stay{std::nullopt, horizon_line::horizon, false, 0}}, false, -1, -1,
         -1},
        {"a twilight line's stay is not the horizon's", {},
         {stay{std::nullopt, horizon_line::civil, true, 0}}, false, -1, -1, -1},
        {"a stay of another target", {}, {stay{std::nullopt, horizon_line::horizon, true, 1}}, false, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const event_list found{c.events, c.stays};
        const Date from = jd_date(jd0);
        // Target 0 is asked for throughout. In the row with two targets, the set at 1 h belongs to
        // target 1, so the first crossing of target 0 is its rise at 4 h and it starts below the
        // horizon. Without a crossing the stay at the horizon decides, and with neither the target
        // counts as down.
        const body_ahead a = ahead_in(found, 0, from);
        EXPECT_EQ(a.up, c.up);
        // Pointers let the three optionals be checked in one loop without copying them out of the
        // result.
        const std::pair<const std::optional<Date>*, double> times[] = {
            {&a.rise, c.rise}, {&a.transit, c.transit}, {&a.set, c.set}};
        for (const auto& [t, hours] : times) {
            ASSERT_EQ(t->has_value(), hours >= 0);
            if (*t) {
                // 1e-9 day is about 86 microseconds, only some two steps of a double that holds a
                // Julian Date, so the times must come through practically unchanged.
                EXPECT_NEAR(**t - from, hours / 24, 1e-9);
            }
        }
    }
}

TEST(Ahead, CellsInLocalTime)
{
    const date::time_zone* vienna = find_zone("Europe/Vienna");
    ASSERT_NE(vienna, nullptr);
    // 2024-12-25 21:00 in Vienna (+01:00).
    const Date from = jd_date(jd0 + 20.0 / 24);
    // Takes hours in UTC after jd0; in winter Vienna's clock is one hour ahead of them.
    const auto at = [](double hours_utc) { return std::optional<Date>(jd_date(jd0 + hours_utc / 24)); };
    struct Case {
        const char* name;
        std::optional<Date> t;
        int language;
        const char* cell;
    } const cases[] = {
        {"the same local day", at(22.5), 0, "23:30"},
        {"the next local day", at(30), 0, "07:00 +1d"},
        {"two days on", at(47.5), 0, "00:30 +2d"},
        {"rounded to the next day's minute", at(22 + 59.0 / 60 + 40.0 / 3600), 0, "00:00 +1d"},
        {"none", std::nullopt, 0, "none"},
        {"none in German", std::nullopt, 1, "keine"},
        {"the day's symbol in German too", at(30), 1, "07:00 +1d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The language is a global setting that the texts are taken from, so it must be set before
        // the cells are made.
        lang::id = c.language;
        // A new body_ahead is down and has no times; only the set is filled in, so the cell of the
        // side reads "down" or its German word.
        body_ahead a;
        a.from = from;
        a.set = c.t;
        const std::vector<std::string> cells = ahead_cells(a, vienna);
        // The cells are indexed below, so a wrong number of them has to end the test here.
        ASSERT_EQ(cells.size(), 4u);
        // The set is the last cell. The suffix counts local calendar days, not spans of 24 hours:
        // 07:00 the next morning is only ten hours after 21:00 and is still +1d. The instant at
        // 23:59:40 is shown as 00:00, so it has to count as the next day too.
        EXPECT_EQ(cells[3], c.cell);
        EXPECT_EQ(cells[0], c.language ? "unter" : "down");
    }
    // Puts the global language back to English, so that later tests do not get German text.
    lang::id = 0;
}

// A day of 25 hours: the clock goes back in the night after 2024-10-26 in Vienna, and a time
// of the next evening is still one day on.
TEST(Ahead, LaterDayAcrossAClockChange)
{
    const date::time_zone* vienna = find_zone("Europe/Vienna");
    body_ahead a;
    a.from = jd_date(2460610.5 + 21.0 / 24); // 2024-10-26 23:00 CEST
    a.rise = jd_date(2460611.5 + 22.5 / 24); // 2024-10-27 23:30 CET
    // The rise is the second cell. It comes 25.5 hours after the start and falls on the next local
    // day.
    EXPECT_EQ(ahead_cells(a, vienna)[1], "23:30 +1d");
}

} // namespace
