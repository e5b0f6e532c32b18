#include <sky/ecliptic2000.h>

namespace Astro {

namespace {

// VSOP87 -> FK5 J2000, as published with the theory.
constexpr double vsop87_fk5[3][3] = {
    {1.000000000000, 0.000000440360, -0.000000190919},
    {-0.000000479966, 0.917482137087, -0.397776982902},
    {0.000000000000, 0.397776982902, 0.917482137087},
};

} // namespace

void vsop87_to_icrs(const double a[3], double b[3])
{
    const auto& m = vsop87_fk5;
    double out[3];
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * a[0] + m[i][1] * a[1] + m[i][2] * a[2];
    for (int i = 0; i < 3; ++i) b[i] = out[i];
}

} // namespace Astro
