/*
 * Turns orbital element text in TLE, OMM CSV or OMM XML form into element sets and a list of
 * errors with their line and column. read_elements picks the form and hands the whole text to one
 * reader. The TLE reader pairs lines and lets tle_lines decode their fixed columns; the two OMM
 * readers reduce each record to a map from keyword to text and position, which omm_record checks
 * and converts. A faulty set is reported and dropped while reading goes on, so a result can hold
 * both sets and errors; XML that does not parse ends the reading.
 */
#include <sky/elements.h>

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

namespace Astro {

namespace {

// Compares with the ASCII digits directly, so neither the locale nor a negative char matters, as
// they would with std::isdigit.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The decimal digits of n (std::to_string would export libstdc++'s template helpers).
std::string decimal_text(long n)
{
    // The longest 64-bit value takes 20 characters with its sign, plus the closing null.
    char b[24];
    std::snprintf(b, sizeof b, "%ld", n);
    return b;
}

// The input split into lines, without their ends (LF or CR LF).
std::vector<std::string_view> split_lines(std::string_view text)
{
    // The views point into text, which must outlive them. Empty lines are kept, so index + 1 is
    // the line number used in errors.
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        // Without a final newline end is the text's size, and this step past it ends the loop. A
        // final newline adds no empty line.
        start = end + 1;
    }
    return lines;
}

// Strips blanks and tabs only, and returns a view of the same characters.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// [d] Julian date of 0h of a Gregorian calendar date (any year of the proleptic calendar).
double civil_jd(long y, int m, int d)
{
    // Days from 1970-01-01 (Hinnant's days_from_civil).
    y -= m <= 2;
    // Years are counted from March, so that a leap day falls at a year's end. The - 399 makes the
    // division round down for negative years.
    long era = (y >= 0 ? y : y - 399) / 400;
    long yoe = y - era * 400;
    // Day of the March-based year, 0 for 1 March; 153 days make up each run of five months from
    // March.
    long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 2000-01-01: y = 1999, era 4, yoe 399, doy 306, doe 146037, so 10957 days after
    // 1970-01-01 and JD 2451544.5.
    return 2440587.5 + double(era * 146097 + doe - 719468);
}

// A decimal number filling the whole of s (blanks around it allowed): optional sign,
// digits, an optional point, and an optional exponent; the offset of the first bad
// character in *bad.
std::optional<double> parse_decimal(std::string_view s, size_t* bad, bool allow_exponent)
{
    size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    size_t start = i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    // Counts digits on both sides of the point together, so "5." and ".5" are numbers but "." is
    // not.
    size_t digits = 0;
    while (i < n && is_digit(s[i])) ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && is_digit(s[i])) ++i, ++digits;
    }
    // Where exponents are not allowed the e stays unread and is reported below as the first bad
    // character.
    if (digits && allow_exponent && i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        size_t e = 0;
        while (i < n && is_digit(s[i])) ++i, ++e;
        if (!e) {
            *bad = i;
            return std::nullopt;
        }
    }
    size_t end = i;
    while (i < n && s[i] == ' ') ++i;
    if (!digits || i != n) {
        *bad = digits ? i : (start < n ? start : n);
        // A missing number is at fault where it should start.
        if (!digits && i == n) *bad = start;
        return std::nullopt;
    }
    // Only the checked span is copied, so strtod never sees forms such as "inf", "nan" or
    // hexadecimal, and it gets the closing null that a view lacks. An exponent too large gives
    // infinity, which omm_record rejects.
    return std::strtod(std::string(s.substr(start, end - start)).c_str(), nullptr);
}

// Reads one set's fixed-column TLE lines, reporting to errors with the given line numbers.
class tle_lines {
public:
    tle_lines(std::vector<element_error>& errors, int number1, int number2)
        : errors_(errors), numbers_{number1, number2} {}

    // Stops at the first fault with one error added. out may be partly filled by then, so callers
    // keep it only when this returns true.
    bool read(std::string_view l1, std::string_view l2, element_set& out)
    {
        lines_[0] = l1;
        lines_[1] = l2;
        // Both lines pass the length, line number and checksum tests before a field is read; the
        // helpers below index columns without testing the length again.
        for (int k = 0; k < 2; ++k) {
            std::string_view l = lines_[k];
            // The column reported is the first one missing. Characters after column 69 are
            // ignored.
            if (l.size() < 69) return fail(k, int(l.size()) + 1, "line is " + decimal_text(long(l.size())) + " characters, a TLE line has 69");
            if (l[0] != char('1' + k)) return fail(k, 1, std::string("line number is not ") + char('1' + k));
            int sum = 0;
            // A digit counts its value, a minus sign 1 and anything else 0, over columns 1 to 68.
            // The start "1 25544U" adds 1+2+5+5+4+4 = 21; the last digit of the full sum must
            // equal column 69.
            for (size_t i = 0; i < 68; ++i) sum += is_digit(l[i]) ? l[i] - '0' : l[i] == '-';
            if (!is_digit(l[68])) return fail(k, 69, "checksum is not a digit");
            if (sum % 10 != l[68] - '0')
                return fail(k, 69, "checksum is " + decimal_text(sum % 10) + ", line gives " + l[68]);
        }
        int n1, n2;
        if (!catalogue_number(0, n1) || !catalogue_number(1, n2)) return false;
        if (n1 != n2) return fail(1, 3, "catalogue number differs from line 1's");
        out.norad = n1;
        out.classification = lines_[0][7];
        // Columns 10 to 17; substr counts from 0.
        out.designator = std::string(trim(lines_[0].substr(9, 8)));

        double year, day;
        if (!integer(0, 19, 20, year) || !number(0, 21, 32, day)) return false;
        // The day counts from 1 and carries the time as its fraction, so the bound is 367 to let
        // in the hours of day 366.
        if (day < 1 || day >= 367) return fail(0, 21, "day of the year outside 1 ... 366");
        // Two-digit years from 57 on belong to the 1900s and the rest to the 2000s: 57 is 1957, 56
        // is 2056.
        int full_year = int(year) < 57 ? 2000 + int(year) : 1900 + int(year);
        // Day 1.0 is 0h of 1 January, hence the - 1: year 24 with day 1.5 gives 2460310.5 + 0.5 =
        // 2460311.0.
        out.epoch = civil_jd(full_year, 1, 1) + (day - 1);
        if (!number(0, 34, 43, out.mean_motion_dot) || !exponent_field(0, 45, out.mean_motion_ddot) ||
            !exponent_field(0, 54, out.bstar))
            return false;
        // Read as doubles because the column helpers share one output type. Four or five digits
        // convert to integers exactly.
        double element = 0, revolution = 0;
        if (!blank_or_integer(0, 65, 68, element)) return false;
        out.element_number = int(element);

        // The mean motion ends in column 63 and the revolution number starts in 64, with no blank
        // between them, so these fields can only be split by column.
        if (!number(1, 9, 16, out.inclination) || !number(1, 18, 25, out.ascending_node) ||
            !implied_fraction(1, 27, 33, out.eccentricity) || !number(1, 35, 42, out.argument_of_perigee) ||
            !number(1, 44, 51, out.mean_anomaly) || !number(1, 53, 63, out.mean_motion) ||
            !blank_or_integer(1, 64, 68, revolution))
            return false;
        out.revolution = long(revolution);
        // The eccentricity needs no test here: seven digits after an implied point stay below 1.
        if (out.inclination > 180) return fail(1, 9, "inclination above 180 degrees");
        if (out.mean_motion <= 0) return fail(1, 53, "mean motion not positive");
        return true;
    }

private:
    // Returns false so that a caller can report and give up in one statement. k is 0 or 1 for the
    // line of the pair, turned here into its number in the input.
    bool fail(int k, int column, std::string message)
    {
        errors_.push_back({numbers_[k], column, std::move(message)});
        return false;
    }
    // first and last are columns counted from 1, both included, as TLE layouts give them.
    std::string_view field(int k, int first, int last) const { return lines_[k].substr(first - 1, last - first + 1); }

    bool number(int k, int first, int last, double& out)
    {
        size_t bad = 0;
        auto v = parse_decimal(field(k, first, last), &bad, false);
        // bad is an offset inside the field, so adding first gives the column on the line.
        if (!v) return fail(k, first + int(bad), "not a number in columns " + decimal_text(first) + "-" + decimal_text(last));
        out = *v;
        return true;
    }
    // Signs, points and blanks are refused here first, since number would accept them.
    bool integer(int k, int first, int last, double& out)
    {
        std::string_view f = field(k, first, last);
        for (size_t i = 0; i < f.size(); ++i)
            if (!is_digit(f[i])) return fail(k, first + int(i), "not a digit in columns " + decimal_text(first) + "-" + decimal_text(last));
        return number(k, first, last, out);
    }
    bool blank_or_integer(int k, int first, int last, double& out)
    {
        std::string_view f = trim(field(k, first, last));
        if (f.empty()) {
            out = 0;
            return true;
        }
        // Skips the blanks before a right-aligned number: "  123" in columns 64-68 has lead 2 and
        // three characters, so columns 66-68 are read. A blank between digits still fails in
        // integer.
        size_t lead = field(k, first, last).find_first_not_of(' ');
        return integer(k, first + int(lead), first + int(lead + f.size()) - 1, out);
    }
    // Digits after an implied decimal point ("1859667" = 0.1859667).
    bool implied_fraction(int k, int first, int last, double& out)
    {
        if (!integer(k, first, last, out)) return false;
        // Scales by the field's width and not by the digits that matter, so leading zeros keep
        // their place: "0006703" is 6703 / 10^7 = 0.0006703.
        out /= std::pow(10.0, last - first + 1);
        return true;
    }
    // " 12345-6" = +0.12345e-6: sign, five digits, the exponent's sign and digit.
    bool exponent_field(int k, int first, double& out)
    {
        // The field is eight columns wide: sign, five mantissa digits, exponent sign, exponent
        // digit.
        std::string_view f = field(k, first, first + 7);
        char sign = f[0];
        if (sign != ' ' && sign != '+' && sign != '-') return fail(k, first, "sign is not blank, + or -");
        for (int i = 1; i <= 5; ++i)
            if (!is_digit(f[i]) && !(f[i] == ' ')) return fail(k, first + i, "not a digit in the mantissa");
        char esign = f[6];
        // A blank exponent sign counts as plus.
        if (esign != '+' && esign != '-' && esign != ' ') return fail(k, first + 6, "exponent sign is not + or -");
        if (!is_digit(f[7])) return fail(k, first + 7, "exponent is not a digit");
        double mantissa = 0;
        // Blanks in the mantissa count as zeros. "-11606-4" gives 11606, then 0.11606, and with e
        // = -4 the value -0.11606e-4.
        for (int i = 1; i <= 5; ++i) mantissa = mantissa * 10 + (f[i] == ' ' ? 0 : f[i] - '0');
        mantissa /= 1e5;
        int e = (f[7] - '0') * (esign == '-' ? -1 : 1);
        out = (sign == '-' ? -mantissa : mantissa) * std::pow(10.0, e);
        return true;
    }
    // Columns 3-7: five digits, or a letter (not I, O) for the ten-thousands from 100000 on.
    bool catalogue_number(int k, int& out)
    {
        std::string_view f = field(k, 3, 7);
        int lead = 0;
        char c = f[0];
        if (is_digit(c) || c == ' ') lead = c == ' ' ? 0 : c - '0';
        else if (c >= 'A' && c <= 'Z' && c != 'I' && c != 'O') lead = 10 + (c - 'A') - (c > 'I') - (c > 'O');
        else return fail(k, 3, "catalogue number is not a digit or a letter");
        double rest;
        std::string_view tail = trim(f.substr(1));
        if (tail.empty()) return fail(k, 4, "catalogue number missing");
        // The last four columns are right-aligned, so the tail's length gives its first column: a
        // lone "5" is read from column 7.
        if (!integer(k, 8 - int(tail.size()), 7, rest)) return false;
        out = lead * 10000 + int(rest);
        return true;
    }

    // Owned by the caller, and must outlive this reader.
    std::vector<element_error>& errors_;
    int numbers_[2];
    // Views into the caller's text, set at the start of read.
    std::string_view lines_[2];
};

bool is_set_line(std::string_view l, char n) { return l.size() >= 2 && l[0] == n && l[1] == ' '; }

std::string set_name(std::string_view line)
{
    std::string_view n = trim(line);
    // Three-line sets mark the name line with a leading "0 ": "0 SAT A" gives "SAT A".
    if (n.size() >= 2 && n[0] == '0' && n[1] == ' ') n = trim(n.substr(2));
    return std::string(n);
}

// Checks the ranges SGP4 needs of elements read from any form.
std::optional<std::string> range_error(const element_set& s)
{
    // The tests are written as negations so that a NaN fails them too. omm_record searches these
    // messages for "eccentricity" and "mean motion" to find the keyword at fault, so a change of
    // wording must be made there as well.
    if (!(s.eccentricity >= 0 && s.eccentricity < 1)) return "eccentricity outside [0, 1)";
    if (!(s.mean_motion > 0)) return "mean motion not positive";
    if (!(s.inclination >= 0 && s.inclination <= 180)) return "inclination outside 0 ... 180 degrees";
    if (!std::isfinite(s.epoch)) return "epoch is not a date";
    return std::nullopt;
}

// The OMM keywords read into an element set: true for those an element set must have.
struct omm_key {
    const char* name;
    bool required;
};
const omm_key omm_keys[] = {
    {"OBJECT_NAME", false}, {"OBJECT_ID", false}, {"EPOCH", true}, {"MEAN_MOTION", true},
    {"ECCENTRICITY", true}, {"INCLINATION", true}, {"RA_OF_ASC_NODE", true},
    {"ARG_OF_PERICENTER", true}, {"MEAN_ANOMALY", true}, {"CLASSIFICATION_TYPE", false},
    {"NORAD_CAT_ID", true}, {"ELEMENT_SET_NO", false}, {"REV_AT_EPOCH", false},
    {"BSTAR", true}, {"MEAN_MOTION_DOT", false}, {"MEAN_MOTION_DDOT", false}, {"EPHEMERIS_TYPE", false}};

// One OMM record given as keyword -> (text, line, column); false with an error on bad input.
struct omm_value {
    std::string text;
    // Where the value stands in the input, counted from 1, for error messages.
    int line, column;
};
bool omm_record(const std::map<std::string, omm_value>& v, int line, std::vector<element_error>& errors, element_set& out)
{
    // Done before anything is read, so the later v.at calls for EPOCH and the range-checked
    // keywords cannot throw.
    for (const omm_key& k : omm_keys)
        if (k.required && !v.count(k.name)) {
            errors.push_back({line, 0, std::string("no ") + k.name});
            return false;
        }
    auto number = [&](const char* key, double& x) {
        auto it = v.find(key);
        // An absent keyword is no error here: x keeps the value it came with.
        if (it == v.end()) return true;
        size_t bad = 0;
        auto d = parse_decimal(it->second.text, &bad, true);
        if (!d) {
            errors.push_back({it->second.line, it->second.column + int(bad), std::string(key) + " is not a number"});
            return false;
        }
        x = *d;
        // Catches exponents beyond the range of a double, such as 1e999.
        if (!std::isfinite(x)) {
            errors.push_back({it->second.line, it->second.column, std::string(key) + " is not finite"});
            return false;
        }
        return true;
    };
    // Counts (catalogue, element set and revolution numbers) are whole and below 1e9.
    auto count = [&](const char* key, double& x) {
        if (!number(key, x)) return false;
        if (x >= 0 && x < 1e9 && x == std::floor(x)) return true;
        // The keyword is present here: if it were absent, x would still be its starting 0 and
        // would have passed the test above.
        const omm_value& at = v.at(key);
        errors.push_back({at.line, at.column, std::string(key) + " is not a whole number below 1e9"});
        return false;
    };
    double norad = 0, element = 0, revolution = 0;
    // The chain stops at the first value that fails, so a record reports one error at most.
    if (!number("MEAN_MOTION", out.mean_motion) || !number("ECCENTRICITY", out.eccentricity) ||
        !number("INCLINATION", out.inclination) || !number("RA_OF_ASC_NODE", out.ascending_node) ||
        !number("ARG_OF_PERICENTER", out.argument_of_perigee) || !number("MEAN_ANOMALY", out.mean_anomaly) ||
        !count("NORAD_CAT_ID", norad) || !count("ELEMENT_SET_NO", element) || !count("REV_AT_EPOCH", revolution) ||
        !number("BSTAR", out.bstar) || !number("MEAN_MOTION_DOT", out.mean_motion_dot) ||
        !number("MEAN_MOTION_DDOT", out.mean_motion_ddot))
        return false;
    out.norad = int(norad);
    out.element_number = int(element);
    out.revolution = long(revolution);
    const omm_value& epoch = v.at("EPOCH");
    // iso_utc_jd returns NaN for text it cannot read, which the next test turns into an error.
    out.epoch = iso_utc_jd(epoch.text);
    if (!std::isfinite(out.epoch)) {
        errors.push_back({epoch.line, epoch.column, "EPOCH is not an ISO 8601 date and time"});
        return false;
    }
    if (auto it = v.find("OBJECT_NAME"); it != v.end()) out.name = it->second.text;
    if (auto it = v.find("OBJECT_ID"); it != v.end()) out.designator = it->second.text;
    if (auto it = v.find("CLASSIFICATION_TYPE"); it != v.end() && !it->second.text.empty())
        out.classification = it->second.text[0];
    if (auto e = range_error(out)) {
        // Finds the keyword from the message's wording, to report the value's position. The epoch
        // message cannot arrive here, as the epoch was tested above.
        const char* key = e->find("eccentricity") != std::string::npos ? "ECCENTRICITY"
                          : e->find("mean motion") != std::string::npos ? "MEAN_MOTION" : "INCLINATION";
        const omm_value& at = v.at(key);
        errors.push_back({at.line, at.column, *e});
        return false;
    }
    return true;
}

// The CSV fields of a line, with the column [1-based] each starts at; "" quotes a quote.
std::vector<std::pair<std::string, int>> csv_fields(std::string_view line)
{
    std::vector<std::pair<std::string, int>> fields;
    size_t i = 0;
    for (;;) {
        // For a quoted field this is the column of the opening quote.
        int column = int(i) + 1;
        std::string f;
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (i < line.size()) {
                if (line[i] == '"') {
                    // Two quotes in a row stand for one inside the field; a single one closes it.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        f += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                f += line[i++];
            }
            while (i < line.size() && line[i] != ',') ++i;
        } else {
            size_t end = line.find(',', i);
            if (end == std::string_view::npos) end = line.size();
            f = std::string(line.substr(i, end - i));
            i = end;
        }
        fields.emplace_back(std::string(trim(f)), column);
        // Tested before stepping over the comma, so a line ending in a comma gives one more, empty
        // field: "a," has two.
        if (i >= line.size()) break;
        ++i;
    }
    return fields;
}

void line_and_column(std::string_view text, ptrdiff_t offset, int& line, int& column)
{
    line = 1;
    column = 1;
    for (ptrdiff_t i = 0; i < offset && i < ptrdiff_t(text.size()); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

} // namespace

std::string element_error_text(const element_error& e)
{
    std::string s = "line " + decimal_text(e.line);
    // Column 0 marks an error of the line as a whole and is left out of the text.
    if (e.column > 0) s += ", column " + decimal_text(e.column);
    return s + ": " + e.message;
}

// Returns NaN for anything that does not fit the form or the ranges. The time may be left out,
// which means 0h, and so may the seconds.
double iso_utc_jd(std::string_view t)
{
    // YYYY-MM-DDThh:mm:ss[.fff][Z]
    auto digits = [&](size_t at, size_t n, int& out) {
        // The length test comes first, so a short text fails here instead of being read past its
        // end.
        if (at + n > t.size()) return false;
        out = 0;
        for (size_t i = at; i < at + n; ++i) {
            if (!is_digit(t[i])) return false;
            out = out * 10 + (t[i] - '0');
        }
        return true;
    };
    int y, mo, d, h = 0, mi = 0, s = 0;
    // The order matters: the size is tested before t[4] and t[7] are read.
    if (!digits(0, 4, y) || t.size() < 10 || t[4] != '-' || !digits(5, 2, mo) || t[7] != '-' || !digits(8, 2, d))
        return std::nan("");
    size_t i = 10;
    double fraction = 0;
    if (i < t.size() && (t[i] == 'T' || t[i] == ' ')) {
        if (!digits(11, 2, h) || t.size() < 16 || t[13] != ':' || !digits(14, 2, mi)) return std::nan("");
        i = 16;
        if (i < t.size() && t[i] == ':') {
            if (!digits(17, 2, s)) return std::nan("");
            i = 19;
            if (i < t.size() && t[i] == '.') {
                double scale = 0.1;
                // Each digit weighs a tenth of the one before: ".25" adds 2 * 0.1 + 5 * 0.01.
                for (++i; i < t.size() && is_digit(t[i]); ++i, scale /= 10) fraction += (t[i] - '0') * scale;
            }
        }
    }
    if (i < t.size() && t[i] == 'Z') ++i;
    // Nothing may follow, so a zone offset such as "+01:00" is refused.
    if (i != t.size()) return std::nan("");
    static const int month_days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Second 60 is let in for leap seconds; 23:59:60 comes out as 0h of the next day.
    if (mo < 1 || mo > 12 || d < 1 || d > month_days[mo - 1] || h > 23 || mi > 59 || s > 60) return std::nan("");
    return civil_jd(y, mo, d) + (h * 3600.0 + mi * 60.0 + s + fraction) / 86400.0;
}

element_read read_tle(std::string_view text)
{
    element_read r;
    std::vector<std::string_view> lines = split_lines(text);
    // The name waiting for its element set. Blank and comment lines, set lines and errors clear
    // it, so when it is not empty it came from the line just before.
    std::string name;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string_view l = lines[i];
        int number = int(i) + 1;
        // The empty test comes first, so l[0] exists when it is read.
        if (trim(l).empty() || l[0] == '#') {
            name.clear();
            continue;
        }
        if (is_set_line(l, '1')) {
            if (i + 1 >= lines.size() || !is_set_line(lines[i + 1], '2')) {
                // At the line that should be line 2, or at line 1 where the text ends.
                bool more = i + 1 < lines.size();
                r.errors.push_back({more ? number + 1 : number, more ? 1 : 0, "line 2 of the element set missing"});
                name.clear();
                continue;
            }
            element_set s;
            s.name = name;
            tle_lines reader(r.errors, number, number + 1);
            if (reader.read(l, lines[i + 1], s)) r.sets.push_back(std::move(s));
            ++i;
            name.clear();
        } else if (is_set_line(l, '2')) {
            r.errors.push_back({number, 1, "line 2 without line 1"});
            name.clear();
        } else {
            // Two name lines in a row: the earlier one, on the line before, has no set.
            if (!name.empty()) r.errors.push_back({number - 1, 0, "name line without its element set"});
            name = set_name(l);
        }
    }
    // A name still waiting at the end stands on the last line, since a later line would have
    // cleared or replaced it.
    if (!name.empty()) r.errors.push_back({int(lines.size()), 0, "name line without its element set"});
    return r;
}

element_read read_tle(std::string_view line1, std::string_view line2, std::string name)
{
    element_read r;
    element_set s;
    s.name = std::move(name);
    tle_lines reader(r.errors, 1, 2);
    if (reader.read(line1, line2, s)) r.sets.push_back(std::move(s));
    return r;
}

element_read read_omm_csv(std::string_view text)
{
    element_read r;
    std::vector<std::string_view> lines = split_lines(text);
    std::vector<std::string> header;
    for (size_t i = 0; i < lines.size(); ++i) {
        int number = int(i) + 1;
        if (trim(lines[i]).empty()) continue;
        auto fields = csv_fields(lines[i]);
        // The first line that is not blank names the columns for all that follow.
        if (header.empty()) {
            for (auto& f : fields) header.push_back(f.first);
            continue;
        }
        // With a field too many or too few the values cannot be matched to their keywords, so the
        // line is dropped and reading goes on.
        if (fields.size() != header.size()) {
            r.errors.push_back({number, 0, decimal_text(long(fields.size())) + " fields, the header names " + decimal_text(long(header.size()))});
            continue;
        }
        // Empty fields are left out of the map and so count as absent: an error for a required
        // keyword, the default for an optional one.
        std::map<std::string, omm_value> values;
        for (size_t k = 0; k < fields.size(); ++k)
            if (!fields[k].first.empty()) values[header[k]] = {fields[k].first, number, fields[k].second};
        element_set s;
        if (omm_record(values, number, r.errors, s)) r.sets.push_back(std::move(s));
    }
    return r;
}

element_read read_omm_xml(std::string_view text)
{
    element_read r;
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        int line, column;
        line_and_column(text, parsed.offset, line, column);
        r.errors.push_back({line, column, std::string("XML: ") + parsed.description()});
        return r;
    }
    // Finds omm elements at any depth, so a single message and a file of many are read alike.
    pugi::xpath_node_set omms = doc.select_nodes("//omm");
    for (const pugi::xpath_node& n : omms) {
        pugi::xml_node omm = n.node();
        int line, column;
        line_and_column(text, omm.offset_debug(), line, column);
        std::map<std::string, omm_value> values;
        // Takes each element without child elements, however deeply its section nests it, and
        // files its text under its tag name.
        for (pugi::xpath_node leaf : omm.select_nodes(".//*[not(*)]")) {
            pugi::xml_node e = leaf.node();
            int l, c;
            // Points at the text inside the element; an element with no content has no child,
            // whose offset is then -1, and its own position is used.
            line_and_column(text, e.first_child().offset_debug() >= 0 ? e.first_child().offset_debug() : e.offset_debug(), l, c);
            std::string value(trim(e.child_value()));
            if (!value.empty()) values[e.name()] = {value, l, c};
        }
        element_set s;
        if (omm_record(values, line, r.errors, s)) r.sets.push_back(std::move(s));
    }
    // Well-formed XML without a record is reported, so that it does not look like a successful
    // empty read.
    if (omms.empty()) r.errors.push_back({1, 0, "no <omm> element"});
    return r;
}

element_read read_elements(std::string_view text)
{
    // Blanks and empty lines before the first tag do not hide XML.
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && text[first] == '<') return read_omm_xml(text);
    // Only the first line is searched for CSV keywords; without a newline it is the whole text.
    std::string_view head = text.substr(0, text.find('\n'));
    if (head.find("MEAN_MOTION") != std::string_view::npos || head.find("NORAD_CAT_ID") != std::string_view::npos)
        return read_omm_csv(text);
    // All other text is read as TLE. An empty text gives neither sets nor errors.
    return read_tle(text);
}

} // namespace Astro
