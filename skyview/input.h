// Reading the text of command-line options and form fields strictly: decimal numbers,
// ISO 8601 instants and days, steps such as "10m", and the offending text made safe to
// quote in a one-line message. IANA time-zone names are read by sky/zone.h's find_zone.
#pragma once

#include <astro/time.h>
#include <sky/zone.h>

#include <optional>
#include <string>
#include <string_view>

namespace Astro {

// A decimal number: [+-]digits[.digits][e[+-]digits] (".5" and "5." too), finite, read
// in no locale. Hexadecimal, inf, nan, spaces and empty text are not numbers.
std::optional<double> read_decimal(std::string_view text);

// A day of the calendar the library's Date uses: Julian up to 1582-10-04, Gregorian
// from 1582-10-15; the days between do not exist.
struct civil_day {
    long year;      // 1 to 9999 as read; the local day of an instant may be -1 (1 BC) or 10000
    unsigned month; // 1 to 12
    unsigned day;   // 1 to 31
};
// Whether the day exists in that calendar (not 30 February, not 1582-10-10).
bool day_exists(long year, unsigned month, unsigned day);
// YYYY-MM-DD, a day that exists.
std::optional<civil_day> read_day(std::string_view text);
// Why text that begins with a day in the form YYYY-MM-DD names none: "February 2024 has 29
// days", "there is no month 13", "1582-10-05 to 1582-10-14 were left out by the calendar
// reform"; empty where the day exists or the text has no such form.
std::string day_fault(std::string_view text);
// The midnight that begins the day, read as UTC.
Date midnight(const civil_day& day);

// An instant, YYYY-MM-DD[(T| )HH:MM[:SS[.fraction]][Z|+HH:MM|-HH:MM]]: UTC unless an
// offset is given, the day at 00:00 when no time is given, at most 9 digits of
// fraction, seconds 00 to 59. The instant in UTC must lie in the years 1 to 9999.
std::optional<Date> read_instant(std::string_view text);

// The same read in a zone: with Z or an offset as given, else the clock time of the zone
// (ISO 8601 local time). Without a zone the same as read_instant.
struct zoned_instant {
    std::optional<Date> utc; // none for text that is no instant, or a clock time the zone skips
    local_instant local;     // how the clock time was found in the zone; unique with an offset
};
zoned_instant read_instant(std::string_view text, zone_handle zone);
// The same of a clock reading held as a Date (its calendar fields are the local clock's).
zoned_instant instant_in_zone(const Date& clock, zone_handle zone);
// The local clock at a UTC instant, held as such a Date: the page shows it in its fields.
Date clock_in_zone(const Date& utc, zone_handle zone);

// What a person is told of a reading in a zone, in the language of lang::id: empty where
// the clock time occurs once or an offset was given; else, with the text quoted, "... does
// not exist in Europe/Vienna: the clocks go from 02:00 to 03:00 (+01:00 to +02:00)" or
// "... occurs twice in Europe/Vienna; read as the first, +02:00 CEST (the second is
// +01:00 CET)".
std::string clock_reading_note(std::string_view text, const zoned_instant& t, zone_handle zone);

// [s] a step: a positive decimal number and its unit s, m, h or d ("1h", "10m",
// "1.5d"), at least 1 ms.
std::optional<double> read_step(std::string_view text);

// The length in bytes (1 to 4) of the well-formed UTF-8 character at pos < text.size(),
// and its code point; 0 where the bytes there are none (cut, overlong, a surrogate).
std::size_t utf8_character(std::string_view text, std::size_t pos, unsigned long& code);

// The invisible characters that change how the text around them shows: the format
// characters (Unicode category Cf: soft hyphen, zero widths, the bidirectional embeddings,
// overrides and isolates U+202A-U+202E and U+2066-U+2069, the byte order mark, tags) and
// the line and paragraph separators U+2028 and U+2029.
bool is_format_character(unsigned long code);

// The text as it may be quoted in a message: at most 40 characters (then "..." and the
// full length in bytes), control bytes and bytes that are not UTF-8 as \xNN.
std::string quote_for_message(std::string_view text);

} // namespace Astro
