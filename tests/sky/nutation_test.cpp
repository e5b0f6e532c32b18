// The vector IAU 2006/2000A nutation against ERFA's eraNut06a, on both kernels.
#include <sky/nutation.h>
#include <sky/nutation_detail.h>

#include <cmath>

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

namespace Astro {
namespace {

constexpr double uas = ERFA_DAS2R * 1e-6; // [rad]

struct Span {
    const char* name;
    double first_year, last_year;
    double tolerance; // [uas]
};

// The largest difference from eraNut06a over a span, sampled every `step` days with an
// irregular offset so that no phase is sampled only at one point of its period.
TEST(Nutation, AgreesWithErfaOverTheSpans)
{
    const Span spans[] = {
        {"1900-2100", 1900, 2100, 1},
        {"-4000..+8000", -4000, 8000, 10},
    };
    const nutation_detail::Isa isas[] = {nutation_detail::Isa::sse2, nutation_detail::Isa::avx2};
    for (const Span& s : spans)
        for (nutation_detail::Isa isa : isas) {
            const double first = ERFA_DJ00 + (s.first_year - 2000) * 365.25;
            const double last = ERFA_DJ00 + (s.last_year - 2000) * 365.25;
            const int samples = 5000;
            double worst = 0, worst_jd = 0;
            for (int i = 0; i <= samples; ++i) {
                const double jd = first + (last - first) * (i + 0.37 * std::sin(i)) / samples;
                double dpsi, deps;
                eraNut06a(jd, 0, &dpsi, &deps);
                const nutation_angles n = nutation_detail::eval(jd, 0, isa);
                const double d = std::max(std::fabs(n.longitude - dpsi), std::fabs(n.obliquity - deps)) / uas;
                if (d > worst) {
                    worst = d;
                    worst_jd = jd;
                }
            }
            EXPECT_LT(worst, s.tolerance) << s.name << (isa == nutation_detail::Isa::avx2 ? " avx2" : " sse2")
                                          << ": " << worst << " uas at JD " << worst_jd;
        }
}

// The date may come in either part, as in ERFA.
TEST(Nutation, DateInTwoParts)
{
    const double jd = 2460000.25;
    const nutation_angles whole = nutation_2006a(jd);
    const nutation_angles split = nutation_2006a(ERFA_DJ00, jd - ERFA_DJ00);
    EXPECT_NEAR(whole.longitude, split.longitude, 1e-3 * uas);
    EXPECT_NEAR(whole.obliquity, split.obliquity, 1e-3 * uas);
}

TEST(Nutation, NotANumberGivesNotANumber)
{
    const nutation_angles n = nutation_2006a(NAN);
    EXPECT_TRUE(std::isnan(n.longitude));
    EXPECT_TRUE(std::isnan(n.obliquity));
}

} // namespace
} // namespace Astro
