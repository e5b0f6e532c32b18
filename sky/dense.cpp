#include <sky/dense.h>

#include <nuk/math.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <erfa.h>
#include <erfam.h>
#include <planets/ephemeris.h>
#include <sky/ecliptic2000.h>
#include <sky/place_detail.h>
#include <sky/tdb.h>
#include <sky/timescale_detail.h>

namespace Astro {

namespace {

using nuk::pi;
constexpr double day_seconds = 86400; // [s]

// The intervals [d] and coefficients of the fits (see dense.h).
constexpr double frame_days = 8;
constexpr int frame_coefficients = 16;
constexpr int frame_count = 11;     // npb row by row, equation of the origins, obliquity
constexpr double motion_days = 32;
constexpr int motion_coefficients = 32;
constexpr int motion_count = 16;    // TDB - TT [s], earth, earth_velocity, sun, sun_velocity, the apparent Sun on ICRS axes

// [d] how far the bodies' fits reach beyond the window: TDB is within 2 ms of TT.
constexpr double body_margin = 1;

// A body from its fitted series: heliocentric for a planet, geocentric for the Moon.
class fitted_body : public target_model {
public:
    fitted_body(body b, double first_tdb, double last_tdb)
        : moon(b == body::moon),
          fit(moon ? ephemeris::moon
                   : static_cast<ephemeris::body_id>(static_cast<int>(b) - static_cast<int>(body::mercury) +
                                                     (b >= body::mars ? 1 : 0)),
              jd_date(first_tdb), jd_date(last_tdb))
    {
    }

    target_state state(const epoch& e) const override
    {
        double xyz[6];
        fit.eval(jd_date(e.tdb), xyz);
        target_state s;
        s.origin = moon ? target_origin::geocentre : target_origin::sun;
        const double scale = moon ? 1 / iau_au_km : 1; // [km] to [AU] for the Moon
        for (double& x : xyz) x *= scale;
        if (moon) {
            elpmpp02_to_icrs(xyz, s.position);
            elpmpp02_to_icrs(xyz + 3, s.velocity);
        } else {
            vsop87_to_icrs(xyz, s.position);
            vsop87_to_icrs(xyz + 3, s.velocity);
        }
        return s;
    }

private:
    bool moon;
    ephemeris fit;
};

} // namespace

chebyshev_fit::chebyshev_fit(double first, double last, double days, int n, int count,
                             const std::function<void(double jd, double* out)>& f)
    : first_(first), last_(last), days_(days), n_(n), count_(count)
{
    if (!(first <= last) || !std::isfinite(first) || !std::isfinite(last)) {
        first_ = 0, last_ = -1;
        return;
    }
    intervals_ = std::max(1L, static_cast<long>(std::ceil((last - first) / days)));
    // cos(pi j (k + 1/2) / n): the discrete cosine transform from the values at the nodes
    // tau_k = cos(pi (k + 1/2) / n) to the coefficients.
    std::vector<double> dct(static_cast<std::size_t>(n) * n);
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) dct[static_cast<std::size_t>(j * n + k)] = std::cos(pi * j * (k + 0.5) / n);
    c_.assign(static_cast<std::size_t>(intervals_) * n * count, 0.0);
    std::vector<double> values(static_cast<std::size_t>(n) * count);
    for (long i = 0; i < intervals_; ++i) {
        const double a = first + static_cast<double>(i) * days;
        for (int k = 0; k < n; ++k)
            f(a + days * (std::cos(pi * (k + 0.5) / n) + 1) / 2, &values[static_cast<std::size_t>(k) * count]);
        double* c = &c_[static_cast<std::size_t>(i) * n * count];
        for (int j = 0; j < n; ++j) {
            const double scale = (j == 0 ? 1.0 : 2.0) / n;
            for (int m = 0; m < count; ++m) {
                double s = 0;
                for (int k = 0; k < n; ++k) s += values[static_cast<std::size_t>(k * count + m)] * dct[static_cast<std::size_t>(j * n + k)];
                c[j * count + m] = scale * s;
            }
        }
    }
}

void chebyshev_fit::eval(double jd, double* out) const
{
    if (!(jd >= first_ && jd <= last_)) {
        std::fill(out, out + count_, std::numeric_limits<double>::quiet_NaN());
        return;
    }
    const long i = std::min(intervals_ - 1, static_cast<long>((jd - first_) / days_));
    const double tau = 2 * (jd - (first_ + static_cast<double>(i) * days_)) / days_ - 1, two_tau = 2 * tau;
    const double* c = &c_[static_cast<std::size_t>(i) * n_ * count_];
    // Clenshaw's recurrence, all functions side by side.
    constexpr int most = 16;
    double b1[most] = {}, b2[most] = {};
    for (int j = n_ - 1; j >= 1; --j)
        for (int m = 0; m < count_; ++m) {
            const double b = two_tau * b1[m] - b2[m] + c[j * count_ + m];
            b2[m] = b1[m];
            b1[m] = b;
        }
    for (int m = 0; m < count_; ++m) out[m] = tau * b1[m] - b2[m] + c[m];
}

dense_window::dense_window(double first_tt, double last_tt, nutation_series series)
    : first_(first_tt), last_(last_tt),
      frame_(first_tt, last_tt, frame_days, frame_coefficients, frame_count,
             [series](double tt, double* v) {
                 double npb[3][3], gast, obliquity;
                 place_detail::frame_of_date(tt, tt, series, npb, gast, obliquity);
                 for (int i = 0; i < 9; ++i) v[i] = npb[i / 3][i % 3];
                 // The equation of the origins, a function of TT alone, taken near 0.
                 v[9] = std::remainder(eraEra00(tt, 0) - gast, 2 * pi);
                 v[10] = obliquity;
             }),
      motion_(first_tt, last_tt, motion_days, motion_coefficients, motion_count, [series](double tt, double* v) {
          const double tdb = tt + tdb_minus_tt(tt) / day_seconds;
          const epoch e = make_epoch(tt, tdb, tt, series);
          v[0] = (tdb - tt) * day_seconds;
          for (int i = 0; i < 3; ++i) {
              v[1 + i] = e.earth[i];
              v[4 + i] = e.earth_velocity[i];
              v[7 + i] = e.sun[i];
              v[10 + i] = e.sun_velocity[i];
              // The apparent Sun back on ICRS axes: free of the nutation's short periods.
              v[13 + i] = e.npb[0][i] * e.sun_apparent[0] + e.npb[1][i] * e.sun_apparent[1] +
                          e.npb[2][i] * e.sun_apparent[2];
          }
      })
{
}

epoch dense_window::at(double tt, double ut1) const
{
    double f[frame_count], m[motion_count];
    frame_.eval(tt, f);
    motion_.eval(tt, m);
    epoch e;
    e.tt = tt;
    e.ut1 = ut1;
    e.tdb = tt + m[0] / day_seconds;
    for (int i = 0; i < 9; ++i) e.npb[i / 3][i % 3] = f[i];
    e.gast = eraAnp(eraEra00(ut1, 0) - f[9]);
    e.obliquity = f[10];
    for (int i = 0; i < 3; ++i) {
        e.earth[i] = m[1 + i];
        e.earth_velocity[i] = m[4 + i];
        e.sun[i] = m[7 + i];
        e.sun_velocity[i] = m[10 + i];
    }
    for (int i = 0; i < 3; ++i)
        e.sun_apparent[i] = e.npb[i][0] * m[13] + e.npb[i][1] * m[14] + e.npb[i][2] * m[15];
    return e;
}

instant dense_window::utc_instant(const Date& utc, const time_overrides& given) const
{
    instant t = timescale_detail::utc_instant_without_tdb(utc, given);
    double m[motion_count];
    motion_.eval(t.tt, m);
    t.tdb = t.tt + m[0] / day_seconds;
    return t;
}

target fitted_body_target(body b, double first_tt, double last_tt)
{
    target t = Astro::body_target(b);
    if (b != body::sun && first_tt <= last_tt)
        t.model = std::make_shared<fitted_body>(b, first_tt - body_margin, last_tt + body_margin);
    return t;
}

bool fits_pay(double count, double span)
{
    return count >= 256 && count >= 3 * span;
}

void fit_slow_planets(std::vector<target>& targets, double first_tt, double last_tt)
{
    constexpr double shortest = 64; // [d]
    if (!(last_tt - first_tt >= shortest)) return;
    for (target& t : targets)
        if (t.kind == target_kind::planet && t.which && *t.which != body::mercury && !t.model)
            t.model = fitted_body_target(*t.which, first_tt, last_tt).model;
}

target dense_window::body_target(body b) const { return fitted_body_target(b, first_, last_); }

} // namespace Astro
