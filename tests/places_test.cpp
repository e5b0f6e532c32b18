// Places of the Sun, the Moon and the planets against JPL DE405 (tests/data/de405_places.csv,
// made by tools/de405_places.py through casacore and ERFA).
#include <sky/place.h>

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
        if (r.which == body::moon) continue; // the lunar theory is not in yet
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
        if (r.which == body::moon) continue; // the lunar theory is not in yet
        const place p = body_place(r.which, make_epoch(r.tt, r.tdb, r.utc), observer{});
        const double ours_ra = std::remainder(p.apparent.ra() - p.astrometric.ra(), 2 * M_PI);
        const double ref_ra = std::remainder(r.app_ra - r.ra, 2 * M_PI);
        const double d_ra = std::remainder(ours_ra - ref_ra, 2 * M_PI) * std::cos(r.app_dec) / arcsec;
        const double d_dec = ((p.apparent.dec() - p.astrometric.dec()) - (r.app_dec - r.dec)) / arcsec;
        EXPECT_LE(std::hypot(d_ra, d_dec), 0.05) << body_key(r.which) << " at JD(UTC) " << r.utc << ", DE405 and ERFA";
    }
}

} // namespace
