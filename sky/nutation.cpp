#include <sky/nutation.h>

#include <cmath>

#include <erfa.h>
#include <erfam.h>
#include <sky/nutation_detail.h>

namespace Astro {

namespace {

using namespace nutation_detail;

bool has_avx2()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

// [rad] a polynomial in t of arcseconds, reduced to one turn.
double arcseconds(double t, double c0, double c1, double c2, double c3, double c4)
{
    return std::fmod(c0 + t * (c1 + t * (c2 + t * (c3 + t * c4))), ERFA_TURNAS) * ERFA_DAS2R;
}

// [rad] a linear phase, reduced to one turn.
double linear(double t, double c0, double c1) { return std::fmod(c0 + c1 * t, ERFA_D2PI); }

} // namespace

nutation_angles nutation_detail::eval(double tt1, double tt2, Isa isa)
{
    static const bool avx2 = has_avx2();
    const Kernels& k = isa == Isa::avx2 && avx2 ? avx2_kernels : sse2_kernels;
    const double t = ((tt1 - ERFA_DJ00) + tt2) / ERFA_DJC; // [Julian centuries]

    // The luni-solar arguments: l, F and Omega of the IERS Conventions 2003, l' and D of
    // MHB2000 (Simon et al. 1994).
    const double luni_solar_arg[5] = {
        eraFal03(t),
        arcseconds(t, 1287104.79305, 129596581.0481, -0.5532, 0.000136, -0.00001149),
        eraFaf03(t),
        arcseconds(t, 1072260.70369, 1602961601.2090, -6.3706, 0.006593, -0.00003169),
        eraFaom03(t),
    };
    // The planetary arguments: the Moon's of MHB2000, the planets' mean longitudes of the
    // IERS Conventions 2003 with Neptune's of MHB2000, and the general precession in
    // longitude, reduced to one turn (the terms' multiples are integers).
    const double planetary_arg[13] = {
        linear(t, 2.35555598, 8328.6914269554),
        linear(t, 1.627905234, 8433.466158131),
        linear(t, 5.198466741, 7771.3771468121),
        linear(t, 2.18243920, -33.757045),
        eraFame03(t), eraFave03(t), eraFae03(t), eraFama03(t), eraFaju03(t), eraFasa03(t), eraFaur03(t),
        linear(t, 5.321159000, 3.8127774000),
        std::fmod(eraFapa03(t), ERFA_D2PI),
    };
    const Sums a = k.luni_solar(luni_solar, luni_solar_arg, t);
    const Sums b = k.planetary(planetary, planetary_arg, t);
    constexpr double unit = ERFA_DAS2R / 1e7; // [rad] 0.1 uas
    const double dpsi = (a.longitude + b.longitude) * unit;
    const double deps = (a.obliquity + b.obliquity) * unit;

    // IAU 2006: the J2 rate and the scale of the obliquity (Wallace & Capitaine 2006).
    const double j2 = -2.7774e-6 * t;
    return {dpsi + dpsi * (0.4697e-6 + j2), deps + deps * j2};
}

nutation_angles nutation_2006a(double tt1, double tt2) { return nutation_detail::eval(tt1, tt2, Isa::avx2); }

} // namespace Astro
