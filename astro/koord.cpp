#include <astro/astro.h>

#include <astro/intfield.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Astro {

namespace {
constexpr double two_pi = 6.283185307179586;
constexpr double half_pi = 1.5707963267948966;
} // namespace

std::atomic<bool> koord::print_names{true};

double koord::range(double v, double r)
{
    v = std::fmod(v, r);
    if (v < 0) v += r;
    return v;
}

// The poles themselves are kept: a remainder by pi/2 would turn +-pi/2 into 0.
koord::koord(const double& P, const double& T, int)
    : phi(range(P, two_pi)), theta(std::fabs(T) <= half_pi ? T : std::fmod(T, half_pi))
{
}

// Angle text.

namespace {

// value [deg or h] as the sign character, the whole degrees or hours, the minutes and
// the seconds rounded to tenths; the two formats differ in writing a '0' before seconds
// below ten. The sign is that of value, so -0 prints with '+'.
std::ostream& write_sexagesimal(std::ostream& s, double value, const char* format,
                                const char* format_below_ten)
{
    // A non-finite angle has no parts: its whole and minutes fields print as -2147483648
    // (see int_field) and its seconds as nan or inf, which just fits the buffer.
    double whole = NAN, minutes = NAN, seconds = std::fabs(value);
    if (std::isfinite(value)) minsec(value, whole, minutes, seconds);
    whole = std::fabs(whole);
    double tenths = std::trunc(seconds * 10 + 0.5) / 10;
    // Seconds that round up to 60.0 carry on, as the split carries those within 0.001 s.
    if (tenths >= 60) {
        tenths -= 60;
        if (++minutes >= 60) {
            minutes -= 60;
            ++whole;
        }
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, tenths < 10 ? format_below_ten : format, value < 0 ? '-' : '+',
                  int_field(whole), int_field(minutes), tenths);
    return s << buffer;
}

bool is_hour_mark(unsigned char c) { return c == 'H' || c == 'h'; }
bool is_time_minutes_mark(unsigned char c) { return c == 'M' || c == 'm'; }
bool is_time_seconds_mark(unsigned char c) { return c == 'S' || c == 's'; }
bool is_degree_mark(unsigned char c)
{
    return c == 0xB0 || c == 0xF8 || c == 'D' || c == 'd' || c == 'G' || c == 'g';
}
bool is_arc_minutes_mark(unsigned char c) { return c == '\''; }
bool is_arc_seconds_mark(unsigned char c) { return c == '"'; }

// The unit marks of one kind of angle, time (h m s) or arc (degrees ' "), and its unit.
struct marks {
    bool (*whole)(unsigned char);
    bool (*minutes)(unsigned char);
    bool (*seconds)(unsigned char);
    double (*to_rad)(const double&);

    bool any(unsigned char c) const { return whole(c) || minutes(c) || seconds(c); }
};

const marks time_marks{is_hour_mark, is_time_minutes_mark, is_time_seconds_mark, hour_to_rad};
const marks arc_marks{is_degree_mark, is_arc_minutes_mark, is_arc_seconds_mark, deg_to_rad};

struct sexagesimal {
    double whole = 0;
    double minutes = 0;
    double seconds = 0;
};

// After the minutes mark at mark: the seconds, if their mark follows the next number.
// Returns where reading ends: after the seconds mark, else right after the minutes mark.
const char* read_seconds(const marks& kind, const char* mark, sexagesimal& parts)
{
    char* after;
    const double number = std::strtod(mark + 1, &after);
    if (!kind.seconds(static_cast<unsigned char>(*after))) return mark + 1;
    parts.seconds = number;
    return after + 1;
}

// The parts of an angle whose first number has been read and is followed by the mark
// at mark. Returns where reading ends, which is never beyond the last mark consumed.
const char* read_parts(const marks& kind, double number, const char* mark, sexagesimal& parts)
{
    const unsigned char u = static_cast<unsigned char>(*mark);
    if (kind.seconds(u)) {
        parts.seconds = number;
        return mark + 1;
    }
    if (kind.minutes(u)) {
        parts.minutes = std::trunc(number); // a fraction of a minute is dropped
        return read_seconds(kind, mark, parts);
    }
    parts.whole = number;
    if (std::fmod(number, 1) != 0) return mark + 1; // fractional hours or degrees end it
    char* after;
    const double next = std::strtod(mark + 1, &after);
    const unsigned char v = static_cast<unsigned char>(*after);
    if (kind.minutes(v)) {
        parts.minutes = std::trunc(next);
        return read_seconds(kind, after, parts);
    }
    if (!kind.seconds(v)) return mark + 1; // the whole part alone
    parts.seconds = next;
    return after + 1;
}

} // namespace

std::ostream& degminsec(std::ostream& s, double d)
{
    return write_sexagesimal(s, rad_to_deg(d), "%c%02d\xB0 %02d' %2.1lf\"", "%c%02d\xB0 %02d' 0%2.1lf\"");
}

std::ostream& hrminsec(std::ostream& s, double d)
{
    return write_sexagesimal(s, rad_to_hour(d), "%c%02dh %02dm %2.1lfs", "%c%02dh %02dm 0%1.1lfs");
}

std::ostream& operator<<(std::ostream& s, const koord& K)
{
    const lang* n = K.names();
    const char* key = n[3];
    const bool phi_in_degrees = key[0] == 'g';
    const bool theta_in_degrees = key[0] != '\0' && key[1] == 'g';
    const bool labelled = koord::print_names;
    if (labelled) {
        const char* frame = n[0];
        if (frame && *frame) s << frame << ": ";
        s << n[1].Text() << "  ";
    }
    phi_in_degrees ? degminsec(s, K.phi) : hrminsec(s, K.phi);
    if (labelled) s << "  " << n[2].Text() << "  ";
    return theta_in_degrees ? degminsec(s, K.theta) : hrminsec(s, K.theta);
}

// Every step past a mark follows a test that the mark is there, so reading never passes
// the terminating NUL.
const char* scan_koord(const char* s, double& d)
{
    if (!s) return nullptr;
    const bool negative = *s == '-';
    const char* text = *s == '+' || *s == '-' ? s + 1 : s;
    char* after;
    const double number = std::strtod(text, &after);
    if (after == text) {
        d = 0;
        return text;
    }
    const unsigned char u = static_cast<unsigned char>(*after);
    const marks* kind = time_marks.any(u) ? &time_marks : arc_marks.any(u) ? &arc_marks : nullptr;
    if (!kind) { // no unit: radians as read
        d = negative ? -number : number;
        return after;
    }
    sexagesimal parts;
    const char* end = read_parts(*kind, number, after, parts);
    d = kind->to_rad(minsec(parts.whole, parts.minutes, parts.seconds));
    if (negative) d = -d;
    return end;
}

koord operator-(const koord& P, const koord& Q)
{
    const double cos_d = std::cos(P.theta), sin_d = std::sin(P.theta);
    const double cos_D = std::cos(Q.theta), sin_D = std::sin(Q.theta);
    const double da = P.phi - Q.phi;
    const double cos_da = std::cos(da), sin_da = std::sin(da);
    const double x = cos_d * sin_D - sin_d * cos_D * cos_da;
    const double y = -cos_D * sin_da;
    const double z = sin_d * sin_D + cos_d * cos_D * cos_da;
    const double xy = std::sqrt(x * x + y * y);
    return koord(std::atan2(xy, z), std::atan2(y, x));
}

// Label tables: frame name, name of phi, name of theta, format key. Each is built on
// its first use; a function-local static makes that safe from several threads.

lang* koord::names() const
{
    static lang n[4] = {{"", "", nullptr}, {"phi", "", nullptr}, {"theta", "", nullptr}, {"gg", nullptr, nullptr}};
    return n;
}

lang* geo_ecliptic::names() const
{
    static lang n[4] = {{"Geoecliptic", "Geoekliptisch", nullptr},
                        {"Longitude", nullptr, nullptr},
                        {"Latitude", nullptr, nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

lang* helio_ecliptic::names() const
{
    static lang n[4] = {{"Helioecliptic", "Helioekliptisch", nullptr},
                        {"Longitude", nullptr, nullptr},
                        {"Latitude", nullptr, nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

lang* radec::names() const
{
    static lang n[4] = {{"", nullptr, nullptr},
                        {"Rectascension", "Rektaszension", nullptr},
                        {"Declination", "Deklination", nullptr},
                        {"hg", nullptr, nullptr}};
    return n;
}

lang* hadec::names() const
{
    static lang n[4] = {{"", nullptr, nullptr},
                        {"Hour angle", "Stundenwinkel", nullptr},
                        {"Declination", "Deklination", nullptr},
                        {"hg", nullptr, nullptr}};
    return n;
}

lang* altazimuth::names() const
{
    static lang n[4] = {{"", nullptr, nullptr},
                        {"Azimuth", nullptr, nullptr},
                        {"Altitude", nullptr, nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

lang* galactic::names() const
{
    static lang n[4] = {{"galactic", "Galaktisch", nullptr},
                        {"Longitude", nullptr, nullptr},
                        {"Latitude", nullptr, nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

lang* geocentric::names() const
{
    static lang n[4] = {{"geocentric", "geozentrisch", nullptr},
                        {"length", "L\xE4nge", nullptr},
                        {"width", "Breite", nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

lang* geodesic::names() const
{
    static lang n[4] = {{"Geodesic", "Geod\xE4tisch", nullptr},
                        {"length", "L\xE4nge", nullptr},
                        {"width", "Breite", nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

lang* geoastronomic::names() const
{
    static lang n[4] = {{"Geoastronomic", "Geoastronomisch", nullptr},
                        {"length", "L\xE4nge", nullptr},
                        {"width", "Breite", nullptr},
                        {"gg", nullptr, nullptr}};
    return n;
}

} // namespace Astro
