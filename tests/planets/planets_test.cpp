// The planet functions, the geocentric Sun and the planet names.
#include <planets/planets.h>

#include <gtest/gtest.h>
#include "j2000_dates.h"

#include <string>

namespace {

// Compared for exact equality below, in the Sun's zero result and its reduced longitudes, so both
// constants must be the very doubles the library's arithmetic uses.
const double pi = 3.141592653589793;
const double two_pi = 6.283185307179586;

struct Planet {
    const char* name;
    Astro::planet_function function;
    // A reference, so each row names the library's own record and copies no series.
    const Astro::vsop87& record;
};

// The order matters: the row index must equal the planet number, from 0 for Mercury to 7 for
// Neptune, as the next test checks.
const Planet planets[8] = {
    {"Mercury", Astro::MERCURY2000, Astro::MERCURY_DATA_2}, {"Venus", Astro::VENUS2000, Astro::VENUS_DATA_2},
    {"Earth", Astro::EARTH2000, Astro::EARTH_DATA_2},       {"Mars", Astro::MARS2000, Astro::MARS_DATA_2},
    {"Jupiter", Astro::JUPITER2000, Astro::JUPITER_DATA_2}, {"Saturn", Astro::SATURN2000, Astro::SATURN_DATA_2},
    {"Uranus", Astro::URANUS2000, Astro::URANUS_DATA_2},    {"Neptune", Astro::NEPTUN2000, Astro::NEPTUNE_DATA_2},
};

TEST(Planets, TableHoldsThePlanetFunctionsByNumber)
{
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(planets[i].name);
        EXPECT_EQ(Astro::PLANETS2000[i], planets[i].function);
        EXPECT_EQ(planets[i].record.planet, i);
    }
}

// The published check values of VSOP87B at JD 2451545.0 (the authors' file vsop87.chk),
// to the seven decimals given here.
TEST(Planets, GiveThePublishedPositionsAtJ2000)
{
    struct Case {
        const char* name;
        Astro::planet_function function;
        double R, L, B;
        // The Earth's latitude is only about -4e-6 rad. A tolerance of 1e-7 would accept an error
        // of some 2.5 percent, so it gets 1e-10, while Mercury keeps 1e-7.
        double tol_B;
    };
    const Case cases[] = {
        {"Earth", Astro::EARTH2000, 0.9833277, 1.7519239, -3.9656e-6, 1e-10},
        {"Mercury", Astro::MERCURY2000, 0.4664715, 4.4293481, -0.0527573, 1e-7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Astro::spherical<Astro::helio_ecliptic> pos = c.function(j2000_plus(0), 0);
        EXPECT_NEAR(pos.r, c.R, 1e-7);
        EXPECT_NEAR(pos.Longitude(), c.L, 1e-7);
        EXPECT_NEAR(pos.Latitude(), c.B, c.tol_B);
    }
}

// A precision of 0.02 is refused with zeros in all three coordinates, so a caller can tell by a
// distance of exactly 0.
TEST(Planets, OutOfRangePrecisionGivesZeroDistance)
{
    for (const Planet& p : planets) {
        SCOPED_TRACE(p.name);
        const Astro::spherical<Astro::helio_ecliptic> pos = p.function(j2000_plus(5000), 0.02);
        EXPECT_EQ(pos.r, 0.0);
        EXPECT_EQ(pos.Longitude(), 0.0);
        EXPECT_EQ(pos.Latitude(), 0.0);
    }
    const Astro::geo_spherical sun = Astro::Sun2000(j2000_plus(5000), 0.02);
    EXPECT_EQ(sun.r, 0.0);
    // The Sun is still made from the zeroed Earth: 0 + pi stays below a full turn, so the
    // longitude is pi and not 0. A latitude of -0.0 would also pass, as it compares equal to 0.0.
    EXPECT_EQ(sun.Longitude(), pi);
    EXPECT_EQ(sun.Latitude(), 0.0);
}

// The Earth's check values of vsop87.chk turned by half a turn: L + pi, -B.
TEST(Sun2000, GivesThePublishedPositionAtJ2000)
{
    const Astro::geo_spherical sun = Astro::Sun2000(j2000_plus(0), 0);
    EXPECT_NEAR(sun.r, 0.9833277, 1e-7);
    // 1.7519239 + pi is about 4.8935165, below 2pi, so no turn is taken off here.
    EXPECT_NEAR(sun.Longitude(), 4.8935165, 1e-7);
    EXPECT_NEAR(sun.Latitude(), 3.9656e-6, 1e-10);
}

// Through a year the Earth's longitude passes both halves of the circle: the Sun's is
// L + pi, less a turn only where that passes 2pi.
TEST(Sun2000, StandsOppositeTheEarth)
{
    int reduced = 0, unreduced = 0;
    // Twelve dates, from day 0 to day 335.5; 30.5 is exact in binary, so the steps gather no
    // rounding error.
    for (double days = 0; days < 366; days += 30.5) {
        SCOPED_TRACE("day " + std::to_string(days));
        const Astro::Date D = j2000_plus(days);
        const Astro::spherical<Astro::helio_ecliptic> earth = Astro::EARTH2000(D, 0);
        const Astro::geo_spherical sun = Astro::Sun2000(D, 0);
        // Add pi first, then take off the turn: the comparison is exact, and L - pi in one step
        // could round differently in the last bit.
        double expected = earth.Longitude() + pi;
        if (expected > two_pi) {
            expected -= two_pi;
            ++reduced;
        } else {
            ++unreduced;
        }
        EXPECT_EQ(sun.Longitude(), expected);
        EXPECT_EQ(sun.Latitude(), -earth.Latitude());
        EXPECT_EQ(sun.r, earth.r);
    }
    // Without these counts the test could pass with one of the two branches never run.
    EXPECT_GT(reduced, 0);
    EXPECT_GT(unreduced, 0);
}

// The geocentric Sun is the negated heliocentric Earth: either gives the same planet.
TEST(Sun2000, GivesTheSameGeocentricPlanetsAsTheEarth)
{
    const Astro::Date D = j2000_plus(4321.5);
    // Sun and Earth need the same precision, or their series could be cut at different terms and
    // the results differ by more than rounding.
    const Astro::geo_spherical sun = Astro::Sun2000(D, 1e-8);
    const Astro::spherical<Astro::helio_ecliptic> earth = Astro::EARTH2000(D, 1e-8);
    for (const Planet& p : planets) {
        // Seen from itself the Earth has distance zero and no direction to compare.
        if (p.function == Astro::EARTH2000) continue;
        SCOPED_TRACE(p.name);
        const Astro::spherical<Astro::helio_ecliptic> pos = p.function(D, 1e-8);
        const Astro::geo_spherical from_sun(pos, sun);
        const Astro::geo_spherical from_earth(pos, earth);
        // Relative to the distance, since rounding grows with it; the angles below take an
        // absolute bound.
        EXPECT_NEAR(from_sun.r, from_earth.r, 1e-13 * from_earth.r);
        EXPECT_NEAR(from_sun.Longitude(), from_earth.Longitude(), 1e-13);
        EXPECT_NEAR(from_sun.Latitude(), from_earth.Latitude(), 1e-13);
    }
}

TEST(PlanetNames, ReadInTheSelectedLanguage)
{
    struct Case {
        const char* en;
        const char* de;
    };
    // Only Mercury, Earth and Neptune differ between the languages, so these three rows show that
    // the switch works.
    const Case cases[8] = {
        {"Mercury", "Merkur"}, {"Venus", "Venus"},     {"Earth", "Erde"},     {"Mars", "Mars"},
        {"Jupiter", "Jupiter"}, {"Saturn", "Saturn"}, {"Uranus", "Uranus"}, {"Neptune", "Neptun"},
    };
    // The language is global state shared with other tests. The checks are EXPECT, which carry on
    // after a failure, so the restore at the end is still reached; an ASSERT would return before
    // it.
    const int saved = lang::id;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(cases[i].en);
        lang::id = 0;
        EXPECT_STREQ(Astro::Planet_names[i].Text(), cases[i].en);
        lang::id = 1;
        EXPECT_STREQ(Astro::Planet_names[i].Text(), cases[i].de);
        lang::id = 2; // no Italian texts: English
        EXPECT_STREQ(Astro::Planet_names[i].Text(), cases[i].en);
    }
    lang::id = saved;
}

} // namespace
