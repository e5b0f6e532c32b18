// The Moon (ELP/MPP02): the published test values, a double-double sum of every published
// term, the velocity against differences of the position, both instruction sets, the
// precision threshold and bad input.
#include <planets/moon.h>
#include <planets/moon_detail.h>
#include <tools/elpmpp02_theory.h>

#include <gtest/gtest.h>
#include "j2000_dates.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Astro::elp_fit;
using Astro::moon_detail::Isa;
namespace dd = Astro::dd;
using dd::Real;

constexpr double j2000 = 2451545.0; // [JD]
constexpr double century = 36525;   // [d]

double norm(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

double distance(const double* a, const double* b)
{
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return norm(d);
}

bool has_avx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

bool has_avx512() { return has_avx2() && __builtin_cpu_supports("avx512f"); }

struct Kernel_set {
    Isa isa;
    const char* name;
};
const Kernel_set kernel_sets[] = {{Isa::sse2, "SSE2"}, {Isa::avx2, "AVX2"}, {Isa::avx512, "AVX-512"}};

// The ten test values published with the theory (see ../shared/elpmpp02/README.md). The
// dates go in as days from J2000, since a Julian date in one double resolves only 40 us,
// 4e-5 km of the Moon's path. The published values carry, besides their rounding to
// 5e-6 km, the rounding of arguments of up to 2e5 rad in the double precision they were
// computed in: 7e-7 km per century from J2000 per rounded argument; the sums here agree
// with a double-double sum to 1e-12 (below).
TEST(Moon, ReproducesThePublishedTestValues)
{
    struct Case {
        int fit;          // 0 DE405/DE406, 1 LLR
        double jd;        // TDB, as published
        double days;      // jd - 2451545, exact to the decimal digits of jd
        double xyz[3];    // [km]
    };
    const Case cases[] = {
        {1, 2444269.5, -7275.5, {-186813.01288, 349310.13512, -19003.33883}},
        {1, 2446269.7, -5275.3, {-367970.07950, -45234.88375, 20221.87153}},
        {1, 2448269.9, -3275.1, {-38942.82455, -403238.94206, -20800.77410}},
        {1, 2450270.1, -1274.9, {357372.04971, -89978.49535, 14501.18831}},
        {1, 2452270.3, 725.3, {252208.00739, 294433.40162, -21940.36333}},
        {0, 2521835.67, 70290.67, {-184108.21468, 345893.25529, 30395.06868}},
        {0, 2265621.33, -185923.67, {-298024.37832, -213909.67132, -23263.21426}},
        {0, 2009406.99, -442138.01, {350041.24745, -201093.28987, 1643.33539}},
        {0, 1753192.65, -698352.35, {90272.39894, 351997.39617, 13417.01712}},
        {0, 1496978.31, -954566.69, {-403018.01560, -2639.93889, -28463.89733}},
    };
    for (const Case& c : cases) {
        const double T = c.days / century;
        const double tolerance = 1e-5 + 1.5e-6 * std::abs(T); // [km]
        double xyz[6];
        Astro::moon_detail::eval(T, xyz, c.fit, 0, Isa::avx2);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(xyz[i], c.xyz[i], tolerance) << (c.fit ? "LLR" : "DE405") << " fit, JD " << c.jd
                                                     << ", coordinate " << i << " [km], published test value";
        // The public function, from the Julian date itself: within its 40 us.
        double from_jd[6];
        Astro::moon_elp(c.jd, from_jd, c.fit ? elp_fit::llr : elp_fit::de405);
        const double jd_step = 4.7e-10; // [d] one ulp of a Julian date below 2^22
        const double speed = 1e5;       // [km/d] above the Moon's greatest speed
        EXPECT_LE(distance(from_jd, xyz), speed * jd_step) << "JD " << c.jd << ": moon_elp against days from J2000";
    }
}

// The published series summed term by term in double-double, every phase built from the
// decimal texts of the files: position [km] and velocity [km/day] as moon_elp has them.
class Reference {
public:
    explicit Reference(const std::string& dir)
    {
        for (int s = 0; s < 14; ++s) series_[s] = elpmpp02::read_series(dir, elpmpp02::series_files[s]);
        for (int fit = 0; fit < 2; ++fit) constants_[fit] = elpmpp02::constants(fit);
    }

    void eval(double T, int fit, double xyz[6]) const
    {
        const elpmpp02::Constants& c = constants_[fit];
        Real arg[14], rate[14];
        for (int j = 0; j < 14; ++j) {
            arg[j] = rate[j] = Real{};
            for (int k = 4; k >= 0; --k) arg[j] = arg[j] * T + c.argument[j][k];
            for (int k = 4; k >= 1; --k) rate[j] = rate[j] * T + c.argument[j][k] * double(k);
            arg[j] = dd::reduce_turns(arg[j]);
        }
        Real sum[3], sum_rate[3];
        for (int s = 0; s < 14; ++s) {
            const elpmpp02::Series_file& file = elpmpp02::series_files[s];
            Real Tn = dd::real(1), dTn = dd::real(0);
            for (int k = 0; k < file.power; ++k) {
                dTn = dTn * T + Tn;
                Tn = Tn * T;
            }
            for (const elpmpp02::Term& term : series_[s]) {
                Real phase, phase_rate;
                for (int j = 0; j < 13; ++j)
                    if (term.m[j]) {
                        phase = phase + arg[j] * double(term.m[j]);
                        phase_rate = phase_rate + rate[j] * double(term.m[j]);
                    }
                Real A;
                if (file.main) {
                    A = elpmpp02::main_amplitude(term, file.coordinate, c);
                    if (file.coordinate == 2) phase = phase + dd::half_pi; // a cosine series
                } else {
                    A = elpmpp02::decimal(term.A);
                    phase = phase + elpmpp02::decimal(term.phase);
                }
                const dd::Sin_cos sc = dd::sin_cos(phase);
                sum[file.coordinate] = sum[file.coordinate] + A * sc.sin * Tn;
                sum_rate[file.coordinate] = sum_rate[file.coordinate] + A * (sc.sin * dTn + sc.cos * phase_rate * Tn);
            }
        }
        const Real ra0 = elpmpp02::decimal(elpmpp02::ra0_numerator) / elpmpp02::decimal(elpmpp02::ra0_denominator);
        const Real V = arg[13] + sum[0], dV = rate[13] + sum_rate[0], U = sum[1], dU = sum_rate[1];
        const Real r = ra0 * sum[2], dr = ra0 * sum_rate[2];
        const dd::Sin_cos v = dd::sin_cos(V), u = dd::sin_cos(U);
        const Real x[3] = {r * v.cos * u.cos, r * v.sin * u.cos, r * u.sin};
        const Real dx[3] = {dr * v.cos * u.cos - r * (v.sin * u.cos * dV + v.cos * u.sin * dU),
                            dr * v.sin * u.cos + r * (v.cos * u.cos * dV - v.sin * u.sin * dU),
                            dr * u.sin + r * u.cos * dU};

        Real P, Q, dP, dQ;
        for (int k = 5; k >= 1; --k) {
            P = (P + elpmpp02::decimal(elpmpp02::P_text[k])) * T;
            Q = (Q + elpmpp02::decimal(elpmpp02::Q_text[k])) * T;
            dP = dP * T + elpmpp02::decimal(elpmpp02::P_text[k]) * double(k);
            dQ = dQ * T + elpmpp02::decimal(elpmpp02::Q_text[k]) * double(k);
        }
        // s = sqrt(1 - P^2 - Q^2) by one Newton step from the double root.
        const Real s2 = dd::real(1) - P * P - Q * Q;
        const double s0 = std::sqrt(s2.hi);
        const Real s = Real{s0, 0} + (s2 - dd::two_prod(s0, s0)) / (2 * s0);
        const Real ds = -(P * dP + Q * dQ) / s;
        const Real two = dd::real(2);
        const Real m[3][3] = {{dd::real(1) - two * P * P, two * P * Q, two * P * s},
                              {two * P * Q, dd::real(1) - two * Q * Q, -(two * Q * s)},
                              {-(two * P * s), two * Q * s, dd::real(1) - two * P * P - two * Q * Q}};
        const Real dm[3][3] = {{-(two * two * P * dP), two * (dP * Q + P * dQ), two * (dP * s + P * ds)},
                               {two * (dP * Q + P * dQ), -(two * two * Q * dQ), -(two * (dQ * s + Q * ds))},
                               {-(two * (dP * s + P * ds)), two * (dQ * s + Q * ds), -(two * two * (P * dP + Q * dQ))}};
        for (int i = 0; i < 3; ++i) {
            Real p, dp;
            for (int j = 0; j < 3; ++j) {
                p = p + m[i][j] * x[j];
                dp = dp + dm[i][j] * x[j] + m[i][j] * dx[j];
            }
            xyz[i] = p.hi;
            xyz[i + 3] = (dp / century).hi;
        }
    }

private:
    std::vector<elpmpp02::Term> series_[14];
    elpmpp02::Constants constants_[2];
};

const std::string series_dir = ELPMPP02_DIR;

// Every path of the evaluator against the double-double sum over -4000 ... +4000.
TEST(Moon, AgreesWithADoubleDoubleSumOfThePublishedTerms)
{
    std::ifstream probe(series_dir + "/elp_main.long");
    if (!probe) GTEST_SKIP() << "the published series files are not at " << series_dir;
    const Reference reference(series_dir);
    if (!has_avx2()) std::puts("no AVX2 and FMA here: the AVX2 kernels run as SSE2");
    if (!has_avx512()) std::puts("no AVX-512 here: the AVX-512 kernels run as AVX2");

    // [Julian centuries] from the year -4000 to +4000; the LLR fit near the present.
    struct Case {
        double T;
        int fit;
    };
    const Case cases[] = {{-60, 0}, {-45.3, 0}, {-17.9, 0}, {-1.3, 1}, {0, 0}, {0.2437, 1}, {4.5, 0}, {20, 0}, {20, 1}};
    for (const Case& c : cases) {
        double ref[6];
        reference.eval(c.T, c.fit, ref);
        for (const Kernel_set& k : kernel_sets) {
            double xyz[6];
            Astro::moon_detail::eval(c.T, xyz, c.fit, 0, k.isa);
            const std::string what =
                std::string(c.fit ? "LLR" : "DE405") + " fit, " + k.name + ", T = " + std::to_string(c.T);
            EXPECT_LE(distance(xyz, ref), 1e-12 * norm(ref)) << what << ": position against double-double";
            EXPECT_LE(distance(xyz + 3, ref + 3), 1e-12 * norm(ref + 3)) << what << ": velocity against double-double";
        }
    }
}

// The kernels of every instruction set give the same sums (AVX-512 the AVX2 bits), at
// prec 0 and where a cut leaves a number of parts that does not fill the eight lanes of
// the last vector (1e-10, 1e-9) or does. Each sum follows one at another date, so that no
// row of the thread's workspace is left as this date needs it.
TEST(Moon, KernelsAgreeAtEveryPrec)
{
    if (!has_avx512()) std::puts("no AVX-512 here: the AVX-512 kernels run as AVX2");
    const double dates[] = {-30.5, 0.24, 7.25};             // [Julian centuries]
    const double precs[] = {0, 1e-12, 1e-10, 1e-9, 1e-8, 1e-6, 1e-4};
    auto eval = [](double T, double prec, Isa isa, double xyz[6]) {
        double elsewhere[6];
        Astro::moon_detail::eval(T + 1.37, elsewhere, 0, 0, isa);
        Astro::moon_detail::eval(T, xyz, 0, prec, isa);
    };
    for (const double T : dates)
        for (const double prec : precs) {
            double reference[6];
            eval(T, prec, Isa::sse2, reference);
            for (const Kernel_set& k : kernel_sets) {
                double xyz[6];
                eval(T, prec, k.isa, xyz);
                const std::string what = std::string(k.name) + ", T = " + std::to_string(T) + ", prec " +
                                         std::to_string(prec);
                EXPECT_LE(distance(xyz, reference), 1e-14 * norm(reference)) << what << ": position against SSE2";
                EXPECT_LE(distance(xyz + 3, reference + 3), 1e-14 * norm(reference + 3))
                    << what << ": velocity against SSE2";
            }
            // The eight-lane rows do what the four-lane ones do, to the bit: tables stored
            // from the places (the eclipse fits) come out the same on either.
            double avx2[6], avx512[6];
            eval(T, prec, Isa::avx2, avx2);
            eval(T, prec, Isa::avx512, avx512);
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(avx512[i], avx2[i]) << "T = " << T << ", prec " << prec << ", slot " << i << ": AVX-512 bits";
        }
}

// The theory against the JPL ephemeris it was fitted to, 1960 ... 2060: tests/data/moon_de405.txt
// (tools/moon_de405.py, DE405 through casacore, rotated to the J2000 ecliptic by ERFA). The
// directions differ by 0.040" in longitude, the offset between the theory's inertial J2000
// ecliptic and the IAU 2006 one, and by under 0.005" besides; the distances by under 2 m.
TEST(Moon, MatchesDE405)
{
    std::ifstream file(MOON_DE405_DATA);
    ASSERT_TRUE(file) << "cannot read " << MOON_DE405_DATA;
    const double arcsec = M_PI / 648000;
    int dates = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        double jd, de405[3];
        ASSERT_TRUE(fields >> jd >> de405[0] >> de405[1] >> de405[2]) << line;
        double xyz[6];
        Astro::moon_elp(jd, xyz);
        const double cross[3] = {xyz[1] * de405[2] - xyz[2] * de405[1], xyz[2] * de405[0] - xyz[0] * de405[2],
                                 xyz[0] * de405[1] - xyz[1] * de405[0]};
        const double dot = xyz[0] * de405[0] + xyz[1] * de405[1] + xyz[2] * de405[2];
        EXPECT_LT(std::atan2(norm(cross), dot), 0.06 * arcsec) << "JD " << jd << ": direction against DE405";
        EXPECT_NEAR(norm(xyz), norm(de405), 0.005) << "JD " << jd << ": distance [km] against DE405";
        ++dates;
    }
    EXPECT_GT(dates, 0) << MOON_DE405_DATA << " holds no dates";
}

// The velocity against fourth-order central differences of the position, over -4000 ...
// +4000 and with terms dropped (the set kept does not change within a century of J2000
// or over the few hours of a difference).
TEST(Moon, VelocityIsTheRateOfThePosition)
{
    struct Case {
        double jd;   // TDB
        double prec;
    };
    const Case cases[] = {
        {260423.5, 0}, {1086917.25, 0}, {2451545.0, 0}, {2460000.125, 0}, {2460000.125, 1e-6},
        {2500000.75, 1e-8}, {3912521.5, 0}, {2451545.0, 1e-4},
    };
    const double h = 1.0 / 32; // [d] exact, so that jd +- h are the dates meant
    for (const Case& c : cases) {
        double at[4][6], xyz[6];
        const double steps[4] = {-2, -1, 1, 2};
        for (int k = 0; k < 4; ++k) Astro::moon_elp(c.jd + steps[k] * h, at[k], elp_fit::de405, c.prec);
        Astro::moon_elp(c.jd, xyz, elp_fit::de405, c.prec);
        double difference[3];
        for (int i = 0; i < 3; ++i) difference[i] = (at[0][i] - 8 * at[1][i] + 8 * at[2][i] - at[3][i]) / (12 * h);
        EXPECT_LE(distance(difference, xyz + 3), 2e-8 * norm(xyz + 3)) << "JD " << c.jd << ", prec " << c.prec;
    }
}

// prec drops the small terms: the error against the full sum stays within a small
// multiple of prec (in radians, or in units of 384748 km) and shrinks with it.
TEST(Moon, PrecisionThresholdBoundsTheError)
{
    const double dates[] = {-60, -20, 0, 0.5, 10, 20}; // [Julian centuries]
    const double precs[] = {1e-10, 1e-8, 1e-6, 1e-4, 1e-2};
    for (const int fit : {0, 1})
        for (const double T : dates) {
            double full[6];
            Astro::moon_detail::eval(T, full, fit, 0, Isa::avx2);
            double last_error = 0;
            for (const double prec : precs) {
                double xyz[6];
                Astro::moon_detail::eval(T, xyz, fit, prec, Isa::avx2);
                const double error = distance(xyz, full) / norm(full);
                const std::string what = "fit " + std::to_string(fit) + ", T = " + std::to_string(T) +
                                         ", prec = " + std::to_string(prec);
                EXPECT_LE(error, 100 * prec) << what;
                EXPECT_GT(error, 0) << what << ": no term dropped";
                EXPECT_GE(error, last_error * 0.5) << what << ": a coarser threshold more accurate";
                last_error = error;
            }
        }
}

// The precision of the places holds the direction within 0.1 mas and the distance within
// 1e-9 of the full series, near 2000 and over the six millennia of the fit (dates at an
// irrational step, so that they fall at every phase of the Moon's arguments).
TEST(Moon, PlacePrecisionKeepsATenthOfAMilliarcsecond)
{
    const double mas = M_PI / 648e6;
    struct Span {
        const char* name;
        double first, last; // [JD] TDB
    };
    const Span spans[] = {{"1900-2100", 2415020.5, 2488069.5}, {"-3000..+3000", 625307.5, 2816787.5}};
    for (const Span& span : spans) {
        const double step = (span.last - span.first) / 1500 * 1.000123457;
        for (double jd = span.first; jd <= span.last; jd += step) {
            double full[6], cut[6];
            Astro::moon_elp(jd, full);
            Astro::moon_elp(jd, cut, elp_fit::de405, Astro::moon_place_prec);
            const double cross[3] = {cut[1] * full[2] - cut[2] * full[1], cut[2] * full[0] - cut[0] * full[2],
                                     cut[0] * full[1] - cut[1] * full[0]};
            const double dot = cut[0] * full[0] + cut[1] * full[1] + cut[2] * full[2];
            EXPECT_LE(std::atan2(norm(cross), dot), 0.1 * mas) << span.name << ", JD " << jd << ": direction";
            EXPECT_LE(std::fabs(norm(cut) / norm(full) - 1), 1e-9) << span.name << ", JD " << jd << ": distance";
        }
    }
}

// A term whose size equals prec is kept, one a hair smaller dropped: at the first, a middle
// and the last entry of a list of groups and of a series (sizes as the tables order them).
TEST(Moon, PrecisionEqualToASizeKeepsItsTerm)
{
    namespace detail = Astro::moon_detail;
    const detail::Fit& fit = detail::elpmpp02.fit[0];
    // [rad or 384748 km] the size of entry i of group list l, or of series -1 - l.
    auto size = [&](int l, int i) {
        if (l < 0) {
            const detail::Series& s = fit.series[-1 - l];
            return detail::amplitude(s.factors[i][0], s.factors[i][1], s.coordinate);
        }
        const detail::Groups& g = fit.groups[l];
        const int coordinates = (g.coordinates & 1) + (g.coordinates >> 1 & 1) + (g.coordinates >> 2 & 1);
        double largest = 0; // of the group's terms
        for (int c = 0, k = 0; c < 3; ++c)
            if (g.coordinates & 1 << c) {
                const double* f = g.factors[i * coordinates + k++];
                largest = std::max(largest, detail::amplitude(f[0], f[1], c));
            }
        return largest;
    };
    struct Case {
        const char* what;
        int list; // a group list, or -1 - s for series s
        int entry;
    };
    const Case cases[] = {
        {"the first group of the main problem's V and U", 1, 0},
        {"a middle group of the perturbations of V and r", 11, 4250},
        {"the last group of that list", 11, fit.groups[11].n - 1},
        {"a middle term of the series of V T^1", -1, 600},
    };
    const double jd = 2460310.5; // 2024: the powers of T count as 1
    for (const Case& c : cases) {
        const double p = size(c.list, c.entry);
        ASSERT_GT(p, 0) << c.what;
        double at[6], below[6], above[6];
        Astro::moon_elp(jd, at, elp_fit::de405, p);
        Astro::moon_elp(jd, below, elp_fit::de405, std::nextafter(p, 0.0));
        Astro::moon_elp(jd, above, elp_fit::de405, std::nextafter(p, 1.0));
        EXPECT_EQ(distance(at, below), 0) << c.what << ", prec " << p << ": kept, as at a smaller prec";
        EXPECT_GT(distance(at, above), 0) << c.what << ", prec " << p << ": dropped at a larger prec";
    }
}

// A thread reuses its last cut while the fit, prec and growth of the powers of T stay: a
// run of calls that changes one at a time gives, call by call, what a fresh thread gives.
TEST(Moon, ReusedCutIsTheCutOfTheCall)
{
    struct Case {
        const char* what;
        double jd; // TDB
        elp_fit fit;
        double prec;
    };
    const Case cases[] = {
        {"2024, prec 1e-8", 2460310.5, elp_fit::de405, 1e-8},
        // a prec between the sizes of a group in the two fits: DE405 keeps it, LLR drops it
        {"DE405, prec 0.0048974309", 2460310.5, elp_fit::de405, 0.0048974309},
        {"the same prec, the LLR fit", 2460310.5, elp_fit::llr, 0.0048974309},
        {"back to DE405", 2460320.5, elp_fit::de405, 0.0048974309},
        {"prec 1e-8 again", 2460320.5, elp_fit::de405, 1e-8},
        {"a coarser prec", 2460320.5, elp_fit::de405, 1e-6},
        {"the full series", 2460320.5, elp_fit::de405, 0},
        {"prec 1e-6 again", 2460330.5, elp_fit::de405, 1e-6},
        {"the year 1000, T = -10", 2086302.5, elp_fit::de405, 1e-6},
        {"a year later, T grown", 2086667.5, elp_fit::de405, 1e-6},
        {"the year 3000, T = +10", 2816787.5, elp_fit::de405, 1e-6},
        {"back within a century of 2000", 2451545.0, elp_fit::de405, 1e-6},
    };
    constexpr int count = sizeof cases / sizeof cases[0];
    double in_turn[count][6], fresh[count][6];
    for (int i = 0; i < count; ++i) Astro::moon_elp(cases[i].jd, in_turn[i], cases[i].fit, cases[i].prec);
    for (int i = 0; i < count; ++i)
        std::thread([&, i] { Astro::moon_elp(cases[i].jd, fresh[i], cases[i].fit, cases[i].prec); }).join();
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < 6; ++k) EXPECT_EQ(in_turn[i][k], fresh[i][k]) << cases[i].what << ", slot " << k;
}

// Bad input gives NaN everywhere, never a plausible position.
TEST(Moon, BadInputGivesNaN)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    struct Case {
        const char* what;
        double jd;
        elp_fit fit;
        double prec;
    };
    const Case cases[] = {
        {"NaN date", nan, elp_fit::de405, 0},
        {"infinite date", inf, elp_fit::de405, 0},
        {"minus infinite date", -inf, elp_fit::llr, 0},
        {"negative prec", j2000, elp_fit::de405, -1e-12},
        {"prec above 0.01", j2000, elp_fit::de405, 0.0100001},
        {"infinite prec", j2000, elp_fit::de405, inf},
        {"NaN prec", j2000, elp_fit::llr, nan},
        {"unknown fit", j2000, static_cast<elp_fit>(2), 0},
    };
    for (const Case& c : cases) {
        double xyz[6] = {0, 0, 0, 0, 0, 0};
        Astro::moon_elp(c.jd, xyz, c.fit, c.prec);
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(std::isnan(xyz[i])) << c.what << ", slot " << i;
    }
    const Astro::geo_spherical bad = Astro::MOON2000(j2000_plus(0), -1);
    EXPECT_TRUE(std::isnan(bad.r) && std::isnan(bad.Longitude()) && std::isnan(bad.Latitude())) << "MOON2000, prec -1";

    // The ends of the range are good input.
    for (const double prec : {0.0, 0.01}) {
        double xyz[6];
        Astro::moon_elp(j2000, xyz, elp_fit::de405, prec);
        EXPECT_NEAR(norm(xyz), 4e5, 3e4) << "prec " << prec;
    }
}

// Threads each with their own workspace give what one thread alone gives.
TEST(Moon, ThreadsGiveTheSerialResults)
{
    constexpr int threads = 4, dates = 8;
    double serial[threads][dates][6], parallel[threads][dates][6];
    auto run = [](int t, double (*out)[6]) {
        for (int d = 0; d < dates; ++d)
            Astro::moon_elp(2451545.0 + 3652.5 * t + 17.25 * d, out[d], d % 2 ? elp_fit::llr : elp_fit::de405,
                            d % 3 ? 0 : 1e-8);
    };
    for (int t = 0; t < threads; ++t) run(t, serial[t]);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back(run, t, parallel[t]);
    for (std::thread& thread : pool) thread.join();
    for (int t = 0; t < threads; ++t)
        for (int d = 0; d < dates; ++d)
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(parallel[t][d][i], serial[t][d][i]) << "thread " << t << ", date " << d << ", slot " << i;
}

// MOON2000 is moon_elp's position as ecliptic longitude in [0, 2pi), latitude and
// distance in AU, at the same TDB.
TEST(Moon, Moon2000IsTheSphericalPosition)
{
    const double au = 149597870.7; // [km]
    for (const double days : {-954566.69, -3275.1, 0.0, 725.3, 8000.25}) {
        const Astro::Date date = j2000_plus(days);
        const Astro::geo_spherical moon = Astro::MOON2000(date, 0);
        double xyz[6];
        Astro::moon_detail::eval(date.J2000() / century, xyz, 0, 0, Isa::avx2);
        const double r = norm(xyz) / au;
        EXPECT_NEAR(moon.r, r, 1e-15 * r) << days << " days from J2000: distance [AU]";
        EXPECT_GE(moon.Longitude(), 0) << days;
        EXPECT_LT(moon.Longitude(), 2 * M_PI) << days;
        const double x = moon.r * au * std::cos(moon.Latitude()) * std::cos(moon.Longitude());
        const double y = moon.r * au * std::cos(moon.Latitude()) * std::sin(moon.Longitude());
        const double z = moon.r * au * std::sin(moon.Latitude());
        const double back[3] = {x, y, z};
        EXPECT_LE(distance(back, xyz), 1e-9) << days << " days from J2000: direction";
    }
}

} // namespace
