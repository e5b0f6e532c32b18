#include <sky/search.h>

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace Astro;

namespace {

constexpr double pi = 3.141592653589793;

// Each function's roots follow from its closed form; the windows and steps put them where
// a sampled search goes wrong: between two samples in pairs, on a sample, on either end.
TEST(FindCrossings, SyntheticFunctions)
{
    const double graze = std::acos(0.9999) / (2 * pi); // half-width of a grazing pass of a cosine
    struct Case {
        const char* name;
        std::function<double(double)> f;
        double t0, t1, step;
        std::vector<crossing> want;
    } const cases[] = {
        {"sine, every root", [](double t) { return std::sin(2 * pi * t); }, 0.1, 3.05, 0.3,
         {{0.5, false}, {1, true}, {1.5, false}, {2, true}, {2.5, false}, {3, true}}},
        {"bump between two samples", [](double t) { return 1e-4 - (t - 0.37) * (t - 0.37); }, 0, 1, 0.25,
         {{0.36, true}, {0.38, false}}},
        {"dip between two samples", [](double t) { return (t - 0.62) * (t - 0.62) - 1e-6; }, 0, 1, 0.25,
         {{0.619, false}, {0.621, true}}},
        {"grazing top of a cosine, three times", [](double t) { return std::cos(2 * pi * t) - 0.9999; }, 0.5, 3.5,
         0.3, {{1 - graze, true}, {1 + graze, false}, {2 - graze, true}, {2 + graze, false},
               {3 - graze, true}, {3 + graze, false}}},
        {"bump over the window start: only the second", [](double t) { return 1e-4 - (t - 0.005) * (t - 0.005); },
         0, 1, 0.25, {{0.015, false}}},
        {"bump over the window end: only the first", [](double t) { return 1e-4 - (t - 0.999) * (t - 0.999); }, 0,
         1, 0.25, {{0.989, true}}},
        {"bump just after the window start", [](double t) { return 1e-4 - (t - 0.012) * (t - 0.012); }, 0, 1,
         0.25, {{0.002, true}, {0.022, false}}},
        {"bump just before the window end", [](double t) { return 1e-4 - (t - 0.988) * (t - 0.988); }, 0, 1, 0.25,
         {{0.978, true}, {0.998, false}}},
        {"root on the window start is in it", [](double t) { return t; }, 0, 1, 0.25, {{0, true}}},
        {"root on the window end is not", [](double t) { return 1 - t; }, 0, 1, 0.25, {}},
        {"root on a sample", [](double t) { return 0.5 - t; }, 0, 1, 0.25, {{0.5, false}}},
        {"window shorter than a step", [](double t) { return t - 0.3; }, 0.2, 0.4, 5, {{0.3, true}}},
        {"touch from below is no crossing", [](double t) { return -(t - 0.4) * (t - 0.4); }, 0, 1, 0.25, {}},
        {"extremum far from zero", [](double t) { return 3 + std::sin(2 * pi * t); }, 0, 2, 0.3, {}},
    };
    const double tolerance = 1e-9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<crossing> got = find_crossings(c.f, c.t0, c.t1, c.step, tolerance);
        EXPECT_EQ(got.size(), c.want.size());
        if (got.size() != c.want.size()) continue;
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE("crossing " + std::to_string(i));
            EXPECT_NEAR(got[i].t, c.want[i].t, 2 * tolerance);
            EXPECT_EQ(got[i].rising, c.want[i].rising);
            EXPECT_GE(got[i].t, c.t0);
            EXPECT_LT(got[i].t, c.t1);
        }
    }
}

// An empty, reversed or infinite window, or a step that is no step or gives more
// samples than memory holds, gives nothing.
TEST(FindCrossings, DegenerateWindows)
{
    const auto f = [](double t) { return t - 0.5; };
    struct Case {
        const char* name;
        double t0, t1, step;
    } const cases[] = {
        {"empty window", 0.5, 0.5, 0.1}, {"reversed window", 1, 0, 0.1}, {"zero step", 0, 1, 0},
        {"NaN step", 0, 1, NAN},         {"NaN end", 0, NAN, 0.1},
        {"infinite end", 0, INFINITY, 0.1}, {"infinite start", -INFINITY, 1, 0.1},
        {"1e20 steps", 0, 1e20, 1},
    };
    for (const Case& c : cases) EXPECT_TRUE(find_crossings(f, c.t0, c.t1, c.step, 1e-9).empty()) << c.name;
}

// A tolerance finer than the doubles near t resolve (zero, or below the spacing of a
// Julian date) refines as far as they go and ends; a NaN tolerance gives nothing. The
// roots are those of the lines and parabolas themselves.
TEST(FindCrossings, ToleranceBeyondDoublePrecision)
{
    const double root = 2451545.123456789; // [d] a Julian date: doubles 4.7e-10 apart
    struct Case {
        const char* name;
        std::function<double(double)> f;
        double t0, t1, step, tolerance;
        std::size_t found;
    } const cases[] = {
        {"zero", [root](double t) { return t - root; }, root - 1, root + 1, 0.1, 0, 1},
        {"negative", [root](double t) { return t - root; }, root - 1, root + 1, 0.1, -1, 1},
        {"below the spacing", [root](double t) { return root - t; }, root - 1, root + 1, 0.1, 1e-15, 1},
        {"grazing pair", [root](double t) { return 1e-3 - (t - root) * (t - root); }, root - 1, root + 1, 0.2, 0,
         2},
        {"NaN", [root](double t) { return t - root; }, root - 1, root + 1, 0.1, NAN, 0},
    };
    for (const Case& c : cases) {
        const std::vector<crossing> found = find_crossings(c.f, c.t0, c.t1, c.step, c.tolerance);
        ASSERT_EQ(found.size(), c.found) << c.name;
        const double half = c.found == 2 ? std::sqrt(1e-3) : 0;
        for (std::size_t i = 0; i < found.size(); ++i) {
            const double expected = root + (i == 0 ? -half : half);
            EXPECT_NEAR(found[i].t, expected, 4 * (std::nextafter(root, 3e6) - root)) << c.name;
        }
    }
}

} // namespace

namespace {

// A window from a crossing's instant finds it again, and one ending there does not, with
// steps that make other brackets about it: what lets a caller page through its events.
TEST(FindCrossings, WindowsFromAFoundInstant)
{
    struct Case {
        const char* name;
        std::function<double(double)> f;
        double step, later_step;
    } const cases[] = {
        {"sine", [](double t) { return std::sin(2 * pi * t); }, 0.3, 0.07},
        {"steep cubic", [](double t) { return std::pow(std::sin(2 * pi * t), 3) + 0.2 * std::sin(2 * pi * t); }, 0.11, 0.29},
        {"grazing cosine", [](double t) { return std::cos(2 * pi * t) - 0.9999; }, 0.3, 0.05},
    };
    for (const double tolerance : {1e-6, 1e-3}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", tolerance " + std::to_string(tolerance));
            const std::vector<crossing> all = find_crossings(c.f, 0.1, 3.05, c.step, tolerance);
            ASSERT_GE(all.size(), 4u);
            for (const crossing& x : all) {
                const std::vector<crossing> from = find_crossings(c.f, x.t, x.t + 0.2, c.later_step, tolerance);
                ASSERT_FALSE(from.empty()) << "from " << x.t;
                EXPECT_NEAR(from.front().t, x.t, tolerance);
                EXPECT_EQ(from.front().rising, x.rising);
                const std::vector<crossing> before = find_crossings(c.f, x.t - 0.2, x.t, c.later_step, tolerance);
                EXPECT_TRUE(before.empty() || before.back().t < x.t - tolerance) << "to " << x.t;
            }
        }
    }
}

} // namespace
