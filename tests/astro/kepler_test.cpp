#include <astro/parallaxe.h>

#include <cmath>
#include <gtest/gtest.h>
#include <nuk/math.h>
#include <limits>
#include <vector>

using namespace Astro;

namespace {

using nuk::two_pi;
const double NaN = std::numeric_limits<double>::quiet_NaN();

double reduced(double ma) { return ma - two_pi * std::trunc(ma / two_pi); }

// The values pin the stopping rule too: one Newton step more or less would move E by
// far more than the tolerance.
TEST(Kepler, ReferenceValues)
{
    struct Case {
        const char* name;
        double ma, e, ea, nu;
    } const cases[] = {
        {"small e", 1.0, 0.1, 1.0885977582695519, 1.17946926882609},
        {"small e, negative M", -1.0, 0.1, -1.0885977582695519, -1.17946926882609},
        {"circle: E = M, nu reduced", 4.0, 0.0, 4.0, -2.2831853071795862},
        {"reduced M", 7.0, 0.1, 0.7876870343827962, 0.8613088363443161},
        {"large e", 0.5, 0.9, 1.3844128774558915, 2.6016626441212582},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double nu = 0, ea = 0;
        anomaly(c.ma, c.e, nu, ea);
        EXPECT_NEAR(ea, c.ea, 1e-15);
        EXPECT_NEAR(nu, c.nu, 1e-14);
    }
}

// Newton's method from E = M is slowest near e = 1; the step bound lies far above.
TEST(Kepler, NearlyParabolicOrbitConvergesOverTheWholeRange)
{
    const double e = 0.999;
    std::vector<double> grid;
    for (int i = -400; i <= 400; ++i) grid.push_back(i * (two_pi / 200)); // (-4 pi, 4 pi)
    for (double ma = 1e-9; ma < 0.2; ma *= 1.02) grid.push_back(ma);      // the slowest region
    for (double ma : grid) {
        SCOPED_TRACE(ma);
        double nu = NaN, ea = NaN;
        anomaly(ma, e, nu, ea);
        ASSERT_TRUE(std::isfinite(ea));
        ASSERT_TRUE(std::isfinite(nu));
        const double m = reduced(ma);
        EXPECT_LT(std::fabs(ea - e * std::sin(ea) - m), 1e-6);
        EXPECT_LT(std::fabs(ea), two_pi);
        EXPECT_LE(std::fabs(nu), 3.141592653589793);
        if (m != 0) {
            EXPECT_EQ(std::signbit(ea), std::signbit(m));
        }
    }
}

TEST(Kepler, OutsideTheEllipseOrNaNGivesNaN)
{
    struct Case {
        const char* name;
        double ma, e;
    } const cases[] = {
        {"e = 1", 1.0, 1.0},         {"e = 1, M = 0", 0.0, 1.0}, {"e = 1.5", 1.0, 1.5},
        {"e = -0.1", 1.0, -0.1},     {"NaN e", 1.0, NaN},        {"NaN M", NaN, 0.5},
        {"infinite M", std::numeric_limits<double>::infinity(), 0.5}, {"infinite e", 1.0, std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double nu = 0, ea = 0;
        anomaly(c.ma, c.e, nu, ea);
        EXPECT_TRUE(std::isnan(nu));
        EXPECT_TRUE(std::isnan(ea));
    }
}

// Inputs within the ellipse on which Newton's method from E = M cycles for millions of
// steps: nothing but the step bound ends the iteration, and then both anomalies are NaN.
TEST(Kepler, StepBoundEndsACyclingIteration)
{
    for (double ma : {-6.147782663809866, -6.2781587589338432}) {
        SCOPED_TRACE(ma);
        double nu = 0, ea = 0;
        anomaly(ma, 0.99999, nu, ea);
        EXPECT_TRUE(std::isnan(nu));
        EXPECT_TRUE(std::isnan(ea));
    }
}

// So close to 1, Newton's method from E = M may wander without settling: the bounded
// iteration then answers NaN, never an E that misses the equation.
TEST(Kepler, EccentricityNextToOneEitherSolvesOrGivesNaN)
{
    // At e = 0.99999 the last two M keep Newton cycling for millions of steps.
    for (double e : {0.99999, 1 - 1e-9, 1 - 1e-15, std::nextafter(1.0, 0.0)}) {
        for (double ma : {2.60535e-06, 1e-3, 3.0, -6.147782663809866, -6.2781587589338432}) {
            SCOPED_TRACE(::testing::Message() << "e = 1 - " << 1 - e << ", M = " << ma);
            double nu = 0, ea = 0;
            anomaly(ma, e, nu, ea);
            if (std::isnan(ea)) {
                EXPECT_TRUE(std::isnan(nu));
                continue;
            }
            EXPECT_LT(std::fabs(ea - e * std::sin(ea) - reduced(ma)), 1e-6);
        }
    }
}

} // namespace
