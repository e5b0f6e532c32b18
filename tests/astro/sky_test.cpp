// Conversions between the sky frames: hour angle and horizon, ecliptic and equator,
// galactic frame, and geocentric positions from heliocentric ones.
#include <astro/astro.h>

#include <gtest/gtest.h>
#include <nuk/math.h>
#include "../data/reductions_reference.h"

#include <cmath>

namespace {

using namespace Astro;

using nuk::pi;
using nuk::two_pi;
// This is pi/2 rounded to a double, so its cosine comes out near 6e-17 instead of 0. Expectations
// built on it therefore carry a tolerance.
constexpr double half_pi = 1.5707963267948966;

// The calendar date passed to the constructor does not matter, because the day count replaces it
// at once. Counts run from 1899 December 31.5, so day(36525) is J2000.
Date day(double d)
{
    Date date(2000, Jan, 1.5);
    date.mjd = d;
    return date;
}

// An observer at astronomical latitude lat [rad].
geoastronomic observer(double lat) { return geoastronomic(0.2, lat); }

// Mean obliquity plus the theta part of the nutation, in radians. It comes from the same library
// functions as the conversions, so tests using it check the rotation; the values of the model are
// checked against ERFA separately.
double true_obliquity(const Date& d) { return Obliquity(d) + Nutation(d).theta; }

// The range is half open: a result of exactly two_pi fails, and so does a tiny negative one that a
// tolerance around 0 would let through.
void expect_in_range(double longitude)
{
    EXPECT_GE(longitude, 0.0);
    EXPECT_LT(longitude, two_pi);
}

TEST(Horizon, ReferencePositions)
{
    // Azimuth runs from north through east: rising is pi/2, south is pi, setting is 3 pi/2. On the
    // meridian the altitude is pi/2 less the distance of declination from latitude, so latitude
    // 0.8 with declination 0.3 gives half_pi - 0.5 to the south, and declination 1.0 gives half_pi
    // - 0.2 to the north.
    struct Case {
        const char* name;
        double lat, ha, dec;
        double azimuth, altitude;
    } cases[] = {
        {"meridian south of the zenith", 0.8, 0, 0.3, pi, half_pi - 0.5},
        {"meridian north of the zenith", 0.8, 0, 1.0, 0, half_pi - 0.2},
        {"setting point", 0.8, half_pi, 0, 3 * half_pi, 0},
        {"rising point", 0.8, 3 * half_pi, 0, half_pi, 0},
        {"setting point at the equator", 0, half_pi, 0, 3 * half_pi, 0},
        {"setting point far south", -1.2, half_pi, 0, 3 * half_pi, 0},
        {"rising point far south", -1.2, 3 * half_pi, 0, half_pi, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const altazimuth aa(hadec(c.ha, c.dec), observer(c.lat));
        EXPECT_NEAR(aa.azimuth(), c.azimuth, 1e-10);
        EXPECT_NEAR(aa.altitude(), c.altitude, 1e-10);
        expect_in_range(aa.azimuth());
    }
    // Off the meridian: ERFA's eraHd2ae (tests/data/reductions_reference.h).
    for (const reference::Horizon& c : reference::horizon) {
        SCOPED_TRACE(testing::Message() << "ha " << c.ha << " dec " << c.dec << " latitude " << c.latitude << ", eraHd2ae");
        const altazimuth aa(hadec(c.ha, c.dec), observer(c.latitude));
        EXPECT_NEAR(aa.azimuth(), c.azimuth, 1e-12);
        EXPECT_NEAR(aa.altitude(), c.altitude, 1e-12);
    }
}

TEST(Horizon, NorthOfTheZenithIsAzimuthZeroNotTwoPi)
{
    const altazimuth aa(hadec(0, 1.0), observer(0.8));
    // The comparison is exact because a rounding error just below zero, once wrapped, would land
    // at or next to two_pi, the far end of the range.
    EXPECT_EQ(aa.azimuth(), 0.0);
}

TEST(Horizon, ZenithAndNadirStayFinite)
{
    // At several of these latitudes cos^2 + sin^2 rounds above 1.
    for (double lat : {0.017, 0.025, 0.056, 0.3, 0.8, -0.017, -0.8, 1.5}) {
        // Only the altitude is checked, since azimuth has no meaning at the zenith or nadir. The
        // tolerance is wide because the arcsine is steep near 1: an argument off by 1.1e-16 moves
        // the angle by sqrt(2.2e-16), about 1.5e-8.
        SCOPED_TRACE(lat);
        const altazimuth zenith(hadec(0, lat), observer(lat));
        EXPECT_NEAR(zenith.altitude(), half_pi, 2e-8);
        // Half a turn in hour angle and the opposite declination give the point directly below the
        // observer.
        const altazimuth nadir(hadec(pi, -lat), observer(lat));
        EXPECT_NEAR(nadir.altitude(), -half_pi, 2e-8);
        // The way back: altitude pi/2 must yield a declination equal to the latitude, whatever
        // azimuth is given.
        const hadec pole(altazimuth(0, half_pi), observer(lat));
        EXPECT_NEAR(pole.dec(), lat, 2e-8);
    }
}

TEST(Horizon, RoundTripsForOneObserver)
{
    const double lats[] = {0.8, -0.4, 0, 1.3};
    // The last position has a negative hour angle. It must come back reduced, -0.5 as two_pi - 0.5
    // or about 5.783, which is why the expectation below goes through koord::range.
    const hadec positions[] = {{0.1, 0.2}, {2.5, -0.7}, {4.0, 1.2}, {6.2, -1.4}, {-0.5, 0.3}};
    for (double lat : lats) {
        for (const hadec& h : positions) {
            SCOPED_TRACE(testing::Message() << "lat " << lat << " ha " << h.ha() << " dec " << h.dec());
            const hadec back(altazimuth(h, observer(lat)), observer(lat));
            EXPECT_NEAR(back.ha(), koord::range(h.ha(), two_pi), 1e-12);
            EXPECT_NEAR(back.dec(), h.dec(), 1e-12);
            expect_in_range(back.ha());
        }
    }
}

TEST(HourAngle, FromSiderealTime)
{
    // Hour angle is sidereal time minus right ascension: 0.5 - 1.0 = -0.5, which wraps to two_pi -
    // 0.5. A plain double is sidereal time in radians, while a Time is in hours, so Time(6.0)
    // stands for a quarter turn.
    EXPECT_NEAR(hadec(radec(1.0, 0.2), 0.5).ha(), two_pi - 0.5, 1e-15);
    EXPECT_EQ(hadec(radec(1.0, 0.2), 0.5).dec(), 0.2);
    EXPECT_NEAR(hadec(radec(0, -0.3), Time(6.0)).ha(), half_pi, 1e-15);
    // The same subtraction serves both directions, because right ascension is also sidereal time
    // minus hour angle. The declination passes through untouched and can be compared exactly.
    EXPECT_NEAR(radec(hadec(1.0, 0.2), 0.5).ra(), two_pi - 0.5, 1e-15);
    EXPECT_NEAR(radec(hadec(half_pi, -0.3), Time(6.0)).ra(), 0, 1e-15);
    EXPECT_EQ(radec(hadec(1.0, -0.3), Time(6.0)).dec(), -0.3);
}

TEST(HourAngle, DateRoutesUseTheLocalSiderealTime)
{
    const Date wann = day(45000.3);
    const geoastronomic wo(0.2, 0.8);
    // LST gives hours; the conversions that take a bare sidereal time want radians.
    const double lst = hour_to_rad(LST(wann, wo).Stunde());

    // A star at right ascension lst culminates now.
    const radec culminating(lst, 0.3);
    const hadec h(culminating, wann, wo);
    // The hour angle may land just below two_pi instead of at 0. The remainder maps both sides of
    // the wrap to values near 0.
    EXPECT_NEAR(std::remainder(h.ha(), two_pi), 0, 1e-12);
    // Declination 0.3 lies south of the zenith at latitude 0.8, so the star culminates at azimuth
    // pi, 0.5 below the zenith.
    const altazimuth aa(culminating, wann, wo);
    EXPECT_NEAR(aa.azimuth(), pi, 1e-10);
    EXPECT_NEAR(aa.altitude(), half_pi - 0.5, 1e-10);
    const altazimuth by_lst(culminating, lst, wo);
    EXPECT_NEAR(by_lst.azimuth(), pi, 1e-10);
    EXPECT_NEAR(by_lst.altitude(), half_pi - 0.5, 1e-10);

    const radec star(1.2, -0.4);
    // Both directions need the same date and observer, since the sidereal time added on the way
    // out is taken off again on the way back.
    const radec back(altazimuth(star, wann, wo), wann, wo);
    EXPECT_NEAR(back.ra(), 1.2, 1e-12);
    EXPECT_NEAR(back.dec(), -0.4, 1e-12);
    const radec from_ha(hadec(star, wann, wo), wann, wo);
    EXPECT_NEAR(from_ha.ra(), 1.2, 1e-12);
}

TEST(HourAngle, PlanetSeenFromAnObserverWestOfGreenwich)
{
    // Venus on 1987 April 10, 19:21 UT, seen from 77d03'56" W, 38d55'17" N: hour angle
    // 64.3521 deg, azimuth 248.0337 deg, altitude 15.1249 deg. The mean sidereal time
    // differs from the apparent one by a quarter of a second.
    const Date wann(1987, Apr, 10, 19, 21, 0);
    // Longitude is counted positive to the west, so 77 degrees west is entered without a sign.
    const geoastronomic wo(deg_to_rad(minsec(77, 3, 56)), deg_to_rad(minsec(38, 55, 17)));
    // The declination is -(6 + 43/60 + 11.61/3600), about -6.7199 degrees.
    const radec venus(hour_to_rad(minsec(23, 9, 16.641)), deg_to_rad(minsec(-6, -43, -11.61)));
    // A quarter of a second of sidereal time is 3.75", or about 0.00104 degrees. The tolerance of
    // 0.002 degrees leaves room for that difference and the rounding of the reference values.
    EXPECT_NEAR(rad_to_deg(hadec(venus, wann, wo).ha()), 64.3521, 2e-3);
    const altazimuth aa(venus, wann, wo);
    EXPECT_NEAR(rad_to_deg(aa.azimuth()), 248.0337, 2e-3);
    EXPECT_NEAR(rad_to_deg(aa.altitude()), 15.1249, 2e-3);
    const radec back(aa, wann, wo);
    EXPECT_NEAR(back.ra(), venus.ra(), 1e-12);
    EXPECT_NEAR(back.dec(), venus.dec(), 1e-12);
}

// The equator of date is the ecliptic turned by the true obliquity: the IAU 1980 mean
// obliquity plus the nutation in obliquity from ERFA (tests/data/reductions_reference.h),
// within the 0.11" + 0.05" that the two short models are off it.
TEST(EclipticOfDate, AgainstTheIauTrueObliquity)
{
    const double points[][2] = {{2.0, 0.05}, {0.3, -0.4}, {4.9, 1.1}}; // [rad] longitude, latitude
    for (const reference::Epoch& e : reference::epochs)
        for (const auto& p : points) {
            SCOPED_TRACE(testing::Message() << "J2000 + " << e.days << " d, lambda " << p[0] << ", eraObl80 + eraNut80");
            const double eps = e.obliquity + e.deps;
            // The direction as a unit vector with x towards the equinox. Turning about x by the
            // obliquity leaves x alone and mixes y and z, so the expected value does not depend on
            // the library's own rotation.
            const double x = std::cos(p[1]) * std::cos(p[0]);
            const double y = std::cos(p[1]) * std::sin(p[0]) * std::cos(eps) - std::sin(p[1]) * std::sin(eps);
            const double z = std::cos(p[1]) * std::sin(p[0]) * std::sin(eps) + std::sin(p[1]) * std::cos(eps);
            const radec expected(std::atan2(y, x), std::asin(z));
            // The reference epochs count days from J2000, while day() counts from 1900, hence the
            // 36525.
            const radec equatorial(geo_ecliptic(p[0], p[1]), day(36525 + e.days));
            // The factor is the number of arcseconds in a radian. Comparing the angular distance
            // avoids trouble with right ascensions that atan2 returns as negative.
            EXPECT_LT((equatorial - expected).dangle() * 206264.806, 0.16);
        }
}

// The parameter is a day count as taken by day(). The tests of this fixture run once for each date
// in the list at the instantiation below.
class EclipticOfDate : public testing::TestWithParam<double> {
protected:
    Date date() const { return day(GetParam()); }
};

TEST_P(EclipticOfDate, ReferencePoints)
{
    const double eps = true_obliquity(date());
    // At right ascension pi/2 the ecliptic stands eps above the equator, so an equatorial point
    // there has latitude -eps; at 3 pi/2 the sign flips. There atan2 yields -pi/2, which has to be
    // reported as 3 pi/2. The celestial poles lie eps away from the ecliptic poles.
    struct Case {
        const char* name;
        double ra, dec;
        double lambda, beta;
    } cases[] = {
        {"equinox", 0, 0, 0, 0},
        {"solstice point", half_pi, 0, half_pi, -eps},
        {"negative atan2", 3 * half_pi, 0, 3 * half_pi, eps},
        {"north pole", 0, half_pi, half_pi, half_pi - eps},
        {"south pole", 0, -half_pi, 3 * half_pi, -(half_pi - eps)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const geo_ecliptic e(radec(c.ra, c.dec), date());
        EXPECT_NEAR(e.Longitude(), c.lambda, 1e-12);
        EXPECT_NEAR(e.Latitude(), c.beta, 1e-12);
        expect_in_range(e.Longitude());
    }
}

TEST_P(EclipticOfDate, RoundTrips)
{
    // The right ascension of -0.3 must return as two_pi - 0.3. Declination 1.5 is close to the
    // pole, where right ascension reacts most strongly to rounding.
    const radec positions[] = {{1.0, 0.5}, {4.0, -1.1}, {6.0, 0.01}, {-0.3, 0.2}, {2.0, 1.5}};
    for (const radec& p : positions) {
        SCOPED_TRACE(testing::Message() << "ra " << p.ra() << " dec " << p.dec());
        const radec back(geo_ecliptic(p, date()), date());
        EXPECT_NEAR(back.ra(), koord::range(p.ra(), two_pi), 1e-12);
        EXPECT_NEAR(back.dec(), p.dec(), 1e-12);
        expect_in_range(back.ra());
    }
}

TEST_P(EclipticOfDate, EclipticPolesStayFinite)
{
    // On 2000 January 24 (day 36548.5) rounding takes the arcsine's argument past 1.
    const double eps = true_obliquity(date());
    // The north ecliptic pole has right ascension 3 pi/2 and declination pi/2 - eps. Its longitude
    // is undefined and left unchecked.
    const geo_ecliptic north(radec(3 * half_pi, half_pi - eps), date());
    EXPECT_NEAR(north.Latitude(), half_pi, 2e-8);
    const geo_ecliptic south(radec(half_pi, -(half_pi - eps)), date());
    EXPECT_NEAR(south.Latitude(), -half_pi, 2e-8);
    // At latitude pi/2 the longitude must drop out, so three different ones give the same point.
    // Its right ascension is well defined, since it lies eps away from the celestial pole, and the
    // tolerance can be tight.
    for (double lambda : {0.0, 1.0, 3 * half_pi}) {
        const radec pole(geo_ecliptic(lambda, half_pi), date());
        EXPECT_NEAR(pole.dec(), half_pi - eps, 1e-12);
        EXPECT_NEAR(pole.ra(), 3 * half_pi, 1e-12);
    }
}

// Keep 36548.5 in this list: the test of the ecliptic poles depends on that day for its rounding
// case. The others lie before, at and after the 1900 epoch, including J2000 itself.
INSTANTIATE_TEST_SUITE_P(Dates, EclipticOfDate, testing::Values(-20000.0, 0.0, 31875.5, 36525.0, 36548.5, 60000.75));

// PyEphem's galactic frame (tests/data/reductions_reference.h) goes through the FK5
// equator of J2000 and stands up to 0.65" off the 1958 definition on the B1950 equator
// used here; a wrong constant or rotation shows as far more.
TEST(Galactic, AgainstPyEphem)
{
    for (const reference::Galactic& c : reference::galactic) {
        SCOPED_TRACE(testing::Message() << "B1950 " << c.ra << ", " << c.dec << ", PyEphem Galactic");
        const radec equatorial(deg_to_rad(c.ra), deg_to_rad(c.dec));
        // The difference is measured as an angle on the sky, so an error in longitude counts less
        // near the galactic poles, as it should. The reverse conversion below has to meet the same
        // bound.
        const koord apart = galactic(equatorial) - galactic(deg_to_rad(c.l), deg_to_rad(c.b));
        EXPECT_LT(apart.dangle() * 206264.806, 0.7);
        const koord back = radec(galactic(deg_to_rad(c.l), deg_to_rad(c.b))) - equatorial;
        EXPECT_LT(back.dangle() * 206264.806, 0.7);
    }
}

TEST(Galactic, RoundTripsAndRanges)
{
    // Right ascensions here already lie within one turn, so they are compared without reduction.
    // The values 0.01 and 6.2 sit close to either side of the wrap.
    const radec positions[] = {{1.0, 0.5}, {4.6, -0.5}, {0.01, -1.0}, {6.2, 1.4}};
    for (const radec& p : positions) {
        SCOPED_TRACE(testing::Message() << "ra " << p.ra() << " dec " << p.dec());
        const galactic g(p);
        expect_in_range(g.Longitude());
        const radec back(g);
        expect_in_range(back.ra());
        EXPECT_NEAR(back.ra(), p.ra(), 1e-12);
        EXPECT_NEAR(back.dec(), p.dec(), 1e-12);
    }
}

TEST(Galactic, PolesStayFinite)
{
    // The constants gpr and gpd serve as right ascension and declination of the galactic north
    // pole, and the opposite point as the south pole. The latitudes get the wide tolerance of an
    // arcsine near 1.
    const galactic pole(radec(gpr, gpd));
    EXPECT_NEAR(pole.Latitude(), half_pi, 2e-8);
    const galactic south(radec(gpr + pi, -gpd));
    EXPECT_NEAR(south.Latitude(), -half_pi, 2e-8);
    const radec back(galactic(1.0, half_pi));
    EXPECT_NEAR(back.dec(), gpd, 1e-12);
}

TEST(Geocentric, FromTwoHeliocentricPositions)
{
    const spherical<helio_ecliptic> origin(0, 0, 0);
    // Positions are given as distance, longitude, latitude. At opposition the distances subtract,
    // 1.5 - 1.0 = 0.5; at conjunction they add, 1.5 + 1.0 = 2.5. The pair around the equinox
    // checks that a small negative longitude is wrapped: 6.27651863 is two_pi - 0.00666668.
    struct Case {
        const char* name;
        spherical<helio_ecliptic> planet, earth;
        double r, phi, theta;
    } cases[] = {
        // The Earth at the Sun: the heliocentric position itself.
        {"seen from the Sun", {1.3, 2.0, -0.4}, origin, 1.3, 2.0, -0.4},
        {"negative longitude", {1.3, -0.3, 0.2}, origin, 1.3, two_pi - 0.3, 0.2},
        // Opposition: the planet behind the Earth, one AU closer.
        {"opposition", {1.5, 1.0, 0}, {1.0, 1.0, 0}, 0.5, 1.0, 0},
        // Conjunction: the Sun between.
        {"conjunction", {1.5, 1.0, 0}, {1.0, 1.0 + pi, 0}, 2.5, 1.0, 0},
        // Earth-to-planet (2 sin 0.01, 2 cos 0.01 + 1, 0) with longitude counted from +y to
        // +x: r = 2.9999667, longitude atan2(0.0199997, 2.9999000) = 0.00666668.
        {"just east of the equinox", {2.0, 0.01, 0}, {1.0, pi, 0}, 2.9999667, 0.00666668, 0},
        {"just west of the equinox", {2.0, -0.01, 0}, {1.0, pi, 0}, 2.9999667, 6.27651863, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const geo_spherical g(c.planet, c.earth);
        EXPECT_NEAR(g.r, c.r, 1e-7);
        EXPECT_NEAR(g.phi, c.phi, 1e-8);
        EXPECT_NEAR(g.theta, c.theta, 1e-12);
        expect_in_range(g.phi);

        // The geocentric Sun is the negated heliocentric Earth.
        const geo_spherical sun(c.earth.r, c.earth.phi + pi, -c.earth.theta);
        // The type of the second argument selects the meaning: a heliocentric Earth is subtracted,
        // a geocentric Sun is added. Reversing the direction, by adding pi to the longitude and
        // negating the latitude, must make both routes agree.
        const geo_spherical from_sun(c.planet, sun);
        EXPECT_NEAR(from_sun.r, g.r, 1e-12);
        EXPECT_NEAR(from_sun.phi, g.phi, 1e-12);
        EXPECT_NEAR(from_sun.theta, g.theta, 1e-12);

        // The direction alone must equal the angles of the full position exactly, with no
        // tolerance, so the two constructors have to keep computing them alike.
        const geo_ecliptic direction(c.planet, c.earth);
        EXPECT_EQ(direction.phi, g.phi);
        EXPECT_EQ(direction.theta, g.theta);
        const geo_ecliptic direction_from_sun(c.planet, sun);
        EXPECT_EQ(direction_from_sun.phi, from_sun.phi);
        EXPECT_EQ(direction_from_sun.theta, from_sun.theta);
    }
}

TEST(Geocentric, CoincidingPositionsGiveZero)
{
    // The second position sits at (0, 1, 0) or at the origin.
    const spherical<helio_ecliptic> earth(1.0, 0, 0), origin(0, 0, 0);
    // Separations below 1e-10 count as coinciding. The cases next to the bound start from the
    // origin because 1.0 + 1e-10 is not exact in a double; from the origin the distance is 1e-10
    // itself.
    struct Case {
        const char* name;
        spherical<helio_ecliptic> planet, from;
        bool zero;
        double r;
    } cases[] = {
        {"same position", {1.0, 0, 0}, earth, true, 0},
        {"same position off the axes", {5.2, 1.3, 0.02}, {5.2, 1.3, 0.02}, true, 0},
        {"0.5e-10 apart", {1.0 + 0.5e-10, 0, 0}, earth, true, 0},
        {"0.99e-10 away", {0.99e-10, half_pi, 0}, origin, true, 0},
        {"1e-10 away: the bound is strict", {1e-10, half_pi, 0}, origin, false, 1e-10},
        {"3e-10 apart", {1.0 + 3e-10, 0, 0}, earth, false, 3e-10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const geo_spherical g(c.planet, c.from);
        const geo_ecliptic direction(c.planet, c.from);
        if (c.zero) {
            EXPECT_EQ(g.r, 0.0);
            EXPECT_EQ(g.phi, 0.0);
            EXPECT_EQ(g.theta, 0.0);
            EXPECT_EQ(direction.phi, 0.0);
            EXPECT_EQ(direction.theta, 0.0);
        } else {
            // Adding 3e-10 to 1.0 rounds by up to about 1.1e-16, a relative error near 4e-7 in the
            // separation, so the tolerance scales with the distance.
            EXPECT_NEAR(g.r, c.r, c.r * 1e-5);
            EXPECT_TRUE(std::isfinite(g.phi));
            EXPECT_TRUE(std::isfinite(g.theta));
        }
    }
    const geo_spherical sun(1.0, pi, 0);
    // Adding the Sun cancels the Earth only up to rounding, because sin(pi) in doubles is about
    // 1.2e-16. The threshold turns that remainder into an exact zero.
    const geo_spherical at_the_earth(earth, sun);
    EXPECT_EQ(at_the_earth.r, 0.0);
    EXPECT_EQ(at_the_earth.phi, 0.0);
}

} // namespace
