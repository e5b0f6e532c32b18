/*
 * Runs find_crossings over functions whose zeros are known in closed form and compares the time
 * and direction of each crossing found. The first test goes through a table of functions, windows
 * and sampling steps, many with both roots of a pair inside one step. The second passes windows
 * and steps that allow no search and expects an empty result. Windows are half-open: a root on the
 * start counts, one on the end does not.
 */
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
    // cos(2 pi t) exceeds 0.9999 only within about 0.00225 of each whole t, far less than the step
    // of 0.3 used with it, so samples alone would normally miss the pass.
    const double graze = std::acos(0.9999) / (2 * pi); // half-width of a grazing pass of a cosine
    // want lists crossings in ascending time, with true for a change from negative to positive.
    // For the first bump, 1e-4 - (t - 0.37)^2 vanishes at 0.37 -+ 0.01, giving 0.36 rising and
    // 0.38 falling, while the samples at 0.25 and 0.5 are both negative.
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
        // The loop below indexes both lists by the same i, so a differing count skips to the next
        // row instead of reading past an end.
        if (got.size() != c.want.size()) continue;
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE("crossing " + std::to_string(i));
            EXPECT_NEAR(got[i].t, c.want[i].t, 2 * tolerance);
            EXPECT_EQ(got[i].rising, c.want[i].rising);
            // No tolerance here: even a root refined right at an edge must be reported within the
            // half-open window.
            EXPECT_GE(got[i].t, c.t0);
            EXPECT_LT(got[i].t, c.t1);
        }
    }
}

// An empty or reversed window, or a step that is no step, gives nothing.
TEST(FindCrossings, DegenerateWindows)
{
    // The root at 0.5 lies on the empty window and between the ends of the reversed one, so an
    // empty result comes from the window or step, not from a function without roots. A zero step
    // would never advance, and comparisons with NaN are false.
    const auto f = [](double t) { return t - 0.5; };
    struct Case {
        const char* name;
        double t0, t1, step;
    } const cases[] = {
        {"empty window", 0.5, 0.5, 0.1}, {"reversed window", 1, 0, 0.1}, {"zero step", 0, 1, 0},
        {"NaN step", 0, 1, NAN},         {"NaN end", 0, NAN, 0.1},
    };
    for (const Case& c : cases) EXPECT_TRUE(find_crossings(f, c.t0, c.t1, c.step, 1e-9).empty()) << c.name;
}

} // namespace
