#include <planets/ephemeris.h>

#include <planets/double_double_detail.h>
#include <planets/moon_detail.h>
#include <planets/vsop87.h>

#include <nuk/math.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Astro {

namespace {

using nuk::pi;

// The intervals of one body, chosen from the largest error over 30 intervals spread
// from 1800 to 2200, against the series at 41 dates in each, ends included: the fewest
// evaluations of the series per day with both errors below 1e-13 relative. The same
// fits measured from 1000 to 3000 gave the same errors.
struct Fit {
    const vsop87* record; // nullptr for the Moon
    double days;          // [d] length of an interval
    int coefficients;     // per coordinate
};

const Fit fits[] = {
    {&MERCURY_DATA_2, 16, 24},  // measured 1.8e-15 in position, 2.5e-15 in velocity
    {&VENUS_DATA_2, 64, 24},    // 1.2e-15, 1.4e-15
    {&EARTH_DATA_2, 32, 32},    // 1.1e-15, 2.5e-15
    {&MARS_DATA_2, 64, 24},     // 1.2e-15, 1.4e-15
    {&JUPITER_DATA_2, 128, 32}, // 1.3e-15, 1.3e-15
    {&SATURN_DATA_2, 64, 24},   // 1.1e-15, 1.2e-14
    {&URANUS_DATA_2, 128, 32},  // 1.4e-15, 4.9e-15
    {&NEPTUNE_DATA_2, 64, 32},  // 1.0e-15, 4.9e-15 (128 days: 2e-6 in velocity)
    {nullptr, 8, 24}, // the Moon
};

// The series of a body at d [days from J2000.0] as rectangular coordinates and rates:
// [AU, AU/d] for a planet, [km, km/d] for the Moon.
void series_xyz(const Fit& fit, double d, double xyz[6])
{
    if (!fit.record) {
        // T [Julian centuries] in two doubles, so that the fit holds far from 2000 too.
        const dd::Real T = dd::real(d) / 36525.0;
        moon_detail::eval(T.hi, xyz, 0, 0, moon_detail::Isa::avx512, T.lo);
        return;
    }
    static const Date j2000(2000, Jan, 1.5);
    double r[6];
    fit.record->eval(j2000 + d, r, 0);
    const double cL = std::cos(r[0]), sL = std::sin(r[0]), cB = std::cos(r[1]), sB = std::sin(r[1]);
    const double R = r[2], dL = r[3], dB = r[4], dR = r[5];
    xyz[0] = R * cB * cL;
    xyz[1] = R * cB * sL;
    xyz[2] = R * sB;
    xyz[3] = dR * cB * cL - R * sB * dB * cL - R * cB * sL * dL;
    xyz[4] = dR * cB * sL - R * sB * dB * sL + R * cB * cL * dL;
    xyz[5] = dR * sB + R * cB * dB;
}

// sum over j < n of c[j * 6 + m] T_j(tau) for the six m, by Clenshaw's recurrence.
void clenshaw(const double* c, int n, double tau, double out[6])
{
    double b1[6] = {}, b2[6] = {};
    const double two_tau = 2 * tau;
    for (int j = n - 1; j >= 1; --j)
        for (int m = 0; m < 6; ++m) {
            const double b = two_tau * b1[m] - b2[m] + c[j * 6 + m];
            b2[m] = b1[m];
            b1[m] = b;
        }
    for (int m = 0; m < 6; ++m) out[m] = tau * b1[m] - b2[m] + c[m];
}

// [d] from J2000.0: d as a Date holds it, rounded to a double of the day count from 1900.
double representable(double d)
{
    return (36525 + d) - 36525;
}

} // namespace

ephemeris::ephemeris(body_id body, const Date& from, const Date& to)
{
    const Fit& fit = fits[body];
    days_ = fit.days;
    n_ = fit.coefficients;
    start_ = from.J2000();
    end_ = to.J2000();
    if (!(std::isfinite(start_) && std::isfinite(end_) && end_ >= start_)) {
        end_ = -1, start_ = 0; // holds no dates
        return;
    }
    intervals_ = std::max(1L, static_cast<long>(std::ceil((end_ - start_) / days_)));

    // cos(pi j (k + 1/2) / n): the discrete cosine transform from the values at the
    // nodes tau_k = cos(pi (k + 1/2) / n) to the coefficients.
    const int n = n_;
    std::vector<double> dct(n * n);
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) dct[j * n + k] = std::cos(pi * j * (k + 0.5) / n);

    c_.assign(static_cast<std::size_t>(intervals_) * n * 6, 0.0);
    std::vector<double> values(n * 6), residual(n * 6), tau(n);
    for (long i = 0; i < intervals_; ++i) {
        const double a = interval_start(i);
        for (int k = 0; k < n; ++k) {
            // The node as a Date can hold it, and its own tau: a date rounds by up to
            // 4e-12 d, which moves Mercury by 4e-13 of its distance.
            const double d = representable(a + days_ * (std::cos(pi * (k + 0.5) / n) + 1) / 2);
            tau[k] = 2 * (d - a) / days_ - 1;
            series_xyz(fit, d, &values[k * 6]);
        }
        // The transform interpolates at the exact nodes; one more pass on the residuals at
        // the rounded nodes makes the polynomial pass through the series' values there.
        double* c = &c_[static_cast<std::size_t>(i) * n * 6];
        for (int pass = 0; pass < 2; ++pass) {
            for (int k = 0; k < n; ++k) {
                double p[6] = {};
                if (pass == 1) clenshaw(c, n, tau[k], p);
                for (int m = 0; m < 6; ++m) residual[k * 6 + m] = values[k * 6 + m] - p[m];
            }
            for (int j = 0; j < n; ++j) {
                const double scale = (j == 0 ? 1.0 : 2.0) / n;
                for (int m = 0; m < 6; ++m) {
                    double s = 0;
                    for (int k = 0; k < n; ++k) s += residual[k * 6 + m] * dct[j * n + k];
                    c[j * 6 + m] += scale * s;
                }
            }
        }
    }
}

void ephemeris::eval(const Date& when, double xyz[6]) const
{
    const double d = when.J2000();
    if (!(d >= start_ && d <= end_)) {
        std::fill(xyz, xyz + 6, std::numeric_limits<double>::quiet_NaN());
        return;
    }
    const long i = std::min(intervals_ - 1, static_cast<long>((d - start_) / days_));
    const double a = interval_start(i);
    clenshaw(&c_[static_cast<std::size_t>(i) * n_ * 6], n_, 2 * (d - a) / days_ - 1, xyz);
}

} // namespace Astro
