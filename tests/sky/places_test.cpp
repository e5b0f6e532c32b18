// Places of the Sun, the Moon and the planets against JPL DE405 (tests/data/de405_places.csv,
// made by tools/de405_places.py through casacore and ERFA).
#include <sky/place.h>

#include <planets/vsop87.h>
#include <sky/ecliptic2000.h>
#include <sky/star.h>

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Astro;

constexpr double arcsec = 4.84813681109536e-06; // [rad]
constexpr double degree = 0.017453292519943295; // [rad]

struct Reference {
    body which;
    double utc, tt, tdb;          // [d] Julian dates
    double ra, dec, distance;     // astrometric [rad], [AU]
    double app_ra, app_dec;       // apparent [rad]
};

std::vector<Reference> read_reference()
{
    std::vector<Reference> rows;
    std::ifstream in(ASTRO_TEST_DATA "/de405_places.csv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("body,", 0) == 0) continue;
        std::istringstream s(line);
        std::string key, field;
        std::getline(s, key, ',');
        double v[8];
        for (double& x : v) {
            std::getline(s, field, ',');
            x = std::stod(field);
        }
        rows.push_back({*body_from_key(key), v[0], v[1], v[2], v[3] * degree, v[4] * degree, v[5],
                        v[6] * degree, v[7] * degree});
    }
    return rows;
}

// [rad] angle between two directions.
double separation(const radec& a, double ra, double dec)
{
    const double c = std::sin(a.dec()) * std::sin(dec) + std::cos(a.dec()) * std::cos(dec) * std::cos(a.ra() - ra);
    const double x = std::cos(dec) * std::sin(a.ra() - ra);
    const double y = std::cos(a.dec()) * std::sin(dec) - std::sin(a.dec()) * std::cos(dec) * std::cos(a.ra() - ra);
    return std::atan2(std::hypot(x, y), c);
}

// [arcsec] goals over 1960-2060 against DE405, the same for the astrometric and the
// apparent place; Jupiter to Neptune are the limit of VSOP87B itself.
double goal(body b)
{
    switch (b) {
    case body::sun: case body::moon: return 0.1;
    case body::jupiter: case body::saturn: return 1;
    case body::uranus: case body::neptune: return 4;
    default: return 0.3;
    }
}

TEST(Places, AgreeWithDe405)
{
    const std::vector<Reference> rows = read_reference();
    ASSERT_GT(rows.size(), 900u) << "tests/data/de405_places.csv not read";
    for (const Reference& r : rows) {
        const place p = body_place(r.which, make_epoch(r.tt, r.tdb, r.utc), observer{});
        const double astrometric = separation(p.astrometric, r.ra, r.dec) / arcsec;
        const double apparent = separation(p.apparent, r.app_ra, r.app_dec) / arcsec;
        EXPECT_LE(astrometric, goal(r.which)) << body_key(r.which) << " astrometric at JD(UTC) " << r.utc << ", DE405";
        EXPECT_LE(apparent, goal(r.which)) << body_key(r.which) << " apparent at JD(UTC) " << r.utc << ", DE405";
        // The distance to the same relative error as the direction.
        EXPECT_NEAR(p.distance, r.distance, goal(r.which) * arcsec * r.distance) << body_key(r.which) << " distance at JD(UTC) " << r.utc << ", DE405";
    }
}

// Everything after the series (light-time aside): the shift from the astrometric to the
// apparent place agrees with DE405's reduced by ERFA, whatever the theory's own error.
TEST(Places, ReductionsAddLittle)
{
    for (const Reference& r : read_reference()) {
        const place p = body_place(r.which, make_epoch(r.tt, r.tdb, r.utc), observer{});
        const double ours_ra = std::remainder(p.apparent.ra() - p.astrometric.ra(), 2 * M_PI);
        const double ref_ra = std::remainder(r.app_ra - r.ra, 2 * M_PI);
        const double d_ra = std::remainder(ours_ra - ref_ra, 2 * M_PI) * std::cos(r.app_dec) / arcsec;
        const double d_dec = ((p.apparent.dec() - p.astrometric.dec()) - (r.app_dec - r.dec)) / arcsec;
        EXPECT_LE(std::hypot(d_ra, d_dec), 0.05) << body_key(r.which) << " at JD(UTC) " << r.utc << ", DE405 and ERFA";
    }
}


struct Site {
    const char* name;
    double lat, lon, height; // [deg], [deg] east, [m]
};

const Site sites[] = {
    {"Vienna", 48.2317, 16.3383, 200},  {"Sydney", -33.8568, 151.2153, 40},
    {"Quito", -0.1807, -78.4678, 2850}, {"Mauna Kea", 19.8207, -155.4681, 4205},
    {"near the north pole", 89.9, -30, 0},
};

observer at(const Site& s)
{
    observer o;
    o.latitude = s.lat * degree;
    o.longitude = s.lon * degree;
    o.height = s.height;
    return o;
}

// Azimuth, altitude and hour angle against ERFA's own CIRS-to-observed transformation
// (through the Earth rotation angle, not sidereal time), fed with our topocentric place
// moved to the CIRS; diurnal aberration, already in the place, and refraction are off.
TEST(Places, HorizonAgreesWithErfa)
{
    const double utc[] = {2451545.0, 2455197.75, 2460389.375, 2466000.1};
    for (double jd : utc) {
        const instant t = utc_instant_jd(jd);
        const epoch e = make_epoch(t);
        const double eo = eraEo06a(t.tt, 0);
        for (const Site& s : sites) {
            const observer o = at(s);
            eraASTROM astrom;
            eraApio(0, eraEra00(t.ut1, 0), o.longitude, o.latitude, o.height, 0, 0, 0, 0, &astrom);
            astrom.diurab = 0;
            for (body b : all_bodies) {
                const place p = body_place(b, e, o);
                double az, zd, ha, dec, ra;
                eraAtioq(p.topocentric.ra() + eo, p.topocentric.dec(), &astrom, &az, &zd, &ha, &dec, &ra);
                const std::string what = std::string(body_key(b)) + " from " + s.name + " at JD(UTC) " + std::to_string(jd);
                EXPECT_NEAR(std::remainder(p.horizon.azimuth() - az, 2 * M_PI) * std::cos(p.horizon.altitude()), 0, 1e-3 * arcsec) << what;
                EXPECT_NEAR(p.horizon.altitude(), M_PI / 2 - zd, 1e-3 * arcsec) << what;
                EXPECT_NEAR(std::remainder(p.hour_angle - ha, 2 * M_PI), 0, 1e-3 * arcsec) << what;
            }
        }
    }
}

// [AU] the geocentric astrometric vector of a place, ICRS.
void vector_of(const place& p, double g[3])
{
    g[0] = p.distance * std::cos(p.astrometric.dec()) * std::cos(p.astrometric.ra());
    g[1] = p.distance * std::cos(p.astrometric.dec()) * std::sin(p.astrometric.ra());
    g[2] = p.distance * std::sin(p.astrometric.dec());
}

// The topocentric place by hand: the observer's WGS84 position turned with the sidereal
// time onto the frame of date and back to the ICRS, taken from the body's geocentric
// vector, which moves on by the body's velocity for the shorter light path (0.3" for the
// Moon); then first-order aberration from the Earth's and the site's velocities. The
// deflection is left out. body_velocity [AU/d] is heliocentric.
radec topocentric_by_hand(const place& p, const double body_velocity[3], const epoch& e, const observer& o)
{
    const double a = 6378137.0, f = 1 / 298.257223563, e2 = f * (2 - f); // WGS84 [m]
    const double n = a / std::sqrt(1 - e2 * std::sin(o.latitude) * std::sin(o.latitude));
    const double lst = e.gast + o.longitude;
    const double r = (n + o.height) * std::cos(o.latitude);
    const double site_of_date[3] = {r * std::cos(lst), r * std::sin(lst), (n * (1 - e2) + o.height) * std::sin(o.latitude)};
    const double omega = 7.292115855e-5; // [rad/s] the Earth's rotation
    const double speed_of_date[3] = {-omega * site_of_date[1], omega * site_of_date[0], 0};
    const double au = 149597870700.0, c = 299792458.0 * 86400 / au; // [m], [AU/d]
    double site[3], speed[3];
    for (int i = 0; i < 3; ++i) {
        site[i] = speed[i] = 0;
        for (int j = 0; j < 3; ++j) {
            site[i] += e.npb[j][i] * site_of_date[j] / au;
            speed[i] += e.npb[j][i] * speed_of_date[j] * 86400 / au;
        }
    }
    double g[3];
    vector_of(p, g);
    for (int i = 0; i < 3; ++i) g[i] -= site[i];
    const double len = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
    const double nearer = (p.distance - len) / c; // [d] the light's time saved
    for (int i = 0; i < 3; ++i) g[i] += body_velocity[i] * nearer;
    const double norm = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
    double v[3], uv = 0;
    for (int i = 0; i < 3; ++i) {
        g[i] /= norm;
        v[i] = (e.earth_velocity[i] + speed[i]) / c;
        uv += g[i] * v[i];
    }
    double u[3], date[3];
    for (int i = 0; i < 3; ++i) u[i] = g[i] + v[i] - g[i] * uv;
    for (int i = 0; i < 3; ++i) date[i] = e.npb[i][0] * u[0] + e.npb[i][1] * u[1] + e.npb[i][2] * u[2];
    return radec(std::atan2(date[1], date[0]), std::atan2(date[2], std::hypot(date[0], date[1])));
}

TEST(Places, TopocentricByHand)
{
    struct Case {
        const char* what;
        body which;
        double jd_utc;
    };
    const Case cases[] = {
        {"Venus near inferior conjunction, 0.29 AU", body::venus, 2458996.0},  // 2020-06-01
        {"Mars at opposition, 0.41 AU", body::mars, 2459135.5},               // 2020-10-13
        {"the Sun", body::sun, 2460389.375},
        {"the Moon, 2024 March 20", body::moon, 2460389.375},
        {"the Moon at new moon, in front of the Sun", body::moon, 2457987.268056},
        {"the Moon, first quarter in 1969", body::moon, 2440423.5},
    };
    for (const Case& k : cases) {
        const instant t = utc_instant_jd(k.jd_utc);
        const epoch e = make_epoch(t);
        // The body's heliocentric velocity: its geocentric one, from places a minute apart,
        // and the Earth's.
        const double h = 1.0 / 1440;
        double before[3], after[3], velocity[3];
        vector_of(body_place(k.which, make_epoch(t.tt - h, t.tdb - h, t.ut1 - h), observer{}), before);
        vector_of(body_place(k.which, make_epoch(t.tt + h, t.tdb + h, t.ut1 + h), observer{}), after);
        for (int i = 0; i < 3; ++i) velocity[i] = (after[i] - before[i]) / (2 * h) + e.earth_velocity[i];
        for (const Site& s : sites) {
            const observer o = at(s);
            const place p = body_place(k.which, e, o);
            const radec hand = topocentric_by_hand(p, velocity, e, o);
            EXPECT_LE(separation(p.topocentric, hand.ra(), hand.dec()) / arcsec, 0.005)
                << k.what << " from " << s.name;
        }
    }
}

// Elongation and phase from the DE405 places of the Sun and the body at the same instant:
// the angle between their apparent directions, and the Sun-body-Earth angle of the triangle
// with the astrometric distances.
TEST(Places, ElongationAndPhase)
{
    const std::vector<Reference> rows = read_reference();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].which != body::sun) continue;
        const Reference& sun = rows[i];
        const epoch e = make_epoch(sun.tt, sun.tdb, sun.utc);
        for (size_t j = i + 1; j < rows.size() && rows[j].utc == sun.utc; ++j) {
            const Reference& r = rows[j];
            const place p = body_place(r.which, e, observer{});
            const double elongation = separation(radec(sun.app_ra, sun.app_dec), r.app_ra, r.app_dec);
            // The body's distance from the Sun, then the angle at the body.
            const double R = sun.distance, d = r.distance;
            const double phase = std::atan2(R * std::sin(elongation), d - R * std::cos(elongation));
            const std::string what = std::string(body_key(r.which)) + " at JD(UTC) " + std::to_string(r.utc);
            EXPECT_NEAR(p.elongation / arcsec, elongation / arcsec, goal(r.which) + 0.1) << what;
            // The phase angle moves with the elongation by up to d/r times as much, and the
            // triangle leaves out the light-time of the Sun and the aberration (20" to 40").
            EXPECT_NEAR(p.phase_angle / degree, phase / degree, 0.02) << what;
            EXPECT_NEAR(p.illuminated, (1 + std::cos(phase)) / 2, 2e-4) << what;
        }
    }
}

// The short nutation series keeps the apparent place within 2 mas of the full one.
TEST(Places, ShortNutationSeries)
{
    for (const Reference& r : read_reference()) {
        const place full = body_place(r.which, make_epoch(r.tt, r.tdb, r.utc), observer{});
        const place fast = body_place(r.which, make_epoch(r.tt, r.tdb, r.utc, nutation_series::iau2000b), observer{});
        EXPECT_LE(separation(fast.apparent, full.apparent.ra(), full.apparent.dec()) / arcsec, 0.002)
            << body_key(r.which) << " at JD(UTC) " << r.utc;
    }
}

// An instant the time scales cannot give (NaN) gives NaN places, not a hang or a number.
TEST(Places, NoInstantNoPlace)
{
    const epoch e = make_epoch(utc_instant_jd(NAN));
    for (body b : all_bodies) {
        const place p = body_place(b, e, observer{});
        EXPECT_TRUE(std::isnan(p.astrometric.ra()) && std::isnan(p.apparent.dec()) && std::isnan(p.distance))
            << body_key(b);
        EXPECT_TRUE(std::isnan(p.horizon.altitude()) && std::isnan(p.refracted_altitude)) << body_key(b);
    }
}

// Equal, or both NaN.
bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The nine places made together share the observer's point; each equals the body's own place,
// to the bit, also for an observer that cannot be (NaN topocentric fields).
TEST(Places, AllPlacesAreEachBodysPlace)
{
    struct Case {
        const char* name;
        observer o;
    };
    const Case cases[] = {
        {"Vienna", {48.2082 * degree, 16.3738 * degree, 190, 1010, 10}},
        {"Andes", {-30.2 * degree, -70.7 * degree, 2500, 750, -5}},
        {"Arctic, airless", {78.2 * degree, 151.2 * degree, 0, 0, 10}},
        {"no observer", {2.0, 0, 0, 1010, 10}},
    };
    const double instants[] = {2433282.5, 2460389.375, 2469807.7};
    for (const Case& c : cases)
        for (double jd : instants) {
            const epoch e = make_epoch(utc_instant_jd(jd));
            place together[body_count];
            all_places(e, c.o, together);
            for (int i = 0; i < body_count; ++i) {
                const place alone = body_place(all_bodies[i], e, c.o);
                const place& p = together[i];
                const double fields[][2] = {
                    {p.astrometric.ra(), alone.astrometric.ra()}, {p.apparent.dec(), alone.apparent.dec()},
                    {p.topocentric.ra(), alone.topocentric.ra()}, {p.topocentric.dec(), alone.topocentric.dec()},
                    {p.topocentric_distance, alone.topocentric_distance}, {p.hour_angle, alone.hour_angle},
                    {p.horizon.azimuth(), alone.horizon.azimuth()}, {p.horizon.altitude(), alone.horizon.altitude()},
                    {p.refracted_altitude, alone.refracted_altitude},
                    {p.topocentric_semidiameter, alone.topocentric_semidiameter}};
                for (const auto& f : fields)
                    EXPECT_TRUE(same(f[0], f[1])) << c.name << ", " << body_key(all_bodies[i]) << " at JD " << jd
                                                  << ": " << f[0] << " against " << f[1];
            }
        }
}

// Targets of every kind together, planets repeated and in any order among them, each get
// target_place's place to the bit.
TEST(Places, TargetPlacesAreEachTargetsPlace)
{
    const target nowhere;
    const target targets[] = {body_target(body::neptune), star_target(*star_by_key("sirius").found),
                              body_target(body::mars),    fixed_target(1.2, -0.3),
                              body_target(body::moon),    body_target(body::mars),
                              nowhere,                    body_target(body::sun),
                              body_target(body::venus)};
    constexpr int count = sizeof targets / sizeof targets[0];
    const observer o{-30.2 * degree, -70.7 * degree, 2500, 750, -5};
    const epoch e = make_epoch(utc_instant_jd(2460389.375));
    place together[count];
    target_places(targets, count, e, o, together);
    for (int i = 0; i < count; ++i) {
        const place alone = target_place(targets[i], e, o);
        const place& p = together[i];
        const double fields[][2] = {{p.astrometric.ra(), alone.astrometric.ra()},
                                    {p.apparent.dec(), alone.apparent.dec()},
                                    {p.distance, alone.distance},
                                    {p.elongation, alone.elongation},
                                    {p.topocentric.ra(), alone.topocentric.ra()},
                                    {p.horizon.altitude(), alone.horizon.altitude()}};
        for (const auto& f : fields)
            EXPECT_TRUE(same(f[0], f[1])) << "target " << i << ": " << f[0] << " against " << f[1];
    }
}

// The Sun about the barycentre, from the giants' series cut short, against the same from
// their full series with the masses of the IAU 2009 system: within 4e-6 AU and 1 cm/s.
TEST(Places, SunAboutTheBarycentre)
{
    struct Giant {
        const vsop87* record;
        double mass; // [solar masses]
    };
    const Giant giants[] = {{&JUPITER_DATA_2, 1 / 1047.348644}, {&SATURN_DATA_2, 1 / 3497.9018},
                            {&URANUS_DATA_2, 1 / 22902.98},     {&NEPTUNE_DATA_2, 1 / 19412.26}};
    constexpr double cm_per_s = 0.01 * 86400 / 149597870700.0; // [AU/d]
    for (int year = 1600; year <= 2400; year += 23) {
        const double tdb = 2451545.0 + (year - 2000) * 365.25 + 0.3;
        double p[3] = {}, v[3] = {}, total = 1;
        for (const Giant& g : giants) {
            double r[6];
            g.record->eval(jd_date(tdb), r, 0);
            const double sl = std::sin(r[0]), cl = std::cos(r[0]), sb = std::sin(r[1]), cb = std::cos(r[1]);
            const double R = r[2];
            const double pos[3] = {R * cb * cl, R * cb * sl, R * sb};
            const double vel[3] = {r[5] * cb * cl - R * (cb * sl * r[3] + sb * cl * r[4]),
                                   r[5] * cb * sl + R * (cb * cl * r[3] - sb * sl * r[4]), r[5] * sb + R * cb * r[4]};
            double pi[3], vi[3];
            vsop87_to_icrs(pos, pi);
            vsop87_to_icrs(vel, vi);
            for (int i = 0; i < 3; ++i) {
                p[i] -= g.mass * pi[i];
                v[i] -= g.mass * vi[i];
            }
            total += g.mass;
        }
        const epoch e = make_epoch(tdb, tdb, tdb);
        double dp = 0, dv = 0;
        for (int i = 0; i < 3; ++i) {
            dp += std::pow(e.sun[i] - p[i] / total, 2);
            dv += std::pow(e.sun_velocity[i] - v[i] / total, 2);
        }
        EXPECT_LE(std::sqrt(dp), 4e-6) << "year " << year;
        EXPECT_LE(std::sqrt(dv), cm_per_s) << "year " << year;
    }
}

} // namespace
