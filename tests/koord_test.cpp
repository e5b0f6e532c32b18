// The coordinate base and the frame family: constructors, separation, labels.
#include <astro/astro.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Astro;

constexpr double pi = 3.141592653589793;
constexpr double two_pi = 6.283185307179586;

struct LanguageGuard {
    // Sets the shared language selector back to 0 at scope end, even when a test returns early, so
    // later tests read English labels again.
    ~LanguageGuard() { lang::id = 0; }
};

// A frame whose tagged constructor is reachable from a test.
struct Tagged : koord {
    // The third argument selects the overload that reduces the longitude; the two-argument form
    // stores 7.0 as given.
    Tagged(double P, double T) : koord(P, T, 0) {}
};

TEST(Units, ConvertByOneMultiplication)
{
    // Exact comparison holds the conversion to a correctly rounded result; only the round trip
    // below, which rounds twice, gets a tolerance.
    EXPECT_EQ(deg_to_rad(180), 3.141592653589793);
    EXPECT_NEAR(rad_to_deg(deg_to_rad(180)), 180, 1e-13);
    EXPECT_EQ(hour_to_rad(6), pi / 2);
    EXPECT_EQ(rad_to_hour(pi), 12);
}

TEST(Units, RangeReducesInPlace)
{
    // 7.0 loses one turn: 7.0 - 6.283185307179586 = 0.7168146928204138. For -1e-20 the added turn
    // swallows the tiny value, so the result is two_pi itself: the upper bound can be returned. 4
    // * pi is exactly two turns and gives 0.
    struct Case {
        double v, expected;
    } cases[] = {
        {7.0, 0.7168146928204138}, {-0.5, two_pi - 0.5}, {-1e-20, two_pi}, {4 * pi, 0}, {0, 0},
    };
    for (const Case& c : cases) {
        double v = c.v;
        // The global function returns the reduced value and also writes it to its argument, hence
        // the copy of c.v. The koord version below accepts the const value and only returns the
        // result.
        EXPECT_DOUBLE_EQ(::range(v, two_pi), c.expected) << c.v;
        EXPECT_DOUBLE_EQ(v, c.expected) << c.v;
        EXPECT_DOUBLE_EQ(koord::range(c.v, two_pi), c.expected) << c.v;
    }
    // NaN has to come back as NaN rather than as some angle within the range.
    double v = std::nan("");
    EXPECT_TRUE(std::isnan(::range(v, two_pi)));
}

TEST(Koord, PlainConstructorKeepsAngles)
{
    const koord k(7.0, 0.3);
    EXPECT_EQ(k.phi, 7.0);
    EXPECT_EQ(k.theta, 0.3);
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
        // Only phi is reduced: -pi / 2 becomes 3 * pi / 2 = 4.712..., while a theta of -1.2 keeps
        // its sign and is compared exactly.
        const Tagged k(c.P, c.T);
        EXPECT_DOUBLE_EQ(k.phi, c.phi) << c.P;
        EXPECT_EQ(k.theta, c.theta) << c.T;
    }
}

TEST(Koord, SeparationAndPositionAngle)
{
    // The position angle is the direction from P to Q: 0 when Q has the greater theta, pi / 2 when
    // it has the greater phi, negative on the other side. Coincident points give 0 for both
    // values.
    struct Case {
        koord P, Q;
        double dangle, posangle;
    } cases[] = {
        {{0, 0}, {0, 0.1}, 0.1, 0},
        {{0, 0}, {0.1, 0}, 0.1, pi / 2},
        {{0, 0}, {-0.1, 0}, 0.1, -pi / 2},
        {{0, 0}, {pi, 0}, pi, std::nan("")}, // antipode: no position angle
        {{1.0, 0.4}, {1.0, 0.4}, 0, 0},
    };
    for (const Case& c : cases) {
        const koord d = c.P - c.Q;
        SCOPED_TRACE(::testing::Message() << "Q (" << c.Q.phi << ", " << c.Q.theta << ")");
        EXPECT_NEAR(d.dangle(), c.dangle, 1e-15);
        // NaN in the table means that posangle is left unchecked; a comparison with NaN would fail
        // for every result.
        if (!std::isnan(c.posangle)) {
            EXPECT_NEAR(d.posangle(), c.posangle, 1e-15);
        }
    }
}

TEST(Koord, TinySeparationDoesNotCollapse)
{
    // The cosine of 1e-9 differs from 1 by only 5e-19, less than a double can resolve near 1, so
    // an arc cosine formula would give 0 here.
    const koord d = koord(0.3, 0.2) - koord(0.3, 0.2 + 1e-9);
    EXPECT_NEAR(d.dangle(), 1e-9, 1e-15);
}

TEST(Koord, AccessorsWriteThrough)
{
    radec r(1.0, 0.5);
    EXPECT_EQ(r.ra(), 1.0);
    EXPECT_EQ(r.dec(), 0.5);
    // The named accessors return references to the two base angles, so a write through one name is
    // seen through the others.
    r.ra() = 2.0;
    r.Latitude() = -0.25;
    EXPECT_EQ(r.phi, 2.0);
    EXPECT_EQ(r.dec(), -0.25);
    hadec h(0.1, 0.2);
    h.ha() = 0.3;
    EXPECT_EQ(h.Longitude(), 0.3);
    altazimuth a(0.4, 0.5);
    a.azimuth() = 0.6;
    a.altitude() = 0.7;
    EXPECT_EQ(a.phi, 0.6);
    EXPECT_EQ(a.theta, 0.7);
}

TEST(Koord, AssignmentKeepsTheFrame)
{
    radec target(0, 0);
    const radec source(1.5, -0.5);
    target = source;
    EXPECT_EQ(target.phi, 1.5);
    EXPECT_EQ(target.theta, -0.5);
    // Compares table addresses, not label text: the target must still point to the table that a
    // fresh radec uses.
    EXPECT_EQ(target.names(), radec().names());
}

TEST(Koord, PolarTriples)
{
    const radec r(1.0, 0.5);
    // A frame holds angles only, so the distance is passed in and comes first in the triple.
    // Converting a triple back to a frame keeps phi and theta and drops r.
    const Azpolar3 a = Azpolar(r, 2.0);
    EXPECT_EQ(a.r, 2.0);
    EXPECT_EQ(a.phi, 1.0);
    EXPECT_EQ(a.theta, 0.5);
    const zpolar3 z = r.zpolar(3.0);
    const koord back(z);
    EXPECT_EQ(back.phi, 1.0);
    EXPECT_EQ(back.theta, 0.5);
    altazimuth aa(Azpolar3(9, 0.25, 0.75));
    EXPECT_EQ(aa.azimuth(), 0.25);
    EXPECT_EQ(aa.altitude(), 0.75);
    aa.construct(zpolar3(1, 0.1, 0.2));
    EXPECT_EQ(aa.phi, 0.1);
}

TEST(Koord, PrintNamesSwitch)
{
    EXPECT_TRUE(koord::print_names);
    koord::names_off();
    EXPECT_FALSE(koord::print_names);
    // The switch is shared by all frames, so it is turned on again for the tests that follow.
    koord::names_on();
    EXPECT_TRUE(koord::print_names);
}

// Labels expected from one frame, in table order: frame name, first angle, second angle, and a
// code that is the same in both languages. The frame pointer does not own its object.
struct LabelCase {
    const koord* frame;
    const char* en[4];
    const char* de[4];
};

TEST(Labels, EveryFrameInBothLanguages)
{
    LanguageGuard guard;
    const koord k;
    const geo_ecliptic ge;
    const helio_ecliptic he;
    const radec rd;
    const hadec hd;
    const altazimuth az;
    const galactic ga;
    const geocentric gc;
    const geodesic gd;
    const geoastronomic gs;
    // \xE4 is a single Latin-1 byte. A hex escape runs on over following hex digits; it ends
    // correctly here because n and t are not hex digits.
    const LabelCase cases[] = {
        {&k, {"", "phi", "theta", "gg"}, {"", "", "", "gg"}},
        {&ge, {"Geoecliptic", "Longitude", "Latitude", "gg"}, {"Geoekliptisch", "Longitude", "Latitude", "gg"}},
        {&he, {"Helioecliptic", "Longitude", "Latitude", "gg"}, {"Helioekliptisch", "Longitude", "Latitude", "gg"}},
        {&rd, {"", "Rectascension", "Declination", "hg"}, {"", "Rektaszension", "Deklination", "hg"}},
        {&hd, {"", "Hour angle", "Declination", "hg"}, {"", "Stundenwinkel", "Deklination", "hg"}},
        {&az, {"", "Azimuth", "Altitude", "gg"}, {"", "Azimuth", "Altitude", "gg"}},
        {&ga, {"galactic", "Longitude", "Latitude", "gg"}, {"Galaktisch", "Longitude", "Latitude", "gg"}},
        {&gc, {"geocentric", "length", "width", "gg"}, {"geozentrisch", "L\xE4nge", "Breite", "gg"}},
        {&gd, {"Geodesic", "length", "width", "gg"}, {"Geod\xE4tisch", "L\xE4nge", "Breite", "gg"}},
        {&gs, {"Geoastronomic", "length", "width", "gg"}, {"Geoastronomisch", "L\xE4nge", "Breite", "gg"}},
    };
    for (const LabelCase& c : cases) {
        // The table is fetched once, before the language changes: Text() must look at the selector
        // on each call for both expectations to hold.
        const lang* n = c.frame->names();
        for (int i = 0; i < 4; ++i) {
            lang::id = 0;
            EXPECT_STREQ(n[i].Text(), c.en[i]) << c.en[0] << " label " << i;
            lang::id = 1;
            EXPECT_STREQ(n[i].Text(), c.de[i]) << c.en[0] << " label " << i;
            EXPECT_EQ(n[i].it, nullptr);
        }
    }
}

TEST(Labels, OneTablePerFrameReachedThroughTheBase)
{
    const hadec a(0.1, 0.2), b(0.3, 0.4);
    EXPECT_EQ(a.names(), b.names());
    const altazimuth az(0, 0);
    const koord& base = az;
    EXPECT_EQ(base.names(), altazimuth().names());
    EXPECT_STREQ(base.names()[1].Text(), "Azimuth");
    // A position with a distance adds no table of its own; it shares the one of its frame.
    const spherical<radec> sr(1.0, 0.1, 0.2);
    EXPECT_EQ(sr.names(), radec().names());
    const geo_spherical gs(1.0, 0.1, 0.2);
    EXPECT_EQ(gs.names(), geo_ecliptic().names());
}

TEST(Labels, FirstUseFromManyThreadsGivesOneTable)
{
    std::vector<std::thread> threads;
    // Sized before the threads start, so each writes its own element without a lock or a
    // reallocation. The index is captured by value because the loop goes on changing it.
    std::vector<const lang*> seen(8);
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] { seen[i] = galactic().names(); });
    // All writes must be finished before seen is read, and destroying a thread that is still
    // joinable would end the program.
    for (auto& t : threads) t.join();
    // The frames were temporaries and are gone by now, so the table has to outlive the object that
    // returned it.
    for (const lang* p : seen) EXPECT_EQ(p, seen[0]);
    EXPECT_STREQ(seen[0][0].en, "galactic");
}

TEST(Spherical, DistanceFirstThenFrameAngles)
{
    const spherical<helio_ecliptic> p(1.5, 0.25, -0.125);
    EXPECT_EQ(p.r, 1.5);
    EXPECT_EQ(p.Longitude(), 0.25);
    // Takes no distance, unlike the free function used on a plain frame, because the object
    // supplies its own r.
    const Azpolar3 a = p.Azpolar();
    EXPECT_EQ(a.r, 1.5);
    EXPECT_EQ(a.phi, 0.25);
    EXPECT_EQ(a.theta, -0.125);
}

} // namespace
