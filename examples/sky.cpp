// astro-sky: where the Sun and the eight planets stand for an observer at an instant.
//
//   astro-sky [--lat DEG] [--lon DEG] [--at YYYY-MM-DDTHH:MM[:SS][Z]]
//             [--date YYYY-MM-DD] [--time HH:MM[:SS]] [--lang en|de] [--help]
//
// Times are UTC. Longitudes are typed east positive, as people write them; the library's
// west-positive convention stays inside this program.
#include <astro/astro.h>
#include <planets/planets.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Astro;

// The built-in observer: Vienna, University Observatory.
constexpr double default_lat = 48.2317;
constexpr double default_lon = 16.3383;
// Repeats the two default coordinates as text for the help page, so all three constants change
// together; the option lines in print_help() also spell the numbers out.
constexpr const char* default_place = "Vienna (48.2317 N, 16.3383 E)";

// Both values go to refract() in observe(), and the help text quotes them, so a change here needs
// one there.
constexpr double pressure_mbar = 1010;
constexpr double temperature_c = 10;

// The defaults stand until an option overwrites them. The *_given flags tell a typed value from a
// default: place_given drops the word Vienna from the heading, the other two choose the case in
// instant().
struct Options {
    double lat = default_lat;  // [deg] north positive
    double lon = default_lon;  // [deg] east positive
    bool place_given = false;
    std::optional<int> year, month, day;
    int hour = 0, minute = 0;
    double second = 0;
    bool date_given = false, time_given = false;
    int language = 0;
};

// Thrown by fail() and caught in main(), which prints the message on stderr and exits with status
// 2 before anything is computed.
struct UsageError {
    std::string message;
};

[[noreturn]] void fail(const std::string& option, const std::string& what)
{
    throw UsageError{option + ": " + what};
}

void print_help()
{
    std::cout << "Usage: astro-sky [options]\n"
                 "Where the Sun and the eight planets stand for an observer at an instant.\n\n"
                 "  --lat DEG          observer latitude, north positive (default 48.2317)\n"
                 "  --lon DEG          observer longitude, east positive (default 16.3383)\n"
                 "  --at ISO           instant in UTC, YYYY-MM-DDTHH:MM[:SS][Z]\n"
                 "  --date YYYY-MM-DD  date in UTC (default: today); with --time\n"
                 "  --time HH:MM[:SS]  time of day in UTC (default: now, or 00:00 with --date)\n"
                 "  --lang en|de       language of the labels (default en)\n"
                 "  --help             this text\n\n"
                 "Without options the observer is "
              << default_place
              << " and the instant is now.\n"
                 "Positions are geometric and geocentric: right ascension and declination of date,\n"
                 "azimuth (from north through east) and altitude with refraction at 1010 mbar, 10 C.\n"
                 "Rise and set are UTC times on the given UTC day at the refracted horizon.\n";
}

double parse_number(const std::string& option, const char* text, double lo, double hi)
{
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an older value must not linger.
    errno = 0;
    const double v = std::strtod(text, &end);
    // end == text means that no number was read, and a nonzero *end means text after it, as in
    // "12x". strtod also accepts "nan", which would pass both range comparisons, hence the
    // isfinite test.
    if (end == text || *end || errno == ERANGE || !std::isfinite(v) || v < lo || v > hi) {
        std::ostringstream what;
        what << "expected a number from " << lo << " to " << hi << ", got '" << text << "'";
        fail(option, what.str());
    }
    return v;
}

// Reads exactly the digits of a fixed-width field of text at pos.
bool read_int(const std::string& s, std::size_t& pos, std::size_t min_digits, std::size_t max_digits, int& out)
{
    std::size_t n = 0;
    long v = 0;
    while (pos + n < s.size() && n < max_digits && s[pos + n] >= '0' && s[pos + n] <= '9') {
        v = v * 10 + (s[pos + n] - '0');
        ++n;
    }
    // pos and out change only on success. With both limits at 2, "123" yields 12 and leaves the 3
    // for the caller's next check to refuse.
    if (n < min_digits) return false;
    pos += n;
    out = static_cast<int>(v);
    return true;
}

// Steps over c only when it matches, so a caller can try one character and then another at the
// same place, as --at does with 'T' and a blank.
bool expect(const std::string& s, std::size_t& pos, char c)
{
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

// month must already be 1 to 12, because it indexes the table; parse_date() tests it first and
// relies on the short circuit of ||.
bool days_fit(int year, int month, int day)
{
    static const int length[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The century rule holds only after 1582: 1900 is no leap year and 2000 is one, while 1500 is
    // a leap year by the Julian rule. 1582 itself is not divisible by 4, so either rule gives the
    // same answer.
    const bool leap = year > 1582 ? (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) : year % 4 == 0;
    const int days = month == 2 && leap ? 29 : length[month - 1];
    const bool skipped = year == 1582 && month == 10 && day > 4 && day < 15; // by the reform
    return day >= 1 && day <= days && !skipped;
}

// YYYY-MM-DD, years 1 to 9999 of the calendar in use then (Julian before 1582 Oct 15).
bool parse_date(const std::string& s, std::size_t& pos, Options& o)
{
    int y, m, d;
    if (!read_int(s, pos, 4, 4, y) || !expect(s, pos, '-') || !read_int(s, pos, 2, 2, m) ||
        !expect(s, pos, '-') || !read_int(s, pos, 2, 2, d))
        return false;
    // The parts stay in locals until the whole date has passed, so a refused date leaves o
    // untouched.
    if (y < 1 || m < 1 || m > 12 || !days_fit(y, m, d)) return false;
    o.year = y;
    o.month = m;
    o.day = d;
    return true;
}

// HH:MM[:SS[.fff]]
bool parse_time(const std::string& s, std::size_t& pos, Options& o)
{
    int h, m, sec = 0;
    if (!read_int(s, pos, 2, 2, h) || !expect(s, pos, ':') || !read_int(s, pos, 2, 2, m)) return false;
    double fraction = 0;
    if (pos < s.size() && s[pos] == ':') {
        ++pos;
        if (!read_int(s, pos, 2, 2, sec)) return false;
        if (pos < s.size() && s[pos] == '.') {
            // start stays on the dot, so the text handed to strtod is ".25" and gives 0.25. A dot
            // without a digit after it is refused.
            std::size_t start = pos;
            ++pos;
            while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') ++pos;
            if (pos == start + 1) return false;
            fraction = std::strtod(s.substr(start).c_str(), nullptr);
        }
    }
    // Second 60 and hour 24 are refused, so a leap second cannot be entered.
    if (h > 23 || m > 59 || sec > 59) return false;
    o.hour = h;
    o.minute = m;
    o.second = sec + fraction;
    return true;
}

// Reads name and value in pairs. A repeated option overwrites the earlier one, and --at writes the
// same fields as --date and --time, so the last one wins. Errors leave through fail(), at the
// first bad argument.
Options parse_options(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            print_help();
            std::exit(0);
        }
        // The name is checked before the value is fetched, so a misspelt last option is reported
        // as unknown and not as lacking a value.
        if (option != "--lat" && option != "--lon" && option != "--at" && option != "--date" &&
            option != "--time" && option != "--lang")
            fail(option, "unknown option (see --help)");
        if (i + 1 >= argc) fail(option, "needs a value");
        // The next argument is taken as the value whatever it looks like, which lets "--lon -16.3"
        // work.
        const char* value = argv[++i];
        const std::string text = value;
        std::size_t pos = 0;
        if (option == "--lat") {
            o.lat = parse_number(option, value, -90, 90);
            o.place_given = true;
        } else if (option == "--lon") {
            o.lon = parse_number(option, value, -180, 180);
            o.place_given = true;
        } else if (option == "--lang") {
            if (text == "en") o.language = 0;
            else if (text == "de") o.language = 1;
            else fail(option, "expected en or de, got '" + text + "'");
        } else if (option == "--date") {
            if (!parse_date(text, pos, o) || pos != text.size())
                fail(option, "expected a date YYYY-MM-DD, got '" + text + "'");
            o.date_given = true;
        } else if (option == "--time") {
            if (!parse_time(text, pos, o) || pos != text.size())
                fail(option, "expected a time HH:MM or HH:MM:SS, got '" + text + "'");
            o.time_given = true;
        } else { // --at
            // The steps share pos and must run in this order. For "2024-03-20T21:00Z" it goes to
            // 10 after the date, 11 after the T, 16 after the time and 17, the length, after the
            // Z.
            if (!parse_date(text, pos, o) || !(expect(text, pos, 'T') || expect(text, pos, ' ')) ||
                !parse_time(text, pos, o) || !(pos == text.size() || (expect(text, pos, 'Z') && pos == text.size())))
                fail(option, "expected YYYY-MM-DDTHH:MM[:SS][Z] in UTC, got '" + text + "'");
            o.date_given = o.time_given = true;
        }
    }
    return o;
}

// The library's texts are ISO 8859-1; the terminal wants UTF-8.
std::string utf8(const std::string& latin1)
{
    std::string out;
    // The unsigned type matters: where char is signed, bytes from 0x80 up would be negative and
    // pass for ASCII.
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Codes 0x80 to 0xFF take exactly two bytes in UTF-8: 0xF6 becomes 0xC3 0xB6.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Pads ISO 8859-1 text to a width in characters, then converts it.
std::string cell(const std::string& latin1, std::size_t width, bool right = false)
{
    // Padding is counted before the conversion, while one byte is still one character. The
    // comparison guards the unsigned subtraction; text wider than the column gets no padding and
    // is not cut.
    const std::string pad(latin1.size() < width ? width - latin1.size() : 0, ' ');
    return utf8(right ? pad + latin1 : latin1 + pad);
}

std::string dms(double rad)
{
    std::ostringstream s;
    degminsec(s, rad);
    return s.str();
}

std::string hms(double rad)
{
    std::ostringstream s;
    hrminsec(s, rad);
    return s.str();
}

// "HH:MM" of a time of day, rounded to the minute (23:59:40 shows as 00:00).
std::string clock_text(const Time& t)
{
    const long minutes = std::lround(t.Hours() * 60) % (24 * 60);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", minutes / 60, minutes % 60);
    return buf;
}

// "YYYY-MM-DD HH:MM:SS" of an instant, rounded to the second. Counting whole seconds
// from a midnight keeps a rounding up to 24:00 on the right day.
std::string instant_text(const Date& d)
{
    const Date epoch(1900, 1, 1.0); // a midnight
    const long long total = std::llround((d - epoch) * 86400);
    // Rounds down, also before 1900, where plain division would round towards zero. One second
    // before the epoch, total = -1 gives days = -1 and seconds = 86399, that is 23:59:59 of the
    // day before.
    const long long days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
    const long seconds = static_cast<long>(total - days * 86400);
    long y;
    unsigned m;
    double day;
    (epoch + static_cast<double>(days)).Caldat(y, m, day);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04ld-%02u-%02d %02ld:%02ld:%02ld", y, m, static_cast<int>(day), seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    return buf;
}

// Ends a table line without its trailing padding.
void print_line(std::string line)
{
    // For an empty or blank line the search returns npos, and npos + 1 wraps to 0, so the whole
    // line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    std::cout << line << '\n';
}

struct Body {
    std::string name;
    radec equatorial;   // geocentric, mean equator and equinox of date
    altazimuth horizon; // altitude with refraction
    double distance;    // [AU]
    // Either two clock times, or the library's text in rise with set left empty.
    std::string rise, set;
};

// The J2000 ecliptic of the planetary theory onto the J2000 mean equator, then precessed
// to the equinox of date.
radec equator_of_date(const geo_ecliptic& ecl, const Date& wann)
{
    const Date j2000(2000, 1, 1.5);
    double se, ce;
    sincos(eps0, &se, &ce);
    const vector3 v = Azpolar3(1, ecl.phi, ecl.theta);
    // Azpolar3 puts phi = 0 on +y: (x, y, z) = (cos b sin l, cos b cos l, sin b).
    const double ex = v.y, ey = v.x, ez = v.z;
    // Rotates about the x axis, which both planes share, so x stays as it is. A point at longitude
    // 90 degrees, latitude 0 has e = (0, 1, 0) and q = (0, ce, se): right ascension 90 degrees,
    // declination eps0.
    const double qx = ex, qy = ey * ce - ez * se, qz = ey * se + ez * ce;
    // atan2 gives -pi to pi, so the right ascension is brought into one full turn. The declination
    // uses atan2 with hypot, which stays accurate near the poles, where an arcsine loses digits.
    const radec mean2000(koord::range(std::atan2(qy, qx), 6.283185307179586),
                         std::atan2(qz, std::hypot(qx, qy)));
    return precess(wann, mean2000, j2000);
}

// Builds one table row. The equatorial place comes first, since both the horizon place and the
// rise and set times derive from it; horizon_shift [rad] affects only those times, not the
// altitude shown.
Body observe(const std::string& name, const geo_spherical& geo, const Date& wann,
             const geoastronomic& wo, double horizon_shift)
{
    Body b{name, equator_of_date(geo, wann), altazimuth(), geo.r, "", ""};
    b.horizon = altazimuth(b.equatorial, wann, wo);
    b.horizon.altitude() = refract(b.horizon.altitude(), pressure_mbar, temperature_c);
    const Riset rs(b.equatorial, horizon_shift, wo);
    // Riset converts to a text when there is one to show instead of times, and to null otherwise.
    if (const char* text = rs) {
        b.rise = text;
    } else {
        b.rise = clock_text(rs.UT_rise(wann, wo));
        b.set = clock_text(rs.UT_set(wann, wo));
    }
    return b;
}

// With neither date nor time typed, the instant is the current one. A time alone falls on today's
// date, and a date alone means its midnight.
Date instant(const Options& o)
{
    if (!o.date_given && !o.time_given) return GMT();
    const Date today = GMT();
    long y = o.year ? *o.year : today.jahr();
    unsigned m = o.month ? static_cast<unsigned>(*o.month) : today.monat();
    // The clock's day can carry the time of day as a fraction; floor drops it, so that the typed
    // time counts from midnight.
    double d = o.day ? *o.day : std::floor(today.tag());
    if (!o.time_given) return Date(y, static_cast<unsigned char>(m), d);
    return Date(y, static_cast<unsigned char>(m), d, o.hour, o.minute, o.second);
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    try {
        o = parse_options(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "astro-sky: " << e.message << '\n';
        return 2;
    }
    // Must come before the first Text() call: observe() receives names already in the chosen
    // language and stores them as strings.
    lang::id = o.language;

    const Date wann = instant(o);
    // The sign turns here: 16.3383 typed as east becomes -16.3383 for the library. o.lon keeps the
    // typed sign for the heading.
    const geoastronomic wo(deg_to_rad(-o.lon), deg_to_rad(o.lat));

    // Refraction lifts the horizon by 34'; the Sun's upper limb adds 16'.
    const double planet_shift = deg_to_rad(34.0 / 60);
    const double sun_shift = deg_to_rad(50.0 / 60);

    std::vector<Body> bodies;
    const lang sun_name("Sun", "Sonne", nullptr);
    bodies.push_back(observe(sun_name.Text(), Sun2000(wann, 0), wann, wo, sun_shift));
    // Computed once, since every planet's direction in the loop is taken from this same position.
    const spherical<helio_ecliptic> earth = EARTH2000(wann, 0);
    for (int i = 0; i < 8; ++i) {
        // Index 2 is the Earth, which has no direction as seen from itself.
        if (i == 2) continue;
        bodies.push_back(observe(Planet_names[i].Text(), geo_spherical(PLANETS2000[i](wann, 0), earth),
                                 wann, wo, planet_shift));
    }

    const lang place_label("Observer", "Beobachter", nullptr);
    // The hex escape ends at the r, which is no hex digit; a letter from a to f there would be
    // read as part of it.
    const lang body_label("Body", "K\xF6rper", nullptr);
    const lang distance_label("Distance", "Entfernung", nullptr);
    const lang rise_label("Rise", "Aufgang", nullptr);
    const lang set_label("Set", "Untergang", nullptr);
    // The labels belong to the coordinate type, so empty objects serve to fetch them. Entries 1
    // and 2 name the two coordinates.
    const lang* eq = radec().names();
    const lang* hz = altazimuth().names();

    std::ostringstream place;
    place << std::fixed;
    place.precision(4);
    // The letter carries the sign, so the number is printed without one: -16.37 shows as 16.3700
    // W, and zero counts as N or E.
    place << utf8(place_label.Text()) << ": " << (o.place_given ? "" : "Vienna, ") << std::fabs(o.lat)
          << (o.lat < 0 ? " S, " : " N, ") << std::fabs(o.lon) << (o.lon < 0 ? " W" : " E") << "; "
          << instant_text(wann) << " UTC";
    print_line(place.str());
    print_line("");
    // These widths must match those of the rows below, or the headings drift off their columns.
    print_line(cell(body_label.Text(), 9) + cell(eq[1].Text(), 16) + cell(eq[2].Text(), 16) + cell(hz[1].Text(), 16) +
               cell(hz[2].Text(), 16) + cell(distance_label.Text(), 12, true) + "  " + cell(rise_label.Text(), 10) +
               cell(set_label.Text(), 9));
    for (const Body& b : bodies) {
        std::ostringstream distance;
        distance << std::fixed;
        distance.precision(6);
        distance << b.distance;
        // The 10 characters for rise may be exceeded by a text from Riset; it then runs on into
        // the set column, which is empty in that case.
        print_line(cell(b.name, 9) + cell(hms(b.equatorial.ra()), 16) + cell(dms(b.equatorial.dec()), 16) +
                   cell(dms(b.horizon.azimuth()), 16) + cell(dms(b.horizon.altitude()), 16) +
                   cell(distance.str(), 12, true) + "  " + cell(b.rise, 10) + cell(b.set, 9));
    }
    return 0;
}
