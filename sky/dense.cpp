#include <sky/dense.h>

#include <nuk/math.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <erfa.h>
#include <planets/ephemeris.h>
#include <planets/moon.h>
#include <sky/dense_detail.h>
#include <sky/ecliptic2000.h>
#include <sky/place_detail.h>
#include <sky/tdb.h>
#include <sky/timescale_detail.h>

namespace Astro {

namespace {

using nuk::pi;
constexpr double day_seconds = 86400; // [s]

// The intervals [d] and nodes of the fits, from the largest errors of fits spread over
// 1900-2150 (see dense.h): the frame and the Earth carry the Moon's short periods, TDB - TT
// and the Sun about the barycentre only small or slow terms.
constexpr double tdb_days = 128;
constexpr int tdb_nodes = 16;
constexpr double cio_days = 64;     // the series of the CIO locator s, without -XY/2
constexpr int cio_nodes = 20;
constexpr double frame_days = 32;
constexpr int frame_nodes = 28;
constexpr int frame_count = 11;     // npb row by row, equation of the origins, obliquity
constexpr double earth_days = 32;
constexpr int earth_nodes = 22;
constexpr int earth_count = 9;      // earth, earth_velocity, the apparent Sun on ICRS axes
constexpr double sun_days = 128;
constexpr int sun_nodes = 10;
constexpr int sun_count = 6;        // sun, sun_velocity

// [d] how far the window's fits of TDB reach beyond its span of TT (TDB is within 2 ms of
// TT), and those of fitted_body_target beyond the span it is given.
constexpr double window_margin = 1e-3;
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

// One of the nine bodies other than the Sun from its series fitted on ICRS axes with their
// rates: geocentric for the Moon, heliocentric for a planet.
class fitted_series : public target_model {
public:
    fitted_series(body b, double first_tdb, double last_tdb)
        : moon(b == body::moon), fit(first_tdb, last_tdb, interval(b).days, interval(b).nodes, 3, node(b), true)
    {
    }

    target_state state(const epoch& e) const override
    {
        double v[6];
        fit.eval(e.tdb, v);
        target_state s;
        s.origin = moon ? target_origin::geocentre : target_origin::sun;
        for (int i = 0; i < 3; ++i) {
            s.position[i] = v[i];
            s.velocity[i] = v[3 + i];
        }
        return s;
    }

private:
    struct intervals {
        double days; // [d]
        int nodes;   // two coefficients each, with the rates
    };
    // From the largest errors of fits spread over 1900-2150 (see dense.h).
    static intervals interval(body b)
    {
        switch (b) {
        case body::moon: return {32, 22};
        case body::mercury: return {16, 12};
        case body::venus:
        case body::mars:
        case body::saturn: return {64, 12};
        case body::neptune: return {64, 16};
        default: return {128, 16}; // Jupiter, Uranus
        }
    }

    static std::function<void(double, double*)> node(body b)
    {
        if (b == body::moon)
            return [](double tdb, double* v) {
                double m[6];
                moon_elp(tdb, m);
                for (double& x : m) x /= iau_au_km; // [km] to [AU]
                elpmpp02_to_icrs(m, v);
                elpmpp02_to_icrs(m + 3, v + 3);
            };
        return [b](double tdb, double* v) { place_detail::planet_state(b, tdb, v, v + 3); };
    }

    bool moon;
    chebyshev_fit fit;
};

// [rad] the Earth rotation angle at the UT1 Julian date (IAU 2000, as eraEra00), in [0, 2pi).
double earth_rotation_angle(double ut1)
{
    const double d = ut1 - 2451545.0, turns = 0.7790572732640 + 0.00273781191135448 * d + (d - std::floor(d));
    return 2 * pi * (turns - std::floor(turns));
}

// cos(pi i / (2 n)) for i in [0, 4 n): every cosine the transforms of n points take.
std::vector<double> quarter_cosines(int n)
{
    std::vector<double> c(static_cast<std::size_t>(4 * n));
    for (int i = 0; i < 4 * n; ++i) c[static_cast<std::size_t>(i)] = std::cos(pi * i / (2.0 * n));
    return c;
}

// The coefficients c[j * stride + m] of the count functions from their values s[k *
// count + m] at the n nodes cos(pi (k + 1/2) / n): the discrete cosine transform.
void chebyshev_coefficients(const double* s, int n, int count, int stride, double* c)
{
    const std::vector<double> cosines = quarter_cosines(n);
    for (int j = 0; j < n; ++j) {
        const double scale = (j == 0 ? 1.0 : 2.0) / n;
        double* cj = c + static_cast<std::ptrdiff_t>(j) * stride;
        for (int m = 0; m < count; ++m) cj[m] = 0;
        for (int k = 0; k < n; ++k) {
            const double w = scale * cosines[static_cast<std::size_t>(j * (2 * k + 1) % (4 * n))];
            for (int m = 0; m < count; ++m) cj[m] += w * s[k * count + m];
        }
    }
}

// The weights that take the values f_k and the derivatives d_k at the n nodes x_k to the
// polynomial of degree 2n - 1 that has them (Hermite), at the 2n nodes y_i of twice as many:
// p(y_i) = sum_k value[i][k] f_k + rate[i][k] d_k, from the Lagrange polynomials l_k of the
// x_k: value = (1 - y x_k) / (1 - x_k^2) l_k(y)^2 (Fejer's form), rate = (y - x_k) l_k(y)^2.
struct hermite_weights {
    std::vector<double> value, rate; // [2n][n]

    explicit hermite_weights(int n) : value(static_cast<std::size_t>(2 * n * n)), rate(value.size())
    {
        for (int i = 0; i < 2 * n; ++i) {
            const double y = std::cos(pi * (i + 0.5) / (2 * n));
            const double tn = std::cos(pi * (2 * i + 1) / 4.0); // T_n(y), +-1/sqrt(2)
            for (int k = 0; k < n; ++k) {
                const double theta = pi * (k + 0.5) / n, x = std::cos(theta), sine = std::sin(theta);
                // l_k(y) = T_n(y) / (T_n'(x_k) (y - x_k)), T_n'(x_k) = n (-1)^k / sin(theta_k)
                const double d = y - x, l = tn * (k % 2 ? -sine : sine) / (n * d), l2 = l * l;
                value[static_cast<std::size_t>(i * n + k)] = (1 - y * x) / (sine * sine) * l2;
                rate[static_cast<std::size_t>(i * n + k)] = d * l2;
            }
        }
    }
};

static_assert(chebyshev_fit::most_coefficients <= dense_detail::most_coefficients);

// The sums on the kernel built for AVX2 and FMA where the processor has them.
dense_detail::sums_kernel sums_kernel()
{
    static const dense_detail::sums_kernel best = [] {
#if defined(__x86_64__)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return dense_detail::avx2_sums;
#endif
        return dense_detail::sse2_sums;
    }();
    return best;
}

// The frame of date over [first_tt, last_tt]: npb row by row, the equation of the origins
// (a function of TT alone), the true obliquity.
chebyshev_fit frame_fit(double first_tt, double last_tt, nutation_series series)
{
    // The series of the CIO locator s: slow, so fitted on its own longer intervals.
    const chebyshev_fit cio(first_tt, last_tt, cio_days, cio_nodes, 1,
                            [](double tt, double* v) { v[0] = eraS06(tt, 0, 0, 0); });
    return chebyshev_fit(first_tt, last_tt, frame_days, frame_nodes, frame_count, [&](double tt, double* v) {
        double npb[3][3], obliquity, s;
        place_detail::precession_nutation(tt, series, npb, obliquity);
        for (int i = 0; i < 9; ++i) v[i] = npb[i / 3][i % 3];
        cio.eval(tt, &s);
        v[9] = eraEors(npb, s - npb[2][0] * npb[2][1] / 2); // s as eraS06 gives it: less XY/2
        v[10] = obliquity;
    });
}

} // namespace

chebyshev_fit::chebyshev_fit(double first, double last, double days, int n, int count,
                             const std::function<void(double jd, double* out)>& f, bool rates)
    : first_(first), last_(last), count_(rates ? 2 * count : count)
{
    if (!(first <= last) || !std::isfinite(first) || !std::isfinite(last) || !(days > 0) || n < 1 ||
        count < 1 || (rates ? 2 * n : n) > most_coefficients || count_ > most_functions) {
        first_ = 0, last_ = -1;
        return;
    }
    intervals_ = std::max(1L, static_cast<long>(std::ceil((last - first) / days)));
    days_ = last > first ? (last - first) / static_cast<double>(intervals_) : days;
    // Shorter intervals take fewer nodes: the periods they must follow fill less of them.
    n = std::min(n, static_cast<int>(std::ceil(n * (0.25 + 0.75 * days_ / days))));
    n_ = rates ? 2 * n : n;
    stride_ = (count_ + lane_count - 1) / lane_count * lane_count;
    std::vector<double> all(static_cast<std::size_t>(intervals_) * n_ * stride_);
    const int given = rates ? 2 * count : count; // what f writes at a node
    std::vector<double> values(static_cast<std::size_t>(n) * given), samples;
    std::optional<hermite_weights> weights;
    if (rates) {
        weights.emplace(n);
        samples.resize(static_cast<std::size_t>(n_) * count);
    }
    for (long i = 0; i < intervals_; ++i) {
        const double a = first + static_cast<double>(i) * days_;
        for (int k = 0; k < n; ++k)
            f(a + days_ * (std::cos(pi * (k + 0.5) / n) + 1) / 2, &values[static_cast<std::size_t>(k) * given]);
        double* c = &all[static_cast<std::size_t>(i) * n_ * stride_];
        if (!rates) {
            chebyshev_coefficients(values.data(), n, count, stride_, c);
            continue;
        }
        // The rates per unit of the interval's variable, then the polynomial at 2n nodes.
        const double half = days_ / 2;
        for (int p = 0; p < n_; ++p)
            for (int m = 0; m < count; ++m) {
                double s = 0;
                for (int k = 0; k < n; ++k) {
                    const std::size_t w = static_cast<std::size_t>(p * n + k);
                    const double* v = &values[static_cast<std::size_t>(k) * given];
                    s += weights->value[w] * v[m] + weights->rate[w] * half * v[count + m];
                }
                samples[static_cast<std::size_t>(p * count + m)] = s;
            }
        chebyshev_coefficients(samples.data(), n_, count, stride_, c);
        // The derivative's coefficients, d_j = d_(j+2) + 2 (j + 1) c_(j+1), per day.
        for (int m = 0; m < count; ++m) {
            double later = 0, next = 0; // d_(j+2), d_(j+1)
            for (int j = n_ - 2; j >= 0; --j) {
                const double d = later + 2 * (j + 1) * c[(j + 1) * stride_ + m];
                later = next;
                next = d;
                c[j * stride_ + count + m] = d / half;
            }
            c[count + m] /= 2;
        }
    }
    c_ = std::move(all);
}

void chebyshev_fit::eval(double jd, double* out) const
{
    if (!(jd >= first_ && jd <= last_)) {
        std::fill(out, out + count_, std::numeric_limits<double>::quiet_NaN());
        return;
    }
    const long i = std::min(intervals_ - 1, static_cast<long>((jd - first_) / days_));
    const double tau = 2 * (jd - (first_ + static_cast<double>(i) * days_)) / days_ - 1;
    sums_kernel()(c_.data() + static_cast<std::ptrdiff_t>(i) * n_ * stride_, n_, stride_, count_, tau, out);
}

dense_window::dense_window(double first_tt, double last_tt, nutation_series series)
    : first_(first_tt), last_(last_tt),
      tdb_(first_tt - window_margin, last_tt + window_margin, tdb_days, tdb_nodes, 1,
           [](double tt, double* v) { v[0] = tdb_minus_tt(tt); }),
      frame_(frame_fit(first_tt, last_tt, series)),
      sun_(first_tt - window_margin, last_tt + window_margin, sun_days, sun_nodes, sun_count,
           [](double tdb, double* v) { place_detail::barycentric_sun(tdb, v, v + 3); }),
      earth_(first_tt - window_margin, last_tt + window_margin, earth_days, earth_nodes, earth_count,
             [this](double tdb, double* v) {
                 // The Sun from its fit (sun_ comes first); the apparent Sun on ICRS axes,
                 // free of the nutation's short periods.
                 epoch e{};
                 e.tdb = tdb;
                 e.npb[0][0] = e.npb[1][1] = e.npb[2][2] = 1;
                 double sun[sun_count];
                 sun_.eval(tdb, sun);
                 for (int i = 0; i < 3; ++i) {
                     e.sun[i] = sun[i];
                     e.sun_velocity[i] = sun[3 + i];
                 }
                 place_detail::earth_from_sun(e);
                 for (int i = 0; i < 3; ++i) {
                     v[i] = e.earth[i];
                     v[3 + i] = e.earth_velocity[i];
                     v[6 + i] = e.sun_apparent[i];
                 }
             })
{
}

epoch dense_window::at(double tt, double ut1) const
{
    epoch e;
    if (!(tt >= first_ && tt <= last_)) {
        std::fill_n(&e.tt, sizeof e / sizeof(double), std::numeric_limits<double>::quiet_NaN());
        return e;
    }
    double dt, f[frame_count], m[earth_count], sun[sun_count];
    tdb_.eval(tt, &dt);
    frame_.eval(tt, f);
    e.tt = tt;
    e.ut1 = ut1;
    e.tdb = tt + dt / day_seconds;
    earth_.eval(e.tdb, m);
    sun_.eval(e.tdb, sun);
    for (int i = 0; i < 9; ++i) e.npb[i / 3][i % 3] = f[i];
    e.gast = earth_rotation_angle(ut1) - f[9];
    e.gast -= 2 * pi * std::floor(e.gast / (2 * pi));
    e.obliquity = f[10];
    for (int i = 0; i < 3; ++i) {
        e.earth[i] = m[i];
        e.earth_velocity[i] = m[3 + i];
        e.sun[i] = sun[i];
        e.sun_velocity[i] = sun[3 + i];
    }
    for (int i = 0; i < 3; ++i)
        e.sun_apparent[i] = e.npb[i][0] * m[6] + e.npb[i][1] * m[7] + e.npb[i][2] * m[8];
    return e;
}

instant dense_window::utc_instant(const Date& utc, const time_overrides& given) const
{
    instant t = timescale_detail::utc_instant_without_tdb(utc, given);
    double dt;
    tdb_.eval(t.tt, &dt);
    t.tdb = t.tt + dt / day_seconds;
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

target dense_window::body_target(body b) const
{
    target t = Astro::body_target(b);
    if (b != body::sun && first_ <= last_)
        t.model = std::make_shared<fitted_series>(b, first_ - window_margin, last_ + window_margin);
    return t;
}

} // namespace Astro
