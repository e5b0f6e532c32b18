// Positions of one body at many dates: Chebyshev polynomials fitted to the full series
// (VSOP87B for the planets, ELP/MPP02 with the DE405 fit for the Moon) over a span of
// dates, evaluated by Clenshaw's recurrence.
//
// The span is cut into intervals of equal length, chosen per body from measured errors
// (8 days and 24 coefficients for the Moon, 16 and 24 for Mercury, up to 128 days and 32
// for Jupiter and Uranus); on each, the coordinates and their rates are interpolated at
// the Chebyshev nodes. The result is within 1e-12 of the series, relative to the length
// of the position and of the velocity: measured 1.2e-14 at most for the planets from 1000
// to 3000, and 1.4e-15 for the Moon from -3000 to 3000 (its series is read with the time
// in two doubles, as the planets' are; in one, the fit would stray by 1e-12 a century
// from 2000).
#pragma once

#include <astro/time.h>
#include <nuk/export.h>

#include <vector>

namespace Astro {

class ASTRO_API ephemeris {
public:
    enum body_id { mercury, venus, earth, mars, jupiter, saturn, uranus, neptune, moon };

    // Fits the series of the body over [from, to], dates as the series read them (TDB):
    // n evaluations of the series per interval of n coefficients, from 0.25 (Jupiter)
    // to 3 (the Moon) per day of span. A span with to before from, or with a date that
    // is not finite, holds no dates.
    ephemeris(body_id body, const Date& from, const Date& to);

    // Rectangular position and velocity on the J2000 ecliptic: heliocentric [AU, AU/day]
    // for the planets, geocentric [km, km/day] for the Moon; the full series' values to
    // 1e-12 relative. NaN in all six for a date
    // outside [from, to]. Safe to call from many threads at once.
    void eval(const Date& when, double xyz[6]) const;

private:
    double start_ = 0;       // [d] from J2000.0: the start of the first interval
    double end_ = -1;        // [d] from J2000.0: the end of the span
    double days_ = 1;        // [d] the length of one interval
    int n_ = 0;              // Chebyshev coefficients per coordinate
    long intervals_ = 0;
    std::vector<double> c_;  // interval by interval, coefficient j of coordinate m at j * 6 + m

    double interval_start(long k) const { return start_ + static_cast<double>(k) * days_; }
};

} // namespace Astro
