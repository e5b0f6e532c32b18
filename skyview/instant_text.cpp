#include <skyview/instant_text.h>

#include <sky/zone.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Astro {

namespace {

const Date epoch(1900, 1, 1.0); // a midnight
constexpr long long ms_per_day = 86400000;
// [d] the farthest from 1900 an instant's milliseconds are counted (some 27 million years),
// well inside what a 64-bit count holds.
constexpr double printable_days = 1e10;

// False for NaN, infinities and instants too far to count in milliseconds.
bool printable(const Date& utc) { return std::fabs(utc - epoch) < printable_days; }

// The local calendar fields of an instant shifted by offset seconds, rounded to unit [ms].
struct fields {
    long year; // astronomical: 1 BC is 0
    unsigned month, day;
    long long ms_of_day;
    long long days; // of the local day from epoch
};

fields breakdown(const Date& utc, int offset, long long unit)
{
    // Whole milliseconds from a midnight keep a rounding up to 24:00 on the right day.
    long long total = std::llround((utc - epoch) * 86400000.0 / unit) * unit + offset * 1000LL;
    fields f;
    f.days = total / ms_per_day;
    if (total % ms_per_day < 0) --f.days;
    f.ms_of_day = total - f.days * ms_per_day;
    unsigned m;
    double d;
    (epoch + static_cast<double>(f.days)).Caldat(f.year, m, d);
    if (f.year < 0) ++f.year;
    f.month = m;
    f.day = static_cast<unsigned>(std::lround(d));
    return f;
}

std::string year_text(long year)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, year >= 0 && year <= 9999 ? "%04ld" : "%+05ld", year);
    return buf;
}

std::string day_text(const fields& f)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "-%02u-%02u", f.month, f.day);
    return year_text(f.year) + buf;
}

std::string clock_text(const fields& f)
{
    const long long s = f.ms_of_day / 1000;
    char buf[32];
    std::snprintf(buf, sizeof buf, "T%02lld:%02lld:%02lld.%03lld", s / 3600, s / 60 % 60, s % 60, f.ms_of_day % 1000);
    return buf;
}

std::string offset_of(int offset)
{
    const int a = std::abs(offset);
    char buf[16];
    if (a % 60)
        std::snprintf(buf, sizeof buf, "%c%02d:%02d:%02d", offset < 0 ? '-' : '+', a / 3600, a / 60 % 60, a % 60);
    else
        std::snprintf(buf, sizeof buf, "%c%02d:%02d", offset < 0 ? '-' : '+', a / 3600, a / 60 % 60);
    return buf;
}

} // namespace

// 1970-01-01 00:00 UTC is day 25567.5 of the 1900 count.
double unix_seconds(const Date& utc) { return (utc.J1900() - 25567.5) * 86400; }

int utc_offset(const Date& utc, const date::time_zone* zone)
{
    // The instant is taken to the millisecond it prints as, so that a change of offset
    // falls on its printed second.
    const double ms = std::round(unix_seconds(utc) * 1000);
    if (!zone || !std::isfinite(ms)) return 0;
    return zone_offset(zone, static_cast<long long>(std::floor(ms / 1000)));
}

std::string iso_utc(const Date& utc)
{
    if (!printable(utc)) return "";
    const fields f = breakdown(utc, 0, 1);
    return day_text(f) + clock_text(f) + "Z";
}

std::string iso_local(const Date& utc, const date::time_zone* zone)
{
    if (!printable(utc)) return "";
    const int offset = utc_offset(utc, zone);
    const fields f = breakdown(utc, offset, 1);
    return day_text(f) + clock_text(f) + offset_of(offset);
}

std::string iso_utc_to_second(const Date& utc)
{
    if (!printable(utc)) return "";
    const fields f = breakdown(utc, 0, 1000);
    return day_text(f) + clock_text(f).substr(0, 9) + "Z";
}

std::string iso_local_to_second(const Date& utc, const date::time_zone* zone)
{
    if (!printable(utc)) return "";
    // The offset of the second shown: one rounded up onto a change of offset has the new one.
    const Date second = epoch + std::round((utc - epoch) * 86400) / 86400;
    const int offset = utc_offset(second, zone);
    const fields f = breakdown(utc, offset, 1000);
    return day_text(f) + clock_text(f).substr(0, 9) + offset_of(offset);
}

std::string local_clock(const Date& utc, const date::time_zone* zone)
{
    if (!printable(utc)) return "";
    const fields f = breakdown(utc, utc_offset(utc, zone), 60000);
    return clock_text(f).substr(1, 5);
}

std::string readable_local(const Date& utc, const date::time_zone* zone, bool seconds)
{
    if (!printable(utc)) return "";
    const fields f = breakdown(utc, utc_offset(utc, zone), seconds ? 1000 : 60000);
    return day_text(f) + " " + clock_text(f).substr(1, seconds ? 8 : 5);
}

std::string offset_text(const Date& utc, const date::time_zone* zone) { return offset_of(utc_offset(utc, zone)); }

std::string local_date_text(const Date& utc, const date::time_zone* zone)
{
    if (!printable(utc)) return "";
    return day_text(breakdown(utc, utc_offset(utc, zone), 1));
}

Date local_midnight(const Date& utc, const date::time_zone* zone)
{
    if (!printable(utc)) return epoch + NAN;
    return epoch + static_cast<double>(breakdown(utc, utc_offset(utc, zone), 1).days);
}

} // namespace Astro

