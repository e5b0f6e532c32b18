// Places at many instants of one window through fits: the frame of date (the bias-
// precession-nutation matrix, the equation of the origins, the true obliquity), TDB - TT,
// the Sun's and the Earth's states and the bodies' series are fitted once over the window
// by Chebyshev polynomials on intervals, each input on intervals of its own, and every
// instant then costs a few evaluations of them and the vector pipeline of place.h.
// make_epoch and body_target give the exact results; this is for dense series
// (ephemerides, samplings, searches).
//
// Intervals and nodes, from the largest errors of fits spread over 1900-2150: the frame
// 32 days of 28 nodes (within 3e-11 rad; the nutation's shortest periods are some 5 days)
// with the series of the CIO locator s apart on 64 days of 20, TDB - TT 128 days of 16
// (1 us), the Sun about the barycentre 128 days of 10 (2e-8 AU, the jumps of its
// truncated series), the Earth with the apparent Sun 32 days of 22 (3e-11 AU), the Moon 32
// days of 22 nodes with the series' rates (44 coefficients, 1e-10 of its distance), the
// planets 16 (Mercury) to 128 days of 12 to 16 nodes with rates. A window shorter than an
// interval takes fewer nodes. Per day of window the setup costs some 0.9 evaluations of
// the frame (4.4 us each, 4 of them the nutation) and 0.7 of the Earth's series (3 us):
// some 9 us in all; and 0.7 evaluations of the Moon's series (42 us), 0.2 of Mars's (6 us). Places within 0.02 mas and distances within 1e-10 of the exact ones
// (measured), far inside the 1 mas and 1e-9 that tests/sky/dense_test.cpp checks.
#pragma once

#include <nuk/export.h>
#include <sky/body.h>
#include <sky/place.h>
#include <sky/target.h>
#include <sky/timescale.h>

#include <functional>
#include <vector>

namespace Astro {

// Piecewise Chebyshev fits of some functions of one date over a span, interval by interval.
class ASTRO_API chebyshev_fit {
public:
    // The most coefficients a function may have, and the most functions, rates counted.
    static constexpr int most_coefficients = 128;
    static constexpr int most_functions = 32;

    chebyshev_fit() = default;
    // Fits the `count` functions f(jd, out) over [first, last] [d], cut into equal
    // intervals of at most `days`, from their values at the n Chebyshev nodes of each: n
    // coefficients a function (an interval shorter than `days` takes n (1/4 + 3/4 of its
    // share of `days`) nodes, rounded up: the fits' errors measured so stay as small). With rates, f writes the functions' rates [per day] after
    // their values (out[2 count]), and each function takes 2n coefficients from the same
    // n nodes (Hermite interpolation: half the nodes for the same error), its rate the
    // derivative of its polynomial. A span that is not finite or reversed, or more than
    // most_coefficients a function, holds no dates.
    chebyshev_fit(double first, double last, double days, int n, int count,
                  const std::function<void(double jd, double* out)>& f, bool rates = false);
    // The count values at jd, and after them their count rates [per day] for a fit with
    // rates; NaN outside [first, last].
    void eval(double jd, double* out) const;

private:
    double first_ = 0, last_ = -1, days_ = 1;
    int n_ = 0, count_ = 0; // coefficients a function; functions, rates counted
    int stride_ = 0;        // count_ rounded up to whole lanes
    long intervals_ = 0;
    static constexpr int lane_count = 4; // functions summed side by side (sky/dense_detail.h)
    std::vector<double> c_; // interval by interval, coefficient j of function m at j * stride_ + m
};

// One of the nine bodies as a target whose series are fitted over the TT Julian dates
// [first_tt, last_tt] [d] (planets/ephemeris.h: within 1e-12 of the series; the Sun needs
// none): as body_target(b) in every field, with a model from the fit, which gives NaN
// outside the span. Each evaluation then costs some 0.1 us; the fit costs from 0.25
// (Jupiter) to 3 (the Moon) evaluations of the series per day of span, at least one
// interval of 8 to 128 days.
ASTRO_API target fitted_body_target(body b, double first_tt, double last_tt);

// The planets from Venus out among the targets (as body_target makes them, no model of
// their own) take models fitted over [first_tt, last_tt] (fitted_body_target) where the
// span, 64 days or more, makes the fits cheaper than the 1.4 evaluations of the series a
// day that interpolated places (sky/motion.h) take: a year of them in 5 ms instead of 20.
// Mercury's fit costs more than that, and the Moon's far more; shorter spans keep the series.
ASTRO_API void fit_slow_planets(std::vector<target>& targets, double first_tt, double last_tt);

// Whether a dense_window pays for `count` instants over `span` days: at least 256 of them
// and at least 3 a day, so that the fits (some milliseconds) are a small part of their cost.
ASTRO_API bool fits_pay(double count, double span);

class ASTRO_API dense_window {
public:
    // Fits over the TT Julian dates [first_tt, last_tt] [d]. A window with last_tt before
    // first_tt, or not finite, holds no instants.
    dense_window(double first_tt, double last_tt, nutation_series series = nutation_series::iau2000a);

    // The epoch at the TT and UT1 Julian dates [d], TDB from the fit, as make_epoch(tt,
    // tdb, ut1) gives it within the accuracy above; outside the window every field is NaN.
    epoch at(double tt, double ut1) const;
    epoch at(const instant& t) const { return at(t.tt, t.ut1); }

    // The instant of a Date read as UTC as utc_instant gives it, TDB from the fit (NaN
    // outside the window).
    instant utc_instant(const Date& utc, const time_overrides& given = {}) const;

    // One of the nine bodies as a target whose series are fitted over the window (on ICRS
    // axes, with their rates; see above): as body_target(b) in every field, with a model
    // from the fit (the Sun needs none). Each call fits anew: take one per window.
    target body_target(body b) const;

private:
    double first_, last_;
    chebyshev_fit tdb_;   // TDB - TT [s] of TT
    chebyshev_fit frame_; // of TT: npb (9), the equation of the origins, the obliquity
    chebyshev_fit sun_;   // of TDB: the Sun's state about the barycentre
    chebyshev_fit earth_; // of TDB: the Earth's state, the apparent Sun on ICRS axes
};

} // namespace Astro
