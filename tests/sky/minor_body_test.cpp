// Comets and asteroids: the MPC's two formats read, their places against PyEphem's
// two-body EllipticalBody (tests/data/minor_bodies_pyephem.txt, made by
// tools/minor_bodies_pyephem.py), their magnitudes, and how far the neglected planets
// carry the places off in a year.
#include <sky/minor_body.h>
#include <sky/minor_target.h>
#include <sky/place.h>

#include "mpc_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Astro;

// Angles in the library are in radians while the MPC lines and the reference table are in degrees,
// so a value times degree goes in and a value divided by arcsec comes out for messages.
constexpr double degree = 0.017453292519943295; // [rad]
constexpr double arcsec = degree / 3600;        // [rad]

const char* const ceres_line = mpc_lines::ceres;
const char* const neowise_line = mpc_lines::neowise;
const char* const halley_line = mpc_lines::halley;

// The Ceres line with columns [first, first + text.size()) replaced.
std::string ceres_with(int first, const std::string& text)
{
    // The column counts from 1 as in the MPC's format description, hence first - 1. The text
    // overwrites as many characters as it has, so later fields keep their columns; it must
    // therefore be padded to the full field, or digits of the old value remain behind it.
    std::string s = ceres_line;
    s.replace(first - 1, text.size(), text);
    return s;
}

TEST(MinorBody, ReadsMpcorbAndCometLines)
{
    const minor_body_line ceres = read_mpcorb_line(ceres_line);
    // Column 0 means the line was read. The assertion ends the test here on a failure, before the
    // body's fields are compared.
    ASSERT_EQ(ceres.column, 0) << ceres.error;
    const minor_body& c = ceres.body;
    EXPECT_EQ(c.kind, target_kind::asteroid);
    EXPECT_EQ(c.designation, "1");
    EXPECT_EQ(c.readable, "(1) Ceres");
    EXPECT_EQ(c.name, "Ceres");
    EXPECT_EQ(c.epoch, 2459000.5); // K205V: 2020 May 31
    EXPECT_EQ(c.h, 3.4);
    EXPECT_EQ(c.slope, 0.15);
    // The line gives the semi-major axis a and e, but the elements hold the perihelion distance, q
    // = a (1 - e): 2.7676569 * 0.9224429 is about 2.55301 AU.
    EXPECT_NEAR(c.elements.q, 2.7676569 * (1 - 0.0775571), 1e-15);
    EXPECT_NEAR(c.elements.inclination, 10.58862 * degree, 1e-15);
    // The mean anomaly 162.68631 deg at the epoch with n = 0.21406009 deg/d.
    EXPECT_NEAR(c.elements.perihelion_time, 2459000.5 - 162.68631 / 0.21406009, 1e-4);

    const minor_body_line neowise = read_comet_line(neowise_line);
    ASSERT_EQ(neowise.column, 0) << neowise.error;
    const minor_body& n = neowise.body;
    EXPECT_EQ(n.kind, target_kind::comet);
    EXPECT_EQ(n.designation, "C/2020 F3");
    EXPECT_EQ(n.readable, "C/2020 F3 (NEOWISE)");
    EXPECT_EQ(n.name, "NEOWISE");
    // A double near 2.46 million resolves about 5e-10 d, so 1e-9 d is nearly the tightest
    // tolerance a Julian date allows.
    EXPECT_NEAR(n.elements.perihelion_time, 2459033.5 + 0.6813, 1e-9); // 2020 July 3.6813
    // The epoch of a comet's elements is a field of its own, here 20 days after the perihelion,
    // and must not be mixed up with the perihelion time.
    EXPECT_EQ(n.epoch, 2459053.5);                                      // 2020 07 23
    EXPECT_EQ(n.elements.e, 0.999191);
    EXPECT_EQ(n.h, 7.5);
    EXPECT_EQ(n.slope, 5.2);

    const minor_body_line halley = read_comet_line(halley_line);
    ASSERT_EQ(halley.column, 0) << halley.error;
    // A numbered periodic comet goes by its number and orbit type, with the name kept apart,
    // unlike the provisional designation of NEOWISE above.
    EXPECT_EQ(halley.body.designation, "1P");
    EXPECT_EQ(halley.body.name, "Halley");
}

TEST(MinorBody, UnpacksDesignations)
{
    struct Case {
        const char* packed; // columns 1-7 of MPCORB
        const char* designation;
    };
    // In a number the first character counts ten thousands, with A = 10 and z = 61, so z9999 is
    // 619999; after a tilde four base-62 digits are added to 620000, so ~000z is 620061. In
    // K07Tf8A, K07 is 2007, T and A are the letters, and f8 is the cycle 41 * 10 + 8 = 418. A
    // cycle of 00 is left out, as in 1995 XA. The survey forms PLS, T1S and T3S put the number
    // first.
    const Case cases[] = {
        {"00001  ", "1"},          {"A0001  ", "100001"},      {"z9999  ", "619999"},
        {"~0000  ", "620000"},     {"~000z  ", "620061"},      {"J95X00A", "1995 XA"},
        {"K07Tf8A", "2007 TA418"}, {"K20A01B", "2020 AB1"},    {"I98D00Z", "1898 DZ"},
        {"PLS2040", "2040 P-L"},   {"T1S3138", "3138 T-1"},    {"T3S2037", "2037 T-3"},
    };
    for (const Case& c : cases) {
        // The packed texts are seven characters wide, trailing blanks included, so they cover the
        // whole field and the rest of the line stays that of a valid orbit.
        const minor_body_line r = read_mpcorb_line(ceres_with(1, c.packed));
        EXPECT_EQ(r.column, 0) << c.packed << ": " << r.error;
        EXPECT_EQ(r.body.designation, c.designation) << c.packed;
    }
    struct CometCase {
        const char* columns; // columns 1-12 of the comet format
        const char* designation;
    };
    // The first four columns hold a periodic comet's number, the fifth its orbit type and the rest
    // a packed provisional designation. A lowercase last letter is a fragment, so K19Y04b ends in
    // Y4-B. Where a number is present it wins: 0073PK95A01a gives plain 73P, without the fragment.
    const CometCase comets[] = {
        {"    CK20F030", "C/2020 F3"},
        {"    PK19Y04b", "P/2019 Y4-B"},
        {"    AK17U010", "A/2017 U1"},
        {"0073P       ", "73P"},
        {"0073PK95A01a", "73P"},
    };
    for (const CometCase& c : comets) {
        std::string line = neowise_line;
        // All the texts are exactly 12 characters, so the orbit fields behind them do not move.
        line.replace(0, 12, c.columns);
        const minor_body_line r = read_comet_line(line);
        EXPECT_EQ(r.column, 0) << c.columns << ": " << r.error;
        EXPECT_EQ(r.body.designation, c.designation) << c.columns;
    }
}

TEST(MinorBody, BadLinesSayWhereAndWhy)
{
    struct Case {
        const char* what;
        std::string line;
        bool comet;
        // The column expected is the first of the field at fault, counted from 1; for a line that
        // ends too early it is the first one absent, 61 after a cut to 60 characters.
        int column;
    };
    std::string short_comet = neowise_line;
    short_comet.resize(60);
    std::string bad_type = neowise_line;
    bad_type[4] = 'Q';
    std::string bad_q = neowise_line;
    // Index 30 is column 31. The replacement keeps the field's nine characters, so the negative
    // value is the sole thing wrong with the line.
    bad_q.replace(30, 9, "  -0.2947");
    std::string bad_month = neowise_line;
    // The month stands in columns 20 and 21, yet the error is expected at column 15: the
    // perihelion date is judged as a whole and reported where it begins.
    bad_month.replace(19, 2, "13");
    std::string bad_epoch = neowise_line;
    bad_epoch.replace(81, 8, "2020x723");
    // The rows cover text that is no number, a blank field, and numbers that parse but make no
    // ellipse, such as an eccentricity of 1 or a negative semi-major axis.
    const Case cases[] = {
        {"designation", ceres_with(1, "0000!  "), false, 1},
        {"H", ceres_with(9, " 3.x "), false, 9},
        {"epoch", ceres_with(21, "K20Z5"), false, 21},
        {"mean anomaly", ceres_with(27, "162.6863x"), false, 27},
        {"inclination", ceres_with(60, "         "), false, 60},
        {"eccentricity 1", ceres_with(71, "1.0000000"), false, 71},
        {"semi-major axis", ceres_with(93, "  -2.767656"), false, 93},
        {"short MPCORB line", std::string(ceres_line).substr(0, 90), false, 91},
        {"short comet line", short_comet, true, 61},
        {"orbit type", bad_type, true, 5},
        {"perihelion distance", bad_q, true, 31},
        {"month", bad_month, true, 15},
        {"comet epoch", bad_epoch, true, 82},
    };
    for (const Case& c : cases) {
        const minor_body_line r = c.comet ? read_comet_line(c.line) : read_mpcorb_line(c.line);
        EXPECT_EQ(r.column, c.column) << c.what << ": " << r.error;
        EXPECT_FALSE(r.error.empty()) << c.what;
    }
}

TEST(MinorBody, ReadsAFileOfEitherKindPastItsBadLines)
{
    const std::string mpcorb = std::string("MINOR PLANET CENTER ORBIT DATABASE (MPCORB)\n"
                                           "Des'n     H     G   Epoch     M        Peri.\n"
                                           "-------------------------------------------------------------\n") +
                               ceres_line + "\n\n" + ceres_with(27, "162.6863x") + "\r\n" + ceres_line + "\n";
    const minor_body_file a = read_minor_bodies(mpcorb);
    // The same asteroid twice gives two bodies: duplicates are kept.
    EXPECT_EQ(a.bodies.size(), 2u);
    ASSERT_EQ(a.errors.size(), 1u);
    EXPECT_EQ(a.errors[0].line, 6);
    EXPECT_EQ(a.errors[0].column, 27);
    EXPECT_EQ(error_text(a.errors[0]), "line 6, column 27: the mean anomaly is not a number");

    std::string bad_day = neowise_line;
    // The day stands in columns 23 to 29; 33.6813 is a well-formed number but outside any month,
    // so the range has to be checked too.
    bad_day.replace(22, 7, "33.6813");
    // The last line has no newline at its end and must be read all the same.
    const std::string comets = std::string(neowise_line) + "\n" + bad_day + "\n" + halley_line;
    const minor_body_file b = read_minor_bodies(comets);
    ASSERT_EQ(b.bodies.size(), 2u);
    EXPECT_EQ(b.bodies[0].kind, target_kind::comet);
    EXPECT_EQ(b.bodies[1].designation, "1P");
    ASSERT_EQ(b.errors.size(), 1u);
    EXPECT_EQ(b.errors[0].line, 2);

    const minor_body_file none = read_minor_bodies("no orbits here\n");
    EXPECT_TRUE(none.bodies.empty());
    ASSERT_EQ(none.errors.size(), 1u);
    EXPECT_EQ(none.errors[0].line, 1);
}

TEST(MinorBody, ReadsTheSharedFiles)
{
    std::ifstream mpcorb(ASTRO_MINOR_BODIES "/MPCORB.excerpt.DAT"), comets(ASTRO_MINOR_BODIES "/CometEls.txt");
    // The shared files may be absent where the tests run; the test is then skipped, not failed.
    if (!mpcorb || !comets) GTEST_SKIP() << "no " ASTRO_MINOR_BODIES;
    std::stringstream a, b;
    a << mpcorb.rdbuf();
    b << comets.rdbuf();
    const minor_body_file asteroids = read_minor_bodies(a.str()), comet_file = read_minor_bodies(b.str());
    EXPECT_TRUE(asteroids.errors.empty());
    EXPECT_TRUE(comet_file.errors.empty());
    ASSERT_EQ(asteroids.bodies.size(), 4u);
    ASSERT_EQ(comet_file.bodies.size(), 3u);
    // The bodies keep the order of their lines, so Vesta is the fourth.
    EXPECT_EQ(asteroids.bodies[3].name, "Vesta");
    EXPECT_EQ(comet_file.bodies[0].designation, "C/1995 O1");
    EXPECT_EQ(comet_file.bodies[0].name, "Hale-Bopp");
}

TEST(MinorBody, NamedByDesignationOrName)
{
    // The columns are not checked here, because ReadsMpcorbAndCometLines asserts that these same
    // three lines are read.
    const minor_body ceres = read_mpcorb_line(ceres_line).body;
    const minor_body neowise = read_comet_line(neowise_line).body;
    const minor_body halley = read_comet_line(halley_line).body;
    struct Case {
        const minor_body* b;
        const char* text;
        bool named;
    };
    // Letter case and a trailing blank do not matter, but the whole name or designation must
    // match: "cere" fails, and so does "2020 F3" without its C/. An empty text names nothing.
    const Case cases[] = {
        {&ceres, "ceres", true},          {&ceres, "1", true},           {&ceres, "(1) Ceres", true},
        {&ceres, "CERES ", true},         {&ceres, "2", false},          {&ceres, "cere", false},
        {&neowise, "C/2020 F3", true},    {&neowise, "neowise", true},   {&neowise, "2020 F3", false},
        {&halley, "1P/Halley", true},     {&halley, "1p", true},         {&halley, "halley", true},
        {&halley, "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(minor_body_named(*c.b, c.text), c.named) << c.b->readable << " / " << c.text;
    EXPECT_EQ(minor_body_key(ceres), "ceres");
    EXPECT_EQ(minor_body_target(neowise).key, "neowise");
    EXPECT_EQ(minor_body_target(neowise).kind, target_kind::comet);
}

struct Reference {
    std::string name;
    double jd_utc;
    // The a_ pair is compared with the astrometric place and the g_ pair with the apparent
    // geocentric one.
    double a_ra, a_dec, g_ra, g_dec; // [deg]
    double delta, r;                 // [AU]
    double magnitude;
};

std::vector<Reference> read_reference()
{
    std::vector<Reference> rows;
    std::ifstream in(ASTRO_TEST_DATA "/minor_bodies_pyephem.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        Reference r;
        s >> r.name >> r.jd_utc >> r.a_ra >> r.a_dec >> r.g_ra >> r.g_dec >> r.delta >> r.r >> r.magnitude;
        // The fields are split at white space, so names with blanks are written with underscores
        // in the file and get their blanks back here, to match the readable names.
        for (char& c : r.name)
            if (c == '_') c = ' ';
        rows.push_back(r);
    }
    return rows;
}

// The asteroids come first and the comets after them, an order the test of the neglected planets
// relies on. Read errors are dropped here, since ReadsTheSharedFiles checks for them.
std::vector<minor_body> shared_bodies()
{
    std::ifstream mpcorb(ASTRO_MINOR_BODIES "/MPCORB.excerpt.DAT"), comets(ASTRO_MINOR_BODIES "/CometEls.txt");
    std::stringstream a, b;
    a << mpcorb.rdbuf();
    b << comets.rdbuf();
    std::vector<minor_body> out = read_minor_bodies(a.str()).bodies;
    // The temporary result lives until the loop ends, because the range is bound to a member of
    // it.
    for (minor_body& c : read_minor_bodies(b.str()).bodies) out.push_back(c);
    return out;
}

double separation(double ra1, double dec1, double ra2, double dec2)
{
    const double d = std::sin(dec1) * std::sin(dec2) + std::cos(dec1) * std::cos(dec2) * std::cos(ra1 - ra2);
    // For two equal directions rounding can carry the cosine just above 1, where acos gives NaN.
    // Near 1 the cosine resolves only some 0.003 arcsec, ample for limits of 10 arcsec.
    return std::acos(std::min(1.0, d));
}

// Ceres, Pallas, Juno and Vesta within 60 days of their elements' epoch, and the comets of
// CometEls.txt on ellipses in July 2020, against PyEphem's Keplerian EllipticalBody.
TEST(MinorBody, PlacesAgreeWithPyEphem)
{
    const std::vector<minor_body> bodies = shared_bodies();
    if (bodies.empty()) GTEST_SKIP() << "no " ASTRO_MINOR_BODIES;
    const std::vector<Reference> rows = read_reference();
    // A missing reference file gives no rows, and the loop below would then pass without testing
    // anything.
    ASSERT_GE(rows.size(), 30u);
    for (const Reference& ref : rows) {
        // A row may give either the bare name or the readable designation; a row that matches no
        // body fails the test instead of being passed over.
        const minor_body* b = nullptr;
        for (const minor_body& x : bodies)
            if (x.name == ref.name || x.readable == ref.name) b = &x;
        ASSERT_NE(b, nullptr) << ref.name;
        const epoch e = make_epoch(utc_instant_jd(ref.jd_utc));
        const geocentric_place p = geocentric_stage(minor_body_target(*b), e);
        const double astrometric = separation(p.astrometric.ra(), p.astrometric.dec(), ref.a_ra * degree, ref.a_dec * degree);
        const double apparent = separation(p.apparent.ra(), p.apparent.dec(), ref.g_ra * degree, ref.g_dec * degree);
        EXPECT_LT(astrometric, 10 * arcsec) << ref.name << " at JD " << ref.jd_utc << ": " << astrometric / arcsec << "\"";
        EXPECT_LT(apparent, 10 * arcsec) << ref.name << " at JD " << ref.jd_utc << ": " << apparent / arcsec << "\"";
        // PyEphem's distances hold 2e-6 for the asteroids, but only some 5e-5 for a comet
        // near perihelion: for NEOWISE on 2020 July 11 it puts the Sun 0.3717688 AU away
        // where Kepler's equation solved directly gives 0.3717541 AU, and so do we.
        const double share = b->kind == target_kind::comet ? 1e-4 : 2e-6;
        // The tolerance is relative: for an asteroid at 2 AU a share of 2e-6 allows 4e-6 AU.
        EXPECT_NEAR(p.distance, ref.delta, share * ref.delta) << ref.name << " at JD " << ref.jd_utc;
        // PyEphem's distance from the Sun is where the light left, tau earlier.
        const double* h = p.heliocentric.position;
        const double* v = p.heliocentric.velocity;
        const double r = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
        // The rate of the distance is the velocity's component along the radius, r.v / |r|. Times
        // the light-time it gives the first-order change that is taken off r below.
        const double rate = (h[0] * v[0] + h[1] * v[1] + h[2] * v[2]) / r;
        EXPECT_NEAR(r - rate * p.light_time, ref.r, share * ref.r) << ref.name << " at JD " << ref.jd_utc;
        // PyEphem rounds its magnitudes to 0.01.
        EXPECT_NEAR(minor_body_magnitude(*b, r, p.distance, p.phase_angle), ref.magnitude, 0.02)
            << ref.name << " at JD " << ref.jd_utc;
    }
}

TEST(MinorBody, Magnitudes)
{
    minor_body asteroid;
    asteroid.h = 3.4;
    asteroid.slope = 0.15;
    minor_body comet;
    comet.kind = target_kind::comet;
    comet.h = 7.5;
    comet.slope = 5.2;
    struct Case {
        const char* what;
        const minor_body* b;
        double r, delta, phase; // [AU], [AU], [deg]
        double magnitude;
    };
    // Distances add 5 log10(r delta) for an asteroid, so 2 AU and 5 AU add 5 and give 8.4. For a
    // comet r enters through the slope instead: 7.5 + 0.396 - 6.797 is about 1.10. The comets'
    // phase angles of 40 and 90 deg do not enter the expected values.
    const Case cases[] = {
        // At opposition from 1 AU and 1 AU the H, G law gives H itself.
        {"asteroid at zero phase", &asteroid, 1, 1, 0, 3.4},
        {"asteroid farther", &asteroid, 2, 5, 0, 3.4 + 5 * std::log10(10.0)},
        // 2.5 log10((1 - G) exp(-3.33 tan(15deg)^0.63) + G exp(-1.87 tan(15deg)^1.22)).
        {"asteroid at 30 deg", &asteroid, 1, 1, 30, 3.4 + 1.30007},
        {"comet at 1 AU", &comet, 1, 1, 40, 7.5},
        {"comet", &comet, 0.3, 1.2, 90, 7.5 + 5 * std::log10(1.2) + 2.5 * 5.2 * std::log10(0.3)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(minor_body_magnitude(*c.b, c.r, c.delta, c.phase * degree), c.magnitude, 1e-3) << c.what;
    // A body without a known H must give NaN, not a number that looks like a magnitude.
    minor_body unknown;
    unknown.h = NAN;
    EXPECT_TRUE(std::isnan(minor_body_magnitude(unknown, 1, 1, 0)));
}

// The many-body path gives what target_place gives, for any number of threads.
TEST(MinorBody, ManyPlacesAtOnceAreTargetPlaces)
{
    const minor_body ceres = read_mpcorb_line(ceres_line).body;
    std::vector<minor_body> bodies;
    std::vector<conic> conics;
    // Ceres is varied into 2500 different orbits, so that a result stored under the wrong index
    // shows up. The eccentricity wraps below 0.4, 0.39 at i = 30 and 0.003 at i = 31, which keeps
    // all of them ellipses.
    for (int i = 0; i < 2500; ++i) {
        minor_body b = ceres;
        b.elements.node += 0.37 * i;
        b.elements.perihelion_time += 11.3 * i;
        b.elements.e = std::fmod(0.013 * i, 0.4);
        bodies.push_back(b);
        conics.push_back(minor_body_conic(b));
    }
    const epoch e = make_epoch(utc_instant_jd(2459031.25));
    observer o;
    o.latitude = 48.2 * degree;
    o.longitude = 16.4 * degree;
    o.height = 200;
    // The comparisons below are exact, with no tolerance: neither the split among threads nor the
    // precomputed conic may change a single bit.
    for (const unsigned threads : {1u, 3u, 0u}) {
        const std::size_t n = bodies.size();
        std::vector<double> ra(n), dec(n), az(n), alt(n), dist(n);
        minor_body_places(conics.data(), n, e, o, ra.data(), dec.data(), az.data(), alt.data(), dist.data(), threads);
        // A step of 97 samples 26 bodies, from 0 to 2425, since target_place is called for one
        // body at a time.
        for (std::size_t i = 0; i < n; i += 97) {
            const place p = target_place(minor_body_target(bodies[i]), e, o);
            EXPECT_EQ(ra[i], p.topocentric.ra()) << "body " << i << ", threads " << threads;
            EXPECT_EQ(dec[i], p.topocentric.dec()) << "body " << i;
            EXPECT_EQ(az[i], p.horizon.azimuth()) << "body " << i;
            EXPECT_EQ(alt[i], p.horizon.altitude()) << "body " << i;
            EXPECT_EQ(dist[i], p.topocentric_distance) << "body " << i;
        }
    }
    observer nowhere;
    // Two radians is beyond the pole at pi / 2, so there is no such observer, and the outputs must
    // be NaN.
    nowhere.latitude = 2;
    double ra, dec, az, alt, dist;
    minor_body_places(conics.data(), 1, e, nowhere, &ra, &dec, &az, &alt, &dist);
    EXPECT_TRUE(std::isnan(ra) && std::isnan(alt));
}

// What the planets' neglected pull does: each of the four asteroids integrated with the
// Sun and the planets (VSOP87 places; Runge-Kutta, 2-day steps) from the state its elements
// give at their epoch, against the conic, as seen from the Earth. Their difference is the
// error of the two-body place, as the header states it.
struct perturbed {
    // The order is that of the planets array in acceleration, the third being the Earth and Moon
    // together.
    double gm_planet[8]; // [AU^3/d^2]

    // The heliocentric acceleration [AU/d^2] at TDB t: the Sun, and each planet's pull on
    // the body less its pull on the Sun.
    void acceleration(double t, const double r[3], double a[3]) const
    {
        const epoch e = make_epoch(t, t, t, nutation_series::iau2000b);
        const double rr = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        for (int i = 0; i < 3; ++i) a[i] = -gm_sun_au * r[i] / (rr * rr * rr);
        // The Sun at index 2 merely fills the Earth's slot: that index never reaches body_target,
        // as the epoch already holds the Earth's heliocentric position.
        const body planets[] = {body::mercury, body::venus,  body::sun,    body::mars,
                                body::jupiter, body::saturn, body::uranus, body::neptune};
        for (int k = 0; k < 8; ++k) {
            double p[3];
            if (k == 2) {
                for (int i = 0; i < 3; ++i) p[i] = e.earth[i];
            } else {
                const geocentric_place g = geocentric_stage(body_target(planets[k]), e);
                for (int i = 0; i < 3; ++i) p[i] = g.heliocentric.position[i];
            }
            const double d[3] = {p[0] - r[0], p[1] - r[1], p[2] - r[2]};
            const double dd = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            // The origin is the Sun, which itself falls towards the planet by p / pp^3. Without
            // taking that off, the integration would treat an accelerated frame as one at rest.
            const double pp = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            for (int i = 0; i < 3; ++i)
                a[i] += gm_planet[k] * (d[i] / (dd * dd * dd) - p[i] / (pp * pp * pp));
        }
    }

    // The state from t0 carried to t1 in steps of about h [d].
    void carry(double t0, double t1, double x[6], double h) const
    {
        // The count is rounded up so that a whole number of steps ends exactly on t1: 365 days at
        // h = 2 make 183 steps of 1.9945 d. At least one step is made, so t1 = t0 does not divide
        // by zero. The step dt is negative when going back in time, while h must be positive.
        const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(t1 - t0) / h)));
        const double dt = (t1 - t0) / steps;
        // The second-order equation is written as six first-order ones: the position changes by
        // the velocity, and the velocity by the acceleration at that position.
        auto rate = [&](double t, const double y[6], double out[6]) {
            for (int i = 0; i < 3; ++i) out[i] = y[i + 3];
            acceleration(t, y, out + 3);
        };
        for (int n = 0; n < steps; ++n) {
            // The time is taken from n and not summed up, so rounding does not build up over the
            // steps.
            const double t = t0 + n * dt;
            double k1[6], k2[6], k3[6], k4[6], y[6];
            rate(t, x, k1);
            for (int i = 0; i < 6; ++i) y[i] = x[i] + dt / 2 * k1[i];
            rate(t + dt / 2, y, k2);
            for (int i = 0; i < 6; ++i) y[i] = x[i] + dt / 2 * k2[i];
            rate(t + dt / 2, y, k3);
            for (int i = 0; i < 6; ++i) y[i] = x[i] + dt * k3[i];
            rate(t + dt, y, k4);
            // The state x changes only here, after all four slopes are known, since each trial
            // state y starts from the old x. The two mid-step slopes weigh double.
            for (int i = 0; i < 6; ++i) x[i] += dt / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
        }
    }
};

TEST(MinorBody, NeglectedPlanetsCarryTheMainBeltOffByArcminutesAYear)
{
    const std::vector<minor_body> bodies = shared_bodies();
    if (bodies.empty()) GTEST_SKIP() << "no " ASTRO_MINOR_BODIES;
    // GM of Mercury, Venus, the Earth and Moon, Mars, ..., Neptune over the Sun's (IAU 1976).
    const perturbed model{{gm_sun_au / 6023600, gm_sun_au / 408523.5, gm_sun_au / 328900.5, gm_sun_au / 3098710,
                           gm_sun_au / 1047.355, gm_sun_au / 3498.5, gm_sun_au / 22869, gm_sun_au / 19314}};
    struct Case {
        double days;       // from the epoch
        double low, high;  // ['] the difference expected
    };
    // The lower limit of 0.1 arcmin at a year matters as much as the upper: a model whose planets
    // pulled on nothing would agree with the conic and fail there.
    const Case cases[] = {{-30, 0.0, 0.05}, {30, 0.0, 0.05}, {-365, 0.1, 5}, {365, 0.1, 5}};
    // The first four shared bodies are the asteroids; the comets behind them are left out.
    for (int n = 0; n < 4; ++n) {
        const minor_body& b = bodies[n];
        const conic k = minor_body_conic(b);
        for (const Case& c : cases) {
            const double t = b.epoch + c.days;
            // The integration starts from the conic's own state at the epoch, so the two paths
            // coincide there and part through the planets' pull, apart from the integration's own
            // small error.
            const target_state start = conic_state(k, b.epoch), two_body = conic_state(k, t);
            double x[6] = {start.position[0], start.position[1], start.position[2],
                           start.velocity[0], start.velocity[1], start.velocity[2]};
            model.carry(b.epoch, t, x, 2);
            const epoch e = make_epoch(t, t, t, nutation_series::iau2000b);
            double g1[3], g2[3];
            // Both vectors are geometric, from the same Earth and without light-time, so the angle
            // between them comes from the two heliocentric positions alone.
            for (int i = 0; i < 3; ++i) {
                g1[i] = two_body.position[i] - e.earth[i];
                g2[i] = x[i] - e.earth[i];
            }
            // The cross product's length against the dot product keeps its precision at small
            // angles, where an arccosine loses it. The division turns radians into arcminutes.
            const double off = std::atan2(std::sqrt(std::pow(g1[1] * g2[2] - g1[2] * g2[1], 2) +
                                                    std::pow(g1[2] * g2[0] - g1[0] * g2[2], 2) +
                                                    std::pow(g1[0] * g2[1] - g1[1] * g2[0], 2)),
                                          g1[0] * g2[0] + g1[1] * g2[1] + g1[2] * g2[2]) /
                               (arcsec * 60);
            // The measured difference is recorded with the test's results, so its size can be read
            // even when the limits hold.
            RecordProperty(b.name + " " + std::to_string(static_cast<int>(c.days)) + " d", std::to_string(off));
            EXPECT_GE(off, c.low) << b.name << " " << c.days << " d";
            EXPECT_LE(off, c.high) << b.name << " " << c.days << " d";
        }
    }
}

} // namespace
