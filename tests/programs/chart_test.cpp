// The sky chart: where directions fall, the Moon's lit shape and its turn, an SVG that an
// XML parser reads whatever the labels hold, and labels that neither overlap nor leave it.
#include <skyview/skychart.h>

#include <skyview/chart_labels.h>

#include <gtest/gtest.h>
#include <nuk/math.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

using namespace Astro;

constexpr double deg = nuk::degree;

// Expected points from the chart's layout alone: centre (160, 160), horizon radius 140,
// radius linear in zenith distance, north up and east to the left.
TEST(SkyChart, PositionsFollowAzimuthAndAltitude)
{
    struct Case {
        const char* name;
        double az, alt; // [deg]
        double x, y;
    } const cases[] = {
        {"zenith", 123, 90, 160, 160},
        {"north horizon", 0, 0, 160, 20},
        {"east horizon", 90, 0, 20, 160},
        {"south at 30 deg", 180, 30, 160, 160 + 140 * 60.0 / 90},
        {"west at 60 deg", 270, 60, 160 + 140 * 30.0 / 90, 160},
        {"north-east at 45 deg", 45, 45, 160 - 70 * std::sqrt(0.5), 160 - 70 * std::sqrt(0.5)},
        {"azimuth past a turn", 360 + 90, 0, 20, 160},
    };
    for (const Case& c : cases) {
        const chart_point p = chart_position(c.az * deg, c.alt * deg);
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.name;
        EXPECT_NEAR(p.y, c.y, 1e-9) << c.name;
    }
}

std::string chart(const std::vector<chart_mark>& marks, const std::string& title = "sky")
{
    std::ostringstream out;
    write_sky_chart(out, marks, title);
    return out.str();
}

// [SVG units] the radius of the planet's dot in a chart of that one mark.
double dot_radius(double magnitude)
{
    chart_mark m{0, 45 * deg, "p", mark_kind::planet};
    m.magnitude = magnitude;
    static const std::regex dot(R"re(<circle r="([0-9.]+)" fill="#9cf"/>)re");
    std::smatch found;
    const std::string svg = chart({m});
    return std::regex_search(svg, found, dot) ? std::stod(found[1]) : NAN;
}

// The brighter a planet, the larger its dot, between bounds that keep Venus from hiding
// its neighbours and Neptune visible; without a magnitude the middle size.
TEST(SkyChart, PlanetDotsGrowWithBrightness)
{
    const double magnitudes[] = {-4.9, -2.9, -1, 0.5, 1.8, 5.7, 7.8, 12};
    double before = INFINITY;
    for (double v : magnitudes) {
        const double r = dot_radius(v);
        EXPECT_TRUE(r >= 1.5 && r <= 6.5) << v << ": " << r;
        EXPECT_TRUE(r < before || r == 1.5) << v << ": " << r;
        before = r;
    }
    EXPECT_GT(dot_radius(-2.9), dot_radius(0.5)) << "Jupiter over Saturn";
    EXPECT_EQ(dot_radius(NAN), 3.5);
}

// The Moon's group, its turn [deg] and the terminator's half-width and sweep flag.
struct moon_shape {
    double rotation;
    double rx;
    int sweep;
};

moon_shape moon_of(const std::string& svg)
{
    static const std::regex shape(
        R"re(rotate\((-?[0-9.]+)\)" d="M0,-7\.0A7\.0,7\.0 0 0 1 0,7\.0A([0-9.]+),7\.0 0 0 ([01]) 0,-7\.0Z")re");
    std::smatch m;
    if (!std::regex_search(svg, m, shape)) return {NAN, NAN, -1};
    return {std::stod(m[1]), std::stod(m[2]), std::stoi(m[3])};
}

// The lit edge points along the screen direction the layout gives: at the south point the
// zenith is up and smaller azimuth (east) to the left; at the north point the zenith is
// down and smaller azimuth to the right; at the east point the zenith is to the right.
TEST(SkyChart, MoonBrightLimbTurnsWithTheChart)
{
    struct Case {
        const char* name;
        double az, limb; // [deg]
        double rotation; // [deg] clockwise on the screen from +x
    } const cases[] = {
        {"south, towards the zenith", 180, 0, -90},
        {"south, towards the east", 180, 90, 180},
        {"south, towards the west", 180, -90, 0},
        {"north, towards the zenith", 0, 0, 90},
        {"north, towards smaller azimuth", 0, 90, 0},
        {"east, towards the zenith", 90, 0, 0},
        {"east, towards the north", 90, 90, -90},
    };
    for (const Case& c : cases) {
        const moon_shape s = moon_of(chart({{c.az * deg, 30 * deg, "Moon", mark_kind::moon, 0.3, c.limb * deg}}));
        ASSERT_FALSE(std::isnan(s.rotation)) << c.name;
        // 180 and -180 are the same turn.
        EXPECT_NEAR(std::remainder(s.rotation - c.rotation, 360), 0, 0.051) << c.name;
    }
}

// The lit part is the limb's half disc less (crescent) or plus (gibbous) the half
// ellipse of the terminator: its area over the disc's must be the lit fraction.
TEST(SkyChart, MoonLitAreaIsTheLitFraction)
{
    for (double lit : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0}) {
        const moon_shape s = moon_of(chart({{0, 45 * deg, "Moon", mark_kind::moon, lit, 0}}));
        ASSERT_GE(s.sweep, 0) << lit;
        const double half_ellipse = s.rx / 7 / 2;
        const double area = 0.5 + (s.sweep == 1 ? half_ellipse : -half_ellipse);
        EXPECT_NEAR(area, lit, 0.01) << "lit fraction " << lit;
    }
}

// Runs Debian's Python on the SVG: it must parse as XML, and the marks it lists (class,
// title, translation) are compared below.
std::string parsed_marks(const std::string& svg, bool& ran)
{
    const std::string file = ::testing::TempDir() + "chart_test.svg";
    std::ofstream(file) << svg;
    const std::string command =
        "/usr/bin/python3 -c '"
        "import sys, xml.etree.ElementTree as E\n"
        "n = \"{http://www.w3.org/2000/svg}\"\n"
        "root = E.parse(sys.argv[1]).getroot()\n"
        "assert root.tag == n + \"svg\"\n"
        "for g in root.iter(n + \"g\"):\n"
        "    if \"mark\" in g.get(\"class\", \"\").split():\n"
        "        print(g.get(\"class\"), g.find(n + \"title\").text, g.get(\"transform\"), sep=\"|\")\n"
        "' " + file + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buf[256];
    while (pipe && std::fgets(buf, sizeof buf, pipe)) out += buf;
    ran = pipe && pclose(pipe) == 0;
    return out;
}

TEST(SkyChart, SvgParsesWithHostileLabelsAndLeavesOutMarksBelowTheHorizon)
{
    if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3 to parse the SVG";
    const std::vector<chart_mark> marks = {
        {180 * deg, 30 * deg, "Sonne", mark_kind::sun},
        {90 * deg, 10 * deg, "<script>alert(\"x\")</script> & 'Mond'", mark_kind::moon, 0.4, 1.0},
        {0, -5 * deg, "Venus", mark_kind::planet},
        {270 * deg, 0, "Mars", mark_kind::planet},
        {45 * deg, 90 * deg, "K\xC3\xB6rper \xE2\x98\x85", mark_kind::target},
        {NAN, 20 * deg, "nowhere", mark_kind::planet},
    };
    const std::string svg = chart(marks, "Himmel & <Erde>");
    bool ran = false;
    const std::string got = parsed_marks(svg, ran);
    ASSERT_TRUE(ran) << got << "\n" << svg;
    EXPECT_EQ(got, "mark sun|Sonne|translate(160.0 253.3)\n"
                   "mark moon|<script>alert(\"x\")</script> & 'Mond'|translate(35.6 160.0)\n"
                   "mark planet|Mars|translate(300.0 160.0)\n"
                   "mark target|K\xC3\xB6rper \xE2\x98\x85|translate(160.0 160.0)\n");
    EXPECT_EQ(svg.find("<script"), std::string::npos);
    EXPECT_LT(svg.size(), 4000u) << "the chart should stay small";
}

// The stars: a dot each above the horizon, larger for brighter stars, behind the marks,
// labels escaped, and no marks made of them (the marks are the bodies).
TEST(SkyChart, StarsAreDotsBehindTheMarksSizedByMagnitude)
{
    const std::vector<chart_star> stars = {
        {180 * deg, 30 * deg, -1.44, "Sirius"},
        {90 * deg, 45 * deg, 4.5, ""},
        {0, -1 * deg, 0.0, "below"},
        {NAN, 10 * deg, 1.0, "nowhere"},
        {270 * deg, 60 * deg, 1.2, "<b>&"},
    };
    std::ostringstream out;
    write_sky_chart(out, {{0, 45 * deg, "Mars", mark_kind::planet}}, "sky", stars);
    const std::string svg = out.str();
    const std::regex dot("<circle cx=\"([0-9.]+)\" cy=\"([0-9.]+)\" r=\"([0-9.]+)\"/>");
    std::vector<double> radii;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), dot); it != std::sregex_iterator(); ++it)
        radii.push_back(std::stod((*it)[3]));
    ASSERT_EQ(radii.size(), 3u) << svg;
    EXPECT_GT(radii[0], radii[2]);
    EXPECT_GT(radii[2], radii[1]);
    EXPECT_EQ(star_dot_radius(8), 0.5);
    EXPECT_NE(svg.find(">Sirius</text>"), std::string::npos);
    EXPECT_NE(svg.find(">&lt;b&gt;&amp;</text>"), std::string::npos);
    EXPECT_EQ(svg.find("below"), std::string::npos);
    EXPECT_EQ(svg.find("nowhere"), std::string::npos);
    EXPECT_LT(svg.find("class=\"stars\""), svg.find("class=\"mark planet\""));
}

// Whether a placed label keeps clear of its dot: no point of its box nearer the centre
// than the dot's radius.
bool clear_of(const label_box& b, const label_request& r)
{
    const double dx = std::max({b.left - r.dot.x, 0.0, r.dot.x - b.right});
    const double dy = std::max({b.top - r.dot.y, 0.0, r.dot.y - b.bottom});
    return std::hypot(dx, dy) > r.clearance;
}

// The placement on small scenes: the first free spot, going round the dot from the right,
// inside the disc (centre (160, 160), radius 140) and away from what is taken; none where
// no spot is free.
TEST(ChartLabels, EachLabelTakesTheFirstFreeSpotInsideThePicture)
{
    const label_box taken_right{164, 150, 240, 164}; // across the spots right and upper right of the centre
    const char* const too_long = "a name far too long for a chart of this small size"; // 375 wide
    struct Case {
        const char* name;
        chart_point dot;
        std::vector<label_box> taken;
        bool placed;
        double left, top; // of the box placed [SVG units]
        const char* text = "Jupiter";
    } const cases[] = {
        // Text 10 units high box 7 x 10 x 0.75 = 52.5 wide, 12.5 high: right of the dot, centred.
        {"a free dot: to the right", {160, 160}, {}, true, 160 + 3 + 1.5, 160 - 6.25},
        {"at the west rim: to the left", {300, 160}, {}, true, 300 - 4.5 - 52.5, 160 - 6.25},
        {"at the north-east rim: lower left", {259, 61}, {}, true, 259 - 4.5 - 52.5, 61 - 6.25 + 12.5},
        {"at the south-west rim: upper right", {61, 259}, {}, true, 61 + 4.5, 259 - 6.25 - 12.5},
        {"right and upper right taken: lower right", {160, 160}, {taken_right}, true, 164.5, 160 - 6.25 + 12.5},
        {"every spot taken: left out", {160, 160}, {{0, 0, 320, 150}, {0, 170, 320, 320}, {0, 0, 150, 320},
                                                   {170, 0, 320, 320}}, false, 0, 0},
        {"a text wider than the disc: left out", {160, 160}, {}, false, 0, 0, too_long},
    };
    for (const Case& c : cases) {
        const auto placed = place_labels({{c.dot, 3, 10, c.text}}, c.taken, {160, 160}, 140);
        ASSERT_EQ(placed.size(), 1u) << c.name;
        ASSERT_EQ(placed[0].has_value(), c.placed) << c.name;
        if (!c.placed) continue;
        EXPECT_NEAR(placed[0]->box.left, c.left, 1e-9) << c.name;
        EXPECT_NEAR(placed[0]->box.top, c.top, 1e-9) << c.name;
        // The text's baseline lies in its box, above the descent.
        EXPECT_NEAR(placed[0]->x, placed[0]->box.left, 1e-9) << c.name;
        EXPECT_NEAR(placed[0]->box.bottom - placed[0]->y, 3, 1e-9) << c.name;
    }
    // Characters, not bytes: "Ä" is as wide as "A".
    const label_box umlaut = text_box(0, 0, 10, "\xC3\x84"), plain = text_box(0, 0, 10, "A");
    EXPECT_DOUBLE_EQ(umlaut.right - umlaut.left, plain.right - plain.left);
    EXPECT_FALSE(boxes_overlap({0, 0, 10, 10}, {10, 0, 20, 10})) << "boxes that share an edge are apart";
}

// A crowded sky: sixty labels, many of them long, on dots packed in one part of the sky and
// along the horizon. Every label placed lies inside the horizon, clear of its dot, and
// apart from every other label and every box taken; some must be left out.
TEST(ChartLabels, ACrowdedSkyGivesLabelsApartOrNone)
{
    std::vector<label_request> requests;
    for (int i = 0; i < 60; ++i) {
        const bool rim = i % 3 == 0;
        const double x = rim ? 160 + 138 * std::sin(i * 0.1) : 70.0 + (i * 37) % 70;
        const double y = rim ? 160 - 138 * std::cos(i * 0.1) : 90.0 + (i * 53) % 60;
        requests.push_back({{x, y}, 1.0 + i % 6, i % 2 ? 8.0 : 10.0, i % 4 ? "Betelgeuse" : "Mars"});
    }
    const std::vector<label_box> taken = {{150, 25, 170, 40}, {90, 100, 110, 120}};
    const auto placed = place_labels(requests, taken, {160, 160}, 140);
    ASSERT_EQ(placed.size(), requests.size());
    std::vector<label_box> boxes;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (!placed[i]) continue;
        const label_box& b = placed[i]->box;
        for (const double x : {b.left, b.right})
            for (const double y : {b.top, b.bottom})
                EXPECT_LE(std::hypot(x - 160, y - 160), 140 + 1e-9) << "label " << i << " crosses the horizon";
        EXPECT_TRUE(clear_of(b, requests[i])) << "label " << i << " covers its dot";
        for (const label_box& t : taken) EXPECT_FALSE(boxes_overlap(b, t)) << "label " << i << " on a box taken";
        for (std::size_t k = 0; k < boxes.size(); ++k) EXPECT_FALSE(boxes_overlap(b, boxes[k])) << "label " << i;
        boxes.push_back(b);
    }
    EXPECT_GT(boxes.size(), 10u) << "the free spots are used";
    EXPECT_LT(boxes.size(), requests.size()) << "a sky this crowded leaves labels out";
}

// In the chart: marks on one spot keep their titles, but only the labels that fit are
// written, and the first mark (the most important) keeps its label.
TEST(ChartLabels, MarksOnOneSpotKeepTheirTitlesAndTheLabelsThatFit)
{
    std::vector<chart_mark> marks;
    for (int i = 0; i < 20; ++i)
        marks.push_back({100 * deg, 40 * deg, "Planet " + std::to_string(i), mark_kind::planet});
    std::ostringstream out;
    write_sky_chart(out, marks, "sky");
    const std::string svg = out.str();
    const std::regex title("<title>Planet [0-9]+</title>"), label(">Planet [0-9]+</text>");
    const auto count = [&svg](const std::regex& r) {
        return std::distance(std::sregex_iterator(svg.begin(), svg.end(), r), std::sregex_iterator());
    };
    EXPECT_EQ(count(title), 20);
    EXPECT_LE(count(label), 8) << "eight spots round one point";
    EXPECT_GE(count(label), 2);
    EXPECT_NE(svg.find("<title>Planet 0</title><circle r=\"3.5\" fill=\"#9cf\"/><text"),
              std::string::npos)
        << svg;
}

} // namespace
