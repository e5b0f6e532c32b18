// Parallax of the observer's place and its inverse.
#include <astro/parallaxe.h>
#include <astro/parallaxe_detail.h>
#include <astro/solar.h>

#include <cmath>
#include <gtest/gtest.h>
#include <nuk/math.h>
#include <limits>
#include <thread>

using namespace Astro;

namespace {

using nuk::pi;
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double ehp57 = deg_to_rad(57.0 / 60);       // a lunar parallax
const geocentric observer45(0.2, deg_to_rad(45)); // the latitude is read as geodetic

// The topocentric direction straight from the vectors: body minus observer.
hadec from_vectors(const hadec& truepos, double rp, const detail::observer_place& o)
{
    nuk::vector3 v = Azpolar3(rp, truepos.ha(), truepos.dec());
    v -= nuk::vector3(0, o.rcp, o.rsp);
    const Azpolar3 p(v);
    return hadec(p.phi, p.theta);
}

detail::observer_place fresh_place(double latit, double ht)
{
    detail::observer_cache cache;
    return cache.get(latit, ht);
}

void expect_same_direction(const hadec& got, const hadec& want, double tol)
{
    EXPECT_NEAR(std::remainder(got.ha() - want.ha(), 2 * pi), 0, tol);
    EXPECT_NEAR(got.dec(), want.dec(), tol);
}

TEST(ObserverPlace, ReferenceValuesAndHeight)
{
    const double phi = deg_to_rad(45);
    const detail::observer_place sea = fresh_place(phi, 0);
    EXPECT_NEAR(sea.rsp, 0.7035513863573842, 1e-15);
    EXPECT_NEAR(sea.rcp, 0.7082932377457782, 1e-15);
    const detail::observer_place high = fresh_place(phi, 1000);
    EXPECT_NEAR(high.rsp - sea.rsp, 1000 / 6378160.0 * std::sin(phi), 1e-15);
    EXPECT_NEAR(high.rcp - sea.rcp, 1000 / 6378160.0 * std::cos(phi), 1e-15);
}

// A hit must give what a fresh computation gives, so the key is exact, even for -0.
TEST(ObserverPlace, CacheAgreesWithFreshComputation)
{
    struct Key {
        double latit, ht;
    } const keys[] = {{0.7, 0}, {0.7, 1000}, {0.7, 0}, {-0.7, 0}, {0.0, 0}, {-0.0, 0}, {0.0, -0.0}, {0.7, 0}};
    detail::observer_cache cache;
    for (const Key& k : keys) {
        SCOPED_TRACE(::testing::Message() << k.latit << " rad, " << k.ht << " m");
        const detail::observer_place& cached = cache.get(k.latit, k.ht);
        const detail::observer_place fresh = fresh_place(k.latit, k.ht);
        EXPECT_EQ(cached.rsp, fresh.rsp);
        EXPECT_EQ(cached.rcp, fresh.rcp);
        EXPECT_EQ(std::signbit(cached.rsp), std::signbit(fresh.rsp));
    }
}

struct ParallaxCase {
    const char* name;
    double ha, dec;         // [deg] geocentric
    double top_ha, top_dec; // [deg] topocentric
};
const ParallaxCase parallax_cases[] = {
    {"on the meridian", 0, 0, 0, -0.6762536808},
    {"west of the meridian", 30, 10, 30.3451742277, 9.4360571189},
    {"negative hour angle", -30, 10, 329.6548257723, 9.4360571189},
};

TEST(Parallax, ReferenceValues)
{
    for (const ParallaxCase& c : parallax_cases) {
        SCOPED_TRACE(c.name);
        const hadec top = parallaxe(hadec(deg_to_rad(c.ha), deg_to_rad(c.dec)), observer45, 0, ehp57);
        EXPECT_NEAR(rad_to_deg(top.ha()), c.top_ha, 1e-9);
        EXPECT_NEAR(rad_to_deg(top.dec()), c.top_dec, 1e-9);
        EXPECT_GE(top.ha(), 0);
        EXPECT_LT(top.ha(), 2 * pi);
    }
}

// The distance overload agrees with the parallax one; each keeps its own observer.
TEST(Parallax, DistanceOverloadAgreesWithParallaxOverload)
{
    const geocentric other(0, deg_to_rad(-30));
    const double r_km = Erdradius_km / std::sin(ehp57);
    for (const ParallaxCase& c : parallax_cases) {
        SCOPED_TRACE(c.name);
        const hadec geo(deg_to_rad(c.ha), deg_to_rad(c.dec));
        for (int height : {0, 2500}) {
            const hadec by_parallax = parallaxe(geo, observer45, height, ehp57);
            parallaxe(spherical<hadec>(geo, r_km), other, 10);
            parallaxe(geo, other, 10, ehp57);
            const hadec by_distance = parallaxe(spherical<hadec>(geo, r_km), observer45, height);
            expect_same_direction(by_distance, by_parallax, 1e-12);
        }
    }
}

// Height, bodies near the pole (the observer farther from the axis than the body) and
// the topocentric hour angle of 6 h all follow the plain vector difference.
TEST(Parallax, AgreesWithVectorDifference)
{
    struct Case {
        const char* name;
        double latit, ht, rp, ha, dec; // [rad], [m], [Earth radii], [rad], [rad]
    } const cases[] = {
        {"1000 m high", deg_to_rad(45), 1000, 1 / std::sin(ehp57), 0.5, 0.2},
        {"southern observer", deg_to_rad(-33), 40, 1 / std::sin(ehp57), 4.0, -0.5},
        {"near satellite", deg_to_rad(45), 0, 3, 1.2, 0.3},
        {"satellite near the pole", deg_to_rad(45), 0, 2, deg_to_rad(10), deg_to_rad(80)},
        {"satellite near the south pole", deg_to_rad(-60), 0, 2, deg_to_rad(-20), deg_to_rad(-78)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const hadec geo(c.ha, c.dec);
        const hadec top = parallaxe(spherical<hadec>(geo, c.rp * Erdradius_km), geocentric(0, c.latit), c.ht);
        expect_same_direction(top, from_vectors(geo, c.rp, fresh_place(c.latit, c.ht)), 1e-12);
    }
}

TEST(Parallax, SixHoursTopocentricHourAngleIsFinite)
{
    // Search the distance at which the body is due west of the observer: the vector's
    // component towards the meridian is exactly 0.
    const double ha = 1.5, dec = 0.2;
    const detail::observer_place o = fresh_place(observer45.Latitude(), 0);
    auto meridian_component = [&](double r_km) {
        return r_km / Erdradius_km * std::cos(dec) * std::cos(ha) - o.rcp;
    };
    double r_km = o.rcp / (std::cos(dec) * std::cos(ha)) * Erdradius_km;
    for (int i = 0; i < 1000 && meridian_component(r_km) != 0; ++i)
        r_km = std::nextafter(r_km, meridian_component(r_km) < 0 ? 1e9 : 0.0);
    ASSERT_EQ(meridian_component(r_km), 0) << "no exact 6 h place found";
    const hadec top = parallaxe(spherical<hadec>(hadec(ha, dec), r_km), observer45, 0);
    EXPECT_NEAR(top.ha(), pi / 2, 1e-15);
    expect_same_direction(top, from_vectors(hadec(ha, dec), r_km / Erdradius_km, o), 1e-12);
}

TEST(Parallax, ZeroOrInvalidDistanceGivesNaN)
{
    const hadec geo(0.5, 0.2);
    const hadec results[] = {
        parallaxe(geo, observer45, 0, 0.0),
        parallaxe(geo, observer45, 0, -0.0),
        parallaxe(geo, observer45, 0, NaN),
        parallaxe(spherical<hadec>(geo, 0.0), observer45, 0),
        parallaxe(spherical<hadec>(geo, -100.0), observer45, 0),
        parallaxe(spherical<hadec>(geo, std::numeric_limits<double>::infinity()), observer45, 0),
    };
    for (const hadec& r : results) {
        EXPECT_TRUE(std::isnan(r.ha()));
        EXPECT_TRUE(std::isnan(r.dec()));
    }
}

TEST(Unparallaxe, InvertsParallaxe)
{
    for (const ParallaxCase& c : parallax_cases) {
        SCOPED_TRACE(c.name);
        const hadec apparent(deg_to_rad(c.top_ha), deg_to_rad(c.top_dec));
        const hadec geo = unparallaxe(apparent, observer45, 0, ehp57);
        EXPECT_NEAR(std::remainder(geo.ha() - deg_to_rad(c.ha), 2 * pi), 0, 1e-6);
        EXPECT_NEAR(geo.dec(), deg_to_rad(c.dec), 1e-6);
        const hadec again = parallaxe(geo, observer45, 0, ehp57);
        EXPECT_LT(std::fabs(std::remainder(again.ha() - apparent.ha(), 2 * pi)), 1e-6);
        EXPECT_LT(std::fabs(again.dec() - apparent.dec()), 1e-6);
    }
}

// The estimate returned is the first whose parallax is within 1e-6: the fourth one
// evaluated for the place 30 deg west at 10 deg.
TEST(Unparallaxe, StopsAtTheFirstSettledEstimate)
{
    const hadec apparent(deg_to_rad(30.3451742277), deg_to_rad(9.4360571189));
    hadec estimate = apparent;
    int evaluations = 0;
    for (;;) {
        const hadec n = parallaxe(estimate, observer45, 0, ehp57);
        ++evaluations;
        const double eha = apparent.ha() - n.ha(), edec = apparent.dec() - n.dec();
        if (std::fabs(eha) < 1e-6 && std::fabs(edec) < 1e-6) break;
        ASSERT_LT(evaluations, 10);
        estimate.ha() += eha;
        estimate.dec() += edec;
    }
    EXPECT_EQ(evaluations, 4);
    const hadec geo = unparallaxe(apparent, observer45, 0, ehp57);
    EXPECT_EQ(geo.ha(), estimate.ha());
    EXPECT_EQ(geo.dec(), estimate.dec());
}

// parallaxe reduces its hour angle; the inverse compares modulo 2 pi and settles.
TEST(Unparallaxe, HourAngleOutsideOneTurnStillSettles)
{
    for (double turns : {1.0, -1.0, 3.0}) {
        SCOPED_TRACE(turns);
        const hadec apparent(deg_to_rad(30.3451742277) + turns * 2 * pi, deg_to_rad(9.4360571189));
        const hadec geo = unparallaxe(apparent, observer45, 0, ehp57);
        ASSERT_TRUE(std::isfinite(geo.ha()));
        EXPECT_NEAR(std::remainder(geo.ha() - deg_to_rad(30), 2 * pi), 0, 1e-6);
        EXPECT_NEAR(geo.dec(), deg_to_rad(10), 1e-6);
    }
}

TEST(Unparallaxe, NaNInputsGiveNaN)
{
    struct Case {
        const char* name;
        hadec apparent;
        geocentric where;
        double ht, ehp;
    } const cases[] = {
        {"hour angle", hadec(NaN, 0.2), observer45, 0, ehp57},
        {"declination", hadec(0.5, NaN), observer45, 0, ehp57},
        {"latitude", hadec(0.5, 0.2), geocentric(0, NaN), 0, ehp57},
        {"height", hadec(0.5, 0.2), observer45, NaN, ehp57},
        {"parallax", hadec(0.5, 0.2), observer45, 0, NaN},
        {"zero parallax", hadec(0.5, 0.2), observer45, 0, 0.0},
        {"infinite hour angle", hadec(std::numeric_limits<double>::infinity(), 0.2), observer45, 0, ehp57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const hadec geo = unparallaxe(c.apparent, c.where, c.ht, c.ehp);
        EXPECT_TRUE(std::isnan(geo.ha()));
        EXPECT_TRUE(std::isnan(geo.dec()));
    }
}

// Bodies almost at the surface: the estimate may not settle, but then the answer is
// NaN, never a place whose parallax misses the apparent one.
TEST(Unparallaxe, EitherSettlesOrGivesNaN)
{
    for (double ehp_deg : {30.0, 60.0, 85.0, 89.9}) {
        for (double ha : {0.3, 1.5, 3.0}) {
            SCOPED_TRACE(::testing::Message() << ehp_deg << " deg parallax, hour angle " << ha);
            const hadec apparent(ha, 0.4);
            const hadec geo = unparallaxe(apparent, observer45, 0, deg_to_rad(ehp_deg));
            if (std::isnan(geo.ha())) {
                EXPECT_TRUE(std::isnan(geo.dec()));
                continue;
            }
            const hadec again = parallaxe(geo, observer45, 0, deg_to_rad(ehp_deg));
            EXPECT_LT(std::fabs(std::remainder(again.ha() - apparent.ha(), 2 * pi)), 1e-6);
            EXPECT_LT(std::fabs(again.dec() - apparent.dec()), 1e-6);
        }
    }
}

// Bodies a few Earth radii away, high in the sky: a geocentric place exists, but the
// plain iteration wanders off it. Every value on the way is finite, so only the bound
// on the rounds can end it, and it must: with NaN, not a place that misses.
TEST(Unparallaxe, RoundBoundEndsAnIterationThatDoesNotSettle)
{
    struct Case {
        const char* name;
        hadec geo;
        double ehp_deg;
    } const cases[] = {
        {"3 Earth radii, near the pole", hadec(0.3, 1.2), 20},
        {"1.4 Earth radii", hadec(0.3, 0.4), 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const hadec apparent = parallaxe(c.geo, observer45, 0, deg_to_rad(c.ehp_deg));
        ASSERT_TRUE(std::isfinite(apparent.ha()) && std::isfinite(apparent.dec()));
        const hadec geo = unparallaxe(apparent, observer45, 0, deg_to_rad(c.ehp_deg));
        EXPECT_TRUE(std::isnan(geo.ha()));
        EXPECT_TRUE(std::isnan(geo.dec()));
    }
}

// Each thread keeps its own observer, so alternating observers on two threads at once
// still give the single-threaded values.
TEST(Parallax, ObserverCacheBelongsToTheThread)
{
    const hadec geo(0.5, 0.2);
    const geocentric north(0, 0.9), south(0, -0.6);
    const hadec want_north = parallaxe(geo, north, 100, ehp57);
    const hadec want_south = parallaxe(geo, south, 0, ehp57);
    auto run = [&](const geocentric& where, double ht, const hadec& want, int* mismatches) {
        for (int i = 0; i < 20000; ++i) {
            const hadec got = parallaxe(geo, where, i % 2 ? ht : ht + 1, ehp57);
            if (i % 2 && (got.ha() != want.ha() || got.dec() != want.dec())) ++*mismatches;
        }
    };
    int bad_north = 0, bad_south = 0;
    std::thread a(run, std::cref(north), 100.0, std::cref(want_north), &bad_north);
    std::thread b(run, std::cref(south), 0.0, std::cref(want_south), &bad_south);
    a.join();
    b.join();
    EXPECT_EQ(bad_north, 0);
    EXPECT_EQ(bad_south, 0);
}

} // namespace
