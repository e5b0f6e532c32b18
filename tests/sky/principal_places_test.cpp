/*
 * Checks how text in the layout of the zone database's tables becomes a list of places, and how
 * that list is then searched by name or by position. The early tests parse one text held in memory
 * and pass the resulting vector to the search functions, so they need no files. The folder test
 * writes small tables to a temporary directory and reads them back after each change. The last two
 * tests run the same searches over the system's own table and are skipped where it reports an
 * error.
 */
#include <sky/principal_places.h>

#include <sky/zone.h>

#include <astro/koord.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Astro;

namespace {

constexpr double arc_minute = 1.0 / 60; // [deg]

// [km] the great-circle distance by the spherical law of cosines (the code sums haversines).
double law_of_cosines_km(double lat1, double lon1, double lat2, double lon2)
{
    const double p1 = deg_to_rad(lat1), p2 = deg_to_rad(lat2);
    // The arc cosine is too coarse for points that coincide: a cosine one rounding step below 1
    // already gives about 1.5e-8 rad, or 1e-4 km, against the 1e-6 km allowed below. The case at
    // zero distance therefore states 0 itself; from a degree apart the formula is exact enough.
    return 6371.0 * std::acos(std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(deg_to_rad(lon2 - lon1)));
}

// Rows of zone1970.tab as the database writes them, both coordinate forms, with comments,
// Windows line ends (after a comment and after a zone), and rows that do not fit among them.
const char* const fixture = "# tzdb timezone descriptions\n"
                            "#country-\n"
                            "#codes\tcoordinates\tTZ\tcomments\n"
                            "AU\t-3352+15113\tAustralia/Sydney\tNew South Wales (most areas)\n"
                            "US\t+404251-0740023\tAmerica/New_York\tEastern (most areas)\n"
                            "AR\t-3436-05827\tAmerica/Argentina/Buenos_Aires\tBuenos Aires (BA, CF)\r\n"
                            "AT\t+4813+01620\tEurope/Vienna\r\n"
                            "\n"
                            "XX\t4813+01620\tBad/No_Sign\n"
                            "XX\t+4860+01620\tBad/Sixty_Minutes\n"
                            "XX\t+9100+01620\tBad/Beyond_The_Pole\n"
                            "XX\t+4813+18100\tBad/Beyond_180\n"
                            "XX\t+4813+0162\tBad/Short\n"
                            "XX\t+481300+01620\tBad/Mixed_Forms\n"
                            "XX\t+4813+01620\n"
                            "XX\t+4813+01620\t\n"
                            "XX +4813+01620 Bad/Spaces\n"
                            "FJ\t-1808+17825\tPacific/Fiji\n"
                            "TO\t-210800-1751200\tPacific/Tongatapu";

// The good rows stand before, between and after the bad ones, so a bad row must not end the
// reading. The last row has no line end and must still count.
TEST(PrincipalPlaces, ReadsTheRowsThatFitAndSkipsTheOthers)
{
    // Expected places in the order of the rows, since the loop compares index by index. The sign
    // covers the whole angle: -3352 is -(33 + 52/60) = -33.8667, not -33 + 52/60 = -32.1333. The
    // name is what follows the last slash, with underscores turned into blanks.
    struct Case {
        const char* zone;
        const char* name;
        double latitude, longitude; // [deg]
    } const cases[] = {
        {"Australia/Sydney", "Sydney", -(33 + 52 * arc_minute), 151 + 13 * arc_minute},
        {"America/New_York", "New York", 40 + 42 * arc_minute + 51 / 3600.0, -(74 + 0 * arc_minute + 23 / 3600.0)},
        {"America/Argentina/Buenos_Aires", "Buenos Aires", -(34 + 36 * arc_minute), -(58 + 27 * arc_minute)},
        {"Europe/Vienna", "Vienna", 48 + 13 * arc_minute, 16 + 20 * arc_minute},
        {"Pacific/Fiji", "Fiji", -(18 + 8 * arc_minute), 178 + 25 * arc_minute},
        {"Pacific/Tongatapu", "Tongatapu", -(21 + 8 * arc_minute), -(175 + 12 * arc_minute)},
    };
    const std::vector<principal_place> places = read_principal_places(fixture);
    // This must stop the test: the loop runs to places.size() and would read past the end of cases
    // if a bad row came through.
    ASSERT_EQ(places.size(), std::size(cases)) << "every Bad/ row is skipped";
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.zone);
        EXPECT_EQ(places[i].zone, c.zone);
        EXPECT_EQ(places[i].name, c.name);
        // The tolerance only leaves room for rounding, as degrees, minutes and seconds may be
        // summed in another order than here.
        EXPECT_NEAR(places[i].latitude, c.latitude, 1e-12);
        EXPECT_NEAR(places[i].longitude, c.longitude, 1e-12);
    }
}

// Text that is no table at all gives no places, and no crash.
TEST(PrincipalPlaces, TextThatIsNoTable)
{
    // Several of these come close to a good row: a sign without digits, a letter after complete
    // coordinates, and +-352, which is as long as a proper +DDMM, so counting characters is not
    // enough to reject it. The last text is not valid UTF-8.
    for (const char* text : {"", "\n\n", "#\tonly\ta comment", "\t\t\t", "AU\t-\tX", "AU\t-3352+15113x\tA/B",
                             "AU\t+-352+15113\tA/B", "\xff\xfe\t\xff"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(read_principal_places(text).empty());
    }
}

// A name may be the whole zone or any end of it that starts after a slash, whatever its case, with
// blanks and underscores alike and extra blanks ignored. Anything else is unknown and gets
// suggestions, not a near match taken as found.
TEST(PrincipalPlaces, FindsANameInAnyOfItsForms)
{
    const std::vector<principal_place> places = read_principal_places(fixture);
    // A null zone selects the checks for an unknown name; a null closest beside it leaves open
    // which name is offered first.
    struct Case {
        const char* typed;
        const char* zone; // nullptr: unknown
        const char* closest; // the first name offered where unknown, if it matters
    } const cases[] = {
        {"Sydney", "Australia/Sydney", nullptr},
        {"sYDNEY", "Australia/Sydney", nullptr},
        {"australia/sydney", "Australia/Sydney", nullptr},
        {"New York", "America/New_York", nullptr},
        {"new_york", "America/New_York", nullptr},
        {"  New   York ", "America/New_York", nullptr},
        {"America/New York", "America/New_York", nullptr},
        {"America / New_York", "America/New_York", nullptr},
        {"Buenos Aires", "America/Argentina/Buenos_Aires", nullptr},
        {"Argentina/Buenos_Aires", "America/Argentina/Buenos_Aires", nullptr},
        {"Sydny", nullptr, "Sydney"},
        {"Australia/Sidney", nullptr, "Australia/Sydney"},
        {"Vienna, Austria", nullptr, "Vienna"},
        {"York", nullptr, "New York"},  // only the ends after a slash name a zone
        {"Australia", nullptr, nullptr}, // a region alone is no place
        {"Bad/No_Sign", nullptr, nullptr}, // a row skipped
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The quotes make leading blanks and the empty name visible in a failure message.
        SCOPED_TRACE(std::string("'") + c.typed + "'");
        const place_lookup found = find_principal_place(c.typed, places);
        if (c.zone) {
            // Stops here on null, because the next line reads through the pointer.
            ASSERT_NE(found.found, nullptr) << found.error;
            EXPECT_EQ(found.found->zone, c.zone);
            EXPECT_EQ(found.error, "");
        } else {
            // The message is evaluated only when the check fails, and then the pointer is not
            // null, so reading the zone through it is sound.
            EXPECT_EQ(found.found, nullptr) << found.found->zone;
            // Three names are offered even for an empty input. The check must stop the test, as
            // front() below needs a list that is not empty.
            ASSERT_EQ(found.closest.size(), 3u);
            if (c.closest) {
                EXPECT_EQ(found.closest.front(), c.closest);
            }
            // Searching backwards from position 0 can match only at the start, so this tests the
            // beginning of the message and leaves the rest of the list free.
            EXPECT_EQ(found.error.rfind("unknown place; the closest names: " + found.closest.front(), 0), 0u)
                << found.error;
        }
    }
}

// Two rows of one city (a table of another source) are not guessed between.
TEST(PrincipalPlaces, ASharedNameIsAmbiguous)
{
    const std::vector<principal_place> places =
        read_principal_places("XA\t+1000+01000\tRegion_A/Springfield\nXB\t+2000+02000\tRegion_B/Springfield\n");
    const place_lookup found = find_principal_place("springfield", places);
    // An ambiguous name yields no place, but the candidates come as full zones, any of which can
    // be typed to settle the choice, as the next lookup does.
    EXPECT_EQ(found.found, nullptr);
    EXPECT_EQ(found.closest, (std::vector<std::string>{"Region_A/Springfield", "Region_B/Springfield"}));
    EXPECT_EQ(found.error, "several places of that name: Region_A/Springfield, Region_B/Springfield");
    const place_lookup one = find_principal_place("region_b/springfield", places);
    ASSERT_NE(one.found, nullptr);
    // Exact comparison works here, since +2000 has no minutes and 20 is held without rounding.
    EXPECT_EQ(one.found->latitude, 20);
    // An empty list has a message of its own, as there are no closest names to offer.
    EXPECT_EQ(find_principal_place("Sydney", {}).error, "unknown place (no list of principal locations)");
}

TEST(PrincipalPlaces, NearestAlongTheGreatCircle)
{
    const std::vector<principal_place> places = read_principal_places(fixture);
    const double vienna_lat = 48 + 13 * arc_minute, vienna_lon = 16 + 20 * arc_minute;
    const double sydney_lat = -(33 + 52 * arc_minute), sydney_lon = 151 + 13 * arc_minute;
    const double fiji_lat = -(18 + 8 * arc_minute), fiji_lon = 178 + 25 * arc_minute;
    struct Case {
        const char* name;
        double latitude, longitude; // [deg]
        const char* zone;
        double distance_km; // by the spherical law of cosines
    } const cases[] = {
        {"at the place", vienna_lat, vienna_lon, "Europe/Vienna", 0},
        {"a degree north on its meridian", vienna_lat + 1, vienna_lon, "Europe/Vienna", 6371.0 * M_PI / 180},
        {"on Sydney's parallel a degree east", sydney_lat, sydney_lon + 1, "Australia/Sydney",
         law_of_cosines_km(sydney_lat, sydney_lon + 1, sydney_lat, sydney_lon)},
        // Fiji at 178.42 E is nearer to 179.99 W than Tonga at 175.2 W is.
        {"across the date line", fiji_lat, -179.99, "Pacific/Fiji", law_of_cosines_km(fiji_lat, -179.99, fiji_lat, fiji_lon)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const nearest_place n = nearest_principal_place(c.latitude, c.longitude, places);
        ASSERT_NE(n.found, nullptr);
        EXPECT_EQ(n.found->zone, c.zone);
        EXPECT_NEAR(n.distance_km, c.distance_km, 1e-6);
    }
    // Without places, or with a coordinate that is not a number, there is no nearest place, and
    // the result is null.
    EXPECT_EQ(nearest_principal_place(10, 10, {}).found, nullptr);
    EXPECT_EQ(nearest_principal_place(NAN, 10, places).found, nullptr);
    // Half the circumference at the far side of the Earth.
    const std::vector<principal_place> one = {{"Vienna", "Europe/Vienna", vienna_lat, vienna_lon}};
    // The antipode is the other delicate end: a haversine sum rounded to just above 1 would make
    // an arc sine NaN, which this check also rejects.
    EXPECT_NEAR(nearest_principal_place(-vienna_lat, vienna_lon - 180, one).distance_km, 6371.0 * M_PI, 1e-6);
}

// A folder of the zone database in a temporary directory.
struct zone_folder {
    // Empty if the directory could not be made; a test has to check this before it uses the
    // folder.
    std::string path;
    zone_folder()
    {
        // An array, not a pointer to the literal, because mkdtemp writes the chosen name over the
        // six X.
        char name[] = "/tmp/principal_places_XXXXXX";
        path = ::mkdtemp(name) ? name : "";
    }
    ~zone_folder()
    {
        // Files that were never written are simply not removed. The directory goes only if it is
        // empty, so a test that writes another file name must add it to this list.
        for (const char* f : {"/zone1970.tab", "/zone.tab"}) std::remove((path + f).c_str());
        ::rmdir(path.c_str());
    }
    // The file name brings its own leading slash. Opening replaces any earlier content, and the
    // temporary stream is closed at the end of the statement, so a read that follows sees the
    // whole text.
    void write(const char* file, const std::string& text) const { std::ofstream(path + file) << text; }
};

// zone.tab adds the zones that zone1970.tab folds into another's, not those it has.
TEST(PrincipalPlaces, TableOfAFolder)
{
    // The steps build on one another: no file, a table without rows, the main table alone, then
    // both tables. Each read depends on the files left by the steps before it.
    const zone_folder folder;
    ASSERT_FALSE(folder.path.empty());
    const principal_place_table none = read_principal_place_table(folder.path);
    EXPECT_TRUE(none.places.empty());
    EXPECT_EQ(none.error, "cannot read " + folder.path + "/zone1970.tab");

    folder.write("/zone1970.tab", "# nothing but a comment\n");
    // A file that can be read but holds no rows gets a different message from one that cannot be
    // read.
    EXPECT_EQ(read_principal_place_table(folder.path).error, "no principal locations in " + folder.path + "/zone1970.tab");

    // The first column may list several countries, here DE,NO, and the row still gives one place.
    folder.write("/zone1970.tab", "DE,NO\t+5230+01322\tEurope/Berlin\n");
    const principal_place_table only_main = read_principal_place_table(folder.path);
    EXPECT_EQ(only_main.error, "") << "zone.tab may be absent";
    EXPECT_EQ(only_main.places.size(), 1u);

    folder.write("/zone.tab", "DE\t+5230+01322\tEurope/Berlin\nNO\t+5955+01045\tEurope/Oslo\n");
    const principal_place_table both = read_principal_place_table(folder.path);
    // Berlin stands in both files but counts once. The places of zone1970.tab come first, and
    // those added from zone.tab follow.
    ASSERT_EQ(both.places.size(), 2u);
    EXPECT_EQ(both.places[0].zone, "Europe/Berlin");
    EXPECT_EQ(both.places[1].zone, "Europe/Oslo");
    EXPECT_EQ(both.directory, folder.path);

    // A zone that zone.tab lists twice comes once, from its first row.
    folder.write("/zone.tab", "NO\t+5955+01045\tEurope/Oslo\nSJ\t+7800+01600\tEurope/Oslo\n");
    const principal_place_table twice = read_principal_place_table(folder.path);
    ASSERT_EQ(twice.places.size(), 2u);
    EXPECT_EQ(twice.places[1].zone, "Europe/Oslo");
    // The latitude shows which row was kept: 59.9167 is the first, 78 would be the second.
    EXPECT_NEAR(twice.places[1].latitude, 59 + 55.0 / 60, 1e-12);
}

// The system's table, where the system has one.
TEST(PrincipalPlaces, TheSystemsTable)
{
    const principal_place_table& table = system_principal_places();
    // A machine without the database skips the test instead of failing it, and the message gives
    // the reason.
    if (!table.error.empty()) GTEST_SKIP() << "no zone database here: " << table.error;
    struct Case {
        const char* typed;
        const char* zone;
        double latitude, longitude; // [deg] the database's, rounded to 4 places
    } const cases[] = {
        {"Sydney", "Australia/Sydney", -33.8667, 151.2167},
        {"new york", "America/New_York", 40.7142, -74.0064},
        {"Europe/Vienna", "Europe/Vienna", 48.2167, 16.3333},
        {"Reykjavik", "Atlantic/Reykjavik", 64.15, -21.85}, // from zone.tab
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const place_lookup found = find_principal_place(c.typed, table.places);
        ASSERT_NE(found.found, nullptr) << found.error;
        EXPECT_EQ(found.found->zone, c.zone);
        // Half a unit of the fourth decimal, the most that rounding can take away: -33.866667
        // written as -33.8667 is off by 3.3e-5.
        EXPECT_NEAR(found.found->latitude, c.latitude, 5e-5);
        EXPECT_NEAR(found.found->longitude, c.longitude, 5e-5);
    }
    // Every zone of the table is one the zone code knows.
    for (const principal_place& p : table.places) EXPECT_NE(find_zone(p.zone), nullptr) << p.zone;
}

// The nearest city chooses the zone, and near a border that can be the neighbour's.
TEST(PrincipalPlaces, NearestOfTheSystemsTable)
{
    const principal_place_table& table = system_principal_places();
    if (!table.error.empty()) GTEST_SKIP() << "no zone database here: " << table.error;
    // The expected zones rest on which cities the table holds, so a new entry closer to one of
    // these points would change the answer. For Tromso the latitudes alone decide: 78 N is 8.35
    // degrees away, about 930 km, and Oslo at 59.92 N is 9.73 degrees away, about 1080 km.
    struct Case {
        const char* name;
        double latitude, longitude; // [deg]
        const char* zone;
    } const cases[] = {
        {"the Vienna observatory", 48.2317, 16.3383, "Europe/Vienna"},
        {"Canberra", -35.28, 149.13, "Australia/Sydney"},
        {"Tromso, nearer Svalbard than Oslo (the same clocks)", 69.65, 18.96, "Arctic/Longyearbyen"},
        {"Quito", -0.22, -78.51, "America/Guayaquil"},
        // Suwalki, in Poland (Europe/Warsaw, an hour behind), lies nearer to Vilnius.
        {"Suwalki, across a border", 54.10, 22.93, "Europe/Vilnius"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const nearest_place n = nearest_principal_place(c.latitude, c.longitude, table.places);
        ASSERT_NE(n.found, nullptr);
        EXPECT_EQ(n.found->zone, c.zone) << n.found->name << " at " << n.distance_km << " km";
    }
}

} // namespace
