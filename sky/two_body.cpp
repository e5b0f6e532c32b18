#include <sky/two_body.h>

#include <sky/ecliptic2000.h>

#include <cmath>

namespace Astro {

namespace {

constexpr long double two_pi = 6.283185307179586476925286766559L;

// The universal anomaly s [d/AU] with r(s) = dt/ds, counted from perihelion, and the
// Stumpff functions at beta s^2. From perihelion Kepler's equation reads
//     dt = q s + GM e s^3 c3(beta s^2),   r = q + GM e s^2 c2(beta s^2),
// with nothing that cancels as e -> 1. Solved by Laguerre's method (Conway 1986), which
// converges from any start on every conic.
struct anomaly {
    double s;
    double c[4];
};

// c0..c3 of x (|x| > 1) from cos y (cosh y) and sin y (sinh y), y = sqrt|x|: the closed
// forms, which lose no more than a few bits there; c1 = 1 - x c3 and c0 = 1 - x c2 keep
// them exact to their last digits.
void closed_stumpff(double x, double y, double c0, double sy, double c[4])
{
    const double inverse = 1 / x;
    c[0] = c0;
    c[1] = sy / y;
    c[2] = (1 - c0) * inverse;
    c[3] = (1 - c[1]) * inverse;
}

// The Stumpff functions at s + ds from those at s (both in the closed forms' range): the
// angle y turned by dy to third order, exact to 1e-20 for |dy| < 1e-6 y, with no
// transcendental function called again.
void stumpff_after_step(double beta, double s, double ds, double c[4])
{
    const double root = std::sqrt(std::fabs(beta));
    const double y = std::fabs(s) * root, y_next = std::fabs(s + ds) * root, d = y_next - y;
    const double c0 = c[0], sy = c[1] * y, d2 = d * d / 2, d3 = d2 * d / 3;
    if (beta > 0)
        closed_stumpff(beta * (s + ds) * (s + ds), y_next, c0 - sy * d - c0 * d2 + sy * d3,
                       sy + c0 * d - sy * d2 - c0 * d3, c);
    else
        closed_stumpff(beta * (s + ds) * (s + ds), y_next, c0 + sy * d + c0 * d2 + sy * d3,
                       sy + c0 * d + sy * d2 + c0 * d3, c);
}

anomaly solve_kepler(const conic& k, double dt)
{
    const double gm = gm_sun_au, q = k.q, e = k.e, beta = k.beta;
    double s;
    if (beta > 0 && e < 0.9) {
        // The eccentric anomaly from the mean one to third order in e, E = sqrt(beta) s.
        const double M = beta * std::sqrt(beta) / gm * dt;
        const double sm = std::sin(M), cm = std::cos(M);
        s = (M + e * sm * (1 + e * cm)) / std::sqrt(beta);
    } else if (beta < 0 && e > 1.01) {
        // The hyperbolic anomaly, H = sqrt(-beta) s, from e sinh H - H = M (its logarithm
        // far out, a fair start near perihelion too).
        const double M = -beta * std::sqrt(-beta) / gm * dt;
        s = std::copysign(std::log(2 * std::fabs(M) / e + 1.8), M) / std::sqrt(-beta);
    } else {
        // The parabola's cubic q s + GM e s^3 / 6 = dt: from below for an ellipse, above
        // for a hyperbola.
        const double p = 2 * q / (gm * e), h = 3 * std::fabs(dt) / (gm * e);
        const double u = std::cbrt(h + std::sqrt(h * h + p * p * p));
        s = std::copysign(u - p / u, dt);
    }
    anomaly a{s, {0, 0, 0, 0}};
    constexpr double n = 5; // Laguerre's order
    for (int round = 0; round < 30; ++round) {
        stumpff(beta * s * s, a.c);
        const double f = q * s + gm * e * s * s * s * a.c[3] - dt;
        const double f1 = q + gm * e * s * s * a.c[2];
        const double f2 = gm * e * s * a.c[1];
        const double root = std::sqrt(std::fabs((n - 1) * (n - 1) * f1 * f1 - n * (n - 1) * f * f2));
        const double ds = -n * f / (f1 + std::copysign(root, f1));
        if (!(std::fabs(ds) > 1e-6 * std::fabs(s))) {
            // Cubic convergence: after a step this small s is exact to the last bit.
            const double x = beta * s * s, x_next = beta * (s + ds) * (s + ds);
            if (std::fabs(x) > 1 && std::fabs(x_next) > 1)
                stumpff_after_step(beta, s, ds, a.c);
            else
                stumpff(x_next, a.c);
            s += ds;
            break;
        }
        s += ds;
    }
    a.s = s;
    return a;
}

} // namespace

void stumpff(double x, double c[4])
{
    if (!std::isfinite(x)) {
        c[0] = c[1] = c[2] = c[3] = NAN;
        return;
    }
    if (x > 1 || x < -1) {
        const double y = std::sqrt(std::fabs(x));
        double c0, sy;
        if (x > 0) {
            c0 = std::cos(y);
            sy = std::sin(y);
        } else {
            const double g = std::exp(y);
            c0 = (g + 1 / g) / 2;
            sy = (g - 1 / g) / 2;
        }
        closed_stumpff(x, y, c0, sy, c);
        return;
    }
    // Near 0, quarter x until the series converge in a few terms, then double back up with
    // c0(4x) = 2 c0^2 - 1, c1(4x) = c0 c1, c2(4x) = c1^2 / 2, c3(4x) = (c2 + c0 c3) / 4.
    int quarters = 0;
    while (std::fabs(x) > 0.1) {
        x *= 0.25;
        ++quarters;
    }
    double c2 = (1 - x / 12 * (1 - x / 30 * (1 - x / 56 * (1 - x / 90 * (1 - x / 132 * (1 - x / 182)))))) / 2;
    double c3 = (1 - x / 20 * (1 - x / 42 * (1 - x / 72 * (1 - x / 110 * (1 - x / 156 * (1 - x / 210)))))) / 6;
    double c1 = 1 - x * c3;
    double c0 = 1 - x * c2;
    for (; quarters > 0; --quarters) {
        c3 = (c2 + c0 * c3) / 4;
        c2 = c1 * c1 / 2;
        c1 = c0 * c1;
        c0 = 2 * c0 * c0 - 1;
    }
    c[0] = c0;
    c[1] = c1;
    c[2] = c2;
    c[3] = c3;
}

conic make_conic(const conic_elements& el)
{
    conic k;
    const bool finite = std::isfinite(el.q) && std::isfinite(el.e) && std::isfinite(el.inclination) &&
                        std::isfinite(el.node) && std::isfinite(el.perihelion) && std::isfinite(el.perihelion_time);
    if (!finite || !(el.q > 0) || !(el.e >= 0)) {
        k.q = k.e = k.beta = k.speed = NAN;
        return k;
    }
    k.q = el.q;
    k.e = el.e;
    k.perihelion_time = el.perihelion_time;
    k.beta = gm_sun_au * (1 - el.e) / el.q;
    if (el.e < 1) {
        // Rounded once, so that the phase holds over hundreds of orbits.
        const long double a = el.q / (1.0L - el.e);
        k.period = static_cast<double>(two_pi * std::sqrt(a * a * a / gm_sun_au));
    }
    k.speed = std::sqrt(gm_sun_au * (1 + el.e) / el.q);
    const double cw = std::cos(el.perihelion), sw = std::sin(el.perihelion);
    const double cn = std::cos(el.node), sn = std::sin(el.node);
    const double ci = std::cos(el.inclination), si = std::sin(el.inclination);
    const double p[3] = {cw * cn - sw * sn * ci, cw * sn + sw * cn * ci, sw * si};
    const double w[3] = {-sw * cn - cw * sn * ci, -sw * sn + cw * cn * ci, cw * si};
    ecliptic2000_to_icrs(p, k.p);
    ecliptic2000_to_icrs(w, k.w);
    return k;
}

target_state conic_state(const conic& k, double tdb)
{
    target_state out;
    out.origin = target_origin::sun;
    double dt = tdb - k.perihelion_time;
    // An ellipse repeats: the nearest perihelion keeps the eccentric anomaly within pi.
    if (k.period > 0) dt = std::fma(-k.period, std::nearbyint(dt / k.period), dt);
    const anomaly a = solve_kepler(k, dt);
    const double gm = gm_sun_au, s = a.s;
    const double r = k.q + gm * k.e * s * s * a.c[2];
    // Along perihelion and along the motion there: f q and g v for the position,
    // fdot q and gdot v for the velocity.
    const double x = k.q - gm * s * s * a.c[2];
    const double y = (dt - gm * s * s * s * a.c[3]) * k.speed;
    const double vx = -gm * s * a.c[1] / r;
    const double vy = (1 - gm * s * s * a.c[2] / r) * k.speed;
    for (int i = 0; i < 3; ++i) {
        out.position[i] = x * k.p[i] + y * k.w[i];
        out.velocity[i] = vx * k.p[i] + vy * k.w[i];
    }
    return out;
}

} // namespace Astro
