// astro-sky with --place and without --tz: the observer and the zone from a principal
// location of the zone database, the overrides, the zone of the nearest place, and the
// header and JSON saying which zone was taken and why; a table of places of its own
// through $TZDIR.
#include <sky/principal_places.h>
#include <sky/zone.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_sky.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Astro;
using json = nlohmann::json;

// The first line of the text that begins with prefix, or "".
std::string line_with(const std::string& text, const std::string& prefix)
{
    const std::size_t at = text.rfind(prefix, 0) == 0 ? 0 : text.find("\n" + prefix);
    if (at == std::string::npos) return "";
    const std::size_t from = at == 0 ? 0 : at + 1;
    return text.substr(from, text.find('\n', from) - from);
}

class PlacesProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!system_principal_places().error.empty())
            GTEST_SKIP() << "no principal locations here: " << system_principal_places().error;
    }
};

// The observer, the zone and the reason for it, in the text's header and the JSON, for
// each way of choosing.
TEST_F(PlacesProgram, TheZoneAndHowItWasChosen)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> env;
        double latitude, longitude; // [deg] of the observer
        const char* zone;
        const char* chosen_by;
        const char* place;          // in the JSON; nullptr where it has none
        const char* header;         // the text's line
    } const cases[] = {
        {"the built-in observer: the nearest place", {}, {}, 48.2317, 16.3383, "Europe/Vienna", "nearest-place",
         "Vienna", "Zone: Europe/Vienna (nearest principal location Vienna, at 2 km)"},
        {"not the machine's zone", {}, {"TZ=America/New_York"}, 48.2317, 16.3383, "Europe/Vienna", "nearest-place",
         "Vienna", "Zone: Europe/Vienna (nearest principal location Vienna, at 2 km)"},
        {"a place", {"--place", "Sydney"}, {}, -(33 + 52 / 60.0), 151 + 13 / 60.0, "Australia/Sydney", "place",
         "Sydney", "Zone: Australia/Sydney (of --place Sydney)"},
        {"a place by its zone, the latitude given", {"--place", "america/new_york", "--lat", "41"}, {}, 41,
         -(74 + 23 / 3600.0), "America/New_York", "place", "New York", "Zone: America/New_York (of --place New York)"},
        {"a place, the zone given", {"--place", "sydney", "--tz", "UTC"}, {}, -(33 + 52 / 60.0), 151 + 13 / 60.0, "UTC",
         "tz", nullptr, "Zone: UTC (given by --tz)"},
        {"coordinates alone", {"--lat", "-35.28", "--lon", "149.13"}, {}, -35.28, 149.13, "Australia/Sydney",
         "nearest-place", "Sydney", "Zone: Australia/Sydney (nearest principal location Sydney, at 247 km)"},
        {"near a border: Suwalki takes Vilnius's clock", {"--lat", "54.10", "--lon", "22.93"}, {}, 54.10, 22.93,
         "Europe/Vilnius", "nearest-place", "Vilnius", "Zone: Europe/Vilnius (nearest principal location Vilnius, at 168 km)"},
        {"the border settled by --tz", {"--lat", "54.10", "--lon", "22.93", "--tz", "Europe/Warsaw"}, {}, 54.10, 22.93,
         "Europe/Warsaw", "tz", nullptr, "Zone: Europe/Warsaw (given by --tz)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--at", "2024-12-25T10:00Z", "--bodies", "sun"});
        const run_result text = run_sky(args, out_to::pipe, false, c.env);
        ASSERT_EQ(text.status, 0) << text.err;
        EXPECT_EQ(line_with(text.out, "Zone: "), c.header) << text.out;
        args.insert(args.end(), {"--format", "json"});
        const run_result j = run_sky(args, out_to::pipe, false, c.env);
        ASSERT_EQ(j.status, 0) << j.err;
        const json r = json::parse(j.out);
        EXPECT_NEAR(r["observer"]["latitude"].get<double>(), c.latitude, 1e-9);
        EXPECT_NEAR(r["observer"]["longitude"].get<double>(), c.longitude, 1e-9);
        const json& zone = r["time_zone"];
        EXPECT_EQ(zone["name"], c.zone);
        EXPECT_EQ(zone["chosen_by"], c.chosen_by);
        EXPECT_EQ(zone.contains("place"), c.place != nullptr) << zone;
        if (c.place) {
            EXPECT_EQ(zone["place"], c.place);
        }
        EXPECT_EQ(zone.contains("distance_km"), std::string(c.chosen_by) == "nearest-place") << zone;
    }
}

// An instant without an offset is the clock time of the place's zone: 21:00 in Sydney on
// Christmas Day is 10:00 UTC (summer time, +11:00).
TEST_F(PlacesProgram, TheInstantIsReadInThePlacesZone)
{
    const run_result r = run_sky({"--place", "Sydney", "--at", "2024-12-25T21:00", "--bodies", "sun", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(json::parse(r.out)["utc"], "2024-12-25T10:00:00.000Z");
}

// The events, tonight and the ephemeris (whose rows then have local times) say the zone too,
// in the text and the JSON.
TEST_F(PlacesProgram, EveryJobWithLocalTimesSaysItsZone)
{
    const std::vector<std::vector<std::string>> jobs = {
        {"events", "--from", "2024-06-21", "--to", "2024-06-21"},
        {"tonight", "--at", "2024-06-21T12:00Z"},
        {"ephemeris", "--body", "sun", "--from", "2024-06-21T12:00Z", "--to", "2024-06-21T12:00Z"},
    };
    for (std::vector<std::string> args : jobs) {
        SCOPED_TRACE(args.front());
        args.insert(args.end(), {"--place", "Reykjavik", "--bodies", "sun"});
        const run_result text = run_sky(args);
        ASSERT_EQ(text.status, 0) << text.err;
        EXPECT_EQ(line_with(text.out, "Zone: "), "Zone: Atlantic/Reykjavik (of --place Reykjavik)") << text.out;
        args.insert(args.end(), {"--format", "json"});
        const run_result j = run_sky(args);
        ASSERT_EQ(j.status, 0) << j.err;
        EXPECT_EQ(json::parse(j.out)["time_zone"], json::parse(R"({"name": "Atlantic/Reykjavik", "chosen_by": "place",
                                                                    "place": "Reykjavik"})"));
    }
    const run_result german = run_sky({"--lang", "de", "--bodies", "sun"});
    EXPECT_EQ(line_with(german.out, "Zeitzone: "),
              "Zeitzone: Europe/Vienna (n\xC3\xA4" "chster Hauptort Vienna, 2 km entfernt)") << german.out;
}

TEST_F(PlacesProgram, AnUnknownPlaceIsRefusedWithTheClosestNames)
{
    struct Case {
        const char* typed;
        const char* message;
    } const cases[] = {
        {"Sydny", "astro-sky: --place: 'Sydny': unknown place; the closest names: Sydney, "},
        {"Europe/Viena", "astro-sky: --place: 'Europe/Viena': unknown place; the closest names: Europe/Vienna, "},
        {" ", "astro-sky: --place: expected a principal location of the time-zone database, by its city or its "
              "zone, as Sydney, new york or America/New_York, got ' '"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const run_result r = run_sky({"--place", c.typed});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// A zone database of its own: the nearest of its places, however far, and none at all.
TEST(PlacesProgramTable, TheTableOfTzdir)
{
    if (!find_zone("Australia/Sydney")) GTEST_SKIP() << "no zone database here";
    char dir[] = "/tmp/places_program_XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string table = std::string(dir) + "/zone1970.tab";
    std::ofstream(table) << "# one place\nAU\t-3352+15113\tAustralia/Sydney\tNew South Wales (most areas)\n";
    const std::string tzdir = std::string("TZDIR=") + dir;

    const run_result far = run_sky({"--bodies", "sun", "--format", "json"}, out_to::pipe, false, {tzdir});
    ASSERT_EQ(far.status, 0) << far.err;
    const json zone = json::parse(far.out)["time_zone"];
    EXPECT_EQ(zone["name"], "Australia/Sydney");
    EXPECT_EQ(zone["place"], "Sydney");
    // Vienna to Sydney along the great circle, by the spherical law of cosines.
    const double p1 = 48.2317 * M_PI / 180, p2 = -(33 + 52 / 60.0) * M_PI / 180;
    const double dl = (151 + 13 / 60.0 - 16.3383) * M_PI / 180;
    const double km = 6371.0 * std::acos(std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(dl));
    EXPECT_NEAR(zone["distance_km"].get<double>(), km, 1e-6);

    std::remove(table.c_str());
    const run_result none = run_sky({"--bodies", "sun"}, out_to::pipe, false, {tzdir});
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(line_with(none.out, "Zone: "), "Zone: UTC (no principal locations: cannot read " + table + ")");
    const run_result none_json = run_sky({"--bodies", "sun", "--format", "json"}, out_to::pipe, false, {tzdir});
    EXPECT_EQ(json::parse(none_json.out)["time_zone"],
              (json{{"name", "UTC"}, {"chosen_by", "none"}, {"reason", "cannot read " + table}}));
    const run_result refused = run_sky({"--place", "Sydney"}, out_to::pipe, false, {tzdir});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "astro-sky: --place: no list of principal locations: cannot read " + table + "\n");
    ::rmdir(dir);
}

} // namespace
