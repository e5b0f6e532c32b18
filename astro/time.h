// Instants as a day count from the 1900 epoch, times of day in hours, the
// calendar, the clock, sidereal time, and their text.
#pragma once

#include <nuk/export.h>

#include <cmath>
#include <ctime>
#include <ostream>
#include <nuk/lang.h>

namespace Astro {

class Date;
class Time;

// Months, with their German names beside the English ones.
enum month {
    month_error = 0,
    Jan = 1, Feb, Mar, Apr, May, Jun, Jul, Aug, Sep, Oct, Nov, Dec,
    Mai = May, Okt = Oct, Dez = Dec
};

// [h] hours, minutes, seconds (or degrees, arc minutes, arc seconds) combined into one
// number; negative when any part is negative (-0 counts as not negative).
ASTRO_API double minsec(double h, double m, double s);
// Splits t into whole hours h (carrying the sign), whole minutes m and seconds s.
// Seconds within 0.001 of 60 carry into the minutes. h and m always fit a 32-bit
// integer: |t| beyond 2147483647 (infinity too) splits as 2147483647 h 0 min 0 s, and
// NaN splits as 0 h 0 min NaN s, so the NaN still shows in the seconds.
ASTRO_API void minsec(double t, double& h, double& m, double& s);

// [d] the day count of the midnight at or before jd.
inline double mjd_day(double jd) { return std::floor(jd - 0.5) + 0.5; }

// A time of day or a duration [h].
class Time {
public:
    double hours;

    Time() : hours(0) {}
    // Reduced into [0, 24); a tiny negative input gives exactly 24.
    Time(double h) { set24(h); }
    // Hours, minutes, seconds combined by minsec, not reduced.
    Time(long h, int m, double s) : hours(minsec(static_cast<double>(h), m, s)) {}
    // [h] the hours since the midnight that begins the civil day of d, in [0, 24).
    explicit Time(const Date& d);

    void set24(double h)
    {
        double r = std::fmod(h, 24.0);
        if (r < 0) r += 24.0;
        hours = r;
    }

    double Stunde() const { return hours; }
    double Hours() const { return hours; }
    double Mins() const { return (hours - std::floor(hours)) * 60; }
    double Secs() const { return std::fmod(hours * 3600, 60); }

    // The difference, reduced into [0, 24).
    Time operator-(const Time& t) const { return Time(hours - t.hours); }
    // Sums are not reduced.
    Time operator+(const Time& t) const { Time r; r.hours = hours + t.hours; return r; }
    Time& operator+=(const Time& t) { hours += t.hours; return *this; }
    Time& operator-=(const Time& t) { hours -= t.hours; return *this; }

    bool operator==(const Time& t) const { return hours == t.hours; }
    bool operator!=(const Time& t) const { return hours != t.hours; }
    bool operator<(const Time& t) const { return hours < t.hours; }
    bool operator<=(const Time& t) const { return hours <= t.hours; }
    bool operator>(const Time& t) const { return hours > t.hours; }
    bool operator>=(const Time& t) const { return hours >= t.hours; }
};

// An instant: mjd is the Julian Date less 2415020, so day 0 is 1899 December 31, 12:00
// (J1900.0) and whole days fall at noon. No time scale of its own: the sidereal
// functions read it as UT.
class ASTRO_API Date {
public:
    double mjd;

    // Calendar date: Julian up to 1582 October 4, Gregorian from October 15;
    // year -1 is 1 BC (0 is taken as 1 BC too). tag may carry a fraction of a day.
    Date(long jahr, unsigned char monat, double tag) { modjulday1900(jahr, monat, tag); }
    Date(long jahr, month m, double tag)
    {
        modjulday1900(jahr, static_cast<unsigned char>(m), tag);
    }
    // The calendar date plus h:m:s, not reduced (30 h move into the next day).
    Date(long jahr, unsigned char monat, double tag, long h, int m, double s)
    {
        modjulday1900(jahr, monat, tag);
        mjd += minsec(static_cast<double>(h), m, s) / 24;
    }

    double J1900() const { return mjd; }                     // [d] since J1900.0
    double J2000() const { return mjd - 36525; }             // [d] since J2000.0
    double T2000() const { return (mjd - 36525) / 36525; }   // [Julian centuries] since J2000.0

    // The calendar date of mjd (historical years, 0 is never returned). Years beyond
    // the 32-bit range saturate at +-2147483647; a NaN day count gives a NaN tag.
    void Caldat(long& jahr, unsigned& monat, double& tag) const;
    long jahr() const;
    unsigned monat() const;
    double tag() const; // with the fraction of the day

    Date operator+(const Time& t) const { return Date(mjd + t.hours / 24); }
    Date operator-(const Time& t) const { return Date(mjd - t.hours / 24); }
    Date operator+(double days) const { return Date(mjd + days); }
    Date operator-(double days) const { return Date(mjd - days); }
    double operator-(const Date& d) const { return mjd - d.mjd; } // [d]
    Date& operator+=(double days) { mjd += days; return *this; }
    Date& operator-=(double days) { mjd -= days; return *this; }

    bool operator==(const Date& d) const { return mjd == d.mjd; }
    bool operator!=(const Date& d) const { return mjd != d.mjd; }
    bool operator<(const Date& d) const { return mjd < d.mjd; }
    bool operator<=(const Date& d) const { return mjd <= d.mjd; }
    bool operator>(const Date& d) const { return mjd > d.mjd; }
    bool operator>=(const Date& d) const { return mjd >= d.mjd; }

private:
    explicit Date(double J1900) : mjd(J1900) {}
    void modjulday1900(long jahr, unsigned monat, double tag);

    friend Date Tag(const Date& d);
    friend ASTRO_API double gtime_t0(double mjd);
};

// The midnight that begins the civil day of d.
inline Date Tag(const Date& d) { return Date(mjd_day(d.mjd)); }

inline Time::Time(const Date& d) : hours((d.J1900() - Tag(d).J1900()) * 24) {}

// January 0.0 of the year of d: the midnight that begins December 31 before it.
ASTRO_API Date Jahr(const Date& d);

// The clock: one reading per call, broken down with the reentrant calls, so callers on
// several threads never disturb each other. A reading the platform cannot break down
// reads as 1900 January 1, 0:00:00 (day count 0.5, and 0 h for gettime).
ASTRO_API Time gettime();   // local time of day, whole seconds
ASTRO_API Date getdate();   // local midnight that begins today
ASTRO_API Date now();       // local date and time
ASTRO_API Date GMT();       // UTC date and time
// The same for a given clock reading [s since 1970 January 1, 0:00 UTC].
ASTRO_API Time gettime(std::time_t reading);
ASTRO_API Date getdate(std::time_t reading);
ASTRO_API Date now(std::time_t reading);
ASTRO_API Date GMT(std::time_t reading);

// [h] Greenwich mean sidereal time at 0h UT of the day whose midnight is mjd, unreduced.
// Model: Newcomb's 6h38m45.836s + 8640184.542s T + 0.0929s T^2, T from J1900 (Explanatory
// Supplement 1961), counted from January 0.0 of the year. With the rate sidrate GMST
// below is within 0.2 s of the IAU 1982 GMST of UT1 over 1900-2100 (0.3 s 1800-2200).
ASTRO_API double gtime_t0(double mjd);
// Greenwich mean sidereal time at the instant UT, in [0, 24).
ASTRO_API Time GMST(const Date& UT);
// The UT on the day of GMST at which the sidereal time equals GMST's time of day
// (the earlier one where it occurs twice).
ASTRO_API Time UT(const Date& GMST);

// "%2d:%02d:%02.1f" hours, minutes, seconds, with a leading "-" for negative times.
// Seconds that round up to 60.0 carry into the minutes. Beyond the 32-bit range (and
// infinity) the hours print as 2147483647 with 00:00.0; NaN prints as " 0:00:nan".
ASTRO_API std::ostream& operator<<(std::ostream& stream, const Time& t);
// "dd.mm.yyyy"; the time of day is not shown.
ASTRO_API std::ostream& operator<<(std::ostream& s, const Date& d);

// "d.m.y" with any one separator after each of the first two digit runs. A field the
// text ends before gives 0; only the first 255 characters are read; null is empty.
ASTRO_API Date scandate(const char* c);
// "h:m:s", read as scandate reads, with decimal seconds (inf, nan and hexadecimal text
// give 0); the result is not reduced.
ASTRO_API Time scantime(const char* c);
// Month number of an English or German month name, decided on its first letters
// (lower case after the first; "J\xE4nner" is January).
ASTRO_API month scan_month(const char* mname);

// Month names by number: 0 a warning, 13 empty.
extern ASTRO_API const lang Month_names[14];
extern ASTRO_API const lang Months[14];

} // namespace Astro
