// The constellation of a direction against PyEphem (tests/data/constellations_pyephem.txt,
// made by tools/constellation_reference.py), at the poles, across 0h, and over millennia.
#include <sky/constellation.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Astro;

constexpr double degree = 0.017453292519943295; // [rad]

struct Reference {
    std::string frame; // "icrs" or "b1875"
    double ra, dec;    // [rad]
    std::string abbreviation;
};

std::vector<Reference> read_reference()
{
    std::vector<Reference> rows;
    std::ifstream in(ASTRO_TEST_DATA "/constellations_pyephem.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        Reference r;
        s >> r.frame >> r.ra >> r.dec >> r.abbreviation;
        r.ra *= degree;
        r.dec *= degree;
        rows.push_back(r);
    }
    return rows;
}

void unit_vector(double ra, double dec, double v[3])
{
    v[0] = std::cos(dec) * std::cos(ra);
    v[1] = std::cos(dec) * std::sin(ra);
    v[2] = std::sin(dec);
}

std::string abbreviation(const constellation* c) { return c ? c->abbreviation : "(none)"; }

const constellation_frame b1875_itself = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Random directions away from the boundaries, and every constellation among them.
TEST(Constellation, RandomDirectionsAsPyEphemAndAllEightyEight)
{
    std::set<std::string> reached;
    int checked = 0;
    for (const Reference& r : read_reference()) {
        if (r.frame != "icrs") continue;
        const std::string got = abbreviation(constellation_of(radec(r.ra, r.dec)));
        EXPECT_EQ(got, r.abbreviation) << "ICRS " << r.ra / degree << " " << r.dec / degree;
        reached.insert(got);
        ++checked;
    }
    EXPECT_GE(checked, 2000);
    EXPECT_EQ(reached.size(), 88u);
}

// Pairs 2" either side of edges of the table (and of 0h), in B1875.0 coordinates: read
// there directly, and turned back to ICRS first.
TEST(Constellation, EitherSideOfBoundaries)
{
    const constellation_frame icrs = constellation_frame_icrs();
    int checked = 0;
    for (const Reference& r : read_reference()) {
        if (r.frame != "b1875") continue;
        double b[3], v[3];
        unit_vector(r.ra, r.dec, b);
        for (int i = 0; i < 3; ++i) v[i] = icrs.to_b1875[0][i] * b[0] + icrs.to_b1875[1][i] * b[1] + icrs.to_b1875[2][i] * b[2];
        const std::string at = "B1875 " + std::to_string(r.ra / degree) + " " + std::to_string(r.dec / degree);
        EXPECT_EQ(abbreviation(constellation_of(b, b1875_itself)), r.abbreviation) << at;
        EXPECT_EQ(abbreviation(constellation_of(v, icrs)), r.abbreviation) << at << " from ICRS";
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

TEST(Constellation, PolesWrapAndNoDirection)
{
    struct Case {
        const char* what;
        double v[3];
        const constellation_frame* frame;
        const char* expected; // null: no constellation
    } const cases[] = {
        {"ICRS north pole", {0, 0, 1}, nullptr, "UMi"},
        {"ICRS south pole", {0, 0, -1}, nullptr, "Oct"},
        {"B1875 north pole", {0, 0, 1}, &b1875_itself, "UMi"},
        {"B1875 south pole", {0, 0, -1}, &b1875_itself, "Oct"},
        {"B1875 0h exactly", {1, 0, 0}, &b1875_itself, "Psc"},
        {"B1875 -0h, just west, rounding to 24h", {1, -1e-17, 0}, &b1875_itself, "Psc"},
        {"B1875 12h, not normalised", {-5, 0, 0}, &b1875_itself, "Vir"},
        {"zero vector", {0, 0, 0}, &b1875_itself, nullptr},
        {"NaN", {NAN, 0, 1}, &b1875_itself, nullptr},
        {"infinite", {INFINITY, 0, 0}, &b1875_itself, nullptr},
    };
    const constellation_frame icrs = constellation_frame_icrs();
    for (const Case& c : cases) {
        const constellation* got = constellation_of(c.v, c.frame ? *c.frame : icrs);
        EXPECT_EQ(abbreviation(got), c.expected ? c.expected : "(none)") << c.what;
    }
}

// A direction fixed on the equator of date moves among the stars: the vernal equinox left
// Aries for Pisces in 68 BC and enters Aquarius in 2597 (Meeus, Mathematical Astronomy
// Morsels), and the pole of date passed Thuban (Dra) about 2800 BC and nears Alderamin
// (Cep) about AD 7500.
TEST(Constellation, DirectionsOfDateOverMillennia)
{
    struct Case {
        const char* what;
        double year;
        double dec; // [deg] at right ascension 0h of date
        const char* expected;
    } const cases[] = {
        {"equinox 500 BC", -499, 0, "Ari"},       {"equinox 100 BC", -99, 0, "Ari"},
        {"equinox AD 1", 1, 0, "Psc"},            {"equinox 2000", 2000, 0, "Psc"},
        {"equinox 2590", 2590, 0, "Psc"},         {"equinox 2605", 2605, 0, "Aqr"},
        {"equinox 4000", 4000, 0, "Aqr"},         {"pole 2800 BC", -2799, 90, "Dra"},
        {"pole 2000", 2000, 90, "UMi"},           {"pole 7500", 7500, 90, "Cep"},
    };
    for (const Case& c : cases) {
        const double tt = 2451545.0 + (c.year - 2000) * 365.25;
        double v[3];
        unit_vector(0, c.dec * degree, v);
        EXPECT_EQ(abbreviation(constellation_of(v, constellation_frame_of_date(tt))), c.expected) << c.what;
    }
}

TEST(Constellation, NamesInEnglishAndGerman)
{
    struct Case {
        const char* abbreviation;
        const char* english;
        const char* german; // ISO 8859-1
    } const cases[] = {{"Gem", "Gemini", "Zwillinge"},
                       {"Boo", "Bo\366tes", "B\344renh\374ter"},
                       {"Oph", "Ophiuchus", "Schlangentr\344ger"},
                       {"PsA", "Piscis Austrinus", "S\374dlicher Fisch"},
                       {"Cru", "Crux", "Kreuz des S\374dens"}};
    const int language = lang::id;
    for (const Case& c : cases) {
        const constellation* found = constellation_from_abbreviation(c.abbreviation);
        ASSERT_NE(found, nullptr) << c.abbreviation;
        lang::id = 0;
        EXPECT_STREQ(found->name.Text(), c.english) << c.abbreviation;
        lang::id = 1;
        EXPECT_STREQ(found->name.Text(), c.german) << c.abbreviation;
    }
    lang::id = language;
    EXPECT_EQ(constellation_from_abbreviation("gem"), nullptr);
    EXPECT_EQ(constellation_from_abbreviation(""), nullptr);
    std::set<std::string> all;
    for (int i = 0; i < constellation_count; ++i) all.insert(constellation_at(i).abbreviation);
    EXPECT_EQ(all.size(), 88u);
}

} // namespace
