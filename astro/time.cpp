#include <astro/time.h>

#include <astro/koord.h>
#include <astro/range.h>
#include <nuk/decimal.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace Astro {

namespace {

constexpr double int32_max = 2147483647.0;

// x truncated toward zero into the 32-bit range, saturating at +-2147483647 so that
// the result and its negation always fit; NaN gives 0.
long trunc32(double x)
{
    if (std::isnan(x)) return 0;
    if (x >= int32_max) return 2147483647;
    if (x <= -int32_max) return -2147483647;
    return static_cast<long>(x);
}

// The calendar date of a day count, from the Julian Day algorithm shifted to the 1900
// epoch. The work is done in doubles, so any day count is safe.
void Caldat(double modjulday, long& jahr, unsigned& monat, double& tag)
{
    const double x = modjulday + 0.5;
    double i = std::floor(x);
    double f = x - i; // fraction of the day from midnight
    // A fraction that rounds to a whole day, alone or when added to the day of the month
    // (31 + 0.99999999999999967 is 32 in doubles), is the next midnight.
    if (f == 1.0 || 31 + f == 32) {
        f = 0;
        i += 1;
    }
    if (i > -115860) { // 1582 October 15 or later
        const double a = std::floor(i / 36524.25 + 0.99835726) + 14;
        i += (a + 1) - std::floor(a / 4);
    }
    const double b = std::floor(i / 365.25 + 0.802601);
    const double e = i - std::floor(b * 365.25 + 0.750001) + 416;
    const double g = std::floor(e / 30.6001);
    monat = static_cast<unsigned>(trunc32(g - 1));
    tag = e - std::floor(g * 30.6001) + f;
    jahr = trunc32(b + 1899);
    if (g > 13.5) monat = static_cast<unsigned>(trunc32(g - 13));
    if (monat < 2.5) jahr = trunc32(b + 1900);
    if (jahr <= 0) jahr -= 1; // astronomical year 0 is 1 BC
}

// The calendar fields of a clock reading in local time or UTC. A reading the platform
// cannot break down gives the fields of 1900 January 1, 0:00:00.
std::tm clock_fields(std::time_t reading, bool local)
{
    std::tm fields{};
    if (!(local ? localtime_r(&reading, &fields) : gmtime_r(&reading, &fields))) {
        fields = std::tm{};
        fields.tm_mday = 1;
    }
    return fields;
}

Date calendar_date(const std::tm& fields)
{
    return Date(static_cast<long>(fields.tm_year) + 1900, static_cast<unsigned char>(fields.tm_mon + 1),
                fields.tm_mday);
}

// Unreduced, so a leap second 23:59:60 reaches the next midnight.
Time time_of_day(const std::tm& fields) { return Time(fields.tm_hour, fields.tm_min, fields.tm_sec); }

// The three fields of a date or time text: the digit run at its start, the digit run
// after the one separator that ends it, and the rest after the separator that ends the
// second run. Only the first 255 characters are read and a null text reads as empty.
// A field the text ends before is empty.
class Fields {
public:
    explicit Fields(const char* c)
    {
        std::size_t n = 0;
        if (c)
            for (; n < sizeof text - 1 && c[n]; ++n) text[n] = c[n];
        text[n] = '\0';
        first = text;
        second = end_digit_run(text);
        third = end_digit_run(second);
    }
    Fields(const Fields&) = delete;
    Fields& operator=(const Fields&) = delete;

    const char* first;
    char* second;
    const char* third;

private:
    char text[256];

    // Terminates the digit run at p; the next field starts after the character that
    // ended it, or at the end of the text when that character was the end.
    static char* end_digit_run(char* p)
    {
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '\0') return p;
        *p = '\0';
        return p + 1;
    }
};

} // namespace

double minsec(double h, double m, double s)
{
    const double t = (std::fabs(s) / 60 + std::fabs(m)) / 60 + std::fabs(h);
    return (h < 0 || m < 0 || s < 0) ? -t : t;
}

void minsec(double t, double& h, double& m, double& s)
{
    double a = std::fabs(t);
    if (a > int32_max) a = int32_max; // NaN passes on into the seconds
    h = static_cast<double>(trunc32(a));
    const double p = (a - h) * 60;
    m = static_cast<double>(trunc32(p));
    s = (p - m) * 60;
    if (s - 60 > -0.001) {
        m += 1;
        s -= 60;
    }
    if (m - 60 > -0.001) {
        h += 1;
        m -= 60;
    }
    if (t < 0) h = -h;
}

// The truncations are done in doubles rather than 32-bit integers: the same results
// for years within 5.8 million of the epoch, and no overflow beyond.
void Date::modjulday1900(long jahr, unsigned monat, double tag)
{
    if (jahr < 0) ++jahr; // 1 BC becomes the astronomical year 0
    if (monat <= 2) {     // January and February count as months 13 and 14
        monat += 12;
        --jahr;
    }
    long b = 0;
    if (jahr > 1582 || (jahr == 1582 && (monat > 10 || (monat == 10 && tag >= 15)))) {
        const long a = jahr / 100;
        b = 2 - a + a / 4;
    }
    const double y = static_cast<double>(jahr);
    const double c = (jahr >= 0 ? std::trunc(365.25 * y) : std::trunc(365.25 * y - 0.75)) - 694025;
    const double d = std::trunc(30.6001 * (monat + 1));
    mjd = (((c + static_cast<double>(b)) + d) + tag) - 0.5;
}

void Date::Caldat(long& jahr, unsigned& monat, double& tag) const { Astro::Caldat(mjd, jahr, monat, tag); }

namespace {
struct Calendar_date {
    long jahr;
    unsigned monat;
    double tag;
};

Calendar_date calendar_of(const Date& d)
{
    Calendar_date c;
    d.Caldat(c.jahr, c.monat, c.tag);
    return c;
}
} // namespace

long Date::jahr() const { return calendar_of(*this).jahr; }
unsigned Date::monat() const { return calendar_of(*this).monat; }
double Date::tag() const { return calendar_of(*this).tag; }

Date Jahr(const Date& d) { return Date(d.jahr(), 1, 0.0); }

Time gettime(std::time_t reading)
{
    const std::tm f = clock_fields(reading, true);
    return Time(minsec(f.tm_hour, f.tm_min, f.tm_sec));
}

Date getdate(std::time_t reading) { return calendar_date(clock_fields(reading, true)); }

Date now(std::time_t reading)
{
    const std::tm f = clock_fields(reading, true);
    return calendar_date(f) + time_of_day(f);
}

Date GMT(std::time_t reading)
{
    const std::tm f = clock_fields(reading, false);
    return calendar_date(f) + time_of_day(f);
}

Time gettime() { return gettime(std::time(nullptr)); }
Date getdate() { return getdate(std::time(nullptr)); }
Date now() { return now(std::time(nullptr)); }
Date GMT() { return GMT(std::time(nullptr)); }

// The classical sidereal time of the 1900 epoch, counted from January 0.0 of the year.
double gtime_t0(double mjd)
{
    long year;
    unsigned m;
    double d;
    Caldat(mjd, year, m, d);
    const double J = Date(year, 1, 0.0).J1900();
    const double t = J / 36525; // [Julian centuries] from J1900.0 to January 0.0
    return (mjd - J) * 0.0657098 - 24 + ((0.00002581 * t + 0.051262) * t + 6.6460656)
        + (t - static_cast<double>(year - 1900) / 100) * 2400;
}

Time GMST(const Date& UT)
{
    const double jd = UT.J1900();
    const double m = mjd_day(jd);
    const double utc = (jd - m) * 24;
    double gst = utc / sidrate + gtime_t0(m);
    return Time(range(gst, 24));
}

Time UT(const Date& GMST)
{
    const double jd = GMST.J1900();
    const double m = mjd_day(jd);
    const double gst = (jd - m) * 24;
    double t0 = gtime_t0(m);
    double utc = gst - range(t0, 24);
    return Time(range(utc, 24) * sidrate);
}

std::ostream& operator<<(std::ostream& stream, const Time& t)
{
    double h, m, s;
    minsec(t.Hours(), h, m, s);
    int hours = static_cast<int>(std::fabs(h)); // the split keeps h within 32 bits
    int minutes = static_cast<int>(m);
    s = std::trunc(s * 10 + 0.5) / 10;
    if (s >= 60) { // 59.95 s and more would print as 60.0
        s -= 60;
        if (++minutes == 60) {
            minutes = 0;
            ++hours;
        }
    }
    const char* sign = t.Hours() < 0 ? "-" : "";
    char text[32];
    std::snprintf(text, sizeof text, s < 10 ? "%s%2d:%02d:0%2.1f" : "%s%2d:%02d:%02.1f", sign, hours, minutes, s);
    return stream << text;
}

std::ostream& operator<<(std::ostream& s, const Date& d)
{
    long jahr;
    unsigned monat;
    double tag;
    d.Caldat(jahr, monat, tag);
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%4ld", static_cast<int>(trunc32(tag)), static_cast<int>(monat),
                  jahr);
    return s << text;
}

Date scandate(const char* c)
{
    const Fields f(c);
    const long d = std::strtol(f.first, nullptr, 10);
    const long m = std::strtol(f.second, nullptr, 10);
    const long y = std::strtol(f.third, nullptr, 10);
    // The month by its low 8 bits, as the month constructor takes it.
    return Date(y, static_cast<unsigned char>(m), static_cast<double>(d));
}

Time scantime(const char* c)
{
    const Fields f(c);
    const long h = std::strtol(f.first, nullptr, 10);
    const long m = std::strtol(f.second, nullptr, 10); // digits only, so never negative
    const double s = nuk::strtod_decimal(f.third, nullptr);
    return Time(h, static_cast<int>(std::min(m, static_cast<long>(INT_MAX))), s);
}

month scan_month(const char* mname)
{
    if (!mname) return month_error;
    const char second = mname[0] ? mname[1] : '\0';
    const char third = second ? mname[2] : '\0';
    switch (mname[0]) {
    case 'A':
    case 'a':
        return second == 'p' ? Apr : Aug;
    case 'D':
    case 'd':
        return Dec;
    case 'F':
    case 'f':
        return Feb;
    case 'J':
    case 'j':
        if (second == 'a' || second == '\xE4') return Jan; // J\xE4nner as well
        if (third == 'n') return Jun;
        if (third == 'l') return Jul;
        return Jan;
    case 'M':
    case 'm':
        return third == 'r' ? Mar : May;
    case 'N':
    case 'n':
        return Nov;
    case 'O':
    case 'o':
        return Oct;
    case 'S':
    case 's':
        return Sep;
    default:
        return month_error;
    }
}

const lang Month_names[14] = {
    {"*** No Month Zero! *** ", nullptr, nullptr},
    {"January", "J\xE4nner", nullptr},
    {"February", "Feber", nullptr},
    {"March", "M\xE4rz", nullptr},
    {"April", nullptr, nullptr},
    {"May", "Mai", nullptr},
    {"Juni", nullptr, nullptr},
    {"July", "Juli", nullptr},
    {"August", nullptr, nullptr},
    {"September", nullptr, nullptr},
    {"October", "Oktober", nullptr},
    {"November", nullptr, nullptr},
    {"December", "Dezember", nullptr},
    {"", nullptr, nullptr},
};

const lang Months[14] = {
    {"*** No Month Zero! *** ", nullptr, nullptr},
    {"Jan", nullptr, nullptr},
    {"Feb", nullptr, nullptr},
    {"Mar", nullptr, nullptr},
    {"Apr", nullptr, nullptr},
    {"May", "Mai", nullptr},
    {"Jun", nullptr, nullptr},
    {"Jul", nullptr, nullptr},
    {"Aug", nullptr, nullptr},
    {"Sep", nullptr, nullptr},
    {"Oct", "Okt", nullptr},
    {"Nov", nullptr, nullptr},
    {"Dec", "Dez", nullptr},
    {"", nullptr, nullptr},
};

} // namespace Astro
