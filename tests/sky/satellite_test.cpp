// Satellite views and passes: the pass search against a one-second scan of the altitude
// for a low, a Molniya and a geostationary orbit; the visible parts against the same scan
// of `visible`; the shadow's three zones; the target's place against the direct view.
#include <sky/place.h>
#include <sky/satellite.h>

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Astro;

namespace {

constexpr double deg = 3.14159265358979323846 / 180;
constexpr double second = 1.0 / 86400;

satellite from_lines(const char* l1, const char* l2)
{
    element_read r = read_tle(l1, l2, "");
    EXPECT_EQ(r.sets.size(), 1u) << l1;
    return satellite(r.sets.at(0));
}

observer at(double lat, double lon)
{
    observer o;
    o.latitude = lat * deg;
    o.longitude = lon * deg;
    o.height = 100;
    return o;
}

// The ISS of 2024-05-09 (stations.tle), a Molniya and a geostationary satellite of 2006
// (SGP4-VER.TLE).
const char* const iss[] = {"1 25544U 98067A   24130.36689744  .00016024  00000+0  27777-3 0  9992",
                           "2 25544  51.6381 147.8590 0003466 150.4670 338.5502 15.51043222452521"};
const char* const molniya[] = {"1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
                               "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656"};
const char* const geostationary[] = {"1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190",
                                     "2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00270176  4891"};
const char* const inclined_geo[] = {"1 14128U 83058A   06176.02844893 -.00000158  00000-0  10000-3 0  9627",
                                    "2 14128  11.4384  35.2134 0011562  26.4582 333.5652  0.98870114 46093"};

struct interval {
    double start, end, highest;
};

// [rad] the altitude from the Earth-fixed vectors, on its own: ERFA's geocentric place of
// the observer and its vertical.
double altitude_at(const satellite& s, const double station[3], const double up[3], double t)
{
    double ut1 = t + (tai_minus_utc(t) + 32.184 - delta_t_jd(t)) / 86400;
    earth_fixed_state f = teme_to_earth_fixed(s.teme_at(t), ut1);
    double rho[3], r = 0, u = 0;
    for (int i = 0; i < 3; ++i) {
        rho[i] = f.position[i] - station[i];
        r += rho[i] * rho[i];
        u += rho[i] * up[i];
    }
    return std::asin(u / std::sqrt(r));
}

// Where the altitude is at or above the limit, sampled every second.
std::vector<interval> scan(const satellite& s, const observer& o, double from, double to, double limit)
{
    double station[3], up[3];
    eraGd2gc(1, o.longitude, o.latitude, o.height, station);
    for (double& x : station) x /= 1000;
    double cl = std::cos(o.latitude);
    up[0] = cl * std::cos(o.longitude);
    up[1] = cl * std::sin(o.longitude);
    up[2] = std::sin(o.latitude);
    std::vector<interval> out;
    bool up_now = false;
    long n = std::lround((to - from) / second);
    for (long i = 0; i <= n; ++i) {
        double t = from + i * second;
        double alt = altitude_at(s, station, up, t);
        bool now = alt >= limit;
        if (now && !up_now) out.push_back({t, t, alt});
        if (now) {
            out.back().end = t;
            out.back().highest = std::max(out.back().highest, alt);
        }
        up_now = now;
    }
    return out;
}

} // namespace

TEST(SatellitePasses, AgreeWithAOneSecondScan)
{
    struct Case {
        const char* name;
        const char* const* lines;
        observer where;
        double days;        // from the epoch
        double min_altitude; // [deg]
    };
    const Case cases[] = {
        {"ISS, horizon", iss, at(48.2, 16.4), 3, 0},
        {"ISS, 40 deg (grazing passes near the limit)", iss, at(48.2, 16.4), 3, 40},
        {"ISS, far south", iss, at(-50.5, -70), 2, 0},
        {"Molniya, north", molniya, at(60, 30), 3, 0},
        {"Molniya, south (perigee passes)", molniya, at(-40, 150), 3, 0},
        {"Molniya, 20 deg", molniya, at(55, -100), 3, 20},
        {"geostationary, always up", geostationary, at(0, -90), 2, 0},
        {"geostationary, never up", geostationary, at(0, 90), 2, 0},
        {"inclined geosynchronous, near its horizon", inclined_geo, at(45, -60), 3, 2},
    };
    for (const Case& c : cases) {
        satellite s = from_lines(c.lines[0], c.lines[1]);
        double from = s.elements.epoch, to = from + c.days;
        std::vector<interval> truth = scan(s, c.where, from, to, c.min_altitude * deg);
        std::vector<satellite_pass> passes = find_passes(s, c.where, from, to, c.min_altitude * deg);
        // Every interval of the scan is a pass; a pass the scan missed lasts under a second.
        size_t k = 0;
        for (const interval& i : truth) {
            while (k < passes.size() && passes[k].set.utc < i.start - second) {
                EXPECT_LT(passes[k].set.utc - passes[k].rise.utc, second) << c.name << ": a pass the scan does not see";
                ++k;
            }
            ASSERT_LT(k, passes.size()) << c.name << ": missed the pass from " << i.start;
            const satellite_pass& p = passes[k++];
            std::string what = std::string(c.name) + ", pass at " + std::to_string(i.start);
            bool clipped_start = i.start == from, clipped_end = i.end >= to - second / 2;
            EXPECT_EQ(p.rises, !clipped_start) << what;
            EXPECT_EQ(p.sets, !clipped_end) << what;
            // The scan's first and last seconds up lie within the pass (to its 0.01 s).
            EXPECT_LE(i.start - p.rise.utc, second) << what;
            EXPECT_GE(i.start - p.rise.utc, -0.02 * second) << what;
            EXPECT_LE(p.set.utc - i.end, second) << what;
            EXPECT_GE(p.set.utc - i.end, -0.02 * second) << what;
            // (A geostationary altitude is flat to a few arc seconds a day.)
            EXPECT_GE(p.culmination.altitude, i.highest - 0.001 * deg) << what;
            EXPECT_LE(p.culmination.altitude, i.highest + 0.01 * deg) << what;
            EXPECT_NEAR(p.rise.altitude, clipped_start ? p.rise.altitude : c.min_altitude * deg, 0.01 * deg) << what;
            EXPECT_GE(p.culmination.utc, p.rise.utc) << what;
            EXPECT_LE(p.culmination.utc, p.set.utc) << what;
        }
        for (; k < passes.size(); ++k)
            EXPECT_LT(passes[k].set.utc - passes[k].rise.utc, second) << c.name << ": a pass the scan does not see";
    }
}

TEST(SatellitePasses, VisiblePartsAgreeWithAScanOfVisibility)
{
    satellite s = from_lines(iss[0], iss[1]);
    observer o = at(48.2, 16.4);
    double from = s.elements.epoch, to = from + 3;
    int with_visible = 0;
    for (const satellite_pass& p : find_passes(s, o, from, to, 0)) {
        double first = NAN, last = NAN, highest = -1;
        for (double t = std::ceil(p.rise.utc / second) * second; t <= p.set.utc; t += second) {
            satellite_view v = observe(s, o, t);
            if (!v.visible) continue;
            if (std::isnan(first)) first = t;
            last = t;
            highest = std::max(highest, v.altitude);
        }
        std::string what = "pass at " + std::to_string(p.rise.utc);
        ASSERT_EQ(p.visible.has_value(), !std::isnan(first)) << what;
        if (!p.visible) continue;
        ++with_visible;
        EXPECT_NEAR(p.visible->start, first, 1.2 * second) << what;
        EXPECT_NEAR(p.visible->end, last, 1.2 * second) << what;
        EXPECT_GE(p.visible->max_altitude, highest - 1e-6) << what;
    }
    // Three May nights at 48 deg north see the station.
    EXPECT_GT(with_visible, 2);
}

TEST(SatellitePasses, EmptyAndImpossibleSearches)
{
    satellite s = from_lines(iss[0], iss[1]);
    double t = s.elements.epoch;
    observer nowhere = at(100, 0);
    EXPECT_TRUE(find_passes(s, at(48, 16), t + 1, t).empty());
    EXPECT_TRUE(find_passes(s, at(48, 16), t, t + 1, 91 * deg).empty());
    EXPECT_TRUE(find_passes(s, nowhere, t, t + 1).empty());
    EXPECT_TRUE(find_passes(s, at(48, 16), NAN, t).empty());
}

TEST(SatellitePasses, EndWhereTheElementsStop)
{
    // Decays within an hour of its epoch (SGP4-VER.TLE): no crash, no pass after it.
    satellite s = from_lines("1 28872U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534",
                             "2 28872  96.4736 157.9986 0303955 244.0492 110.6523 16.46015938 10708");
    double t = s.elements.epoch;
    for (const satellite_pass& p : find_passes(s, at(0, 0), t, t + 2)) EXPECT_LT(p.set.utc, t + 1.0 / 24);
    satellite_view v = observe(s, at(0, 0), t + 1);
    EXPECT_EQ(v.error, sgp4_error::decayed);
    EXPECT_TRUE(std::isnan(v.altitude));
    EXPECT_FALSE(v.visible);
}

TEST(SatelliteShadow, ThreeZonesOfTheCone)
{
    const double sun[3] = {1.496e8, 0, 0};
    struct Case {
        const char* name;
        double position[3]; // [km]
        shadow expected;
    };
    const Case cases[] = {
        {"day side", {7000, 0, 0}, shadow::sunlit},
        {"beside the Earth", {0, 7000, 0}, shadow::sunlit},
        {"behind the Earth", {-7000, 0, 0}, shadow::umbra},
        {"behind, just inside the edge", {-7000, 6300, 0}, shadow::umbra},
        {"behind, on the edge", {-7000, 6378.137, 0}, shadow::penumbra},
        {"behind, just outside", {-7000, 6420, 0}, shadow::sunlit},
        {"beyond the umbra's tip", {-1.6e6, 0, 0}, shadow::penumbra},
    };
    for (const Case& c : cases) EXPECT_EQ(shadow_at(c.position, sun), c.expected) << c.name;
}

TEST(SatelliteTarget, PlacedByThePipelineWhereTheViewIs)
{
    satellite s = from_lines(iss[0], iss[1]);
    target t = satellite_target(s);
    EXPECT_EQ(t.kind, target_kind::satellite);
    EXPECT_EQ(t.key, "25544");
    observer o = at(48.2, 16.4);
    for (double hours : {0.0, 5.5, 13.25}) {
        double jd = s.elements.epoch + hours / 24;
        instant i = utc_instant_jd(jd);
        place p = target_place(t, make_epoch(i), o);
        satellite_view v = observe(s, o, jd);
        std::string what = std::to_string(hours) + " h";
        // Aberration (up to 20") and light-time apart, the same direction and distance:
        // the pipeline's distance is the astrometric one, the satellite where the light left
        // it, moving with the Earth about the barycentre, from the observer now.
        double light_time = v.range / 299792.458; // [s]
        EXPECT_NEAR(p.topocentric_distance_km(), v.range, 40 * light_time) << what;
        EXPECT_NEAR(p.horizon.altitude(), v.altitude, 0.01 * deg) << what;
        double daz = std::remainder(p.horizon.azimuth() - v.azimuth, 2 * 3.14159265358979323846);
        EXPECT_NEAR(daz * std::cos(v.altitude), 0, 0.01 * deg) << what;
        EXPECT_NEAR(std::remainder(p.topocentric.ra() - v.ra, 2 * 3.14159265358979323846) * std::cos(v.dec), 0, 0.01 * deg) << what;
        EXPECT_NEAR(p.topocentric.dec() - v.dec, 0, 0.01 * deg) << what;
    }
}

TEST(SatelliteView, AgreesWithSkyfield)
{
    // tests/data/satellite_skyfield.txt: the same elements and place by Skyfield, whose
    // TEME -> Earth-fixed is also GMST 1982 without polar motion; its UT1 comes from its
    // own tables (predictions for 2024), a few tenths of a second of Earth rotation apart:
    // up to 0.15 km of the observer's track.
    std::ifstream in(ASTRO_TEST_DATA "/satellite_skyfield.txt");
    std::string line;
    satellite s = from_lines(iss[0], iss[1]);
    observer o = at(48.2, 16.4);
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        double jd, az, alt, range, rate;
        std::istringstream(line) >> jd >> az >> alt >> range >> rate;
        satellite_view v = observe(s, o, jd);
        std::string what = "at " + line.substr(0, 15);
        EXPECT_NEAR(std::remainder(v.azimuth / deg - az, 360) * std::cos(alt * deg), 0, 0.005) << what;
        EXPECT_NEAR(v.altitude / deg, alt, 0.005) << what;
        EXPECT_NEAR(v.range, range, 0.15) << what;
        EXPECT_NEAR(v.range_rate, rate, 3e-4) << what;
        ++rows;
    }
    EXPECT_EQ(rows, 24);
}
