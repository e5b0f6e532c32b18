#include <sky/timescale.h>

#include <cmath>

#include <erfa.h>

namespace Astro {

namespace {

constexpr double jd_utc_start = 2436934.5; // [d] 1960 January 1, 0h UTC: no UTC before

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

} // namespace Astro
