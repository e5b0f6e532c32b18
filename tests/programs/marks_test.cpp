// The Moon's bright limb for the chart: the position angle of the Sun, turned from the
// north point to the zenith by the parallactic angle.
#include <skyview/skymarks.h>
#include <sky/target.h>

#include <sky/refraction.h>
#include <sky/star.h>
#include <sky/timescale.h>

#include <nuk/lang.h>

#include <gtest/gtest.h>
#include <nuk/math.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace Astro;

constexpr double deg = nuk::degree;

place at(body b, double ra, double dec, double hour_angle)
{
    place p{};
    p.which = b;
    p.kind = body_target(b).kind;
    p.topocentric = radec(ra * deg, dec * deg);
    p.apparent = p.topocentric;
    p.hour_angle = hour_angle * deg;
    return p;
}

TEST(BrightLimb, PositionAngleOfTheSunLessTheParallacticAngle)
{
    struct Case {
        const char* name; // and the source of the expected value
        place moon, sun;
        double latitude; // [deg]
        double limb;     // [deg]
    } const cases[] = {
        // Meeus, Astronomical Algorithms, example 48.a: chi = 285.0 deg. On the meridian,
        // south of the zenith, the zenith is north: the parallactic angle is 0.
        {"Meeus 48.a on the meridian", at(body::moon, 134.6885, 13.7684, 0), at(body::sun, 20.6579, 8.6964, 0), 48,
         285.0 - 360},
        // The same from latitude -30: on the meridian north of the zenith, so the zenith
        // lies south of the Moon and the parallactic angle is 180 deg.
        {"Meeus 48.a north of the zenith", at(body::moon, 134.6885, 13.7684, 0), at(body::sun, 20.6579, 8.6964, 0),
         -30, 285.0 - 180},
        // From the equator, a Moon setting due west (hour angle 90 deg) climbs straight
        // down; the Sun just east of it on the equator is towards the zenith: limb 0.
        {"setting on the equator, Sun to the east", at(body::moon, 100, 0, 90), at(body::sun, 130, 0, 60), 0, 0},
        // Rising due east, the Sun to the east is below it: the limb points to the horizon.
        {"rising on the equator, Sun to the east", at(body::moon, 100, 0, -90), at(body::sun, 130, 0, -120), 0, 180},
    };
    for (const Case& c : cases) {
        observer o;
        o.latitude = c.latitude * deg;
        const double limb = bright_limb(c.moon, c.sun, o) / deg;
        EXPECT_NEAR(std::remainder(limb - c.limb, 360), 0, 0.05) << c.name << ": got " << limb;
    }
}

TEST(BrightLimb, MarksCarryTheMoonsPhaseAndTheNames)
{
    std::vector<place> places = {at(body::sun, 20.6579, 8.6964, 0), at(body::moon, 134.6885, 13.7684, 0),
                                 at(body::mars, 10, 5, 0)};
    places[1].illuminated = 0.679; // Meeus 48.a
    for (place& p : places) {
        p.horizon = altazimuth(1, 0.5);
        p.refracted_altitude = 0.5;
    }
    observer o;
    o.latitude = 48 * deg;
    const std::vector<chart_mark> marks = body_marks(places, o);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0].kind, mark_kind::sun);
    EXPECT_EQ(marks[1].kind, mark_kind::moon);
    EXPECT_EQ(marks[2].kind, mark_kind::planet);
    EXPECT_EQ(marks[1].lit, 0.679);
    EXPECT_NEAR(std::remainder(marks[1].limb / deg - 285.0, 360), 0, 0.05);
    EXPECT_EQ(marks[0].label, "Sun");
    EXPECT_EQ(marks[2].label, "Mars");
    EXPECT_EQ(marks[2].azimuth, 1);
    EXPECT_EQ(marks[2].altitude, 0.5);
    EXPECT_TRUE(std::isnan(marks[2].magnitude)) << "places alone carry no magnitude";
    // The rows of the body table bring their magnitudes to the marks.
    std::vector<body_row> rows;
    for (const place& p : places) rows.push_back(body_row{body_target(p.which), p, body_day{}, 1.5, std::nullopt});
    const std::vector<chart_mark> row_marks = body_marks(rows, o);
    ASSERT_EQ(row_marks.size(), 3u);
    EXPECT_EQ(row_marks[2].magnitude, 1.5);
    EXPECT_EQ(row_marks[1].lit, 0.679);
}

// The chart's stars are the catalogue's down to the faintest magnitude that stand above the
// horizon by target_place, the named ones brighter than the limit labelled.
TEST(StarMarks, TheCataloguesStarsUpToTheLimit)
{
    observer o;
    o.latitude = 48.2 * deg;
    o.longitude = 16.4 * deg;
    const instant t = tt_instant(2460390.375);
    const epoch e = make_epoch(t);
    const std::vector<chart_star> marks = star_marks(e, o);
    std::size_t up = 0, named = 0;
    for (const star& s : star_catalogue()) {
        if (!(s.magnitude <= 4.5)) continue;
        const place p = target_place(star_target(s), e, o);
        if (p.refracted_altitude >= 0) {
            ++up;
            named += s.magnitude < 1.5 && *s.name;
        }
    }
    EXPECT_EQ(marks.size(), up);
    std::size_t labelled = 0;
    for (const chart_star& m : marks) {
        EXPECT_LE(m.magnitude, 4.5);
        EXPECT_GE(m.altitude, 0);
        labelled += !m.label.empty();
    }
    EXPECT_EQ(labelled, named);
    EXPECT_GT(labelled, 5u);
    EXPECT_LT(star_marks(e, o, 2).size(), marks.size() / 5);
}

// The names in the page's language: Betelgeuse, up in Vienna on a March evening, is
// Beteigeuze in German.
TEST(StarMarks, NamesInTheLanguageAsked)
{
    observer o;
    o.latitude = 48.2 * deg;
    o.longitude = 16.4 * deg;
    const epoch e = make_epoch(tt_instant(2460390.375));
    struct Case {
        int language;
        const char* name;
        const char* absent;
    } const cases[] = {{0, "Betelgeuse", "Beteigeuze"}, {1, "Beteigeuze", "Betelgeuse"}};
    for (const Case& c : cases) {
        lang::id = c.language;
        std::vector<std::string> labels;
        for (const chart_star& m : star_marks(e, o)) labels.push_back(m.label);
        lang::id = 0;
        EXPECT_NE(std::find(labels.begin(), labels.end(), c.name), labels.end()) << c.name;
        EXPECT_EQ(std::find(labels.begin(), labels.end(), c.absent), labels.end()) << c.absent;
        EXPECT_NE(std::find(labels.begin(), labels.end(), "Sirius"), labels.end()) << "the same in both";
    }
}

} // namespace
