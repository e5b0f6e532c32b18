// How far the Moon's cut series strays from the full one: for each threshold, the largest
// angle between the cut and the full geocentric position [mas] and the largest relative
// error of the distance, over evenly spread dates of 1900-2100 and of -3000..+3000 (TDB).
// Its table chose moon_place_prec (planets/moon.h), the precision of the places.
//
//     build/tools/moon_precision
#include <planets/moon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double mas = 3.14159265358979323846 / (180 * 3600e3); // [rad] one milliarcsecond

struct Span {
    const char* name;
    double first, last; // [JD] TDB
    int dates;
};

double norm(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// [rad] the angle between a and b, exact when small.
double angle(const double* a, const double* b)
{
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    return std::atan2(norm(c), a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

} // namespace

int main()
{
    const Span spans[] = {
        {"1900-2100", 2415020.5, 2488069.5, 100003},
        {"-3000..+3000", 625307.5, 2816787.5, 100003},
    };
    const double precs[] = {1e-9, 1e-10, 5e-11, 2e-11, 1.7e-11, 1.5e-11, 1.2e-11, 1e-11, 5e-12, 1e-12};
    constexpr int count = sizeof precs / sizeof precs[0];
    for (const Span& span : spans) {
        double worst_angle[count] = {}, worst_distance[count] = {}, worst_speed[count] = {};
        for (int i = 0; i < span.dates; ++i) {
            const double jd = span.first + (span.last - span.first) * i / (span.dates - 1);
            double full[6];
            Astro::moon_elp(jd, full);
            for (int k = 0; k < count; ++k) {
                double cut[6];
                Astro::moon_elp(jd, cut, Astro::elp_fit::de405, precs[k]);
                const double dv[3] = {cut[3] - full[3], cut[4] - full[4], cut[5] - full[5]};
                worst_angle[k] = std::max(worst_angle[k], angle(cut, full));
                worst_distance[k] = std::max(worst_distance[k], std::fabs(norm(cut) / norm(full) - 1));
                worst_speed[k] = std::max(worst_speed[k], norm(dv) / norm(full + 3));
            }
        }
        std::printf("%s, %d dates: the largest errors of the cut against the full series\n", span.name, span.dates);
        std::printf("%10s %12s %16s %16s\n", "prec", "angle [mas]", "distance [rel]", "velocity [rel]");
        for (int k = 0; k < count; ++k)
            std::printf("%10.2g %12.4f %16.2e %16.2e\n", precs[k], worst_angle[k] / mas, worst_distance[k],
                        worst_speed[k]);
        std::printf("\n");
    }
    return 0;
}
