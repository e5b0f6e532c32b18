// Two-body motion in universal variables against a direct solution of Kepler's equation
// (eccentric, hyperbolic or Barker's anomaly, in long double), and its invariants.
#include <sky/two_body.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Astro;

constexpr double degree = 0.017453292519943295; // [rad]

// x - sin x (sign -1) or sinh x - x (sign 1), without the cancellation near 0 that would
// spoil Kepler's equation as e -> 1.
long double sine_excess(long double x, int sign)
{
    if (std::fabs(x) > 0.5L) return sign < 0 ? x - std::sin(x) : std::sinh(x) - x;
    long double term = x * x * x / 6, sum = 0;
    for (int k = 2; std::fabs(term) > 1e-40L; k += 2) {
        sum += term;
        term *= (sign < 0 ? -1 : 1) * x * x / ((k + 2) * (k + 3));
    }
    return sum;
}

// The perifocal position [AU] (towards perihelion, along the motion there) from Kepler's
// equation in the anomaly of the conic's own kind.
void kepler_position(double q_, double e_, double dt_, double& x, double& y)
{
    using real = long double;
    const real gm = gm_sun_au, q = q_, e = e_, dt = dt_;
    if (e < 1) {
        const real a = q / (1 - e);
        const real n = std::sqrt(gm / (a * a * a));
        const real two_pi = 6.283185307179586476925286766559L;
        real M = std::fmod(n * dt, two_pi);
        if (M > two_pi / 2) M -= two_pi;
        if (M < -two_pi / 2) M += two_pi;
        real E = e < 0.8 ? M : std::cbrt(6 * M);
        for (int i = 0; i < 100; ++i) E -= ((1 - e) * E + e * sine_excess(E, -1) - M) / (1 - e * std::cos(E));
        const real half = std::sin(E / 2);
        x = static_cast<double>(q - 2 * a * half * half);
        y = static_cast<double>(a * std::sqrt((1 - e) * (1 + e)) * std::sin(E));
    } else if (e > 1) {
        const real a = q / (e - 1);
        const real M = std::sqrt(gm / (a * a * a)) * dt;
        real H = std::asinh(M / e);
        for (int i = 0; i < 200; ++i) H -= ((e - 1) * H + e * sine_excess(H, 1) - M) / (e * std::cosh(H) - 1);
        const real half = std::sinh(H / 2);
        x = static_cast<double>(q - 2 * a * half * half);
        y = static_cast<double>(a * std::sqrt((e - 1) * (e + 1)) * std::sinh(H));
    } else {
        // Barker: D + D^3 / 3 = sqrt(GM / (2 q^3)) dt, D = tan(nu / 2).
        const real w = 3 * std::sqrt(gm / (2 * q * q * q)) * dt;
        const real u = std::cbrt(w / 2 + std::sqrt(w * w / 4 + 1));
        const real D = u - 1 / u;
        x = static_cast<double>(q * (1 - D * D));
        y = static_cast<double>(2 * q * D);
    }
}

struct Case {
    const char* what;
    double q, e;       // [AU]
    double span;       // [d] times from perihelion in [-span, span]
    double tolerance;  // [AU]
};

const Case cases[] = {
    {"circle", 1.0, 0.0, 400 * 365.25, 1e-12},
    {"Ceres-like, 300 orbits", 2.5530, 0.0775571, 300 * 1682.0, 1e-12},
    {"Vesta-like, 300 orbits", 2.1529, 0.0885158, 300 * 1325.9, 1e-12},
    {"e = 0.5, 300 orbits", 1.0, 0.5, 300 * 1030.0, 1e-12},
    {"e = 0.9, 50 orbits", 0.5, 0.9, 50 * 8150.0, 1e-12},
    {"Halley-like, 10 orbits", 0.604387, 0.966180, 10 * 27500.0, 1e-12},
    {"e = 0.999999 near perihelion", 1.0, 0.999999, 2000, 1e-12},
    {"e = 0.99999999 near perihelion", 0.3, 0.99999999, 2000, 1e-12},
    {"parabola", 1.0, 1.0, 2000, 1e-12},
    {"e = 1.000001 near perihelion", 1.0, 1.000001, 2000, 1e-12},
    {"e = 1.00000001 near perihelion", 0.3, 1.00000001, 2000, 1e-12},
    {"hyperbola e = 1.5", 0.8, 1.5, 3000, 1e-12},
    {"hyperbola e = 5", 2.0, 5.0, 3000, 1e-12},
};

conic tilted(double q, double e)
{
    return make_conic({q, e, 37.5 * degree, 123.4 * degree, 291.7 * degree, 2459000.5});
}

TEST(TwoBody, AgreesWithKeplersEquation)
{
    for (const Case& c : cases) {
        const conic k = tilted(c.q, c.e);
        for (int j = -500; j <= 500; ++j) {
            // Irregular steps, so that the times fall all over the orbit; dt as the Julian
            // date holds it.
            const double t = k.perihelion_time + c.span * j / 500.0 + 0.37 * j;
            const double dt = t - k.perihelion_time;
            const target_state s = conic_state(k, t);
            double x, y;
            kepler_position(c.q, c.e, dt, x, y);
            double error2 = 0;
            for (int i = 0; i < 3; ++i) {
                const double d = s.position[i] - (x * k.p[i] + y * k.w[i]);
                error2 += d * d;
            }
            ASSERT_LT(std::sqrt(error2), c.tolerance) << c.what << " at dt = " << dt << " d";
        }
    }
}

// Energy v^2 / 2 - GM / r and the angular momentum r x v stay what perihelion gives them.
TEST(TwoBody, KeepsEnergyAndAngularMomentum)
{
    for (const Case& c : cases) {
        const conic k = tilted(c.q, c.e);
        const double energy = -k.beta / 2;
        const double momentum = std::sqrt(gm_sun_au * c.q * (1 + c.e));
        const double normal[3] = {k.p[1] * k.w[2] - k.p[2] * k.w[1], k.p[2] * k.w[0] - k.p[0] * k.w[2],
                                  k.p[0] * k.w[1] - k.p[1] * k.w[0]};
        for (int j = -100; j <= 100; ++j) {
            const double dt = c.span * j / 100.0 + 1.9 * j;
            const target_state s = conic_state(k, k.perihelion_time + dt);
            const double* r = s.position;
            const double* v = s.velocity;
            const double rr = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
            const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
            const double h[3] = {r[1] * v[2] - r[2] * v[1], r[2] * v[0] - r[0] * v[2], r[0] * v[1] - r[1] * v[0]};
            // Both energy terms are about GM / r: compare to that scale.
            EXPECT_NEAR(vv / 2 - gm_sun_au / rr, energy, 1e-12 * gm_sun_au / rr) << c.what << " at dt = " << dt;
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(h[i], momentum * normal[i], 1e-12 * momentum) << c.what << " at dt = " << dt;
        }
    }
}

// The velocity is the derivative of the position (a central difference over 1e-3 d).
TEST(TwoBody, VelocityIsTheRateOfThePosition)
{
    for (const Case& c : cases) {
        const conic k = tilted(c.q, c.e);
        for (const double dt : {-700.0, -3.0, 0.0, 0.5, 41.0, 900.0}) {
            // The step as the Julian dates hold it.
            const double t = k.perihelion_time + dt, before = t - 1e-3, after = t + 1e-3;
            const target_state s = conic_state(k, t), a = conic_state(k, before), b = conic_state(k, after);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR((b.position[i] - a.position[i]) / (after - before), s.velocity[i], 1e-9)
                    << c.what << " at dt = " << dt;
        }
    }
}

// Across e = 1 the orbit changes smoothly: e = 1 -/+ d straddle the parabola, by O(d).
TEST(TwoBody, JoinsAcrossTheParabola)
{
    for (const double dt : {-300.0, -20.0, 5.0, 150.0}) {
        double parabola[3], below[3], above[3];
        for (int m = -1; m <= 1; ++m) {
            const conic k = tilted(1.0, 1 + m * 1e-7);
            const target_state s = conic_state(k, k.perihelion_time + dt);
            double* out = m < 0 ? below : m == 0 ? parabola : above;
            for (int i = 0; i < 3; ++i) out[i] = s.position[i];
        }
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(below[i] + above[i], 2 * parabola[i], 1e-12) << "dt = " << dt;
    }
}

TEST(TwoBody, StumpffFunctionsMatchTheirClosedForms)
{
    struct StumpffCase {
        double x;
        double c[4];
    };
    const auto closed = [](double x) {
        StumpffCase out{x, {}};
        const double r = std::sqrt(std::fabs(x));
        if (x > 0) {
            out.c[0] = std::cos(r);
            out.c[1] = std::sin(r) / r;
            out.c[2] = (1 - std::cos(r)) / x;
            out.c[3] = (r - std::sin(r)) / (x * r);
        } else {
            out.c[0] = std::cosh(r);
            out.c[1] = std::sinh(r) / r;
            out.c[2] = (std::cosh(r) - 1) / -x;
            out.c[3] = (std::sinh(r) - r) / (-x * r);
        }
        return out;
    };
    for (const double x : {-400.0, -30.0, -1.0, 1.0, 9.0, 39.0}) {
        const StumpffCase want = closed(x);
        double c[4];
        stumpff(x, c);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(c[k], want.c[k], 1e-13 * std::max(1.0, std::fabs(want.c[k]))) << "x = " << x << ", c" << k;
    }
    double zero[4];
    stumpff(0, zero);
    EXPECT_EQ(zero[0], 1.0);
    EXPECT_EQ(zero[1], 1.0);
    EXPECT_EQ(zero[2], 0.5);
    EXPECT_DOUBLE_EQ(zero[3], 1.0 / 6);
}

TEST(TwoBody, ImpossibleElementsGiveNaN)
{
    const conic_elements bad[] = {
        {0.0, 0.5, 0, 0, 0, 2451545},
        {-1.0, 0.5, 0, 0, 0, 2451545},
        {1.0, -0.1, 0, 0, 0, 2451545},
        {1.0, NAN, 0, 0, 0, 2451545},
        {1.0, 0.5, INFINITY, 0, 0, 2451545},
        {1.0, 0.5, 0, 0, 0, NAN},
    };
    for (const conic_elements& el : bad) {
        const target_state s = conic_state(make_conic(el), 2451600);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(std::isnan(s.position[i])) << "q = " << el.q << ", e = " << el.e;
            EXPECT_TRUE(std::isnan(s.velocity[i]));
        }
    }
}

} // namespace
