// The one-entry caches of the sky conversions: each thread has its own, and every
// cached result is bit for bit what a fresh computation gives.
#include <astro/astro.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace Astro;

constexpr double half_pi = 1.5707963267948966;

Date day(double d)
{
    Date date(2000, Jan, 1.5);
    date.mjd = d;
    return date;
}

std::uint64_t bits(double x)
{
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

void expect_same_bits(const koord& actual, const koord& expected)
{
    EXPECT_EQ(bits(actual.phi), bits(expected.phi));
    EXPECT_EQ(bits(actual.theta), bits(expected.theta));
}

// f() evaluated on a thread of its own, whose caches are still empty.
template <class F> auto on_fresh_thread(F f)
{
    decltype(f()) result;
    std::thread([&] { result = f(); }).join();
    return result;
}

TEST(LatitudeCache, AlternatingObserversEqualFreshComputations)
{
    const hadec star(0.7, 0.4);
    const geoastronomic north(0.1, 0.8), south(0.1, -0.5);
    const altazimuth fresh_north = on_fresh_thread([&] { return altazimuth(star, north); });
    const altazimuth fresh_south = on_fresh_thread([&] { return altazimuth(star, south); });
    const hadec fresh_back = on_fresh_thread([&] { return hadec(fresh_south, north); });
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        expect_same_bits(altazimuth(star, north), fresh_north);
        expect_same_bits(altazimuth(star, south), fresh_south);
        expect_same_bits(hadec(fresh_south, north), fresh_back);
    }
}

TEST(LatitudeCache, FirstConversionOnAThreadComputesEvenAtLatitudeZero)
{
    // An empty cache taken for latitude 0 would put everything on the horizon.
    const altazimuth aa = on_fresh_thread([] { return altazimuth(hadec(0, 0.3), geoastronomic(0, 0)); });
    EXPECT_NEAR(aa.azimuth(), 0, 1e-15);
    EXPECT_NEAR(aa.altitude(), half_pi - 0.3, 1e-15);
}

TEST(LatitudeCache, SignedZeroLatitudesAreKeptApart)
{
    // At the zenith of the equator the rounding of the azimuth follows the sign of the
    // latitude's zero, so -0 must not be answered from the cache of +0.
    const hadec zenith(0, -0.0);
    const geoastronomic plus(0, 0.0), minus(0, -0.0);
    const altazimuth fresh_plus = on_fresh_thread([&] { return altazimuth(zenith, plus); });
    const altazimuth fresh_minus = on_fresh_thread([&] { return altazimuth(zenith, minus); });
    expect_same_bits(altazimuth(zenith, plus), fresh_plus);
    expect_same_bits(altazimuth(zenith, minus), fresh_minus);
    expect_same_bits(altazimuth(zenith, plus), fresh_plus);
}

TEST(DateCache, AlternatingDatesEqualFreshComputations)
{
    const radec star(1.1, 0.35);
    const Date A = day(31875.5), B = day(-20000.25);
    const geo_ecliptic fresh_A = on_fresh_thread([&] { return geo_ecliptic(star, A); });
    const geo_ecliptic fresh_B = on_fresh_thread([&] { return geo_ecliptic(star, B); });
    const radec fresh_back_A = on_fresh_thread([&] { return radec(fresh_B, A); });
    for (const Date* d : {&A, &B, &A, &A, &B}) {
        SCOPED_TRACE(d->J1900());
        expect_same_bits(geo_ecliptic(star, *d), d == &A ? fresh_A : fresh_B);
    }
    // Nutation and Obliquity share no cache with the conversion: calling them for
    // another date in between must not disturb it.
    expect_same_bits(geo_ecliptic(star, A), fresh_A);
    Nutation(B);
    Obliquity(B);
    expect_same_bits(radec(fresh_B, A), fresh_back_A);
}

// Everything one worker computes: a run of conversions alternating between two
// dates and two observers.
std::vector<koord> conversions(double d0, double lat0)
{
    const Date dates[] = {day(d0), day(d0 + 0.37)};
    const geoastronomic observers[] = {geoastronomic(0.3, lat0), geoastronomic(-0.2, -lat0 / 2)};
    std::vector<koord> out;
    for (int i = 0; i < 200; ++i) {
        const Date& wann = dates[i % 2];
        const geoastronomic& wo = observers[(i / 2) % 2];
        const geo_ecliptic planet(0.03 * i, 0.02);
        const altazimuth aa(planet, wann, wo);
        out.push_back(aa);
        out.push_back(hadec(aa, wo));
        out.push_back(geo_ecliptic(radec(0.05 * i, -0.3), wann));
        out.push_back(Nutation(wann));
        out.push_back(koord(Obliquity(wann), 0));
    }
    return out;
}

TEST(Caches, ThreadsConvertingAtOnceGiveTheSerialResults)
{
    struct Work {
        double d0, lat0;
    } work[] = {{-20000, 0.8}, {0, -0.6}, {31875.5, 1.2}, {36525, 0.1}, {45000.25, -1.3}, {60000, 0.5}};
    std::vector<std::vector<koord>> serial;
    for (const Work& w : work) serial.push_back(conversions(w.d0, w.lat0));

    std::vector<std::vector<koord>> parallel(std::size(work));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < std::size(work); ++i)
        threads.emplace_back([&, i] { parallel[i] = conversions(work[i].d0, work[i].lat0); });
    for (std::thread& t : threads) t.join();

    for (std::size_t i = 0; i < std::size(work); ++i) {
        SCOPED_TRACE(testing::Message() << "worker " << i);
        ASSERT_EQ(parallel[i].size(), serial[i].size());
        for (std::size_t k = 0; k < serial[i].size(); ++k) {
            SCOPED_TRACE(k);
            expect_same_bits(parallel[i][k], serial[i][k]);
        }
    }
}

} // namespace
