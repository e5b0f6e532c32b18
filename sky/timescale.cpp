#include <sky/timescale.h>
#include <sky/timescale_detail.h>

#include <sky/deltat_detail.h>
#include <sky/tdb.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include <erfa.h>

namespace Astro {

namespace {

using namespace deltat_detail;

constexpr double day_seconds = 86400;       // [s]
constexpr double tt_minus_tai = 32.184;     // [s] exact, by definition
constexpr double jd_utc_start = 2436934.5;  // [d] 1960 January 1, 0h UTC: no UTC before
constexpr double jd_j2000 = 2451545;        // [d] J2000.0
constexpr double julian_year = 365.25;      // [d]
constexpr double jd_date_epoch = 2415020;   // [d] Julian date of Date's day 0
constexpr double mjd_zero = 2400000.5;      // [d] Julian date of MJD 0
constexpr double year_first = -13000, year_last = 17000;   // span of the instants taken
constexpr double dut1_limit = 0.9;          // [s] |UT1 - UTC| kept below it by the leap seconds

double year_of(double jd) { return 2000 + (jd - jd_j2000) / julian_year; }
double jd_of(double year) { return jd_j2000 + (year - 2000) * julian_year; }
bool in_span(double jd)
{
    const double year = year_of(jd);
    return year >= year_first && year <= year_last;   // false for NaN
}

// [s] the integrated long-term length-of-day model; c makes it meet the spline at one end.
double long_term(double year, double c)
{
    const double u = (year - 1825) / 100;
    return c + 31.4115 * u * u + 284.8435805251424 * std::cos(0.4487989505128276 * (u + 0.75));
}
constexpr double long_term_before = 1.007739546148514;    // [s] meets the spline at -720
constexpr double long_term_after = -150.56787057979514;   // [s] meets the spline at 2025

// [s] the spline at a year inside its span.
double spline_at(double year)
{
    const spline_interval* end = spline + spline_count;
    const spline_interval* i =
        std::upper_bound(spline, end, year, [](double y, const spline_interval& s) { return y < s.from; }) - 1;
    const double t = (year - i->from) / (i->to - i->from);
    return i->a[0] + t * (i->a[1] + t * (i->a[2] + t * i->a[3]));
}

double observed_last_mjd() { return observed_first_mjd + static_cast<double>(observed_count - 1); }

// [s] the observed series at an MJD inside it, linear between days.
double observed_at(double mjd)
{
    const double x = mjd - observed_first_mjd;
    const std::size_t i = std::min(static_cast<std::size_t>(x), observed_count - 2);
    const double f = x - static_cast<double>(i);
    return observed[i] + f * (observed[i + 1] - observed[i]);
}

// The smoothed spline lies up to 0.2 s off the observed series, so it is bent over the
// ten years before the series to meet its first day; past the series' last day the
// long-term parabola is shifted by the few hundredths of a second that meet its last day.
constexpr double blend_years = 10;

double model_delta_t(double jd)
{
    const double mjd = jd - mjd_zero;
    const double first = observed_first_mjd, last = observed_last_mjd();
    if (mjd >= first && mjd <= last) return observed_at(mjd);
    const double year = year_of(jd);
    if (mjd > last) {
        const double year_end = year_of(last + mjd_zero);
        return long_term(year, long_term_after) + (observed[observed_count - 1] - long_term(year_end, long_term_after));
    }
    if (year < spline[0].from) return long_term(year, long_term_before);
    const double year_start = year_of(first + mjd_zero);
    const double w = (year - (year_start - blend_years)) / blend_years;
    if (w <= 0) return spline_at(year);
    return spline_at(year) + w * (observed[0] - spline_at(year_start));
}

// [s] one-sigma uncertainty of the built-in ΔT: a year and a figure, linear between.
struct sigma_point {
    double year, sigma;
};
// Before the observed series. The figures from -4000 to -1000 and from 2030 on are those
// of the spline's authors; the telescopic era's are the usual orders of magnitude, with
// 0.5 s for the smoothing of the spline (0.2 s off the observed series where both exist).
constexpr sigma_point sigma_before[] = {
    {-4000, 3600}, {-1000, 100}, {1000, 20}, {1600, 10}, {1700, 2}, {1800, 1}, {1900, 0.5}};
constexpr double sigma_observed = 1e-3;   // [s] the series and its interpolation between days
constexpr sigma_point sigma_after[] = {{2030, 1}, {2100, 10}};

double interpolate(const sigma_point& a, const sigma_point& b, double year)
{
    return a.sigma + (b.sigma - a.sigma) * (year - a.year) / (b.year - a.year);
}

double model_uncertainty(double jd)
{
    const double mjd = jd - mjd_zero;
    const double year = year_of(jd);
    if (mjd >= observed_first_mjd && mjd <= observed_last_mjd()) return sigma_observed;
    if (mjd > observed_last_mjd()) {
        const sigma_point end{year_of(observed_last_mjd() + mjd_zero), sigma_observed};
        if (year <= sigma_after[0].year) return interpolate(end, sigma_after[0], year);
        if (year <= sigma_after[1].year) return interpolate(sigma_after[0], sigma_after[1], year);
        const double d = year - sigma_after[1].year;
        return sigma_after[1].sigma + 1e-3 * d * d;
    }
    if (year < sigma_before[0].year) {
        const double d = 2000 - year;   // continuous at -4000: 1e-4 x 6000^2 = 3600 s
        return 1e-4 * d * d;
    }
    const sigma_point* end = std::end(sigma_before);
    const sigma_point* i =
        std::upper_bound(sigma_before, end, year, [](double y, const sigma_point& p) { return y < p.year; });
    if (i == end) return sigma_before[std::size(sigma_before) - 1].sigma;
    return interpolate(*(i - 1), *i, year);
}

// The quasi-JD of a UTC clock reading jd (86400 s a day): on a day that ends with a leap
// second its fraction counts 86401 s.
double quasi_jd(double jd)
{
    int year, month, day;
    double fraction;
    if (eraJd2cal(jd, 0, &year, &month, &day, &fraction) != 0) return NAN;
    double s = fraction * day_seconds;
    const int h = std::min(23, static_cast<int>(s / 3600));
    s -= h * 3600;
    const int m = std::min(59, static_cast<int>(s / 60));
    s -= m * 60;
    double d1, d2;
    if (eraDtf2d("UTC", year, month, day, h, m, s, &d1, &d2) < 0) return NAN;
    return d1 + d2;
}

instant not_an_instant() { return {NAN, NAN, NAN, NAN, NAN, NAN, NAN}; }

} // namespace

double tai_minus_utc(double jd_utc)
{
    if (!(jd_utc >= jd_utc_start) || !std::isfinite(jd_utc)) return NAN;
    int year, month, day;
    double fraction, offset;
    if (eraJd2cal(jd_utc, 0, &year, &month, &day, &fraction) != 0) return NAN;
    // Status 1 (a year past the table) keeps the last count, as wanted.
    if (eraDat(year, month, day, fraction, &offset) < 0) return NAN;
    return offset;
}

double delta_t_jd(double jd) { return in_span(jd) ? model_delta_t(jd) : NAN; }
double delta_t(double year) { return delta_t_jd(jd_of(year)); }
double delta_t_uncertainty_jd(double jd) { return in_span(jd) ? model_uncertainty(jd) : NAN; }
double delta_t_uncertainty(double year) { return delta_t_uncertainty_jd(jd_of(year)); }

namespace {

// [d] TDB at the geocentre (no observer's place, so UT1 does not enter).
double tdb_of(const instant& r) { return r.tt + tdb_minus_tt(r.tt) / day_seconds; }

// The scales from the UTC clock reading jd_utc [d] and the quasi-JD that ERFA reads for it;
// TDB only where asked for (its series is most of the time here).
instant scales(double jd_utc, double quasi, const time_overrides& given, bool with_tdb = true)
{
    const bool has_dut1 = !std::isnan(given.dut1), has_delta_t = !std::isnan(given.delta_t);
    if (!in_span(jd_utc) || (has_dut1 && !(std::fabs(given.dut1) <= dut1_limit)) || std::isinf(given.delta_t))
        return not_an_instant();
    instant r;
    if (jd_utc >= jd_utc_start) {
        double tai1, tai2;
        if (!std::isfinite(quasi) || eraUtctai(quasi, 0, &tai1, &tai2) < 0) return not_an_instant();
        r.utc = jd_utc;
        r.tai = tai1 + tai2;
        r.tt = r.tai + tt_minus_tai / day_seconds;
        if (has_dut1) {
            // As ERFA's UTC to UT1: UT1 = TAI + (DUT1 - (TAI - UTC)).
            r.delta_t = tt_minus_tai + tai_minus_utc(jd_utc) - given.dut1;
            r.delta_t_uncertainty = 0;
        } else if (has_delta_t) {
            r.delta_t = given.delta_t;
            r.delta_t_uncertainty = 0;
        } else {
            r.delta_t = model_delta_t(jd_utc);
            r.delta_t_uncertainty = model_uncertainty(jd_utc);
        }
        r.ut1 = r.tt - r.delta_t / day_seconds;
    } else {
        r.utc = r.ut1 = jd_utc;
        r.delta_t = has_delta_t ? given.delta_t : model_delta_t(jd_utc);
        r.delta_t_uncertainty = has_delta_t ? 0 : model_uncertainty(jd_utc);
        r.tt = r.ut1 + r.delta_t / day_seconds;
        r.tai = r.tt - tt_minus_tai / day_seconds;
    }
    r.tdb = with_tdb ? tdb_of(r) : NAN;
    return r;
}

// The instant of UTC jd_utc without TDB (see scales).
instant utc_scales_without_tdb(double jd_utc, const time_overrides& given)
{
    const bool utc_era = jd_utc >= jd_utc_start && in_span(jd_utc);
    return scales(jd_utc, utc_era ? quasi_jd(jd_utc) : jd_utc, given, false);
}

// The clock reading [d] of a quasi-JD: the fraction's seconds of the day, 23:59:60 held at
// the next midnight.
double clock_of_quasi_jd(double quasi)
{
    int year, month, day, hmsf[4];
    if (!std::isfinite(quasi) || eraD2dtf("UTC", 9, quasi, 0, &year, &month, &day, hmsf) < 0) return NAN;
    double d1, d2;
    if (eraCal2jd(year, month, day, &d1, &d2) < 0) return NAN;
    const double seconds = std::min(86400.0, hmsf[0] * 3600.0 + hmsf[1] * 60.0 + hmsf[2] + hmsf[3] * 1e-9);
    return d1 + d2 + seconds / day_seconds;
}

} // namespace

instant utc_instant_jd(double jd_utc, const time_overrides& given)
{
    const bool utc_era = jd_utc >= jd_utc_start && in_span(jd_utc);
    return scales(jd_utc, utc_era ? quasi_jd(jd_utc) : jd_utc, given);
}

instant timescale_detail::utc_instant_without_tdb(const Date& utc, const time_overrides& given)
{
    return utc_scales_without_tdb(utc.J1900() + jd_date_epoch, given);
}

instant utc_instant_quasi_jd(double quasi_jd_utc, const time_overrides& given)
{
    if (!(quasi_jd_utc >= jd_utc_start)) return utc_instant_jd(quasi_jd_utc, given);
    return scales(clock_of_quasi_jd(quasi_jd_utc), quasi_jd_utc, given);
}

instant utc_instant(const Date& utc, const time_overrides& given)
{
    return utc_instant_jd(utc.J1900() + jd_date_epoch, given);
}

double utc_of_tt(double tt, const time_overrides& given)
{
    double utc = tt - 69.184 / day_seconds;
    // TAI - UTC read at the UTC date: a second round settles a date near a leap second.
    for (int round = 0; round < 2; ++round) {
        const double tai_utc = tai_minus_utc(utc);
        if (std::isnan(tai_utc)) {
            const double dt = std::isnan(given.delta_t) ? delta_t_jd(utc) : given.delta_t;
            utc = tt - dt / day_seconds;
        } else {
            utc = tt - (32.184 + tai_utc) / day_seconds;
        }
    }
    return utc;
}

instant timescale_detail::tt_instant_without_tdb(double tt, const time_overrides& given)
{
    instant i = utc_scales_without_tdb(utc_of_tt(tt, given), given);
    // Settled within 2e-9 d (0.2 ms), a few times the resolution of a Julian date; the
    // rounds are for a leap second or an override that the guess above did not foresee.
    for (int round = 0; round < 4 && std::fabs(i.tt - tt) > 2e-9 && std::isfinite(i.tt); ++round)
        i = utc_scales_without_tdb(i.utc + (tt - i.tt), given);
    return i;
}

instant tt_instant(double tt, const time_overrides& given)
{
    instant i = timescale_detail::tt_instant_without_tdb(tt, given);
    // The series of TDB - TT once, for the instant settled.
    if (std::isfinite(i.tt)) i.tdb = tdb_of(i);
    return i;
}

} // namespace Astro
