// Mean and true obliquity, nutation and precession.
#include <astro/astro.h>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

using namespace Astro;

constexpr double two_pi = 6.283185307179586;
// 180 * 3600 / pi, the arc seconds in one radian.
constexpr double arcsec_per_rad = 206264.80624709636;

// The instant d days after J1900.0.
Date day(double d)
{
    // The calendar date is only there to construct the object; overwriting mjd lets a test pass
    // any day count, fractions and NaN included. Day 36525, one Julian century on, is J2000.0.
    Date date(2000, Jan, 1.5);
    date.mjd = d;
    return date;
}

// f() evaluated on a thread of its own, whose caches are still empty.
template <class F> auto on_fresh_thread(F f)
{
    // The result is default constructed and then assigned, so f must return a type that allows
    // both. Joining before the return keeps the captured references valid.
    decltype(f()) result;
    std::thread([&] { result = f(); }).join();
    return result;
}

// Doubles near 0.41 lie about 5.6e-17 apart, so 1e-16 admits a difference of one step and no more.
TEST(Obliquity, MeanObliquityOf1900Epoch)
{
    struct Case {
        const char* name;
        double d, radians;
    } cases[] = {
        {"J1900.0", 0, 0.4093197551251597},
        {"J2000.0", 36525, 0.40909262432736443},
        {"before 1900", -20000, deg_to_rad(23.459419122734534)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Obliquity(day(c.d)), c.radians, 1e-16);
    }
}

TEST(Nutation, ReferenceDates)
{
    // Reference values in arc seconds to four decimals.
    struct Case {
        const char* name;
        double d, dpsi, deps;
    } cases[] = {
        {"J1900.0", 0, 17.3727, -2.2703},
        {"J2000.0", 36525, -13.9569, -5.7641},
        {"1987", 31875.5, -3.7911, 9.4288},
        {"before 1900", -20000, 14.5784, -4.3597},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const koord n = Nutation(day(c.d));
        // phi carries the nutation in longitude and theta the one in obliquity, both in radians.
        // The tolerance is half a unit of the references' fourth decimal.
        EXPECT_NEAR(n.phi * arcsec_per_rad, c.dpsi, 5e-5);
        EXPECT_NEAR(n.theta * arcsec_per_rad, c.deps, 5e-5);
    }
    // The J1900.0 row again, directly in radians: 17.3727 / 206264.806 = 8.4225e-05. This does not
    // depend on the conversion constant above.
    EXPECT_NEAR(Nutation(day(0)).phi, 8.4225e-05, 5e-10);
    EXPECT_NEAR(Nutation(day(0)).theta, -1.10067e-05, 5e-11);
}

// The expected values come from new threads because earlier tests may have left dates in this
// thread's caches.
TEST(Nutation, RepeatedAndAlternatingDatesEqualFreshComputations)
{
    const double A = 31875.5, B = -20000.25;
    const koord freshA = on_fresh_thread([&] { return Nutation(day(A)); });
    const koord freshB = on_fresh_thread([&] { return Nutation(day(B)); });
    const double oblA = on_fresh_thread([&] { return Obliquity(day(A)); });
    const double oblB = on_fresh_thread([&] { return Obliquity(day(B)); });
    // The order covers a repeated date and a change in both directions. The comparisons are exact:
    // a cached answer must equal a computed one to the last bit, and a stale one for the other
    // date fails.
    for (double d : {A, A, B, A, B, B, A}) {
        SCOPED_TRACE(d);
        const koord n = Nutation(day(d));
        EXPECT_EQ(n.phi, d == A ? freshA.phi : freshB.phi);
        EXPECT_EQ(n.theta, d == A ? freshA.theta : freshB.theta);
        EXPECT_EQ(Obliquity(day(d)), d == A ? oblA : oblB);
    }
}

TEST(Nutation, FirstCallOnAThreadComputes)
{
    // An empty cache that answered for day 0 would give zeros.
    const koord n = on_fresh_thread([] { return Nutation(day(0)); });
    EXPECT_NEAR(n.phi * arcsec_per_rad, 17.3727, 5e-5);
    EXPECT_NEAR(on_fresh_thread([] { return Obliquity(day(0)); }), 0.4093197551251597, 1e-16);
}

// NaN is unequal to itself, so a cache keyed on the date cannot match it. The ordinary date at the
// end shows that a NaN left behind does not spoil the next computation.
TEST(Nutation, NanDateNeverHitsTheCache)
{
    const double nan = std::nan("");
    EXPECT_TRUE(std::isnan(Obliquity(day(nan))));
    EXPECT_TRUE(std::isnan(Obliquity(day(nan))));
    EXPECT_TRUE(std::isnan(Nutation(day(nan)).theta));
    EXPECT_TRUE(std::isnan(Nutation(day(nan)).phi));
    EXPECT_NEAR(Obliquity(day(36525)), 0.40909262432736443, 1e-16);
}

TEST(Obliquity, J2000Polynomial)
{
    EXPECT_EQ(eps0, deg_to_rad(23.43929111));
    EXPECT_EQ(eps3, deg_to_rad(5.04e-7));
    // At J2000.0 the polynomial's time argument is zero, leaving eps0 alone. This is the
    // lower-case obliquity; Obliquity gives 0.40909262 for the same day, about 0.04 arc seconds
    // less.
    EXPECT_EQ(obliquity(day(36525)), 0.40909280420293637);
    EXPECT_NEAR(rad_to_deg(obliquity(day(36525 + 36525))), 23.4262872842, 5e-11);
}

TEST(Precession, ReferencePositions)
{
    // J2000.0 + t centuries; references in degrees.
    struct Case {
        const char* name;
        double ra, dec, t;
        double ra_ref, dec_ref, tolerance;
    } cases[] = {
        {"origin half a century on", 0, 0, 0.5, 0.6407181424, 0.2783410748, 5e-11},
        {"origin a century back", 0, 0, -1, 358.7191154488, -0.5568251009, 5e-11},
        {"pole a century on", 1.0, 90, 1, 180.6409253, 89.4433771, 5e-8},
    };
    const Date J2000 = day(36525);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target epoch comes first and the epoch of the given position last. In the pole row
        // the starting right ascension has no influence, and the pole moves 90 - 89.4433771 =
        // 0.5566229 degrees. Each tolerance is half a unit of the last decimal of its references.
        const radec p = precess(day(36525 + 36525 * c.t), radec(deg_to_rad(c.ra), deg_to_rad(c.dec)), J2000);
        EXPECT_NEAR(rad_to_deg(p.ra()), c.ra_ref, c.tolerance);
        EXPECT_NEAR(rad_to_deg(p.dec()), c.dec_ref, c.tolerance);
    }
}

TEST(Precession, SameEpochKeepsThePosition)
{
    const Date D = day(31875.5);
    const radec p = precess(D, radec(1.0, 0.5), D);
    EXPECT_NEAR(p.ra(), 1.0, 1e-15);
    EXPECT_NEAR(p.dec(), 0.5, 1e-15);
    // A negative right ascension comes back in the range from 0 to two pi, so -1 returns as two_pi
    // - 1, while the declination keeps its sign.
    const radec q = precess(D, radec(-1.0, -0.5), D);
    EXPECT_NEAR(q.ra(), two_pi - 1.0, 1e-15);
    EXPECT_NEAR(q.dec(), -0.5, 1e-15);
}

TEST(Precession, ThereAndBackLeavesASmallResidual)
{
    const Date from = day(36525), to = day(36525 + 36525);
    const radec start(1.0, 0.5);
    const radec back = precess(from, precess(to, start, from), to);
    const double residual = (back.ra() - start.ra()) * arcsec_per_rad;
    // The two legs are not exact inverses. The lower bound pins that residual, so a precess that
    // merely returned its input would fail here, though it would pass the same-epoch test.
    EXPECT_GT(std::fabs(residual), 1.0);
    EXPECT_LT(std::fabs(residual), 3.0);
    EXPECT_LT(std::fabs(back.dec() - start.dec()) * arcsec_per_rad, 3.0);
}

} // namespace
