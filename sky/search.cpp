#include <sky/search.h>

#include <algorithm>
#include <cmath>

namespace Astro {

namespace {

constexpr double max_steps = 1e8; // a window of more is a wrong step, not a search

struct sample {
    double t, f;
};

bool above(double f) { return f > 0; }

// The root of f in [a, b], where above(f) differs at the ends, within tolerance: the
// secant through the last two points, inside the bracket kept about the root (bisection
// where it leaves it, or where the bracket has not halved in three steps), with a step of
// half the tolerance beyond a point that the secant hardly moves, so that the bracket
// closes from both sides. What it gives is the last point found on a's side (b itself
// where f(b) is exactly 0): the search from there finds the crossing again, whatever the
// bracket it starts from, and a window ending there does not hold it.
double refine_root(const std::function<double(double)>& f, sample a, sample b, double tolerance)
{
    if (b.f == 0) return b.t;
    const double nudge = 0.5 * std::max(tolerance, 0.0);
    sample older = a, newer = b;
    double width = b.t - a.t; // of the bracket three steps ago
    // Also ends where the doubles hold no point between the ends.
    for (int step = 1; b.t - a.t > tolerance && a.t < 0.5 * (a.t + b.t) && 0.5 * (a.t + b.t) < b.t; ++step) {
        double t = newer.t - newer.f * (newer.t - older.t) / (newer.f - older.f);
        if (std::fabs(t - newer.t) < nudge) t = newer.t + (t > newer.t ? nudge : -nudge);
        const bool slow = step % 3 == 0 && b.t - a.t > 0.5 * width;
        if (step % 3 == 0) width = b.t - a.t;
        if (slow || !(t > a.t && t < b.t)) t = 0.5 * (a.t + b.t);
        const sample c{t, f(t)};
        (above(c.f) == above(a.f) ? a : b) = c;
        older = newer;
        newer = c;
    }
    return a.t;
}

// The extremum of f in [a, b] that lies beyond m's value in direction s (+1 a maximum,
// -1 a minimum), by golden section; stops as soon as a point of the other sign is found.
sample refine_extremum(const std::function<double(double)>& f, double a, double b, sample m, double s,
                       double tolerance)
{
    const double g = 0.5 * (std::sqrt(5.0) - 1); // 0.618...
    double x1 = b - g * (b - a), x2 = a + g * (b - a);
    double f1 = f(x1), f2 = f(x2);
    const bool start = above(m.f);
    sample best = m;
    auto keep = [&](double x, double v) {
        if (s * v > s * best.f) best = {x, v};
    };
    keep(x1, f1);
    keep(x2, f2);
    while (b - a > tolerance && above(best.f) == start && a < x1 && x1 < x2 && x2 < b) {
        if (s * f1 > s * f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - g * (b - a);
            f1 = f(x1);
            keep(x1, f1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + g * (b - a);
            f2 = f(x2);
            keep(x2, f2);
        }
    }
    return best;
}

} // namespace

std::vector<crossing> find_crossings(const std::function<double(double)>& f, double t0, double t1,
                                     double step, double tolerance)
{
    std::vector<crossing> found;
    if (!(t1 > t0) || !(step > 0) || std::isnan(tolerance) || !((t1 - t0) / step <= max_steps)) return found;
    const long n = std::max(1L, static_cast<long>(std::ceil((t1 - t0) / step)));
    const double h = (t1 - t0) / static_cast<double>(n);
    std::vector<sample> samples;
    samples.reserve(static_cast<std::size_t>(n) + 8);
    for (long i = -1; i <= n + 1; ++i) {
        const double t = i == n ? t1 : t0 + static_cast<double>(i) * h;
        samples.push_back({t, f(t)});
    }

    // An extremum short of zero between its neighbours may hide a pair of crossings.
    // The extremum can lie past the middle sample by at most about the larger step to a
    // neighbour (exactly so for a parabola); twice that leaves room for the cubic term.
    std::vector<sample> extra;
    for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
        const sample &l = samples[i - 1], &m = samples[i], &r = samples[i + 1];
        if (above(l.f) != above(m.f) || above(r.f) != above(m.f)) continue;
        const double s = above(m.f) ? -1 : +1; // look for a dip below zero or a bump above it
        if (!(s * (m.f - l.f) >= 0 && s * (m.f - r.f) >= 0)) continue;
        if (std::fabs(m.f) > 2 * std::max(std::fabs(m.f - l.f), std::fabs(m.f - r.f))) continue;
        const sample e = refine_extremum(f, l.t, r.t, m, s, tolerance);
        if (above(e.f) != above(m.f)) extra.push_back(e);
    }
    if (!extra.empty()) {
        samples.insert(samples.end(), extra.begin(), extra.end());
        std::sort(samples.begin(), samples.end(), [](const sample& a, const sample& b) { return a.t < b.t; });
    }

    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        const sample &a = samples[i], &b = samples[i + 1];
        if (above(a.f) == above(b.f) || b.t <= a.t) continue;
        const double t = refine_root(f, a, b, tolerance);
        if (t >= t0 && t < t1) found.push_back({t, above(b.f)});
    }
    return found;
}

} // namespace Astro
