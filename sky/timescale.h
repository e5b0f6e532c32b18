// The time scales of an instant: UTC as users give it, TAI, TT and TDB for the theories,
// UT1 for the turning Earth, and ΔT = TT - UT1 with its uncertainty.
//
// TAI - UTC comes from ERFA's leap-second table (1960 onwards), TT = TAI + 32.184 s, and
// TDB - TT from ERFA's series at the geocentre (below 2 ms), through its fits over 1600-2400
// (sky/tdb.h). ΔT is the observed IERS series, daily, 1972-01-01 to 2025-07-01, interpolated
// linearly; before it the fitted spline of Stephenson, Morrison and Hohenkerk (year -720 to
// 2025); outside both their long-term parabola. Before 1960, where there is no UTC, the given
// time is read as UT1. Decimal years are Julian epochs: 2000 + (JD - 2451545) / 365.25.
// Instants beyond the years -13000 ... +17000, NaN and infinities give NaN.
#pragma once

#include <astro/time.h>
#include <nuk/export.h>

#include <cmath>

namespace Astro {

// [s] what the caller knows better than the built-in tables; NaN = not given.
struct time_overrides {
    double dut1 = NAN;      // [s] UT1 - UTC from an IERS bulletin, within +-0.9 s
    double delta_t = NAN;   // [s] TT - UT1
};

// One instant in the scales the reductions need. Julian dates [d] as single doubles
// (resolution ~40 us near the present, enough here), and the offsets [s].
struct instant {
    double utc, tai, tt, tdb, ut1;   // [d] Julian dates; utc counts 86400 s in every day (a clock reading)
    double delta_t;                  // [s] TT - UT1
    double delta_t_uncertainty;      // [s] 0 where the caller gave DUT1 or ΔT
};

// The scales of a Date read as UTC (as users type it). A Date cannot hold the leap
// second 23:59:60 itself (it reads as the next midnight); give its quasi-JD to
// utc_instant_quasi_jd for that. On a leap-second day the clock reading is kept: 23:59:59
// is the second before the leap, and TT - UTC steps by 1 s at the next midnight.
ASTRO_API instant utc_instant(const Date& utc, const time_overrides& given = {});
// The scales of a UTC Julian date [d] read as a clock: its day fraction counts 86400 s on
// every day, a leap-second day too, so TT - UTC is 32.184 s plus TAI - UTC at that
// reading (ERFA's eraDat) at every second. Given DUT1 sets UT1 = UTC + DUT1 and wins over
// a given ΔT; otherwise UT1 = TT - ΔT. Before 1960 jd_utc is read as UT1, DUT1 is not
// used, and TT = UT1 + ΔT; utc then holds the given time. A DUT1 beyond +-0.9 s, or an
// infinite override, gives NaN everywhere.
ASTRO_API instant utc_instant_jd(double jd_utc, const time_overrides& given = {});
// The same from ERFA's quasi-JD, whose fraction counts 86401 s on a day that ends in a
// leap second: the one way to name an instant inside 23:59:60. Its utc is the clock
// reading, which stands at the next midnight throughout the leap second.
ASTRO_API instant utc_instant_quasi_jd(double quasi_jd_utc, const time_overrides& given = {});
// The Date of a Julian date [d], to hand a scale to the functions that take a Date
// (the planets read it as TT, sidereal time as UT1).
inline Date jd_date(double jd) { return Date(1900, 1, 1.0) + (jd - 2415020.5); }

// [s] TAI - UTC at the UTC Julian date jd_utc, from ERFA's leap-second table (the drifting
// offsets of 1960-1971, whole seconds since 1972); NaN before 1960 and for NaN or infinite
// input. Past the table's last entry the last count holds.
ASTRO_API double tai_minus_utc(double jd_utc);

// [s] the built-in ΔT = TT - UT1 at a decimal year (Julian epoch) or at a UT Julian date [d].
ASTRO_API double delta_t(double year);
ASTRO_API double delta_t_jd(double jd);
// [s] its one-sigma uncertainty: 1 ms inside the observed series, about 0.5 s for the
// fitted curve of the 20th century, growing to +-1 s by 2030, +-10 s by 2100, +-100 s in
// -1000 and +-1 hour by -4000, quadratically beyond.
ASTRO_API double delta_t_uncertainty(double year);
ASTRO_API double delta_t_uncertainty_jd(double jd);

// [d] the UTC Julian date of the TT Julian date tt, as utc_instant_jd reads UTC: TT - UTC
// is 32.184 s plus TAI - UTC from 1960 on, and before it, where UTC is read as UT1, ΔT
// (the given one, or the built-in). Cheap: no TDB. An instant inside a leap second gives
// the next midnight, where the clock stands.
ASTRO_API double utc_of_tt(double tt, const time_overrides& given = {});
// The scales of the instant whose TT Julian date is tt [d] (the inverse of utc_instant_jd).
ASTRO_API instant tt_instant(double tt, const time_overrides& given = {});

} // namespace Astro
