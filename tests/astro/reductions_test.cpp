// Mean and true obliquity, nutation, precession and sidereal time against ERFA, within
// the limits that the headers state for each model.
#include <astro/koord.h>
#include <astro/parallaxe.h>
#include <astro/solar.h>
#include <astro/time.h>

#include <gtest/gtest.h>
#include <nuk/math.h>
#include "../data/reductions_reference.h"

#include <cmath>
#include <thread>

namespace {

using namespace Astro;

using nuk::two_pi;
// 180 * 3600 / pi; the angles compared below are in radians, the tolerances in arcseconds.
constexpr double arcsec_per_rad = 206264.80624709636;

// The instant d days after J1900.0.
Date day(double d)
{
    // The calendar date is overwritten at once. Setting mjd directly lets the tests pass
    // fractional, negative and NaN day counts.
    Date date(2000, Jan, 1.5);
    date.mjd = d;
    return date;
}

// f() evaluated on a thread of its own, whose caches are still empty.
template <class F> auto on_fresh_thread(F f)
{
    // The result type must be default-constructible, as koord and double are. The join completes
    // before result is read, so capturing f and result by reference is sound.
    decltype(f()) result;
    std::thread([&] { result = f(); }).join();
    return result;
}

// The instant d days after J2000.0.
Date j2000_plus(double d) { return day(36525 + d); }

// Reference values: tests/data/reductions_reference.h, made by
// tools/reduction_references.py from ERFA.
TEST(Obliquity, BothModelsAgainstTheIauObliquity)
{
    for (const reference::Epoch& e : reference::epochs) {
        SCOPED_TRACE(testing::Message() << "J2000 + " << e.days << " d, eraObl80");
        // Obliquity and obliquity are two different functions that differ only in the case of the
        // first letter; each is held to its own limit.
        const Date D = j2000_plus(e.days);
        // Newcomb's 1900-epoch cubic: within 0.11" over 1800-2200.
        EXPECT_NEAR(Obliquity(D) * arcsec_per_rad, e.obliquity * arcsec_per_rad, 0.11);
        // The IAU 1976 polynomial is the one ERFA evaluates.
        EXPECT_NEAR(obliquity(D) * arcsec_per_rad, e.obliquity * arcsec_per_rad, 1e-4);
    }
}

TEST(Nutation, ShortSeriesAgainstTheIau1980Series)
{
    for (const reference::Epoch& e : reference::epochs) {
        SCOPED_TRACE(testing::Message() << "J2000 + " << e.days << " d, eraNut80");
        // phi holds the nutation in longitude and theta that in obliquity. Both are signed:
        // reducing phi to 0..2 pi would miss a negative e.dpsi by 1296000 arcseconds.
        const koord n = Nutation(j2000_plus(e.days));
        EXPECT_NEAR(n.phi * arcsec_per_rad, e.dpsi * arcsec_per_rad, 0.16);
        EXPECT_NEAR(n.theta * arcsec_per_rad, e.deps * arcsec_per_rad, 0.05);
    }
}

TEST(SiderealTime, NewcombAgainstTheIau1982Gmst)
{
    for (const reference::Epoch& e : reference::epochs) {
        SCOPED_TRACE(testing::Message() << "J2000 + " << e.days << " d UT1, eraGmst82");
        const double hours = GMST(j2000_plus(e.days)).hours;
        // The remainder keeps the comparison valid across 0 h: 23.99999 h against 0.00001 h gives
        // -0.00002 h, or -0.072 s, not almost a day.
        const double difference = std::remainder(hours - rad_to_hour(e.gmst), 24) * 3600; // [s]
        EXPECT_NEAR(difference, 0, 0.3);
    }
}

TEST(Precession, FromJ2000AgainstTheIau1976Precession)
{
    const Date J2000 = j2000_plus(0);
    for (const reference::Epoch& e : reference::epochs)
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(testing::Message() << "J2000 + " << e.days << " d, star " << i << ", eraPmat76");
            // The target epoch comes first and the epoch of the given position last.
            const radec p = precess(j2000_plus(e.days), radec(reference::stars[i][0], reference::stars[i][1]), J2000);
            // The angular separation is compared rather than ra and dec singly, since an ra
            // difference jumps at 0 h and grows without meaning near the poles.
            const koord apart = p - radec(e.precessed[i][0], e.precessed[i][1]);
            EXPECT_LT(apart.dangle() * arcsec_per_rad, 0.002);
        }
}

TEST(Nutation, RepeatedAndAlternatingDatesEqualFreshComputations)
{
    const double A = 31875.5, B = -20000.25;
    const koord freshA = on_fresh_thread([&] { return Nutation(day(A)); });
    const koord freshB = on_fresh_thread([&] { return Nutation(day(B)); });
    const double oblA = on_fresh_thread([&] { return Obliquity(day(A)); });
    const double oblB = on_fresh_thread([&] { return Obliquity(day(B)); });
    // The order covers a repeated date, a change, and a return to an earlier date. The comparisons
    // are exact because a cached answer must equal the one computed on an empty cache.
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
    // An empty cache that answered for J1900.0 (day count 0) would give zeros.
    const reference::Epoch& j1900 = reference::epochs[2];
    // Guards the index: the entry must be J1900.0, since 36525 - 36525 = 0 is the day count used
    // below.
    ASSERT_EQ(j1900.days, -36525.0);
    const koord n = on_fresh_thread([] { return Nutation(day(0)); });
    EXPECT_NEAR(n.phi * arcsec_per_rad, j1900.dpsi * arcsec_per_rad, 0.16);
    // A second new thread is used so that the Nutation call above can't have filled anything this
    // call reads.
    EXPECT_NEAR(on_fresh_thread([] { return Obliquity(day(0)); }) * arcsec_per_rad,
                j1900.obliquity * arcsec_per_rad, 0.11);
}

TEST(Nutation, NanDateNeverHitsTheCache)
{
    const double nan = std::nan("");
    const double fresh = on_fresh_thread([] { return Obliquity(day(36525)); });
    EXPECT_TRUE(std::isnan(Obliquity(day(nan))));
    // Repeated on purpose: the first call may have left a NaN date behind, and this one must still
    // answer NaN.
    EXPECT_TRUE(std::isnan(Obliquity(day(nan))));
    EXPECT_TRUE(std::isnan(Nutation(day(nan)).theta));
    EXPECT_TRUE(std::isnan(Nutation(day(nan)).phi));
    // A valid date after the NaN ones must give the value computed on a separate thread, so no NaN
    // may linger.
    EXPECT_EQ(Obliquity(day(36525)), fresh);
}

TEST(Precession, SameEpochKeepsThePosition)
{
    const Date D = day(31875.5);
    const radec p = precess(D, radec(1.0, 0.5), D);
    EXPECT_NEAR(p.ra(), 1.0, 1e-15);
    EXPECT_NEAR(p.dec(), 0.5, 1e-15);
    const radec q = precess(D, radec(-1.0, -0.5), D);
    // The right ascension comes back within one turn: -1.0 becomes 2 pi - 1 = 5.2832, while the
    // declination keeps its sign.
    EXPECT_NEAR(q.ra(), two_pi - 1.0, 1e-15);
    EXPECT_NEAR(q.dec(), -0.5, 1e-15);
}

TEST(Precession, ThereAndBackLeavesASmallResidual)
{
    const Date from = day(36525), to = day(36525 + 36525);
    const radec start(1.0, 0.5);
    // The inner call goes a century forward from J2000.0, the outer one back, with the epochs
    // swapped.
    const radec back = precess(from, precess(to, start, from), to);
    const double residual = (back.ra() - start.ra()) * arcsec_per_rad;
    // The lower bound is deliberate: precess with swapped epochs is not an exact inverse, and an
    // exact one would fail here. The residual is a plain ra difference; at declination 0.5, 3
    // arcseconds of it are about 2.6 on the sky.
    EXPECT_GT(std::fabs(residual), 1.0);
    EXPECT_LT(std::fabs(residual), 3.0);
    EXPECT_LT(std::fabs(back.dec() - start.dec()) * arcsec_per_rad, 3.0);
}

} // namespace
