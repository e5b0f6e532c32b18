// The star catalogue, its look-ups, and star places against ERFA's own star reductions
// (eraAtci13, eraAtco13) and a published apparent place.
#include <sky/star.h>
#include <sky/star_places.h>

#include <sky/place.h>
#include <sky/timescale.h>

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace {

using namespace Astro;

constexpr double mas = 4.84813681109536e-09;    // [rad]
constexpr double degree = 0.017453292519943295; // [rad]

// A uniform number in [0, 1) that is the same on every platform.
double uniform(std::mt19937_64& rng) { return static_cast<double>(rng() >> 11) * 0x1p-53; }

double wrapped(double a) { return std::remainder(a, 2 * M_PI); }

TEST(StarCatalogue, SortedByHipWithAstrometryForEveryRow)
{
    const star_list stars = star_catalogue();
    ASSERT_EQ(stars.size(), 9928u); // the 9,933 rows less the five without astrometry
    for (std::size_t i = 0; i < stars.size(); ++i) {
        const star& s = stars[i];
        if (i) {
            EXPECT_LT(stars[i - 1].hip, s.hip) << "HIP " << s.hip;
        }
        EXPECT_TRUE(s.ra >= 0 && s.ra < 360 && std::fabs(s.dec) <= 90) << "HIP " << s.hip;
        EXPECT_TRUE(std::isfinite(s.parallax) && std::isfinite(s.pm_ra) && std::isfinite(s.pm_dec)) << "HIP " << s.hip;
    }
}

TEST(StarCatalogue, LooksUpByNameHipAndKey)
{
    struct Case {
        const char* key;
        long hip;          // 0 where refused
        const char* error; // a part of the message where refused
    };
    const Case cases[] = {
        {"Sirius", 32349, ""},
        {"sIRIUS", 32349, ""},
        {"Rigil Kentaurus", 71683, ""}, // three names for one star
        {"toliman", 71683, ""},
        {"hip:32349", 32349, ""},
        {"HIP:91262", 91262, ""},
        {"Siruis", 0, "closest names: Sirius"},
        {"Betelgeuze", 0, "Betelgeuse"},
        {"hip:120412", 0, "no astrometric solution"},
        {"hip:93308", 0, "not in the catalogue"},
        {"Foramen", 0, "not in the catalogue"}, // a name of a star outside the extract
        {"hip:", 0, "not hip: and a HIP number"},
        {"hip:-5", 0, "not hip: and a HIP number"},
        {"hip:12x", 0, "not hip: and a HIP number"},
        {"", 0, "no star of that name"},
        {"hip:99999999999999999999", 0, "not hip: and a HIP number"}, // beyond a long
        {"hip: 12", 0, "not hip: and a HIP number"},
    };
    for (const Case& c : cases) {
        const star_lookup found = star_by_key(c.key);
        if (c.hip) {
            ASSERT_NE(found.found, nullptr) << c.key << ": " << found.error;
            EXPECT_EQ(found.found->hip, c.hip) << c.key;
            EXPECT_TRUE(found.error.empty()) << c.key;
        } else {
            EXPECT_EQ(found.found, nullptr) << c.key;
            EXPECT_NE(found.error.find(c.error), std::string::npos) << c.key << ": " << found.error;
        }
    }
    EXPECT_EQ(star_by_hip(32349).found, star_by_name("SIRIUS").found);
}

TEST(StarCatalogue, TargetKeysAndNames)
{
    const target sirius = star_target(*star_by_hip(32349).found);
    EXPECT_EQ(sirius.kind, target_kind::star);
    EXPECT_EQ(sirius.key, "sirius");
    EXPECT_EQ(target_label(sirius), "Sirius");
    EXPECT_EQ(sirius.light, light_path::none);
    const target nameless = star_target(*star_by_hip(19).found);
    EXPECT_EQ(nameless.key, "hip:19");
    EXPECT_EQ(target_label(nameless), "HIP 19");
    EXPECT_EQ(star_by_key(nameless.key).found->hip, 19);
}

// The star at J2000 by ERFA's rigorous space motion, for ERFA's reductions, which take
// catalogue places at J2000 and move them on to the date themselves.
struct Catalogue2000 {
    double ra, dec, pmr, pmd, px, rv; // [rad], [rad/yr], ["], [km/s]
};

Catalogue2000 at_j2000(const star& s)
{
    const double dec = s.dec * degree;
    Catalogue2000 c;
    eraPmsafe(s.ra * degree, dec, s.pm_ra * mas / std::cos(dec), s.pm_dec * mas, s.parallax / 1000, 0,
              hipparcos_epoch, 0, 2451545.0, 0, &c.ra, &c.dec, &c.pmr, &c.pmd, &c.px, &c.rv);
    return c;
}

// Random stars of the catalogue at random instants 1800-2200 (TT), with the nearest and
// fastest, and a star without a positive parallax, always in.
struct Sample {
    const star* s;
    instant t;
};

std::vector<Sample> sample(int count)
{
    std::mt19937_64 rng(28);
    const star_list stars = star_catalogue();
    std::vector<const star*> picked = {star_by_name("Rigil Kentaurus").found, star_by_hip(87937).found /* Barnard's */,
                                       star_by_name("Sirius").found};
    for (const star& s : stars)
        if (!(s.parallax > 0)) {
            picked.push_back(&s);
            break;
        }
    while (static_cast<int>(picked.size()) < count)
        picked.push_back(&stars[static_cast<std::size_t>(uniform(rng) * static_cast<double>(stars.size()))]);
    std::vector<Sample> out;
    const double j1800 = 2378496.5, j2200 = 2524593.5;
    for (const star* s : picked) out.push_back({s, tt_instant(j1800 + uniform(rng) * (j2200 - j1800))});
    return out;
}

// ERFA's UTC (quasi-JD, two parts) and DUT1 [s] for our TT and UT1, so that ERFA's scales
// are ours before 1960 too (where ERFA takes TAI = UTC), and in 1961-1971, where eraUtcut1
// takes TAI - UTC at 0h of the day for all of it.
void erfa_utc(const instant& t, double& utc1, double& utc2, double& dut1)
{
    double tai1, tai2, fd, dat;
    int y, m, d;
    eraTttai(t.tt, 0, &tai1, &tai2);
    eraTaiutc(tai1, tai2, &utc1, &utc2);
    eraJd2cal(utc1, utc2, &y, &m, &d, &fd);
    eraDat(y, m, d, 0, &dat);
    dut1 = ((t.ut1 - tai1) - tai2) * 86400 + dat;
}

TEST(StarPlaces, ApparentAgreesWithEraAtci13)
{
    double worst = 0;
    for (const Sample& c : sample(300)) {
        const Catalogue2000 j = at_j2000(*c.s);
        double ri, di, eo;
        eraAtci13(j.ra, j.dec, j.pmr, j.pmd, j.px, j.rv, c.t.tdb, 0, &ri, &di, &eo);
        const geocentric_place p = geocentric_stage(star_target(*c.s), make_epoch(c.t));
        // CIRS less the equation of the origins is the right ascension from the true equinox.
        const double dra = wrapped(p.apparent.ra() - (ri - eo)) * std::cos(di);
        const double ddec = p.apparent.dec() - di;
        const double off = std::hypot(dra, ddec);
        worst = std::max(worst, off);
        EXPECT_LT(off, 1 * mas) << "HIP " << c.s->hip << " at TT " << c.t.tt;
    }
    std::printf("apparent: largest difference from eraAtci13 %.4f mas\n", worst / mas);
}

TEST(StarPlaces, ObservedAirlessAgreesWithEraAtco13)
{
    std::mt19937_64 rng(1991);
    double worst = 0;
    for (const Sample& c : sample(300)) {
        observer o;
        o.latitude = (uniform(rng) * 180 - 90) * degree;
        o.longitude = (uniform(rng) * 360 - 180) * degree;
        o.height = uniform(rng) * 4000;
        o.pressure = 0;
        const Catalogue2000 j = at_j2000(*c.s);
        double utc1, utc2, dut1, aob, zob, hob, dob, rob, eo;
        erfa_utc(c.t, utc1, utc2, dut1);
        ASSERT_GE(eraAtco13(j.ra, j.dec, j.pmr, j.pmd, j.px, j.rv, utc1, utc2, dut1, o.longitude, o.latitude, o.height,
                            0, 0, 0, 0, 0, 0, &aob, &zob, &hob, &dob, &rob, &eo),
                  0);
        const place p = target_place(star_target(*c.s), make_epoch(c.t), o);
        const double alt = M_PI / 2 - zob;
        const double off = std::hypot(wrapped(p.horizon.azimuth() - aob) * std::cos(alt), p.horizon.altitude() - alt);
        worst = std::max(worst, off);
        EXPECT_LT(off, 1 * mas) << "HIP " << c.s->hip << " at TT " << c.t.tt;
    }
    std::printf("observed: largest difference from eraAtco13 %.4f mas\n", worst / mas);
}

// Meeus, Astronomical Algorithms (2nd ed., 1998), example 23.a: theta Persei on 2028
// November 13.19 TD, apparent RA 2h 46m 14.390s, Dec +49 21' 07.45". Meeus starts from
// the FK5 place and leaves out the annual parallax (89 mas for this star) and the light
// deflection, and his nutation and aberration are the classical short series: his place
// and ours differ by about 0.1", so the bound is 0.2".
TEST(StarPlaces, PublishedApparentPlaceOfThetaPersei)
{
    const star* theta_per = star_by_hip(12777).found;
    ASSERT_NE(theta_per, nullptr);
    const double tt = 2462088.69;
    const instant t = tt_instant(tt);
    const geocentric_place p = geocentric_stage(star_target(*theta_per), make_epoch(t));
    const double ra = (2 + 46 / 60.0 + 14.390 / 3600) * 15 * degree;
    const double dec = (49 + 21 / 60.0 + 7.45 / 3600) * degree;
    const double dra = wrapped(p.apparent.ra() - ra) * std::cos(dec), ddec = p.apparent.dec() - dec;
    std::printf("theta Persei: %.1f mas in RA, %.1f mas in Dec from Meeus\n", dra / mas, ddec / mas);
    EXPECT_LT(std::hypot(dra, ddec), 200 * mas);
}

// The vectorised places of every star are target_place's.
TEST(StarPlaces, AllAtOnceAgreeWithTargetPlace)
{
    struct Case {
        const char* what;
        double tt;
        double latitude, longitude, height; // [deg] [deg] [m]
    };
    const Case cases[] = {
        {"1800, Greenwich", 2378496.5, 51.48, 0, 50},
        {"2000, Siding Spring", 2451545.0, -31.27, 149.07, 1165},
        {"2200, near the pole", 2524593.5, 89.9, -60, 0},
    };
    const star_list stars = star_catalogue();
    for (const Case& c : cases) {
        observer o;
        o.latitude = c.latitude * degree;
        o.longitude = c.longitude * degree;
        o.height = c.height;
        const epoch e = make_epoch(tt_instant(c.tt));
        const std::vector<star_sky> all = star_sky_places(e, o);
        ASSERT_EQ(all.size(), stars.size());
        double worst = 0;
        for (std::size_t i = 0; i < stars.size(); i += 7) {
            const place p = target_place(star_target(stars[i]), e, o);
            const star_sky& s = all[i];
            const double off_radec = std::hypot(wrapped(s.ra - p.topocentric.ra()) * std::cos(s.dec), s.dec - p.topocentric.dec());
            const double off_horizon = std::hypot(wrapped(s.azimuth - p.horizon.azimuth()) * std::cos(s.altitude),
                                                  s.altitude - p.horizon.altitude());
            worst = std::max({worst, off_radec, off_horizon});
            ASSERT_LT(off_radec, 0.01 * mas) << c.what << ", HIP " << stars[i].hip;
            ASSERT_LT(off_horizon, 0.01 * mas) << c.what << ", HIP " << stars[i].hip;
        }
        std::printf("%s: largest difference %.6f mas\n", c.what, worst / mas);
    }
    observer impossible;
    impossible.latitude = 2;
    const std::vector<star_sky> none = star_sky_places(make_epoch(tt_instant(2451545.0)), impossible);
    EXPECT_TRUE(std::isnan(none[0].ra) && std::isnan(none[0].altitude));
}

} // namespace

// The bright stars alone: each star to the magnitude has the place of the whole
// catalogue's call, bit for bit, and every other star (fainter, or without a magnitude) is
// NaN; an impossible observer leaves them all NaN.
TEST(StarPlaces, BrightOnesAloneAsInTheWholeCatalogue)
{
    struct Case {
        const char* what;
        double faintest;
    };
    const Case cases[] = {
        {"the chart's 4.5", 4.5},
        {"Sirius alone", -1.4},
        {"none", -3},
        {"NaN takes none", NAN},
    };
    const star_list stars = star_catalogue();
    observer o;
    o.latitude = 48.2 * degree;
    o.longitude = 16.3 * degree;
    const epoch e = make_epoch(tt_instant(2451537.25));
    const std::vector<star_sky> all = star_sky_places(e, o);
    for (const Case& c : cases) {
        const std::vector<star_sky> some = star_sky_places(e, o, c.faintest);
        ASSERT_EQ(some.size(), stars.size()) << c.what;
        for (std::size_t i = 0; i < stars.size(); ++i) {
            if (stars[i].magnitude <= c.faintest) {
                ASSERT_EQ(some[i].ra, all[i].ra) << c.what << ", HIP " << stars[i].hip;
                ASSERT_EQ(some[i].dec, all[i].dec) << c.what << ", HIP " << stars[i].hip;
                ASSERT_EQ(some[i].azimuth, all[i].azimuth) << c.what << ", HIP " << stars[i].hip;
                ASSERT_EQ(some[i].altitude, all[i].altitude) << c.what << ", HIP " << stars[i].hip;
            } else {
                ASSERT_TRUE(std::isnan(some[i].ra) && std::isnan(some[i].altitude)) << c.what << ", HIP " << stars[i].hip;
            }
        }
    }
    // Sirius (HIP 32349) is the one star brighter than -1.4.
    const std::vector<star_sky> sirius = star_sky_places(e, o, -1.4);
    std::size_t placed = 0;
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (!std::isnan(sirius[i].ra)) {
            ++placed;
            EXPECT_EQ(stars[i].hip, 32349);
        }
    EXPECT_EQ(placed, 1u);
    observer impossible;
    impossible.latitude = 2;
    const std::vector<star_sky> none = star_sky_places(e, impossible, 4.5);
    for (std::size_t i = 0; i < stars.size(); ++i)
        ASSERT_TRUE(std::isnan(none[i].ra) && std::isnan(none[i].azimuth)) << "HIP " << stars[i].hip;
}
