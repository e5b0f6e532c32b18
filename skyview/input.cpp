/*
 * Turns option text into numbers, days, instants and steps, and builds the messages for text or
 * clock times that need explaining. The low-level readers share a cursor, pos, which moves past
 * what they match; the public readers accept text only when all of it is used up. Both forms of
 * read_instant go through read_clock, then apply an offset or look the clock time up in a zone,
 * and finally check the range of years in UTC. The zone lookup works in Julian dates, so jd_of and
 * date_of stand on either side of it. clock_reading_note explains the result of that lookup and
 * quotes the input through quote_for_message.
 */
#include <skyview/input.h>

#include <skyview/instant_text.h>

#include <nuk/lang.h>

#include <charconv>
#include <cmath>

#include <date/tz.h>

namespace Astro {

namespace {

// ASCII digits only, independent of the locale and well defined for negative char values, unlike
// std::isdigit.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Counts the digits at pos and moves past them.
std::size_t skip_digits(std::string_view s, std::size_t& pos)
{
    const std::size_t start = pos;
    while (pos < s.size() && is_digit(s[pos])) ++pos;
    return pos - start;
}

// Exactly n digits at pos, as a number.
bool fixed_digits(std::string_view s, std::size_t& pos, std::size_t n, unsigned& out)
{
    // Checked first, so that the loop stays inside the text.
    if (pos + n > s.size()) return false;
    unsigned v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!is_digit(s[pos + i])) return false;
        v = v * 10 + static_cast<unsigned>(s[pos + i] - '0');
    }
    // pos and out change only once all n digits have matched; a failed call leaves both as they
    // were.
    pos += n;
    out = v;
    return true;
}

// On false pos stays put, so a caller can try another character at the same place, as read_clock
// does with 'T' and then a blank.
bool skip(std::string_view s, std::size_t& pos, char c)
{
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}


// Stops right behind the day and ignores what follows, so that read_clock can go on from there;
// read_day checks for the end itself. On failure pos may already have moved.
std::optional<civil_day> day_at(std::string_view s, std::size_t& pos)
{
    unsigned y, m, d;
    if (!fixed_digits(s, pos, 4, y) || !skip(s, pos, '-') || !fixed_digits(s, pos, 2, m) || !skip(s, pos, '-') ||
        !fixed_digits(s, pos, 2, d))
        return std::nullopt;
    // Year 0 needs its own test, since day_exists would take it for a Julian leap year.
    if (y < 1 || !day_exists(y, m, d)) return std::nullopt;
    return civil_day{static_cast<long>(y), m, d};
}

// [h] HH:MM with HH 00 to 23 (or up to 23:59 of an offset), MM 00 to 59.
bool clock_at(std::string_view s, std::size_t& pos, unsigned& h, unsigned& m)
{
    // h and m are written before their ranges are tested, so they count only when the result is
    // true. 24:00 is refused.
    return fixed_digits(s, pos, 2, h) && skip(s, pos, ':') && fixed_digits(s, pos, 2, m) && h < 24 && m < 60;
}

// Whether a decimal number that a double cannot hold is too small rather than too large:
// text holds digits, at most one '.', then an exponent after 'e' or 'E'.
bool below_range(std::string_view text)
{
    // The sign of this power plus the exponent tells small from large. For 0.00123e-400 the first
    // non-zero digit is the third of the fraction, giving -3 and then -403: too small. For 123e400
    // two more integer digits follow the first, giving 2 and then 402: too large.
    long power = 0; // of ten, of the first non-zero digit
    long fraction_digits = 0;
    bool found = false, fraction = false;
    std::size_t pos = 0;
    for (; pos < text.size() && text[pos] != 'e' && text[pos] != 'E'; ++pos) {
        if (text[pos] == '.') {
            fraction = true;
            continue;
        }
        if (fraction) ++fraction_digits;
        if (!found && text[pos] != '0') {
            found = true;
            power = fraction ? -fraction_digits : 0;
        } else if (found && !fraction) {
            ++power;
        }
    }
    if (!found || pos == text.size()) return false;
    // read_decimal has already found at least one digit after the 'e', so text[pos] exists here
    // and behind a sign.
    ++pos;
    const bool negative = text[pos] == '-';
    if (text[pos] == '+' || text[pos] == '-') ++pos;
    long exponent = 0;
    // Reading stops once the exponent reaches 100000, which keeps a long run of digits from
    // overflowing.
    for (; pos < text.size() && exponent < 100000; ++pos) exponent = exponent * 10 + (text[pos] - '0');
    return (negative ? power - exponent : power + exponent) < 0;
}

// The range is half open: the first instant belongs to it, the end does not.
const Date first_instant(1, 1, 1.0);
const Date end_instant(10000, 1, 1.0);

} // namespace

// The form is checked by hand before the conversion, because from_chars alone would accept inf and
// nan and would stop quietly at trailing text.
std::optional<double> read_decimal(std::string_view text)
{
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    const std::size_t start = pos;
    std::size_t digits = skip_digits(text, pos);
    if (skip(text, pos, '.')) digits += skip_digits(text, pos);
    // Digits on both sides of the point are counted together, so ".5" and "5." pass while "." and
    // a lone sign do not.
    if (digits == 0) return std::nullopt;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
        if (skip_digits(text, pos) == 0) return std::nullopt;
    }
    if (pos != text.size()) return std::nullopt;
    double value = 0;
    // from_chars takes no leading '+'.
    const char* first = text.data() + start;
    const auto result = std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
    // A number too small for a double is the nearest one, zero; one too large is refused.
    if (result.ec == std::errc::result_out_of_range && below_range(text.substr(start))) value = 0;
    else if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    // The sign was left out of the conversion and is put back here, so "-1e-400" gives negative
    // zero.
    return start > 0 && text[0] == '-' ? -value : value;
}

bool day_exists(long year, unsigned month, unsigned day)
{
    static const unsigned length[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be in range before it indexes the table of lengths.
    if (month < 1 || month > 12 || day < 1) return false;
    // Julian leap years before the reform, Gregorian ones after it (1582 is neither).
    const bool leap = year > 1582 ? (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) : year % 4 == 0;
    // 29 February exists in 1500, a Julian leap year, but not in 1900.
    const unsigned days = month == 2 && leap ? 29 : length[month - 1];
    const bool left_out = year == 1582 && month == 10 && day > 4 && day < 15;
    return day <= days && !left_out;
}

std::optional<civil_day> read_day(std::string_view text)
{
    std::size_t pos = 0;
    const auto day = day_at(text, pos);
    if (!day || pos != text.size()) return std::nullopt;
    return day;
}

std::string day_fault(std::string_view text)
{
    static const char* const month_names[] = {"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
    std::size_t pos = 0;
    unsigned y, m, d;
    // Only the start of the text is matched, so a full instant with an impossible day gets its
    // reason too.
    if (!fixed_digits(text, pos, 4, y) || !skip(text, pos, '-') || !fixed_digits(text, pos, 2, m) ||
        !skip(text, pos, '-') || !fixed_digits(text, pos, 2, d))
        return {};
    if (y < 1) return "there is no year 0 (1 BC is not read)";
    if (m < 1 || m > 12) return "there is no month " + std::to_string(m);
    if (y == 1582 && m == 10 && d > 4 && d < 15)
        return "1582-10-05 to 1582-10-14 were left out by the calendar reform";
    if (day_exists(y, m, d)) return {};
    // Counts down to the last day that exists: for February 2023 it passes 31, 30 and 29 and stops
    // at 28. Day 00 ends up here as well. The month was checked above, so the name lookup stays in
    // range.
    unsigned days = 31;
    while (days > 28 && !day_exists(y, m, days)) --days;
    return std::string(month_names[m - 1]) + " " + std::to_string(y) + " has " + std::to_string(days) + " days";
}

Date midnight(const civil_day& day) { return Date(day.year, static_cast<unsigned char>(day.month), day.day); }

namespace {

// The clock reading of an instant's text, and its offset [min] where one is given.
struct clock_text {
    // The fields as written, held as if they were UTC; the offset is not yet subtracted.
    Date clock;
    // Empty is not the same as 0: without an offset a zone may decide, whereas Z fixes the instant
    // as UTC.
    std::optional<int> offset_minutes;
};

std::optional<clock_text> read_clock(std::string_view text)
{
    std::size_t pos = 0;
    const auto day = day_at(text, pos);
    if (!day) return std::nullopt;
    unsigned h = 0, m = 0, sec = 0;
    double fraction = 0;
    std::optional<int> offset_minutes;
    // A bare day means 00:00 without an offset. Once anything follows it, a separator and HH:MM
    // are required, so "2024-01-01Z" is refused.
    if (pos < text.size()) {
        if (!skip(text, pos, 'T') && !skip(text, pos, ' ')) return std::nullopt;
        if (!clock_at(text, pos, h, m)) return std::nullopt;
        if (skip(text, pos, ':')) {
            if (!fixed_digits(text, pos, 2, sec) || sec > 59) return std::nullopt;
            if (skip(text, pos, '.')) {
                const std::size_t start = pos;
                const std::size_t n = skip_digits(text, pos);
                if (n < 1 || n > 9) return std::nullopt;
                double scale = 1;
                // Adds the digits by place value: ".25" gives 2 * 0.1 + 5 * 0.01.
                for (std::size_t i = start; i < pos; ++i) {
                    scale /= 10;
                    fraction += (text[i] - '0') * scale;
                }
            }
        }
        if (skip(text, pos, 'Z')) {
            offset_minutes = 0;
        } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            const int sign = text[pos] == '-' ? -1 : 1;
            ++pos;
            unsigned oh, om;
            if (!clock_at(text, pos, oh, om)) return std::nullopt;
            // The sign covers hours and minutes together: "-05:30" gives -330.
            offset_minutes = sign * static_cast<int>(oh * 60 + om);
        }
        if (pos != text.size()) return std::nullopt;
    }
    const Date local(day->year, static_cast<unsigned char>(day->month), day->day, h, static_cast<int>(m), sec + fraction);
    return clock_text{local, offset_minutes};
}

// Meant for the instant after its offset is applied: 0001-01-01T00:00+01:00 falls before year 1 in
// UTC and is refused.
std::optional<Date> within_years(const Date& utc)
{
    if (utc < first_instant || !(utc < end_instant)) return std::nullopt;
    return utc;
}

const Date jd_origin(1900, 1, 1.0); // JD 2415020.5

// Days are counted from a midnight, hence the half: noon on 1 January 1900 is JD 2415021.0.
double jd_of(const Date& d) { return (d - jd_origin) + 2415020.5; }
Date date_of(double jd) { return jd_origin + (jd - 2415020.5); }

} // namespace

std::optional<Date> read_instant(std::string_view text)
{
    const auto read = read_clock(text);
    if (!read) return std::nullopt;
    // Local time is ahead of UTC by the offset, so it is subtracted: 12:00+02:00 becomes 10:00
    // UTC. Without an offset the reading is taken as UTC.
    return within_years(read->clock - read->offset_minutes.value_or(0) / 1440.0);
}

zoned_instant read_instant(std::string_view text, zone_handle zone)
{
    zoned_instant t;
    const auto read = read_clock(text);
    if (!read) return t;
    // An offset in the text takes precedence over the zone, so the zone's clock changes play no
    // part and the reading is unique.
    if (read->offset_minutes || !zone) {
        t.utc = within_years(read->clock - read->offset_minutes.value_or(0) / 1440.0);
        t.local.reading = t.utc ? clock_reading::unique : clock_reading::invalid;
        if (t.utc) t.local.jd_utc = jd_of(*t.utc);
        return t;
    }
    return instant_in_zone(read->clock, zone);
}

zoned_instant instant_in_zone(const Date& clock, zone_handle zone)
{
    zoned_instant t;
    t.local = utc_of_local(zone, jd_of(clock));
    // NaN marks a clock time with no instant. utc then stays empty, but t.local keeps the reading
    // and the moment of change that clock_reading_note needs.
    if (!std::isnan(t.local.jd_utc)) t.utc = within_years(date_of(t.local.jd_utc));
    return t;
}

// The offset is in seconds, positive where the local clock is ahead: 12:00 UTC at 3600 gives
// 13:00.
Date clock_in_zone(const Date& utc, zone_handle zone) { return utc + utc_offset(utc, zone) / 86400.0; }

std::string clock_reading_note(std::string_view text, const zoned_instant& t, zone_handle zone)
{
    // The words around the clock readings, in the language of lang::id (ASCII in both).
    static const lang skipped_in(" does not exist in ", " gibt es in ", nullptr);
    // The German sentence has words on both sides of the zone name, so the pieces make sense only
    // when joined in the order used below.
    static const lang clocks_go(": the clocks go from ", " nicht: die Uhren springen von ", nullptr);
    static const lang to_word(" to ", " auf ", nullptr);
    static const lang twice_in(" occurs twice in ", " kommt in ", nullptr);
    static const lang read_first("; read as the first, ", " zweimal vor; gelesen als die erste, ", nullptr);
    static const lang second_is(" (the second is ", " (die zweite ist ", nullptr);
    if (!zone) return {};
    const local_instant& l = t.local;
    const std::string name = zone->name();
    // The last second before the change shows the clock and offset it leaves.
    const Date after = date_of(l.change_jd_utc), before = after - 1 / 86400.0;
    // local_clock rounds to the minute, so one second before the change, 01:59:59, shows as 02:00,
    // and the change itself as 03:00. The offset at that earlier second is still the old one.
    if (l.reading == clock_reading::skipped)
        return quote_for_message(text) + skipped_in.Text() + name + clocks_go.Text() + local_clock(before, zone) +
               to_word.Text() + local_clock(after, zone) + " (" + offset_text(before, zone) + to_word.Text() +
               offset_text(after, zone) + ")";
    // The first of the two occurrences comes before the change, so it goes with the old offset and
    // abbreviation.
    if (l.reading == clock_reading::doubled)
        return quote_for_message(text) + twice_in.Text() + name + read_first.Text() + offset_text(before, zone) + " " +
               l.abbreviation_before + second_is.Text() + offset_text(after, zone) + " " + l.abbreviation_after + ")";
    return {};
}

// The last character is the unit and the rest must be a plain decimal: "1.5d" gives 1.5 * 86400 =
// 129600.
std::optional<double> read_step(std::string_view text)
{
    if (text.empty()) return std::nullopt;
    double unit;
    switch (text.back()) {
    case 's': unit = 1; break;
    case 'm': unit = 60; break;
    case 'h': unit = 3600; break;
    case 'd': unit = 86400; break;
    default: return std::nullopt;
    }
    text.remove_suffix(1);
    // read_decimal would accept a sign, so it is refused here: "+1h" is not a step.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) return std::nullopt;
    const auto n = read_decimal(text);
    if (!n) return std::nullopt;
    const double seconds = *n * unit;
    // A step below the millisecond the output shows, or beyond any span, is no step.
    if (!(seconds >= 1e-3) || !(seconds <= 1e12)) return std::nullopt;
    return seconds;
}

bool is_format_character(unsigned long code)
{
    // First and last code point of each range, both included.
    static const unsigned long ranges[][2] = {
        {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},     {0x6DD, 0x6DD},     {0x70F, 0x70F},
        {0x890, 0x891},     {0x8E2, 0x8E2},     {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
        {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F},
    };
    for (const auto& r : ranges)
        if (code >= r[0] && code <= r[1]) return true;
    return false;
}

// code is set only when the result is not 0.
std::size_t utf8_character(std::string_view text, std::size_t pos, unsigned long& code)
{
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
        code = c;
        return 1;
    }
    // The lead byte fixes the length. Continuation bytes, C0, C1 and anything above F4 cannot
    // begin a character and give 0.
    const std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || pos + n > text.size()) return 0;
    // Keeps the payload bits of the lead byte; each continuation byte then adds six. C3 A4 gives
    // 3, then 3 << 6 | 0x24 = 0xE4.
    unsigned long v = n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (std::size_t i = 1; i < n; ++i) {
        const unsigned char k = static_cast<unsigned char>(text[pos + i]);
        if ((k & 0xC0) != 0x80) return 0;
        v = v << 6 | (k & 0x3F);
    }
    // Overlong forms, surrogates and beyond U+10FFFF are no characters.
    const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
    // least[n] is the smallest code point that needs n bytes: E0 80 80 decodes to 0, below 0x800,
    // and is refused.
    if (v < least[n] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    code = v;
    return n;
}

std::string quote_for_message(std::string_view text)
{
    constexpr std::size_t max_characters = 40;
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t characters = 0, pos = 0;
    auto escape = [&](unsigned char c) {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    };
    // An escaped byte counts as one character although it takes four, so the quoted part stays
    // within 160 bytes.
    while (pos < text.size() && characters < max_characters) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        ++characters;
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++pos;
            continue;
        }
        // A whole UTF-8 sequence of a printable character is kept; the C1 controls
        // (U+0080 to U+009F), the format characters and anything malformed are escaped
        // byte by byte.
        unsigned long code = 0;
        const std::size_t n = utf8_character(text, pos, code);
        // n is 0 for malformed bytes and 1 for an ASCII control. Escaping moves on by a single
        // byte, so the next one is tried as a new start: U+0085 comes out as \xC2\x85.
        if (n > 1 && code >= 0xA0 && !is_format_character(code)) {
            out.append(text.substr(pos, n));
            pos += n;
        } else {
            escape(c);
            ++pos;
        }
    }
    // Text left over means the limit cut the quote short; the size given is that of the whole
    // input.
    if (pos < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return "'" + out + "'";
}

} // namespace Astro
