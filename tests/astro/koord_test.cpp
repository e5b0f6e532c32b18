// The coordinate base and the frame family: reduction of angles, separation and position
// angle, and the label tables reached through the base.
#include <astro/koord.h>
#include <astro/range.h>

#include <gtest/gtest.h>
#include <nuk/math.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Astro;

using nuk::pi;
using nuk::two_pi;

// A frame whose tagged constructor is reachable from a test.
struct Tagged : koord {
    // The third argument selects the tagged overload instead of the two-argument koord(P, T) that
    // the tests further down call.
    Tagged(double P, double T) : koord(P, T, 0) {}
};

TEST(Units, RangeReducesInPlace)
{
    // 7.0 - 2 pi gives 0.7168, but -1e-20 gives two_pi itself, because 2 pi - 1e-20 rounds back to
    // two_pi in a double. Code using the result can't rely on it lying strictly below the upper
    // bound.
    struct Case {
        double v, expected;
    } cases[] = {
        {7.0, 0.7168146928204138}, {-0.5, two_pi - 0.5}, {-1e-20, two_pi}, {4 * pi, 0}, {0, 0},
    };
    for (const Case& c : cases) {
        // The global range overwrites its argument as well as returning the result, so it gets a
        // writable copy and both are checked.
        double v = c.v;
        EXPECT_DOUBLE_EQ(::range(v, two_pi), c.expected) << c.v;
        EXPECT_DOUBLE_EQ(v, c.expected) << c.v;
        EXPECT_DOUBLE_EQ(koord::range(c.v, two_pi), c.expected) << c.v;
    }
    double v = std::nan("");
    EXPECT_TRUE(std::isnan(::range(v, two_pi)));
}

TEST(Koord, TaggedConstructorNormalisesLongitudeOnly)
{
    struct Case {
        double P, T, phi, theta;
    } cases[] = {
        {7.0, 0.5, 0.7168146928204138, 0.5},
        {-pi / 2, -1.2, 4.71238898038469, -1.2},
        {0, pi / 2, 0, pi / 2},   // the poles come back unchanged
        {0, -pi / 2, 0, -pi / 2},
    };
    for (const Case& c : cases) {
        const Tagged k(c.P, c.T);
        // phi may carry the rounding of an added turn (-pi / 2 + 2 pi = 4.7124), while theta must
        // come back exactly equal.
        EXPECT_DOUBLE_EQ(k.phi, c.phi) << c.P;
        EXPECT_EQ(k.theta, c.theta) << c.T;
    }
}

TEST(Koord, SeparationAndPositionAngle)
{
    struct Case {
        const char* name;
        koord P, Q;
        double dangle, posangle, tolerance; // [rad]
        const char* source;
    } cases[] = {
        {"north", {0, 0}, {0, 0.1}, 0.1, 0, 1e-15, "along the meridian"},
        {"east", {0, 0}, {0.1, 0}, 0.1, pi / 2, 1e-15, "along the equator"},
        {"west", {0, 0}, {-0.1, 0}, 0.1, -pi / 2, 1e-15, "along the equator"},
        {"antipode", {0, 0}, {pi, 0}, pi, std::nan(""), 1e-15, "no position angle"},
        {"same place", {1.0, 0.4}, {1.0, 0.4}, 0, 0, 1e-15, "identity"},
        {"Arcturus to Spica", {deg_to_rad(213.9154), deg_to_rad(19.1825)}, {deg_to_rad(201.2983), deg_to_rad(-11.1614)},
         deg_to_rad(32.7930), std::nan(""), deg_to_rad(1e-4), "Meeus, Astronomical Algorithms, example 17.a"},
    };
    for (const Case& c : cases) {
        // The position angle runs from P towards Q: a Q at larger phi gives +pi / 2, one at
        // smaller phi -pi / 2.
        const koord d = c.P - c.Q;
        SCOPED_TRACE(::testing::Message() << c.name << " (" << c.source << ")");
        EXPECT_NEAR(d.dangle(), c.dangle, c.tolerance);
        // NaN in the table marks a row whose position angle is not checked.
        if (!std::isnan(c.posangle)) {
            EXPECT_NEAR(d.posangle(), c.posangle, c.tolerance);
        }
    }
}

TEST(Koord, TinySeparationDoesNotCollapse)
{
    // cos(1e-9) is 1 - 5e-19, which rounds to 1, so an arc cosine alone would give a separation of
    // 0.
    const koord d = koord(0.3, 0.2) - koord(0.3, 0.2 + 1e-9);
    EXPECT_NEAR(d.dangle(), 1e-9, 1e-15);
}

TEST(Labels, OneTablePerFrameReachedThroughTheBase)
{
    const hadec a(0.1, 0.2), b(0.3, 0.4);
    EXPECT_EQ(a.names(), b.names());
    const altazimuth az(0, 0);
    const koord& base = az;
    EXPECT_EQ(base.names(), altazimuth().names());
    EXPECT_STREQ(base.names()[1].Text(), "Azimuth");
    const spherical<radec> sr(1.0, 0.1, 0.2);
    EXPECT_EQ(sr.names(), radec().names());
    const geo_spherical gs(1.0, 0.1, 0.2);
    EXPECT_EQ(gs.names(), geo_ecliptic().names());
}

TEST(Labels, FirstUseFromManyThreadsGivesOneTable)
{
    std::vector<std::thread> threads;
    std::vector<const lang*> seen(8);
    // seen has its 8 slots beforehand and each thread writes its own, so no lock is needed; i is
    // copied because the loop goes on changing it.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[i] = galactic().names(); });
    // The joins must come before seen is read, since they make the threads' writes visible here.
    for (auto& t : threads) t.join();
    for (const lang* p : seen) EXPECT_EQ(p, seen[0]);
    EXPECT_STREQ(seen[0][0].en, "galactic");
}

} // namespace
