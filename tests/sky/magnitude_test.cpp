// Magnitudes of the Sun, the Moon and the planets: the published test cases of Mallama and
// Hilton (2018) from their own geometry, the same dates through the pipeline, and the
// opening of Saturn's rings over thirty years.
#include <sky/magnitude.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Astro;

constexpr double degree = 0.017453292519943295; // [rad]

struct Case {
    std::string what;          // planet, date and the line naming the equation
    magnitude_model model;
    Date utc;
    double year;
    magnitude_geometry geometry;
    double expected;           // NaN where the paper gives no magnitude
    bool from_earth;           // Horizons gave its own magnitude: a geocentric case
};

// The cases of tests/data/ap_mag_input_v3.txt: a section per planet, a column header,
// then pairs of a line saying what is tested and a line of numbers.
std::vector<Case> read_cases()
{
    const std::map<std::string, magnitude_model> planets = {
        {"MERCURY", magnitude_model::mercury}, {"VENUS", magnitude_model::venus},
        {"EARTH", magnitude_model::earth},     {"MARS", magnitude_model::mars},
        {"JUPITER", magnitude_model::jupiter}, {"SATURN", magnitude_model::saturn},
        {"URANUS", magnitude_model::uranus},   {"NEPTUNE", magnitude_model::neptune}};
    const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    std::vector<Case> cases;
    std::ifstream in(ASTRO_TEST_DATA "/ap_mag_input_v3.txt");
    std::string line, planet, said;
    std::vector<std::string> header;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#' || line == ".") continue;
        std::istringstream s(line);
        std::vector<std::string> words;
        for (std::string w; s >> w;) words.push_back(w);
        if (planets.count(line)) {
            planet = line;
        } else if (words[0].rfind("Date__", 0) == 0) {
            header = words;
        } else if (words[0] == "T" || words[0] == "F" || std::isdigit(static_cast<unsigned char>(words[0][0]))) {
            magnitude_model model = planets.at(planet);
            if (words[0] == "T" || words[0] == "F") {
                if (words[0] == "F") model = magnitude_model::saturn_globe;
                words.erase(words.begin());
            }
            // The date is two words where the header has one.
            std::map<std::string, std::string> field;
            for (std::size_t i = 1; i < header.size() && i + 1 < words.size(); ++i) field[header[i]] = words[i + 1];
            const int y = std::stoi(words[0].substr(0, 4));
            const int m = static_cast<int>(months.find(words[0].substr(5, 3))) / 3 + 1;
            const int d = std::stoi(words[0].substr(9, 2));
            Case c{planet + " " + words[0] + ": " + said, model, Date(y, static_cast<unsigned char>(m), d), 0, {}, NAN,
                   field["APmag"] != "n.a."};
            c.year = y + (m - 1 + (d - 1) / 30.5) / 12;
            c.geometry.r = std::stod(field["r"]);
            c.geometry.delta = std::stod(field["delta"]);
            c.geometry.phase_angle = std::stod(field["S-T-O"]) * degree;
            if (field.count("Ob-lat")) {
                c.geometry.observer_latitude = std::stod(field["Ob-lat"]) * degree;
                c.geometry.sun_latitude = std::stod(field["Sl-lat"]) * degree;
            }
            c.geometry.year = c.year;
            if (field.count("new_ap_mag")) c.expected = std::stod(field["new_ap_mag"]);
            cases.push_back(c);
        } else {
            said = line;
        }
    }
    return cases;
}

// [mag] how close a case must come: the paper's program to 0.001, but for Mars, whose
// corrections for the rotation and the orbital longitude (each within some 0.06 mag) are
// left out.
double tolerance(const Case& c) { return c.model == magnitude_model::mars ? 0.12 : 0.001; }

TEST(Magnitude, EveryPublishedCaseFromItsOwnGeometry)
{
    const std::vector<Case> cases = read_cases();
    ASSERT_EQ(cases.size(), 27u) << "cases read from the fixture";
    for (const Case& c : cases) {
        const double v = apparent_magnitude(c.model, c.geometry);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(v)) << c.what << ": " << v;
        else
            EXPECT_NEAR(v, c.expected, tolerance(c)) << c.what;
    }
}

// The geocentric cases again, from the library's own places at 0h UTC of the same dates:
// the distances, the phase angle and, for Saturn and Uranus, the latitudes from the poles.
TEST(Magnitude, PublishedGeocentricCasesThroughThePipeline)
{
    int checked = 0;
    for (const Case& c : read_cases()) {
        // Saturn's globe alone is no body of the pipeline.
        if (!c.from_earth || c.model == magnitude_model::saturn_globe) continue;
        const body b = c.model == magnitude_model::mercury ? body::mercury
                       : c.model == magnitude_model::venus   ? body::venus
                       : c.model == magnitude_model::mars    ? body::mars
                       : c.model == magnitude_model::jupiter ? body::jupiter
                       : c.model == magnitude_model::saturn  ? body::saturn
                       : c.model == magnitude_model::uranus  ? body::uranus
                                                             : body::neptune;
        const epoch e = make_epoch(utc_instant(c.utc));
        const geocentric_place p = geocentric_stage(body_target(b), e);
        const magnitude_geometry g = magnitude_geometry_of(p, e);
        EXPECT_NEAR(g.r, c.geometry.r, 2e-5 * c.geometry.r) << c.what;
        EXPECT_NEAR(g.delta, c.geometry.delta, 2e-5 * c.geometry.delta) << c.what;
        EXPECT_NEAR(g.phase_angle, c.geometry.phase_angle, 0.01 * degree) << c.what;
        if (c.model == magnitude_model::saturn || c.model == magnitude_model::uranus) {
            EXPECT_NEAR(g.observer_latitude, c.geometry.observer_latitude, 0.02 * degree) << c.what;
            EXPECT_NEAR(g.sun_latitude, c.geometry.sun_latitude, 0.02 * degree) << c.what;
        }
        EXPECT_NEAR(magnitude(p, e), c.expected, tolerance(c) + 0.001) << c.what;
        ++checked;
    }
    EXPECT_EQ(checked, 12) << "geocentric cases";
}

TEST(Magnitude, OutsideTheModelsOrNoGeometry)
{
    struct Limit {
        const char* what;
        magnitude_model model;
        magnitude_geometry geometry;
    } const limits[] = {
        {"Neptune before 2000 beyond 1.9 deg", magnitude_model::neptune, {30, 29, 2.0 * degree, 0, 0, 1999.9}},
        {"Saturn's rings beyond 6.5 deg", magnitude_model::saturn, {9, 8, 6.6 * degree, -20 * degree, -20 * degree}},
        {"Saturn's rings opened beyond 27 deg", magnitude_model::saturn, {9, 8, 1 * degree, 35 * degree, 35 * degree}},
        {"no distance from the observer", magnitude_model::venus, {0.72, 0, 1 * degree}},
        {"no distance from the Sun", magnitude_model::mars, {0, 1, 1 * degree}},
        {"an infinite distance", magnitude_model::jupiter, {5, INFINITY, 1 * degree}},
        {"a phase angle beyond 180 deg", magnitude_model::mercury, {0.4, 1, 181 * degree}},
        {"a NaN phase angle", magnitude_model::moon, {1, 0.0026, NAN}},
        {"the Sun at no distance", magnitude_model::sun, {0, 0, 0}},
    };
    for (const Limit& l : limits) EXPECT_TRUE(std::isnan(apparent_magnitude(l.model, l.geometry))) << l.what;
}

// Magnitudes through the pipeline against published values.
TEST(Magnitude, BodiesAtKnownDates)
{
    struct Known {
        const char* what;
        body which;
        Date utc;
        double expected, tolerance; // [mag]
    } const known[] = {
        // Venus at greatest brilliancy, 2005 Dec 9 (the Astronomical Almanac: -4.9).
        {"Venus at greatest brilliancy 2005", body::venus, Date(2005, 12, 9), -4.9, 0.05},
        // The Sun at perihelion (0.9833 AU) and aphelion (1.0167 AU).
        {"the Sun at perihelion", body::sun, Date(2024, 1, 3), -26.74 + 5 * std::log10(0.98331), 0.001},
        {"the Sun at aphelion", body::sun, Date(2024, 7, 5), -26.74 + 5 * std::log10(1.01670), 0.001},
        // The full Moon of 2024 Jan 25 17:54 UTC, commonly quoted as -12.7.
        {"the full Moon", body::moon, Date(2024, 1, 25, 17, 54, 0), -12.7, 0.2},
    };
    const observer o; // the geocentre's magnitudes are wanted: use the geocentric stage
    for (const Known& k : known) {
        const epoch e = make_epoch(utc_instant(k.utc));
        EXPECT_NEAR(magnitude(geocentric_stage(body_target(k.which), e), e), k.expected, k.tolerance) << k.what;
    }
    // Targets without a model of their brightness.
    const epoch e = make_epoch(utc_instant(Date(2024, 1, 1)));
    EXPECT_TRUE(std::isnan(magnitude(target_place(fixed_target(1, 0.5), e, o), e)));
    EXPECT_TRUE(std::isnan(saturn_ring_opening(geocentric_stage(body_target(body::jupiter), e), e)));
}

// The Earth and the Sun cross Saturn's ring plane where its latitude over Saturn's
// equator changes sign: the published crossings of 1995-96, 2009 and 2025 (to a day and a
// half, the step of the search and the rounding of the published days).
TEST(Magnitude, SaturnRingPlaneCrossingsOverThirtyYears)
{
    struct Crossing {
        const char* what;
        Date utc;
    } const earth[] = {{"Earth 1995 May", Date(1995, 5, 22)}, {"Earth 1995 Aug", Date(1995, 8, 11)},
                       {"Earth 1996 Feb", Date(1996, 2, 11)}, {"Earth 2009 Sep", Date(2009, 9, 4)},
                       {"Earth 2025 Mar", Date(2025, 3, 23)}},
      sun[] = {{"Sun 1995 Nov", Date(1995, 11, 19)}, {"Sun 2009 Aug", Date(2009, 8, 11)},
               {"Sun 2025 May", Date(2025, 5, 6)}};
    std::vector<double> earth_found, sun_found; // [d] modified Julian dates of the sign changes
    planet_latitudes before{NAN, NAN};
    double widest = 0; // [rad]
    for (Date d(1995, 1, 1); d.mjd < Date(2026, 1, 1).mjd; d = d + 0.5) {
        const epoch e = make_epoch(utc_instant(d), nutation_series::iau2000b);
        const geocentric_place p = geocentric_stage(body_target(body::saturn), e);
        const planet_latitudes l = planet_latitudes_of(p, e);
        EXPECT_EQ(saturn_ring_opening(p, e), l.observer);
        widest = std::fmax(widest, std::fabs(l.observer));
        if (before.observer * l.observer < 0) earth_found.push_back(d.mjd - 0.25);
        if (before.sun * l.sun < 0) sun_found.push_back(d.mjd - 0.25);
        before = l;
    }
    auto compare = [](const Crossing* expected, std::size_t n, const std::vector<double>& found) {
        ASSERT_EQ(found.size(), n) << expected[0].what;
        for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(found[i], expected[i].utc.mjd, 1.5) << expected[i].what;
    };
    compare(earth, std::size(earth), earth_found);
    compare(sun, std::size(sun), sun_found);
    // Widest open in 2002 and 2017, at some 27 deg.
    EXPECT_NEAR(widest / degree, 27.0, 0.3);
}

// Saturn at opposition, rings wide open (2002 Dec 17) and nearly edge on (2009 Mar 8):
// the rings make the difference of a magnitude.
TEST(Magnitude, SaturnBrighterWithItsRingsOpen)
{
    struct Opposition {
        const char* what;
        Date utc;
        double expected; // [mag] the Astronomical Almanac's values
    } const oppositions[] = {{"2002, rings open", Date(2002, 12, 17), -0.5}, {"2009, rings closed", Date(2009, 3, 8), 0.5}};
    for (const Opposition& o : oppositions) {
        const epoch e = make_epoch(utc_instant(o.utc));
        EXPECT_NEAR(magnitude(geocentric_stage(body_target(body::saturn), e), e), o.expected, 0.1) << o.what;
    }
}

} // namespace
