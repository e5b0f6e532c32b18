/*
 * Reads orbital elements of asteroids and comets from fixed-column text and answers for each body
 * its key, names, conic and magnitude. read_minor_bodies cuts the text into lines, skips a header,
 * settles the format at the first line it recognises and hands each line from there on to the
 * reader of that format. Both readers draw their fields through a line_reader, which keeps the
 * first fault with its column; a column of 0 means the line was good, and only then are the
 * elements filled in. Angles are stored in radians, times as Julian dates.
 */
#include <sky/minor_body.h>

#include <nuk/math.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <erfa.h>

namespace Astro {

namespace {

using nuk::degree;

// A fixed-column field [first, last] (from 1), cut to the line.
std::string_view field(std::string_view line, int first, int last)
{
    // Nothing is read past the end: on a line of 23 characters the field 21 to 25 gives columns 21
    // to 23, and a field that starts beyond the end is empty. This lets the readers go on through
    // a short line.
    if (static_cast<int>(line.size()) < first) return {};
    return line.substr(first - 1, std::min<std::size_t>(last - first + 1, line.size() - (first - 1)));
}

// The result is a view into the caller's text, not a copy, and lasts no longer than that text.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A whole number as text (std::to_string would export its digit table from the library).
std::string decimal(long n)
{
    char text[24];
    std::snprintf(text, sizeof text, "%ld", n);
    return text;
}

// A decimal number filling the field but for blanks; NaN otherwise.
double number(std::string_view s)
{
    s = trimmed(s);
    if (s.empty()) return NAN;
    // std::from_chars takes a minus sign but no plus sign, so the plus is dropped first.
    if (s.front() == '+') s.remove_prefix(1);
    double v = NAN;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The number must use up the whole field, so "12.5x" is refused; "inf" and "nan", which
    // from_chars accepts, fail the test for a finite value.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return NAN;
    return v;
}

// A whole number of digits only; -1 otherwise.
long digits(std::string_view s)
{
    // At most nine digits, so that the largest value, 999999999, fits a long of 32 bits. Signs are
    // not digits, which leaves -1 free to mean failure.
    if (s.empty() || s.size() > 9) return -1;
    long v = 0;
    for (char c : s) {
        if (!is_digit(c)) return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The MPC's packed digits: 0-9, A-Z for 10-35, a-z for 36-61; -1 for anything else.
int packed_digit(char c)
{
    if (is_digit(c)) return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 36;
    return -1;
}

// A packed century (I 1800, J 1900, K 2000, L 2100) and two-digit year; -1 if none.
int packed_year(std::string_view s)
{
    if (s.size() != 3 || s[0] < 'I' || s[0] > 'L' || !is_digit(s[1]) || !is_digit(s[2])) return -1;
    // "K20": K is two letters after I, so 1800 + 200 + 20 = 2020.
    return 1800 + 100 * (s[0] - 'I') + 10 * (s[1] - '0') + (s[2] - '0');
}

// A packed permanent number, "00001", "A0001" (100001), "~0000" (620000); empty if none.
std::string packed_number(std::string_view s)
{
    if (s.size() != 5) return {};
    long n = 0;
    if (s[0] == '~') {
        for (char c : s.substr(1)) {
            const int d = packed_digit(c);
            if (d < 0) return {};
            n = 62 * n + d;
        }
        // The form with a tilde counts in base 62 from where the other ends: "z9999" is 61 * 10000
        // + 9999 = 619999, and "~000z" is 620061.
        n += 620000;
    } else {
        const int lead = packed_digit(s[0]);
        const long rest = digits(s.substr(1));
        if (lead < 0 || rest < 0) return {};
        n = lead * 10000L + rest;
    }
    // Number 0 stands for no body, so "00000" is refused like unreadable text.
    if (n == 0) return {};
    return decimal(n);
}

// A packed provisional designation of seven characters: "K20F030" -> "2020 F3" (comets:
// order number, then a fragment letter or 0), "J95X00A" -> "1995 XA", "K07Tf8A" ->
// "2007 TA418" (asteroids), "PLS2040" -> "2040 P-L"; empty if none.
std::string packed_provisional(std::string_view s, bool comet)
{
    if (s.size() != 7) return {};
    // The Palomar-Leiden surveys: "PLS2040" -> "2040 P-L", "T1S3138" -> "3138 T-1".
    const bool palomar_leiden = s[0] == 'P' && s[1] == 'L';
    const bool trojan = s[0] == 'T' && s[1] >= '1' && s[1] <= '3';
    // Has to come before the year is unpacked, since "PLS" and "T1S" are no packed years and would
    // be refused there.
    if (!comet && s[2] == 'S' && (palomar_leiden || trojan)) {
        const long n = digits(s.substr(3));
        if (n <= 0) return {};
        return decimal(n) + (palomar_leiden ? " P-L" : std::string(" T-") + s[1]);
    }
    const int year = packed_year(s.substr(0, 3));
    const char half = s[3];
    const int tens = packed_digit(s[4]);
    if (year < 0 || half < 'A' || half > 'Z' || half == 'I' || tens < 0 || !is_digit(s[5])) return {};
    // The order number is a packed digit for the tens and a plain one for the units: "f8" is 41 *
    // 10 + 8 = 418.
    const int order = tens * 10 + (s[5] - '0');
    std::string out = decimal(year) + ' ' + half;
    if (comet) {
        // A comet needs an order number of at least 1, and its last character is "0" or a small
        // fragment letter: "K20F03b" gives "2020 F3-B".
        if (order == 0) return {};
        out += decimal(order);
        if (s[6] >= 'a' && s[6] <= 'z') out += std::string("-") + static_cast<char>(s[6] - 'a' + 'A');
        else if (s[6] != '0') return {};
        return out;
    }
    // For an asteroid the last character is the second letter and goes before the order number,
    // which is left out when 0.
    if (s[6] < 'A' || s[6] > 'Z') return {};
    out += s[6];
    if (order > 0) out += decimal(order);
    return out;
}

// A packed epoch "K205V" -> the Julian date of 2020 May 31, 0h; NaN if none.
double packed_epoch(std::string_view s)
{
    if (s.size() != 5) return NAN;
    const int year = packed_year(s.substr(0, 3));
    const int month = packed_digit(s[3]), day = packed_digit(s[4]);
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31) return NAN;
    double jd0, jd1;
    // The test above lets day 31 through for any month; eraCal2jd refuses those a month does not
    // have, such as 31 April. "K205V" gives 2459000.5.
    if (eraCal2jd(year, month, day, &jd0, &jd1) != 0) return NAN;
    return jd0 + jd1;
}

// A calendar date [TT] with a fractional day to a Julian date; NaN if impossible.
double calendar_jd(int year, int month, double day)
{
    // Written so that NaN fails as well, and it keeps the conversion to int below within range.
    // The length of the month is left to eraCal2jd, which is given the whole day; the fraction is
    // added afterwards.
    if (!(day >= 1 && day < 32)) return NAN;
    double jd0, jd1;
    const int whole = static_cast<int>(day);
    if (eraCal2jd(year, month, whole, &jd0, &jd1) != 0) return NAN;
    return jd0 + jd1 + (day - whole);
}

// Changes ASCII letters alone; other bytes, such as those of accented letters in UTF-8, stay as
// they are.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// An empty first text equals nothing, so a body without a name is not found by an empty search.
bool same_text(std::string_view a, std::string_view b) { return !a.empty() && lower(a) == lower(b); }

// Reads the fields of one line in order; the first fault is kept.
class line_reader {
public:
    // Keeps a view, so the line must outlive the reader.
    explicit line_reader(std::string_view line) : line_(line) {}

    // A number in columns [first, last]; with optional, a blank field gives NaN.
    double real(int first, int last, const char* what, bool optional = false)
    {
        const std::string_view f = field(line_, first, last);
        const double v = number(f);
        // Optional excuses a blank field alone: text that is no number is a fault there too. In
        // both cases the caller gets NaN and goes on.
        if (std::isnan(v) && !(optional && trimmed(f).empty())) fail(first, std::string(what) + " is not a number");
        return v;
    }
    long whole(int first, int last, const char* what)
    {
        const long v = digits(trimmed(field(line_, first, last)));
        if (v < 0) fail(first, std::string(what) + " is not a whole number");
        return v;
    }
    void require(bool holds, int column, const char* what)
    {
        if (!holds) fail(column, what);
    }
    void fail(int column, std::string what)
    {
        // A column other than 0 marks the line as faulty, so columns passed in must count from 1.
        // Later faults are dropped, as they often follow from the first.
        if (out.column) return;
        out.column = column;
        out.error = std::move(what);
    }

    minor_body_line out;

private:
    std::string_view line_;
};

} // namespace

minor_body_line read_mpcorb_line(std::string_view line)
{
    line_reader r(line);
    minor_body& b = r.out.body;
    b.kind = target_kind::asteroid;
    r.require(line.size() >= 103, static_cast<int>(line.size()) + 1,
              "the line ends before the semi-major axis (column 103)");
    const std::string_view packed = trimmed(field(line, 1, 7));
    // Five characters are a permanent number; any other length is tried as a provisional
    // designation, which must have seven.
    b.designation = packed.size() == 5 ? packed_number(packed) : packed_provisional(packed, false);
    r.require(!b.designation.empty(), 1, "the designation is not a packed number or provisional designation");
    b.h = r.real(9, 13, "H", true);
    b.slope = r.real(15, 19, "G", true);
    b.epoch = packed_epoch(field(line, 21, 25));
    r.require(!std::isnan(b.epoch), 21, "the epoch is not a packed date");
    const double M = r.real(27, 35, "the mean anomaly");
    const double peri = r.real(38, 46, "the argument of perihelion");
    const double node = r.real(49, 57, "the longitude of the node");
    const double incl = r.real(60, 68, "the inclination");
    const double e = r.real(71, 79, "the eccentricity");
    // Read for its check alone: the value is dropped, and the motion is worked out from the
    // semi-major axis below.
    r.real(81, 91, "the mean daily motion");
    const double a = r.real(93, 103, "the semi-major axis");
    // A NaN passes this test and the next, its own fault having been kept when the field was read.
    r.require(!(e < 0 || e >= 1), 71, "the eccentricity is not in [0, 1)");
    r.require(!(a <= 0), 93, "the semi-major axis is not positive");
    b.readable = std::string(trimmed(field(line, 167, 194)));
    if (b.readable.empty()) b.readable = b.designation;
    // "(1) Ceres": the name after the number.
    if (b.readable.size() > 2 && b.readable[0] == '(') {
        // In "(1) Ceres" the bracket closes at index 2 and the name starts at 4. A numbered body
        // still without a name gets whatever follows the number, such as its provisional
        // designation.
        const std::size_t close = b.readable.find(") ");
        if (close != std::string::npos) b.name = std::string(trimmed(std::string_view(b.readable).substr(close + 2)));
    }
    // Stops before a missing or impossible value enters the arithmetic; the body then has no
    // elements and must not be used.
    if (r.out.column) return r.out;
    const double n = std::sqrt(gm_sun_au / (a * a * a)); // [rad/d]
    // Goes back from the epoch by the time the mean anomaly took to build up. With a = 4 AU the
    // motion is about 0.00215 rad/d, so M = 90 deg puts the perihelion some 730.5 days before the
    // epoch.
    const double perihelion_time = b.epoch - M * degree / n;
    // An axis so long that the motion rounds to none has no time of perihelion.
    r.require(std::isfinite(perihelion_time), 93, "the semi-major axis is too long for a motion");
    if (r.out.column) return r.out;
    // The conic is described by its perihelion distance, a (1 - e), which also serves the comets,
    // whose orbits may be open.
    b.elements = {a * (1 - e), e, incl * degree, node * degree, peri * degree, perihelion_time};
    return r.out;
}

minor_body_line read_comet_line(std::string_view line)
{
    line_reader r(line);
    minor_body& b = r.out.body;
    b.kind = target_kind::comet;
    r.require(line.size() >= 79, static_cast<int>(line.size()) + 1,
              "the line ends before the inclination (column 79)");
    const std::string_view number = trimmed(field(line, 1, 4));
    const char type = line.size() >= 5 ? line[4] : ' ';
    // strchr also finds the terminating zero of its list, so a zero character in the line has to
    // be excluded by itself.
    r.require(std::strchr("CPDXIA", type) != nullptr && type != '\0', 5, "the orbit type is not C, P, D, X, I or A");
    const std::string_view packed = trimmed(field(line, 6, 12));
    if (!number.empty()) {
        const long n = digits(number);
        r.require(n > 0, 1, "the periodic comet number is not a whole number");
        // A numbered comet is known by number and type, "1P"; the others get the type before the
        // provisional designation, "C/2020 F3". After a fault the text made here is of no use, but
        // the line is refused anyway.
        b.designation = decimal(n) + type;
    } else {
        const std::string provisional = packed_provisional(packed, true);
        r.require(!provisional.empty(), 6, "the designation is not a packed provisional designation");
        b.designation = std::string(1, type) + '/' + provisional;
    }
    const long year = r.whole(15, 18, "the year of perihelion");
    const long month = r.whole(20, 21, "the month of perihelion");
    const double day = r.real(23, 29, "the day of perihelion");
    const double tp = calendar_jd(static_cast<int>(year), static_cast<int>(month), day);
    r.require(!std::isnan(tp), 15, "the perihelion date is not a date");
    const double q = r.real(31, 39, "the perihelion distance");
    const double e = r.real(42, 49, "the eccentricity");
    const double peri = r.real(52, 59, "the argument of perihelion");
    const double node = r.real(62, 69, "the longitude of the node");
    const double incl = r.real(72, 79, "the inclination");
    r.require(!(q <= 0), 31, "the perihelion distance is not positive");
    // No upper limit, unlike for the asteroids: parabolic and hyperbolic orbits are allowed.
    r.require(!(e < 0), 42, "the eccentricity is negative");
    // The epoch of osculation, yyyymmdd; blank for old orbits, then the perihelion time.
    const std::string_view ep = trimmed(field(line, 82, 89));
    b.epoch = tp;
    if (!ep.empty()) {
        const long ymd = ep.size() == 8 ? digits(ep) : -1;
        // Splits yyyymmdd by division: 20200531 gives 2020, then 202005 % 100 = 5, then 31.
        const double jd = ymd < 0 ? NAN : calendar_jd(static_cast<int>(ymd / 10000), static_cast<int>(ymd / 100 % 100), ymd % 100);
        r.require(!std::isnan(jd), 82, "the epoch is not a date yyyymmdd");
        if (!std::isnan(jd)) b.epoch = jd;
    }
    b.h = r.real(92, 95, "H", true);
    b.slope = r.real(97, 100, "the slope k", true);
    b.readable = std::string(trimmed(field(line, 103, 158)));
    if (b.readable.empty()) b.readable = b.designation;
    // "C/2020 F3 (NEOWISE)" or "1P/Halley".
    if (!b.readable.empty() && b.readable.back() == ')') {
        const std::size_t open = b.readable.rfind('(');
        // Leaves out both brackets: in "C/2020 F3 (NEOWISE)" the bracket opens at index 10 of 19
        // characters, so 19 - 10 - 2 = 7 are taken.
        if (open != std::string::npos) b.name = b.readable.substr(open + 1, b.readable.size() - open - 2);
    } else if (!number.empty()) {
        // For numbered comets alone, where the name follows the slash; in "C/2020 F3" the
        // designation does, and the name stays empty.
        const std::size_t slash = b.readable.find('/');
        if (slash != std::string::npos) b.name = b.readable.substr(slash + 1);
    }
    if (r.out.column) return r.out;
    b.elements = {q, e, incl * degree, node * degree, peri * degree, tp};
    return r.out;
}

namespace {

bool mpcorb_like(std::string_view line)
{
    return line.size() >= 103 && !std::isnan(packed_epoch(field(line, 21, 25)));
}

bool comet_like(std::string_view line)
{
    // The length is tested first, as line[4] must exist.
    return line.size() >= 79 && std::strchr("CPDXIA", line[4]) && digits(field(line, 15, 18)) >= 0;
}

} // namespace

minor_body_file read_minor_bodies(std::string_view text)
{
    std::vector<std::string_view> lines;
    // The condition includes start == size, so text after the last line break, even if empty,
    // counts as a line; blank lines are passed over later.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view l = text.substr(start, end - start);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        lines.push_back(l);
        start = end + 1;
    }
    // An MPCORB header ends at a line of dashes.
    std::size_t first = 0;
    // The first line of 20 or more dashes ends the header. Without one, reading starts at the
    // first line.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].size() >= 20 && lines[i].find_first_not_of('-') == std::string_view::npos) {
            first = i + 1;
            break;
        }
    minor_body_file out;
    enum { unknown, mpcorb, comets } kind = unknown;
    for (std::size_t i = first; i < lines.size(); ++i) {
        const std::string_view l = lines[i];
        if (trimmed(l).empty()) continue;
        // Settled once for the whole text: after the first recognised line, one in the other
        // format is read by the chosen reader and reported as faulty. Until then each line that is
        // not blank gives an error of its own.
        if (kind == unknown) kind = mpcorb_like(l) ? mpcorb : comet_like(l) ? comets : unknown;
        if (kind == unknown) {
            out.errors.push_back({static_cast<int>(i + 1), 1, "neither an MPCORB nor a comet line"});
            continue;
        }
        minor_body_line r = kind == mpcorb ? read_mpcorb_line(l) : read_comet_line(l);
        // A faulty line costs just itself and reading goes on. Its number is counted from 1 over
        // the whole text, header and blank lines included.
        if (r.column)
            out.errors.push_back({static_cast<int>(i + 1), r.column, std::move(r.error)});
        else
            out.bodies.push_back(std::move(r.body));
    }
    return out;
}

std::string error_text(const minor_body_error& e)
{
    return "line " + decimal(e.line) + ", column " + decimal(e.column) + ": " + e.message;
}

// Not necessarily unique: two bodies of the same name share a key.
std::string minor_body_key(const minor_body& b) { return lower(b.name.empty() ? b.designation : b.name); }

bool minor_body_named(const minor_body& b, std::string_view text)
{
    text = trimmed(text);
    // Matches the whole text without regard to ASCII case, so "halley" finds 1P/Halley by its
    // name, as do "1p" and "1p/halley".
    return same_text(b.designation, text) || same_text(b.readable, text) || same_text(b.name, text);
}

// Needs elements from a line read without a fault.
conic minor_body_conic(const minor_body& b) { return make_conic(b.elements); }

double minor_body_magnitude(const minor_body& b, double r, double delta, double phase)
{
    // For a comet the slope multiplies the term in r: H = 10 and k = 4 at r = 2, delta = 1 AU give
    // 10 + 10 log10(2) = 13.01. The phase is not used, and a blank H or k makes the result NaN.
    if (b.kind == target_kind::comet) return b.h + 5 * std::log10(delta) + 2.5 * b.slope * std::log10(r);
    const double t = std::tan(phase / 2);
    const double phi1 = std::exp(-3.33 * std::pow(t, 0.63));
    const double phi2 = std::exp(-1.87 * std::pow(t, 1.22));
    const double g = std::isnan(b.slope) ? 0.15 : b.slope; // the MPC's default G
    // At phase 0 both functions are 1 and the last term vanishes, so at r = delta = 1 AU the
    // magnitude is H itself. A blank G has its default, but a blank H gives NaN.
    return b.h + 5 * std::log10(r * delta) - 2.5 * std::log10((1 - g) * phi1 + g * phi2);
}

} // namespace Astro
