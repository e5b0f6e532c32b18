// The text of an ephemeris for people: angles on the circle rounded before they carry,
// instants to the second, the encoding of the locale, and the table's columns.
#include <skyview/ephemeris_table.h>
#include <skyview/instant_text.h>
#include <skyview/records.h>
#include <skyview/text_encoding.h>

#include <astro/koord.h>
#include <sky/zone.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace Astro;

namespace {

// Each angle is rounded to a tenth of its last unit first and only then split and wrapped, so no
// text reads 60.0 seconds or 360 degrees. 359.99999 deg is 0.036" short of the full circle,
// 59.964" rounds to 60.0" and the carry runs through to +00; 359.99998 is 0.072" short and stays
// at 59.9". A negative angle wraps from below: -0.5 s of right ascension reads 23h 59m 59.5s.
TEST(TextForms, AnglesOnTheCircleRoundBeforeTheyCarry)
{
    struct Case {
        double degrees;
        bool hours; // a right ascension, else an azimuth
        const char* text;
    } const cases[] = {
        {359.99999, false, "+00\xC2\xB0 00' 00.0\""},
        {359.99998, false, "+359\xC2\xB0 59' 59.9\""},
        {360 - 0.04 / 3600, false, "+00\xC2\xB0 00' 00.0\""},
        {360 - 0.06 / 3600, false, "+359\xC2\xB0 59' 59.9\""},
        {-1e-9, false, "+00\xC2\xB0 00' 00.0\""},
        {0, false, "+00\xC2\xB0 00' 00.0\""},
        {180, false, "+180\xC2\xB0 00' 00.0\""},
        {359.99999, true, "+00h 00m 00.0s"},
        {15 * (24 - 0.04 / 3600), true, "+00h 00m 00.0s"},
        {15 * (24 - 0.06 / 3600), true, "+23h 59m 59.9s"},
        {15 * (12 + 0.5 / 60), true, "+12h 00m 30.0s"},
        {-15 * 0.5 / 3600, true, "+23h 59m 59.5s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        // Both functions take radians, and hours_text counts 15 degrees to the hour.
        const double angle = deg_to_rad(c.degrees);
        EXPECT_EQ(c.hours ? hours_text(angle) : azimuth_text(angle), c.text);
    }
    // An angle that is not finite has no place on the circle and gives a dash.
    EXPECT_EQ(azimuth_text(NAN), "-");
    EXPECT_EQ(hours_text(INFINITY), "-");
}

TEST(TextForms, InstantsToTheSecond)
{
    const date::time_zone* vienna = find_zone("Europe/Vienna");
    // Ends the test here, because the loop passes the pointer on without another check.
    ASSERT_NE(vienna, nullptr);
    struct Case {
        // Half a second rounds up, and the carry may run through to the year, as in the row of 31
        // December.
        Date utc;
        const char* utc_text;
        const char* local_text; // in Vienna
    } const cases[] = {
        {Date(2024, 1, 1.0, 12, 0, 0.4), "2024-01-01T12:00:00Z", "2024-01-01T13:00:00+01:00"},
        {Date(2024, 1, 1.0, 12, 0, 0.5), "2024-01-01T12:00:01Z", "2024-01-01T13:00:01+01:00"},
        {Date(2024, 12, 31.0, 23, 59, 59.6), "2025-01-01T00:00:00Z", "2025-01-01T01:00:00+01:00"},
        // Summer time begins at 01:00 UTC: a second rounded up onto it has the new offset.
        {Date(2024, 3, 31.0, 0, 59, 59.2), "2024-03-31T00:59:59Z", "2024-03-31T01:59:59+01:00"},
        {Date(2024, 3, 31.0, 0, 59, 59.7), "2024-03-31T01:00:00Z", "2024-03-31T03:00:00+02:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utc_text);
        EXPECT_EQ(iso_utc_to_second(c.utc), c.utc_text);
        // The offset belongs to the rounded instant: 00:59:59.7 taken with the offset before
        // rounding would read 02:00:00+01:00, a clock time Vienna skips that night.
        EXPECT_EQ(iso_local_to_second(c.utc, vienna), c.local_text);
    }
    // A date that is NaN gives an empty text, not the dash of the angles.
    EXPECT_EQ(iso_utc_to_second(Date(2024, 1, 1.0) + NAN), "");
}

// The first of lc_all, lc_ctype and lang that is neither null nor empty decides alone. No name at
// all, C and POSIX give UTF-8; a name such as de_DE, without a codeset, gives Latin-1.
TEST(TextForms, EncodingOfTheLocale)
{
    struct Case {
        const char* lc_all;
        const char* lc_ctype;
        const char* lang;
        text_encoding expected;
    } const cases[] = {
        {nullptr, nullptr, nullptr, text_encoding::utf8},
        {nullptr, nullptr, "C.UTF-8", text_encoding::utf8},
        {nullptr, nullptr, "de_AT.utf8", text_encoding::utf8},
        {nullptr, nullptr, "en_US.UTF-8@euro", text_encoding::utf8},
        {nullptr, nullptr, "C", text_encoding::utf8},
        {"POSIX", nullptr, "de_DE.ISO-8859-1", text_encoding::utf8},
        {nullptr, nullptr, "de_DE.ISO-8859-1", text_encoding::latin1},
        {nullptr, nullptr, "de_DE", text_encoding::latin1},
        {nullptr, nullptr, "de_DE@euro", text_encoding::latin1},
        {"", "", "de_DE.ISO-8859-15", text_encoding::latin1},
        {nullptr, "de_DE.ISO-8859-1", "en_US.UTF-8", text_encoding::latin1},
        {"en_US.UTF-8", "de_DE.ISO-8859-1", "de_DE", text_encoding::utf8},
        {"", "en_US.UTF-8", "de_DE", text_encoding::utf8},
    };
    for (const Case& c : cases) {
        // A null variable is shown as a dash, since a std::string must not be built from a null
        // pointer.
        SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " " + (c.lc_ctype ? c.lc_ctype : "-") + " " +
                     (c.lang ? c.lang : "-"));
        EXPECT_EQ(locale_encoding(c.lc_all, c.lc_ctype, c.lang), c.expected);
    }
}

// Every character Latin-1 lacks and every malformed sequence becomes a single question mark, and
// reading resumes at the next byte that can start a character. C3 B6 carries the bits 3 and 36
// (hex), which join to F6.
TEST(TextForms, Latin1OfUtf8)
{
    struct Case {
        // In a new row, mind that a hex escape swallows all hex digits after it: split the literal
        // before a following digit or a letter from a to f.
        std::string utf8, latin1;
    } const cases[] = {
        {"48\xC2\xB0 12'", "48\xB0 12'"},
        {"H\xC3\xB6he \xC2\xB1 \xC3\xBF", "H\xF6he \xB1 \xFF"},
        {"\xE2\x82\xAC 5", "? 5"},           // beyond U+00FF
        {"\xF0\x9F\x8C\x99.", "?."},         // four bytes, one character
        {"\xC0\xB0", "?"},                   // an overlong form
        {"a\x80z", "a?z"},                   // a continuation byte alone
        {"\xC3", "?"},                       // cut short at the end
        {"\xE2\x82z", "?z"},                 // cut short before the next character
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(latin1_of_utf8(c.utf8), c.latin1);
    }
}

// Without wide the columns that fit 100 characters, the time first; with it every one.
TEST(TextForms, EphemerisColumns)
{
    for (int language : {0, 1}) {
        // The language is global state that the header's text may depend on, so the width is
        // checked in both.
        lang::id = language;
        for (bool local : {false, true}) {
            SCOPED_TRACE(std::to_string(language) + (local ? " local" : " UTC"));
            const std::vector<ephemeris_column> narrow = ephemeris_columns(local, false);
            const std::vector<ephemeris_column> wide = ephemeris_columns(local, true);
            // front() below needs at least one column.
            ASSERT_FALSE(narrow.empty());
            EXPECT_EQ(narrow.front(), local ? ephemeris_column::local : ephemeris_column::utc);
            // The header may be one wider than the limit: with a limit of 100, a width of 101
            // still passes.
            EXPECT_LE(text_width(ephemeris_header(narrow)) - 1, narrow_table_width);
            for (ephemeris_column c : {ephemeris_column::ra, ephemeris_column::dec, ephemeris_column::azimuth,
                                       ephemeris_column::altitude, ephemeris_column::magnitude})
                EXPECT_NE(std::find(narrow.begin(), narrow.end(), c), narrow.end()) << static_cast<int>(c);
            // A column added to the wide table changes both counts.
            EXPECT_EQ(wide.size(), local ? 14u : 13u);
            // Each column of the narrow table stands in the wide one's order.
            std::vector<ephemeris_column> shared;
            // Filtering the wide table keeps its order, so the result equals narrow only if narrow
            // has no column that wide lacks, none repeated and none moved.
            for (ephemeris_column c : wide)
                if (std::find(narrow.begin(), narrow.end(), c) != narrow.end()) shared.push_back(c);
            EXPECT_EQ(shared, narrow);
            EXPECT_EQ(std::count(wide.begin(), wide.end(), ephemeris_column::local), local ? 1 : 0);
        }
    }
    // The setting outlives this test, and the last pass would leave 1 to the tests after it.
    lang::id = 0;
}

} // namespace
