// Runs astro-sky as a process: each job in each format against the sky library's own
// numbers, the error table, a full disk, a closed pipe, the poles, old dates, time zones
// with daylight saving, and the memory of a long ephemeris.
#include <sky/body.h>
#include <sky/constellation.h>
#include <sky/events.h>
#include <sky/magnitude.h>
#include <sky/observer.h>
#include <sky/phenomena.h>
#include <sky/place.h>
#include <sky/star.h>
#include <sky/timescale.h>

#include <astro/koord.h>
#include <astro/time.h>

#include <date/date.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <pty.h>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <algorithm>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "run_sky.h"

namespace {

using namespace Astro;
using json = nlohmann::json;

// An RFC 4180 reader: quoted fields with doubled quotes and line breaks inside.
std::vector<std::vector<std::string>> read_csv(const std::string& text)
{
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false, was_quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && field.empty() && !was_quoted) {
            quoted = was_quoted = true;
        } else if (c == ',') {
            rows.back().push_back(field);
            field.clear();
            was_quoted = false;
        } else if (c == '\n') {
            rows.back().push_back(field);
            field.clear();
            was_quoted = false;
            rows.emplace_back();
        } else if (c != '\r') {
            field += c;
        }
    }
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

// The CSV rows as maps from the header's names to the fields.
std::vector<std::map<std::string, std::string>> csv_records(const std::string& text)
{
    const auto rows = read_csv(text);
    std::vector<std::map<std::string, std::string>> records;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].size(), rows[0].size()) << "row " << i;
        std::map<std::string, std::string> r;
        for (std::size_t k = 0; k < rows[i].size() && k < rows[0].size(); ++k) r[rows[0][k]] = rows[i][k];
        records.push_back(r);
    }
    return records;
}

// One job run in each format.
struct three_formats {
    run_result json, csv, text;
};
three_formats run_in_each_format(const std::vector<std::string>& args)
{
    std::vector<std::string> as_json = args, as_csv = args;
    as_json.insert(as_json.end(), {"--format", "json"});
    as_csv.insert(as_csv.end(), {"--format", "csv"});
    three_formats r{run_sky(as_json), run_sky(as_csv), run_sky(args)};
    EXPECT_EQ(r.json.status, 0) << r.json.err;
    EXPECT_EQ(r.csv.status, 0) << r.csv.err;
    EXPECT_EQ(r.text.status, 0) << r.text.err;
    return r;
}

double deg(double rad) { return rad_to_deg(rad); }

// A UTC Julian date as ISO 8601 to the millisecond, through the date library (Gregorian).
std::string iso_of_jd(double jd_utc)
{
    using namespace std::chrono;
    const auto ms = milliseconds(std::llround((jd_utc - 2440587.5) * 86400000.0));
    return date::format("%FT%TZ", date::sys_time<milliseconds>(ms));
}

observer observer_at(double lat, double lon, double height = 0)
{
    observer o;
    o.latitude = deg_to_rad(lat);
    o.longitude = deg_to_rad(lon);
    o.height = height;
    return o;
}

place library_place(body b, const Date& utc, const observer& o)
{
    const instant t = utc_instant(utc);
    return body_place(b, make_epoch(t.tt, t.tdb, t.ut1), o);
}

double library_magnitude(body b, const Date& utc, const observer& o)
{
    const instant t = utc_instant(utc);
    const epoch e = make_epoch(t.tt, t.tdb, t.ut1);
    return magnitude(body_place(b, e, o), e);
}

// The numbers of a body's record against the library's place (JSON and CSV carry the
// shortest text that reads back as the same double).
void expect_same_place(const json& r, const place& p, const std::string& what)
{
    SCOPED_TRACE(what);
    const double tol = 1e-9;
    EXPECT_NEAR(r["astrometric"]["ra"].get<double>(), deg(p.astrometric.ra()), tol);
    EXPECT_NEAR(r["astrometric"]["dec"].get<double>(), deg(p.astrometric.dec()), tol);
    EXPECT_NEAR(r["apparent"]["ra"].get<double>(), deg(p.apparent.ra()), tol);
    EXPECT_NEAR(r["apparent"]["dec"].get<double>(), deg(p.apparent.dec()), tol);
    EXPECT_NEAR(r["topocentric"]["ra"].get<double>(), deg(p.topocentric.ra()), tol);
    EXPECT_NEAR(r["topocentric"]["dec"].get<double>(), deg(p.topocentric.dec()), tol);
    EXPECT_NEAR(r["azimuth"].get<double>(), deg(p.horizon.azimuth()), tol);
    EXPECT_NEAR(r["altitude"].get<double>(), deg(p.horizon.altitude()), tol);
    EXPECT_NEAR(r["altitude_refracted"].get<double>(), deg(p.refracted_altitude), tol);
    EXPECT_NEAR(r["distance_au"].get<double>(), p.distance, 1e-12);
}

const Date equinox_2024 = Date(2024, 3, 20.0, 3, 6, 0);

TEST(SkyProgram, SkyNowAsJsonIsTheLibrarysPlaces)
{
    const run_result run = run_sky({"--lat", "48.2", "--lon", "16.4", "--height", "200", "--at", "2024-03-20T03:06:00Z",
                                    "--tz", "Europe/Vienna", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const json j = json::parse(run.out);
    EXPECT_EQ(j["utc"], "2024-03-20T03:06:00.000Z");
    const instant t = utc_instant(equinox_2024);
    EXPECT_NEAR(j["delta_t"].get<double>(), t.delta_t, 1e-9);
    EXPECT_NEAR(j["tt_minus_utc"].get<double>(), 69.184, 1e-3) << "37 leap seconds + 32.184 s in 2024";
    EXPECT_NEAR(j["observer"]["latitude"].get<double>(), 48.2, 1e-12);
    EXPECT_NEAR(j["observer"]["longitude"].get<double>(), 16.4, 1e-12);
    EXPECT_EQ(j["observer"]["height"].get<double>(), 200);
    ASSERT_EQ(j["bodies"].size(), 9u);
    const observer o = observer_at(48.2, 16.4, 200);
    for (std::size_t i = 0; i < 9; ++i) {
        const json& r = j["bodies"][i];
        const body b = all_bodies[i];
        EXPECT_EQ(r["body"], body_key(b));
        const place p = library_place(b, equinox_2024, o);
        expect_same_place(r, p, body_key(b));
        EXPECT_NEAR(r["distance_km"].get<double>(), p.distance_km(), 1e-3);
        EXPECT_NEAR(r["elongation"].get<double>(), deg(p.elongation), 1e-9);
        EXPECT_NEAR(r["phase_angle"].get<double>(), deg(p.phase_angle), 1e-9);
        EXPECT_NEAR(r["illuminated"].get<double>(), p.illuminated, 1e-12);
        EXPECT_NEAR(r["semidiameter"].get<double>(), deg(p.semidiameter) * 3600, 1e-9);
        EXPECT_NEAR(r["magnitude"].get<double>(), library_magnitude(b, equinox_2024, o), 1e-9);
        EXPECT_EQ(r["constellation"], constellation_of(p)->abbreviation);
        EXPECT_EQ(r["constellation_name"], constellation_of(p)->name.en);
    }
    // The Sun among the stars of Pisces at the equinox, at -26.74 + 5 log10(0.996).
    EXPECT_EQ(j["bodies"][0]["constellation"], "Psc");
    EXPECT_EQ(j["bodies"][0]["constellation_name"], "Pisces");
    EXPECT_NEAR(j["bodies"][0]["magnitude"].get<double>(), -26.75, 0.01);
    // The Sun stands at the March equinox of 2024 (03:06 UT): apparent declination 0.
    EXPECT_NEAR(j["bodies"][0]["apparent"]["dec"].get<double>(), 0, 0.01);
}

// The chart file: XML with one labelled mark for each body above the horizon, as the JSON of
// the same run places them; a file that cannot be written gives status 1 and its name.
// On a day that ends in a leap second TT - UTC keeps the day's offset until midnight.
TEST(SkyProgram, TtMinusUtcOnALeapSecondDay)
{
    struct Case {
        const char* at;
        double tt_minus_utc; // [s] 36 or 37 leap seconds + 32.184 s
    };
    const Case cases[] = {{"2016-12-31T12:00:00Z", 68.184}, {"2016-12-31T23:00:00Z", 68.184},
                          {"2016-12-31T23:59:59Z", 68.184}, {"2017-01-01T00:00:00Z", 69.184}};
    for (const Case& c : cases) {
        const run_result run = run_sky({"--at", c.at, "--bodies", "sun", "--format", "json"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NEAR(json::parse(run.out)["tt_minus_utc"].get<double>(), c.tt_minus_utc, 1e-3) << c.at;
    }
}

TEST(SkyProgram, ChartFileHasAMarkForEachBodyUp)
{
    if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3 to parse the SVG";
    const std::string file = ::testing::TempDir() + "sky_program_chart.svg";
    std::remove(file.c_str());
    const run_result run = run_sky({"--at", "2024-03-20T20:00Z", "--lat", "48.2", "--lon", "16.4", "--format",
                                    "json", "--svg", file});
    ASSERT_EQ(run.status, 0) << run.err;
    std::set<std::string> up;
    const json sky = json::parse(run.out);
    for (const json& b : sky["bodies"])
        if (b["altitude_refracted"].get<double>() > 0) up.insert(b["name"].get<std::string>());
    ASSERT_FALSE(up.empty()) << "the Moon and Jupiter stand high that evening";
    const std::string command = "/usr/bin/python3 -c '"
                                "import sys, xml.etree.ElementTree as E\n"
                                "n = \"{http://www.w3.org/2000/svg}\"\n"
                                "for g in E.parse(sys.argv[1]).getroot().iter(n + \"g\"):\n"
                                "    if \"mark\" in g.get(\"class\", \"\").split(): print(g.find(n + \"title\").text)\n"
                                "' " + file;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> marked;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) marked.insert(std::string(line, std::strcspn(line, "\n")));
    ASSERT_EQ(pclose(pipe), 0) << "the chart must parse as XML";
    EXPECT_EQ(marked, up);

    const run_result bad = run_sky({"--svg", "/nonexistent-folder/sky.svg"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "astro-sky: cannot write the chart to '/nonexistent-folder/sky.svg': No such file or directory\n");
}

TEST(SkyProgram, SkyNowAsCsvHasTheJsonNumbers)
{
    const std::vector<std::string> args = {"--at", "2024-03-20T03:06:00Z", "--tz", "UTC", "--bodies", "moon,sun,mars"};
    const three_formats runs = run_in_each_format(args);
    const run_result &j = runs.json, &c = runs.csv;
    ASSERT_TRUE(j.status == 0 && c.status == 0);
    const json bodies = json::parse(j.out)["bodies"];
    const auto records = csv_records(c.out);
    ASSERT_EQ(records.size(), 3u) << c.out;
    const char* keys[] = {"moon", "sun", "mars"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(keys[i]);
        const auto& r = records[i];
        EXPECT_EQ(r.at("body"), keys[i]);
        EXPECT_EQ(r.at("utc"), "2024-03-20T03:06:00.000Z");
        for (const char* frame : {"astrometric", "apparent", "topocentric"})
            for (const char* coordinate : {"ra", "dec"})
                EXPECT_EQ(std::stod(r.at(std::string(frame) + "_" + coordinate)),
                          bodies[i][frame][coordinate].get<double>());
        for (const char* field : {"azimuth", "altitude", "altitude_refracted", "distance_au", "distance_km",
                                  "elongation", "phase_angle", "illuminated", "semidiameter", "magnitude"})
            EXPECT_EQ(std::stod(r.at(field)), bodies[i][field].get<double>()) << field;
        for (const char* field : {"name", "constellation", "constellation_name"})
            EXPECT_EQ(r.at(field), bodies[i][field].get<std::string>()) << field;
    }
}

TEST(SkyProgram, SkyNowAsTextShowsEachBodyInTheChosenLanguage)
{
    struct Case {
        const char* lang;
        std::vector<std::string> words;
    } const cases[] = {
        {"en", {"Observer", "Sun", "Moon", "Mercury", "Neptune", "Europe/Vienna (+01:00)", "03:06:00 UTC"}},
        {"de", {"Beobachter", "Sonne", "Mond", "Merkur", "K\xC3\xB6rper"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        const run_result run = run_sky({"--at", "2024-03-20T03:06:00Z", "--tz", "Europe/Vienna", "--lang", c.lang});
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string& w : c.words) EXPECT_NE(run.out.find(w), std::string::npos) << w << "\n" << run.out;
        EXPECT_EQ(run.out.find("\xB0 "), run.out.find("\xC2\xB0 ") + 1) << "degree signs in UTF-8";
    }
}

// The text table's numbers are the library's topocentric place and refracted altitude,
// rounded to a tenth of a second, and the local times of rise, transit and set.
TEST(SkyProgram, SkyNowTextHasTheLibrarysNumbers)
{
    const run_result run = run_sky({"--at", "2024-03-20T03:06:00Z", "--tz", "Europe/Vienna", "--bodies", "mars"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string angle = "([+-])(\\d+)\xC2\xB0 (\\d+)' ([\\d.]+)\"";
    const std::regex row("\nMars +([+-])(\\d+)h (\\d+)m ([\\d.]+)s +" + angle + " +" + angle + " +" + angle +
                         " +([\\d.]+) AU +([\\d.]+)\xC2\xB0 +(\\d+)% +(-?[\\d.]+) +([A-Z][A-Za-z]{2}) +(up|down) +"
                         "(\\d\\d:\\d\\d) +(\\d\\d:\\d\\d) +(\\d\\d:\\d\\d)\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.out, m, row)) << run.out;
    auto sexagesimal = [&](int first) {
        const double v = std::stod(m[first + 1]) + std::stod(m[first + 2]) / 60 + std::stod(m[first + 3]) / 3600;
        return m[first].str() == "-" ? -v : v;
    };
    const place p = library_place(body::mars, equinox_2024, observer_at(48.2317, 16.3383));
    EXPECT_NEAR(sexagesimal(1) * 15, deg(p.topocentric.ra()), 0.051 * 15 / 3600);
    EXPECT_NEAR(sexagesimal(5), deg(p.topocentric.dec()), 0.051 / 3600);
    EXPECT_NEAR(sexagesimal(9), deg(p.horizon.azimuth()), 0.051 / 3600);
    EXPECT_NEAR(sexagesimal(13), deg(p.refracted_altitude), 0.051 / 3600);
    EXPECT_NEAR(std::stod(m[17]), p.distance, 0.5e-6);
    EXPECT_NEAR(std::stod(m[18]), deg(p.elongation), 0.051);
    EXPECT_NEAR(std::stod(m[19]), 100 * p.illuminated, 0.5);
    EXPECT_NEAR(std::stod(m[20]), library_magnitude(body::mars, equinox_2024, observer_at(48.2317, 16.3383)), 0.051);
    EXPECT_EQ(m[21].str(), "Aqr");
    // Mars over Vienna on 2024-03-20 (CET): rises 05:01, transits 10:03, sets 15:06 by the
    // library's search (checked against PyEphem in the event tests); at 04:06 it is down and
    // its next rise, transit and set are those of the day.
    EXPECT_EQ(m[22].str(), "down");
    event_options options;
    const local_day d = find_local_day({body::mars}, observer_at(48.2317, 16.3383), "Europe/Vienna", 2024, 3, 20,
                                       options);
    std::map<std::string, std::string> clocks;
    for (const local_event& e : d.events) {
        if (e.what.which != body::mars) continue;
        char buf[8];
        const long minutes = std::lround((e.local.hour * 60 + e.local.minute + e.local.second / 60));
        std::snprintf(buf, sizeof buf, "%02ld:%02ld", minutes / 60 % 24, minutes % 60);
        clocks[event_key(e.what.kind)] = buf;
    }
    EXPECT_EQ(m[23].str(), clocks["rise"]);
    EXPECT_EQ(m[24].str(), clocks["transit"]);
    EXPECT_EQ(m[25].str(), clocks["set"]);
}

// Neptune near quadrature in 1950, at a phase angle its law does not reach before 2000:
// no magnitude in any format (null, an empty field, a dash), its constellation still.
TEST(SkyProgram, AnUnknownMagnitudeInEachFormat)
{
    const three_formats runs = run_in_each_format({"--at", "1950-07-01T00:00Z", "--tz", "UTC", "--bodies", "neptune"});
    ASSERT_TRUE(runs.json.status == 0 && runs.csv.status == 0 && runs.text.status == 0);
    const json neptune = json::parse(runs.json.out)["bodies"][0];
    EXPECT_GT(neptune["phase_angle"].get<double>(), 1.9);
    EXPECT_TRUE(neptune["magnitude"].is_null());
    EXPECT_EQ(neptune["constellation"], "Vir");
    EXPECT_EQ(csv_records(runs.csv.out).at(0).at("magnitude"), "");
    EXPECT_TRUE(std::regex_search(runs.text.out, std::regex("%  +- +Vir +"))) << runs.text.out;
}

TEST(SkyProgram, EphemerisRowsAreTheLibrarysPlaces)
{
    const std::vector<std::string> args = {"ephemeris", "--body", "mars", "--from", "2024-01-01T00:00Z", "--to",
                                           "2024-01-01T02:00+01:00", "--step", "10m", "--lat", "-33.9", "--lon",
                                           "18.4"};
    const three_formats runs = run_in_each_format(args);
    const run_result &j = runs.json, &c = runs.csv, &t = runs.text;
    ASSERT_TRUE(j.status == 0 && c.status == 0 && t.status == 0);
    const json doc = json::parse(j.out);
    EXPECT_EQ(doc["body"], "mars");
    const json& rows = doc["rows"];
    ASSERT_EQ(rows.size(), 7u) << "00:00 to 01:00 UTC every 10 minutes, both ends";
    const auto records = csv_records(c.out);
    ASSERT_EQ(records.size(), rows.size());
    const observer o = observer_at(-33.9, 18.4);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Date utc = Date(2024, 1, 1.0) + i * 10.0 / 1440;
        EXPECT_EQ(rows[i]["utc"], records[i].at("utc"));
        expect_same_place(rows[i], library_place(body::mars, utc, o), rows[i]["utc"].get<std::string>());
        EXPECT_EQ(std::stod(records[i].at("apparent_ra")), rows[i]["apparent"]["ra"].get<double>());
        EXPECT_EQ(records[i].at("body"), "mars");
    }
    EXPECT_EQ(rows[6]["utc"], "2024-01-01T01:00:00.000Z");
    // The text: a title, a blank line, the column heads and one line per row.
    EXPECT_EQ(t.out.rfind("Mars, apparent place", 0), 0u) << t.out;
    EXPECT_EQ(std::count(t.out.begin(), t.out.end(), '\n'), 10) << t.out;
    EXPECT_NE(t.out.find("2024-01-01T00:50:00Z"), std::string::npos) << t.out;
}

// The sky-now record of a body and the ephemeris row at the same instant hold the same
// fields with the same numbers (a star's phase and, without a parallax, its distances
// null in both); the CSV columns are the sky-now's, the distances named by their unit
// (the angles are degrees, as docs/astro-sky.md says of every record).
TEST(SkyProgram, EphemerisRowsHaveTheSkyNowFields)
{
    struct Case {
        const char* body;
        std::vector<std::string> only_sky_now; // the fields of a body record not in a row
    } const cases[] = {
        {"moon", {"body", "name", "kind", "rise", "transit", "set", "day"}},
        {"sirius", {"body", "name", "kind", "hip", "rise", "transit", "set", "day"}},
        {"hip:3649", {"body", "name", "kind", "hip", "rise", "transit", "set", "day"}}, // parallax -0.2 mas
    };
    const std::vector<std::string> where = {"--lat", "-33.9", "--lon", "18.4", "--tz", "UTC"};
    // What follows the instant belongs to the sky now too.
    const std::vector<std::string> ahead = {"up", "next_rise", "next_rise_local", "next_transit", "next_transit_local",
                                            "next_set", "next_set_local"};
    for (Case c : cases) {
        SCOPED_TRACE(c.body);
        c.only_sky_now.insert(c.only_sky_now.end(), ahead.begin(), ahead.end());
        std::vector<std::string> now = {"--at", "2024-03-20T03:06:00Z", "--bodies", c.body};
        std::vector<std::string> row = {"ephemeris", "--body", c.body, "--from", "2024-03-20T03:06:00Z", "--to",
                                        "2024-03-20T03:06:00Z"};
        now.insert(now.end(), where.begin(), where.end());
        row.insert(row.end(), where.begin(), where.end());
        const three_formats sky = run_in_each_format(now), ephemeris = run_in_each_format(row);
        ASSERT_TRUE(sky.json.status == 0 && ephemeris.json.status == 0);
        const json body = json::parse(sky.json.out)["bodies"][0];
        const json first = json::parse(ephemeris.json.out)["rows"][0];
        for (const std::string& only : c.only_sky_now)
            EXPECT_TRUE(body.contains(only) && !first.contains(only)) << only;
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (!first.contains(it.key())) continue;
            EXPECT_EQ(first[it.key()], it.value()) << it.key();
        }
        EXPECT_EQ(first.size(), body.size() - c.only_sky_now.size() + 2)
            << "utc, local and every field of the body: " << first.dump();
        const auto sky_columns = read_csv(sky.csv.out).at(0), row_columns = read_csv(ephemeris.csv.out).at(0);
        std::vector<std::string> place_columns(std::find(sky_columns.begin(), sky_columns.end(), "astrometric_ra"),
                                               std::find(sky_columns.begin(), sky_columns.end(), "rise"));
        std::vector<std::string> expected = {"body", "utc", "local"};
        expected.insert(expected.end(), place_columns.begin(), place_columns.end());
        EXPECT_EQ(row_columns, expected);
        const auto sky_line = csv_records(sky.csv.out).at(0), row_line = csv_records(ephemeris.csv.out).at(0);
        for (const std::string& column : place_columns) EXPECT_EQ(row_line.at(column), sky_line.at(column)) << column;
        if (!row_line.at("distance_au").empty()) {
            EXPECT_NEAR(std::stod(row_line.at("distance_km")) / std::stod(row_line.at("distance_au")), 149597870.7,
                        1e-3);
        }
    }
}

// With --tz every format has the local time of each row, with the offset of that moment,
// across the changes of daylight saving; without it none.
TEST(SkyProgram, EphemerisLocalTimeColumn)
{
    struct Case {
        const char* zone;
        const char* from;
        const char* to;
        std::vector<std::string> local; // of the rows, to the millisecond
    } const cases[] = {
        {"America/New_York", "2024-03-10T06:30Z", "2024-03-10T07:30Z",
         {"2024-03-10T01:30:00.000-05:00", "2024-03-10T03:00:00.000-04:00", "2024-03-10T03:30:00.000-04:00"}},
        {"Europe/Vienna", "2024-10-27T00:30Z", "2024-10-27T01:30Z",
         {"2024-10-27T02:30:00.000+02:00", "2024-10-27T02:00:00.000+01:00", "2024-10-27T02:30:00.000+01:00"}},
        {"Australia/Sydney", "2024-04-06T15:30Z", "2024-04-06T16:30Z",
         {"2024-04-07T02:30:00.000+11:00", "2024-04-07T02:00:00.000+10:00", "2024-04-07T02:30:00.000+10:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const three_formats runs =
            run_in_each_format({"ephemeris", "--body", "sun", "--from", c.from, "--to", c.to, "--step", "30m", "--tz", c.zone});
        const json doc = json::parse(runs.json.out);
        EXPECT_EQ(doc["zone"], c.zone);
        const json& rows = doc["rows"];
        const auto records = csv_records(runs.csv.out);
        ASSERT_EQ(rows.size(), c.local.size());
        ASSERT_EQ(records.size(), c.local.size());
        for (std::size_t i = 0; i < c.local.size(); ++i) {
            EXPECT_EQ(rows[i]["local"], c.local[i]);
            EXPECT_EQ(records[i].at("local"), c.local[i]);
            // The text to the second: the milliseconds dropped, the offset kept.
            const std::string text = c.local[i].substr(0, 19) + c.local[i].substr(23);
            EXPECT_NE(runs.text.out.find("\n" + text + "  "), std::string::npos) << text << "\n" << runs.text.out;
        }
        EXPECT_NE(runs.text.out.find(std::string("\nZone: ") + c.zone + " (given by --tz)\n"), std::string::npos)
            << runs.text.out;
    }
    const three_formats without =
        run_in_each_format({"ephemeris", "--body", "sun", "--from", "2024-03-10T06:30Z", "--to", "2024-03-10T07:30Z"});
    const json doc = json::parse(without.json.out);
    EXPECT_FALSE(doc.contains("zone"));
    EXPECT_FALSE(doc["rows"][0].contains("local"));
    EXPECT_EQ(csv_records(without.csv.out).at(0).count("local"), 0u);
    EXPECT_EQ(without.text.out.find("Local time"), std::string::npos) << without.text.out;
}

// The text tables fit 100 columns, whatever the body, zone, language and frame; --wide
// shows every column.
TEST(SkyProgram, EphemerisTextFitsHundredColumns)
{
    struct Case {
        std::vector<std::string> args;
    } const cases[] = {
        {{"--body", "mars"}},
        {{"--body", "moon", "--tz", "America/New_York"}},
        {{"--body", "sirius", "--tz", "Europe/Vienna", "--lang", "de"}},
        {{"--body", "neptune", "--frame", "topocentric", "--lang", "de"}},
        {{"--body", "moon", "--lat", "-89.9", "--tz", "Antarctica/McMurdo", "--lang", "de"}},
    };
    const char* wide_only[] = {"Airless alt.", "Phase", "S.D.", "Elong.", "Lit"};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"ephemeris", "--from", "2024-01-01T00:00Z", "--to", "2024-01-02T00:00Z",
                                         "--step", "3h"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        for (bool wide : {false, true}) {
            std::vector<std::string> run_args = args;
            if (wide) run_args.push_back("--wide");
            const run_result run = run_sky(run_args);
            ASSERT_EQ(run.status, 0) << run.err;
            // The table: after the title and the blank line.
            std::istringstream table(run.out.substr(run.out.find("\n\n") + 2));
            std::size_t widest = 0, lines = 0;
            for (std::string line; std::getline(table, line); ++lines) {
                std::size_t n = 0;
                for (unsigned char ch : line) n += (ch & 0xC0) != 0x80;
                widest = std::max(widest, n);
            }
            EXPECT_EQ(lines, 10u) << "the header and 9 rows\n" << run.out;
            if (!wide) {
                EXPECT_LE(widest, 100u) << run.out;
            }
            const bool english = std::find(c.args.begin(), c.args.end(), "de") == c.args.end();
            if (wide && english) {
                EXPECT_GT(widest, 100u) << run.out;
                for (const char* label : wide_only) EXPECT_NE(run.out.find(label), std::string::npos) << label;
            }
        }
    }
}

// Text times are rounded to the second (half a second up), never cut; a right ascension
// just below 24h is rounded before it is carried, so that it never prints as 24h.
TEST(SkyProgram, EphemerisTextRoundsTimesAndRightAscensions)
{
    struct Case {
        const char* from;
        const char* to;
        const char* step;
        const char* shown; // a line of the table starts so
        const char* never; // and no line holds this
    } const cases[] = {
        {"2024-01-01T00:00:00.600Z", "2024-01-01T00:00:01.700Z", "0.5s", "\n2024-01-01T00:00:01Z  ", "00:00:00Z"},
        {"2024-01-01T00:00:01.100Z", "2024-01-01T00:00:02.100Z", "1s", "\n2024-01-01T00:00:01Z  ", "00:00:02.1"},
        {"2024-12-31T23:59:59.500Z", "2024-12-31T23:59:59.500Z", "1s", "\n2025-01-01T00:00:00Z  ", "2024-12-31"},
        // The Sun's apparent right ascension passes 24h at the March equinox of 2024.
        {"2024-03-20T03:06:00Z", "2024-03-20T03:06:40Z", "1s", "Z  +00h 00m 00.0s  ", "+24h"},
        {"2024-03-20T03:06:00Z", "2024-03-20T03:06:00Z", "1s", "Z  +23h 59m 59.9s  ", "+24h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.step);
        const run_result run = run_sky({"ephemeris", "--body", "sun", "--from", c.from, "--to", c.to, "--step", c.step,
                                        "--wide"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find(c.never), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find(".000"), std::string::npos) << run.out;
    }
}

// The events' text gives each instant of the JSON rounded to the second, in UTC and local.
TEST(SkyProgram, EventTimesInTextAreRoundedToTheSecond)
{
    const std::vector<std::string> args = {"events", "--from", "2024-03-30", "--to", "2024-03-31", "--tz",
                                           "Europe/Vienna", "--lat", "48.2", "--lon", "16.4"};
    const three_formats runs = run_in_each_format(args);
    const json events = json::parse(runs.json.out)["events"];
    ASSERT_GT(events.size(), 10u);
    bool rounded_up = false;
    for (const json& e : events) {
        if (!e.contains("utc") || e["utc"].is_null()) continue;
        const std::string utc = e["utc"], local = e["local"];
        SCOPED_TRACE(utc);
        std::istringstream in(utc);
        date::sys_time<std::chrono::milliseconds> t;
        in >> date::parse("%FT%TZ", t);
        ASSERT_FALSE(in.fail());
        const auto second = std::chrono::round<std::chrono::seconds>(t);
        rounded_up = rounded_up || second > t;
        const std::string utc_text = date::format("%FT%TZ", second);
        // The local time: the rounded instant moved by the record's offset ("+01:00").
        const std::chrono::minutes offset((local[23] == '-' ? -1 : 1) *
                                          (std::stoi(local.substr(24, 2)) * 60 + std::stoi(local.substr(27, 2))));
        const std::string local_text = date::format("%FT%T", second + offset) + local.substr(23);
        EXPECT_NE(runs.text.out.find(local_text + "  " + utc_text + "  "), std::string::npos)
            << local_text << "  " << utc_text << "\n" << runs.text.out;
    }
    EXPECT_TRUE(rounded_up) << "some instant of the days rounds up";
    EXPECT_EQ(runs.text.out.find(".000"), std::string::npos) << runs.text.out;
}

// The degree sign and the umlauts of the text in UTF-8 where the locale says UTF-8 (and
// where it names no character set, as before), in ISO 8859-1 where it names that or
// another set; JSON and CSV in UTF-8 always.
TEST(SkyProgram, TextEncodingFollowsTheLocale)
{
    struct Case {
        std::vector<std::string> env;
        bool utf8;
    } const cases[] = {
        {{"LC_ALL=", "LC_CTYPE=", "LANG=C.UTF-8"}, true},
        {{"LC_ALL=", "LC_CTYPE=", "LANG=de_AT.utf8"}, true},
        {{"LC_ALL=", "LC_CTYPE=", "LANG="}, true},
        {{"LC_ALL=C", "LC_CTYPE=", "LANG=de_DE.ISO-8859-1"}, true},
        {{"LC_ALL=", "LC_CTYPE=", "LANG=de_DE.ISO-8859-1"}, false},
        {{"LC_ALL=", "LC_CTYPE=de_DE@euro", "LANG=en_US.UTF-8"}, false},
        {{"LC_ALL=en_US.UTF-8", "LC_CTYPE=de_DE.ISO-8859-15", "LANG=de_DE"}, true},
    };
    const std::vector<std::string> ephemeris = {"ephemeris", "--body", "mars", "--from", "2024-01-01T00:00Z",
                                                "--to", "2024-01-01T01:00Z", "--step", "1h", "--lang", "de"};
    const std::vector<std::string> now = {"--at", "2024-03-20T03:06:00Z", "--tz", "UTC", "--bodies", "sun,moon",
                                          "--lang", "de"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env[0] + " " + c.env[1] + " " + c.env[2]);
        for (const std::vector<std::string>& args : {ephemeris, now}) {
            const run_result text = run_sky(args, out_to::pipe, false, c.env);
            ASSERT_EQ(text.status, 0) << text.err;
            const bool degree_in_utf8 = text.out.find("\xC2\xB0") != std::string::npos;
            const bool degree_in_latin1 = text.out.find("\xB0") != std::string::npos;
            EXPECT_TRUE(degree_in_latin1) << text.out;
            EXPECT_EQ(degree_in_utf8, c.utf8) << text.out;
            // "Höhe" (altitude) in the table's header.
            EXPECT_NE(text.out.find(c.utf8 ? "H\xC3\xB6he" : "H\xF6he"), std::string::npos) << text.out;
            for (const char* format : {"json", "csv"}) {
                std::vector<std::string> records = args;
                records.insert(records.end(), {"--format", format});
                EXPECT_EQ(run_sky(records, out_to::pipe, false, c.env).out, run_sky(records).out) << format;
            }
        }
    }
}

// By default a dense ephemeris goes through the fits of its span; every field agrees with
// the exact pipeline's (--exact) within the fits' stated accuracy, 1 mas (the azimuth and
// the right ascension on the sky) and 1e-9 of the distances, over bodies, spans, steps and
// observers.
TEST(SkyProgram, EphemerisThroughFitsAgreesWithTheExactPipeline)
{
    struct Case {
        std::vector<std::string> args;
    } const cases[] = {
        {{"--body", "moon", "--from", "2024-01-01T00:00Z", "--to", "2024-01-03T00:00Z", "--step", "1m"}},
        {{"--body", "mars", "--from", "1950-06-01", "--to", "1950-09-01", "--step", "30m", "--lat", "-33.9", "--lon",
          "18.4", "--height", "1200"}},
        {{"--body", "sun", "--from", "2024-06-01", "--to", "2024-06-03", "--step", "10m", "--lat", "89.9"}},
        {{"--body", "jupiter", "--from", "2100-01-01", "--to", "2100-03-01", "--step", "1h", "--lat", "64.1", "--lon",
          "-21.9"}},
        {{"--body", "sirius", "--from", "2024-01-01", "--to", "2024-01-04", "--step", "5m", "--lat", "-0.2", "--lon",
          "-78.5"}},
    };
    const double mas = 1 / 3.6e6; // [deg]
    const std::set<std::string> texts = {"body", "utc", "constellation", "constellation_name"};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"ephemeris", "--format", "csv"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.args[1] + " from " + c.args[3]);
        const run_result fitted = run_sky(args);
        args.push_back("--exact");
        const run_result exact = run_sky(args);
        ASSERT_EQ(fitted.status, 0) << fitted.err;
        ASSERT_EQ(exact.status, 0) << exact.err;
        const auto a = csv_records(fitted.out), b = csv_records(exact.out);
        ASSERT_EQ(a.size(), b.size());
        ASSERT_GT(a.size(), 256u) << "enough rows for the fits";
        double worst_angle = 0, worst_distance = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            for (const auto& [name, value] : b[i]) {
                const std::string& other = a[i].at(name);
                if (texts.count(name) || value.empty()) {
                    EXPECT_EQ(other, value) << name << " at " << b[i].at("utc");
                    continue;
                }
                const double x = std::stod(other), y = std::stod(value);
                if (name.rfind("distance", 0) == 0 || name == "semidiameter") {
                    worst_distance = std::max(worst_distance, std::fabs(x / y - 1));
                    continue;
                }
                if (name == "illuminated" || name == "magnitude") {
                    EXPECT_NEAR(x, y, 1e-8) << name << " at " << b[i].at("utc");
                    continue;
                }
                // On the sky: an azimuth by the cosine of the altitude, a right ascension by
                // that of its declination.
                double scale = 1;
                if (name == "azimuth") scale = std::cos(deg_to_rad(std::stod(b[i].at("altitude"))));
                if (name.size() > 3 && name.compare(name.size() - 3, 3, "_ra") == 0)
                    scale = std::cos(deg_to_rad(std::stod(b[i].at(name.substr(0, name.size() - 2) + "dec"))));
                worst_angle = std::max(worst_angle, std::fabs(std::remainder(x - y, 360)) * scale);
            }
        }
        EXPECT_LT(worst_angle, mas) << "[deg]";
        EXPECT_LT(worst_distance, 1e-9);
    }
}

TEST(SkyProgram, BadOptionsGiveOneLineNamingTheOptionAndStatusTwo)
{
    struct Case {
        std::vector<std::string> args;
        const char* names; // the option the message names, and what it must say
        const char* says;
    } const cases[] = {
        {{"--lat", "91"}, "--lat", "-90 to 90"},
        {{"--lat", "abc"}, "--lat", "'abc'"},
        {{"--lat", ""}, "--lat", "''"},
        {{"--lat", "nan"}, "--lat", "'nan'"},
        {{"--lat", "inf"}, "--lat", "'inf'"},
        {{"--lat", "0x1p5"}, "--lat", "'0x1p5'"},
        {{"--lon", "1e999"}, "--lon", "'1e999'"},
        {{"--lon", "10x"}, "--lon", "east positive"},
        {{"--height", "-2000"}, "--height", "metres"},
        {{"--pressure", "-1"}, "--pressure", "hPa"},
        {{"--temperature", "100"}, "--temperature", "Celsius"},
        {{"--dut1", "1.5"}, "--dut1", "-0.9 to 0.9"},
        {{"--delta-t", "x"}, "--delta-t", "seconds"},
        {{"--at", "2024-02-30T00:00Z"}, "--at", "YYYY-MM-DD"},
        {{"--at", "2024-01-01T24:00"}, "--at", "offset"},
        {{"--at", "1582-10-10T12:00"}, "--at", "'1582-10-10T12:00'"},
        {{"--at", "2024-01-01T10:00:00+01"}, "--at", "+01:00"},
        {{"--tz", "Europe/Nowhere"}, "--tz", "IANA"},
        {{"--tz", "Europe/Viena"}, "--tz: 'Europe/Viena'", "unknown time zone; did you mean Europe/Vienna?"},
        {{"--tz", "america/new_york"}, "--tz", "did you mean America/New_York?"},
        {{"--at", "2024-02-30"}, "--at", "'2024-02-30': February 2024 has 29 days"},
        {{"--at", "1900-02-29T00:00Z"}, "--at", "February 1900 has 28 days"},
        {{"--at", "1500-02-30T00:00Z"}, "--at", "February 1500 has 29 days"},
        {{"--at", "2024-04-31T12:00"}, "--at", "April 2024 has 30 days"},
        {{"--at", "2024-13-01"}, "--at", "there is no month 13"},
        {{"--at", "1582-10-10T12:00"}, "--at", "left out by the calendar reform"},
        {{"events", "--from", "2023-02-29", "--to", "2023-03-01"}, "--from", "February 2023 has 28 days"},
        {{"--bodies", "sun,pluto"}, "--bodies", "'sun,pluto'"},
        {{"--bodies", ""}, "--bodies", "sun moon"},
        {{"--bodies", "mars,siruis"}, "--bodies", "closest names: Sirius"},
        {{"--bodies", "hip:120412"}, "--bodies", "no astrometric solution"},
        {{"--bodies", "hip:5"}, "--bodies", "not in the catalogue"},
        {{"--stars", "bright"}, "--stars", "V magnitude"},
        {{"events", "--from", "2024-01-01", "--to", "2024-01-02", "--stars", "2"}, "--stars", "V magnitude"},
        {{"ephemeris", "--body", "vegaa", "--from", "2024-01-01", "--to", "2024-01-02"}, "--body", "Vega"},
        {{"--lang", "fr"}, "--lang", "en or de"},
        {{"--format", "xml"}, "--format", "text, csv or json"},
        {{"--frobnicate"}, "--frobnicate", "unknown option"},
        {{"--latt", "4"}, "--latt", "unknown option; did you mean --lat?"},
        {{"events", "--from", "2024-01-01", "--to", "2024-01-02", "--kind", "rise"}, "--kind",
         "did you mean --kinds?"},
        {{"tonight", "--bodis", "moon"}, "--bodis", "did you mean --bodies?"},
        {{"stray"}, "stray", "unexpected argument"},
        {{"--lat"}, "--lat", "degrees"},
        {{"--lat", "1", "--lat", "2"}, "--lat", "degrees"},
        {{"ephemeris", "--from", "2024-01-01", "--to", "2024-01-02"}, "--body", "required"},
        {{"ephemeris", "--body", "pluto", "--from", "2024-01-01", "--to", "2024-01-02"}, "--body", "'pluto'"},
        {{"ephemeris", "--body", "sun", "--from", "2024-01-02", "--to", "2024-01-01"}, "--to", "not before"},
        {{"ephemeris", "--body", "sun", "--from", "2024-01-01", "--to", "2024-01-02", "--step", "0s"}, "--step",
         "10m"},
        {{"ephemeris", "--body", "sun", "--from", "2024-01-01", "--to", "2024-01-02", "--step", "1x"}, "--step",
         "'1x'"},
        {{"ephemeris", "--body", "sun", "--from", "1900-01-01", "--to", "2100-01-01", "--step", "1s"}, "--step",
         "more than"},
        {{"ephemeris", "--body", "sun", "--from", "2024-01-01", "--to", "2024-01-02", "--frame", "icrs"}, "--frame",
         "apparent"},
        {{"events", "--from", "2024-01-01T00:00", "--to", "2024-01-02"}, "--from", "YYYY-MM-DD"},
        {{"events", "--from", "2024-01-01"}, "--to", "required"},
        {{"events", "--from", "2024-01-01", "--to", "2024-01-02", "--svg", "sky.svg"}, "--svg", "sky now only"},
        {{"events", "--from", "2024-01-01", "--to", "2024-01-02", "--kinds", "rise,eclipse"}, "--kinds", "opposition"},
        {{"events", "--from", "2024-01-01", "--to", "2024-01-02", "--kinds", "altitude"}, "--altitude", "required"},
        {{"--svg", ""}, "--svg", "file"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const run_result run = run_sky(c.args);
        EXPECT_EQ(run.status, 2) << run.err << run.out;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("astro-sky: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.names), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
}

// An instant without an offset is the clock time of --tz, in every job that takes instants;
// a skipped clock time is refused, a doubled one read as the first with a note.
TEST(SkyProgram, LocalTimeIn)
{
    struct Case {
        std::vector<std::string> args;
        const char* utc; // the first instant of the JSON output
    } const cases[] = {
        {{"--tz", "Australia/Sydney", "--at", "2024-12-25T21:00"}, "2024-12-25T10:00:00.000Z"},
        {{"--tz", "Australia/Sydney", "--at", "2024-12-25T21:00Z"}, "2024-12-25T21:00:00.000Z"},
        {{"--tz", "America/New_York", "--at", "2024-07-04T12:00-04:00"}, "2024-07-04T16:00:00.000Z"},
        {{"--tz", "Europe/Vienna", "--at", "2024-10-27T02:30"}, "2024-10-27T00:30:00.000Z"},
        {{"ephemeris", "--body", "sun", "--tz", "America/New_York", "--from", "2024-03-10T01:00", "--to",
          "2024-03-10T04:00", "--step", "1h"},
         "2024-03-10T06:00:00.000Z"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        for (const char* a : {"--bodies", "sun", "--format", "json"}) args.push_back(a);
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const run_result run = run_sky(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const json j = json::parse(run.out);
        EXPECT_EQ((j.contains("rows") ? j["rows"][0] : j)["utc"], c.utc);
    }
    const run_result doubled = run_sky({"--tz", "Europe/Vienna", "--at", "2024-10-27T02:30", "--bodies", "sun"});
    EXPECT_NE(doubled.err.find("note: --at: '2024-10-27T02:30' occurs twice in Europe/Vienna; read as the first, "
                               "+02:00 CEST (the second is +01:00 CET)"),
              std::string::npos)
        << doubled.err;
    EXPECT_NE(doubled.out.find("2024-10-27 02:30:00 Europe/Vienna (+02:00)"), std::string::npos) << doubled.out;
    const run_result skipped = run_sky({"--tz", "Europe/Vienna", "--at", "2024-03-31T02:30"});
    EXPECT_EQ(skipped.status, 2);
    EXPECT_EQ(skipped.err, "astro-sky: --at: '2024-03-31T02:30' does not exist in Europe/Vienna: the clocks go from "
                           "02:00 to 03:00 (+01:00 to +02:00)\n");
    const run_result to_skipped = run_sky({"eclipses", "--tz", "America/New_York", "--from", "2024-01-01", "--to",
                                           "2024-03-10T02:30"});
    EXPECT_EQ(to_skipped.status, 2);
    EXPECT_NE(to_skipped.err.find("--to: '2024-03-10T02:30' does not exist in America/New_York"), std::string::npos)
        << to_skipped.err;
}

TEST(SkyProgram, Version)
{
    const run_result run = run_sky({"--version"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("astro-sky ", 0), 0u) << run.out;
    EXPECT_TRUE(run.out.size() > 10 && std::isdigit(static_cast<unsigned char>(run.out[10]))) << run.out;
}

// Hostile text comes back short, on one line, with its control bytes escaped.
TEST(SkyProgram, OffendingTextIsShortenedAndEscaped)
{
    const std::string long_text(100000, 'x');
    const std::string escapes = "\x1B]0;owned\x07\x1B[2J\r\n";
    struct Case {
        std::string option, text;
    } const cases[] = {{"--lat", long_text},   {"--at", escapes},           {"--tz", escapes + long_text},
                       {"--step", escapes},    {"--bodies", escapes},       {"--bodies", "mars," + long_text},
                       {"--bodies", "hip:" + escapes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        std::vector<std::string> args = {c.option, c.text};
        if (c.option == "--step") args = {"ephemeris", "--body", "sun", "--from", "2024-01-01", "--to", "2024-01-02", "--step", c.text};
        const run_result run = run_sky(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_LT(run.err.size(), 400u) << run.err.substr(0, 400);
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1);
        for (unsigned char ch : run.err.substr(0, run.err.size() - 1)) EXPECT_GE(ch, 0x20) << run.err;
        EXPECT_EQ(run.err.find('\x1B'), std::string::npos);
    }
}

TEST(SkyProgram, WriteErrorsAndClosedPipes)
{
    // A full disk: a message and status 1, for the help as for a job.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--at", "2024-01-01T00:00Z"}, std::vector<std::string>{"--help"},
          std::vector<std::string>{"ephemeris", "--body", "moon", "--from", "2024-01-01", "--to", "2024-01-02",
                                   "--step", "1h", "--format", "json"}}) {
        const run_result run = run_sky(args, out_to::dev_full);
        EXPECT_EQ(run.status, 1) << args[0] << ": " << run.err;
        EXPECT_EQ(run.err, "astro-sky: cannot write the output: No space left on device\n");
    }
    // A reader that goes away: a quiet end, by the signal or, where it is ignored, by EPIPE.
    const std::vector<std::string> long_job = {"ephemeris", "--body", "sun",   "--from", "2024-01-01",
                                               "--to",      "2034-01-01", "--step", "1h", "--format", "csv"};
    const run_result killed = run_sky(long_job, out_to::closed_pipe, false);
    EXPECT_EQ(killed.signal, SIGPIPE);
    EXPECT_EQ(killed.err, "");
    const run_result ended = run_sky(long_job, out_to::closed_pipe, true);
    EXPECT_EQ(ended.status, 141);
    EXPECT_EQ(ended.err, "");
}

TEST(SkyProgram, HelpNamesEveryOptionAndTheCalendar)
{
    const run_result run = run_sky({"--help"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* w : {"--lat", "--lon", "--height", "--at", "--tz", "--pressure", "--temperature", "--dut1",
                          "--delta-t", "--bodies", "--lang", "--format", "ephemeris", "events", "Julian", "1582-10-15",
                          "+01:00", "east positive"})
        EXPECT_NE(run.out.find(w), std::string::npos) << w;
    const run_result ephemeris = run_sky({"ephemeris", "--help"});
    ASSERT_EQ(ephemeris.status, 0);
    for (const char* w : {"--body", "--from", "--to", "--step", "--frame"})
        EXPECT_NE(ephemeris.out.find(w), std::string::npos) << w;
}

// At the poles the altitude is the declination (airless, topocentric), and nothing is NaN.
TEST(SkyProgram, ThePoles)
{
    for (const char* lat : {"90", "-90"}) {
        SCOPED_TRACE(lat);
        const run_result run = run_sky({"--lat", lat, "--lon", "0", "--at", "2024-06-21T12:00Z", "--format", "json"});
        ASSERT_EQ(run.status, 0) << run.err;
        const json j = json::parse(run.out);
        const double sign = lat[0] == '-' ? -1 : 1;
        for (const json& b : j["bodies"]) {
            SCOPED_TRACE(b["body"].get<std::string>());
            ASSERT_TRUE(b["altitude"].is_number());
            ASSERT_TRUE(b["azimuth"].is_number());
            EXPECT_NEAR(b["altitude"].get<double>(), sign * b["topocentric"]["dec"].get<double>(), 1e-6);
        }
        const run_result text = run_sky({"--lat", lat, "--at", "2024-06-21T12:00Z"});
        EXPECT_EQ(text.status, 0) << text.err;
        EXPECT_EQ(text.out.find("nan"), std::string::npos) << text.out;
    }
}

// Before 1582 the calendar is Julian and Delta T is uncertain by minutes: the text says so.
TEST(SkyProgram, DatesBeforeTheReform)
{
    const run_result j = run_sky({"--at", "1000-03-01T12:00Z", "--format", "json", "--bodies", "sun"});
    ASSERT_EQ(j.status, 0) << j.err;
    const json doc = json::parse(j.out);
    EXPECT_EQ(doc["utc"], "1000-03-01T12:00:00.000Z");
    const instant t = utc_instant(Date(1000, 3, 1.5));
    EXPECT_NEAR(doc["delta_t"].get<double>(), t.delta_t, 1e-6);
    EXPECT_GT(doc["delta_t_uncertainty"].get<double>(), 1);
    expect_same_place(doc["bodies"][0], library_place(body::sun, Date(1000, 3, 1.5), observer_at(48.2317, 16.3383)),
                      "sun in 1000");
    const run_result text = run_sky({"--at", "1000-03-01T12:00Z", "--tz", "UTC"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("\xC2\xB1"), std::string::npos) << "the uncertainty of Delta T is shown\n" << text.out;
    const run_result now = run_sky({"--at", "2024-03-20T03:06:00Z", "--tz", "UTC"});
    EXPECT_EQ(now.out.find("\xC2\xB1"), std::string::npos) << "not where it is known to a millisecond\n" << now.out;
}

// A given DUT1 or Delta T reaches the library: the same scales and places as its own call.
TEST(SkyProgram, GivenDut1AndDeltaT)
{
    struct Case {
        const char* option;
        const char* value;
        time_overrides given;
    } const cases[] = {{"--dut1", "0.25", {0.25, NAN}}, {"--delta-t", "75.5", {NAN, 75.5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const run_result run =
            run_sky({c.option, c.value, "--at", "2024-03-20T03:06:00Z", "--bodies", "moon", "--format", "json"});
        ASSERT_EQ(run.status, 0) << run.err;
        const json j = json::parse(run.out);
        const instant t = utc_instant(equinox_2024, c.given);
        EXPECT_NEAR(j["delta_t"].get<double>(), t.delta_t, 1e-9);
        EXPECT_EQ(j["delta_t_uncertainty"].get<double>(), 0) << "a given value is taken as exact";
        const place p = body_place(body::moon, make_epoch(t.tt, t.tdb, t.ut1), observer_at(48.2317, 16.3383));
        EXPECT_NEAR(j["bodies"][0]["azimuth"].get<double>(), deg(p.horizon.azimuth()), 1e-9);
    }
}

// Peak memory does not grow with the number of rows streamed. (Under AddressSanitizer the
// quarantine of freed memory is turned off for the child, or it would count as growth.)
TEST(SkyProgram, EphemerisMemoryDoesNotGrowWithRows)
{
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string env = std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":quarantine_size_mb=0";
    auto peak = [&](const char* to) {
        const run_result r = run_sky({"ephemeris", "--body", "sun", "--from", "2024-01-01", "--to", to, "--step", "1m",
                                      "--format", "json"},
                                     out_to::pipe, false, {env});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.max_rss_kb;
    };
    const long few = peak("2024-01-02");  // 1441 rows
    const long many = peak("2024-01-05"); // 5761 rows, 2 MB of JSON
    EXPECT_LT(many, few + 1024) << "peak resident memory [kB]: " << few << " for 1441 rows, " << many << " for 5761";
}

// The events of two days around the change to summer time in Vienna (2024-03-31, 01:00
// UTC): the library's events of each local day, in order, with the offset of the moment.
TEST(SkyProgram, EventsAcrossADaylightSavingChange)
{
    const std::vector<std::string> args = {"events", "--from", "2024-03-30", "--to", "2024-03-31", "--tz",
                                           "Europe/Vienna", "--lat", "48.2", "--lon", "16.4"};
    const three_formats runs = run_in_each_format(args);
    const run_result &j = runs.json, &c = runs.csv, &t = runs.text;
    ASSERT_TRUE(j.status == 0 && c.status == 0 && t.status == 0);
    const json events = json::parse(j.out)["events"];

    event_options options;
    options.twilight = true;
    const observer o = observer_at(48.2, 16.4);
    std::vector<event> expected;
    for (int day : {30, 31}) {
        const local_day d = find_local_day({body::sun, body::moon}, o, "Europe/Vienna", 2024, 3, day, options);
        ASSERT_EQ(d.error, "");
        for (const local_event& e : d.events) expected.push_back(e.what);
    }
    ASSERT_EQ(events.size(), expected.size()) << j.out;
    const auto records = csv_records(c.out);
    ASSERT_EQ(records.size(), expected.size());
    const double change = 2460400.5 + 1.0 / 24; // 2024-03-31 01:00 UTC
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const json& e = events[i];
        SCOPED_TRACE(e.dump());
        EXPECT_EQ(e["body"], body_key(*expected[i].which));
        EXPECT_EQ(e["kind"], event_key(expected[i].kind));
        EXPECT_EQ(e["utc"], iso_of_jd(expected[i].jd_utc));
        const std::string local = e["local"];
        EXPECT_EQ(local.substr(23), expected[i].jd_utc < change ? "+01:00" : "+02:00");
        if (std::isfinite(expected[i].azimuth)) {
            EXPECT_NEAR(e["azimuth"].get<double>(), deg(expected[i].azimuth), 1e-9);
            EXPECT_NEAR(e["altitude"].get<double>(), deg(expected[i].altitude), 1e-9);
        } else {
            EXPECT_TRUE(e["azimuth"].is_null());
        }
        EXPECT_EQ(records[i].at("kind"), e["kind"]);
        EXPECT_EQ(records[i].at("utc"), e["utc"]);
        EXPECT_EQ(records[i].at("local"), local);
        if (i > 0) {
            EXPECT_LE(events[i - 1]["utc"].get<std::string>(), e["utc"].get<std::string>()) << "sorted";
        }
    }
    // The zone's line, a blank one, the header, and a line for each event.
    EXPECT_EQ(t.out.rfind("Zone: Europe/Vienna (given by --tz)\n\n", 0), 0u) << t.out;
    EXPECT_EQ(std::count(t.out.begin(), t.out.end(), '\n'), static_cast<long>(expected.size()) + 3) << t.out;
}

// The phenomena of a year in each format: the library's, in order, with the fields that
// apply; the kinds chosen and no others.
TEST(SkyProgram, EventsWithPhenomena)
{
    const std::vector<std::string> args = {"events", "--from", "2026-01-01", "--to", "2026-12-31", "--tz", "UTC",
                                           "--lat", "48.2", "--lon", "16.4", "--bodies", "moon,venus,mars,jupiter,saturn",
                                           "--kinds", "opposition,close-approach,perigee,greatest-brilliancy"};
    const three_formats runs = run_in_each_format(args);
    const run_result &j = runs.json, &c = runs.csv, &t = runs.text;
    ASSERT_TRUE(j.status == 0 && c.status == 0 && t.status == 0) << j.err;
    const json events = json::parse(j.out)["events"];
    const std::vector<phenomenon> expected = find_phenomena(
        {phenomenon_kind::opposition, phenomenon_kind::close_approach, phenomenon_kind::perigee,
         phenomenon_kind::greatest_brilliancy},
        {body::moon, body::venus, body::mars, body::jupiter, body::saturn}, utc_instant_jd(2461041.5),
        utc_instant_jd(2461406.5), observer_at(48.2, 16.4));
    ASSERT_EQ(events.size(), expected.size()) << j.out;
    const auto records = csv_records(c.out);
    ASSERT_EQ(records.size(), expected.size());
    std::set<std::string> kinds;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const json& e = events[i];
        const phenomenon& p = expected[i];
        SCOPED_TRACE(e.dump());
        kinds.insert(e["kind"].get<std::string>());
        EXPECT_EQ(e["kind"], phenomenon_key(p.kind));
        EXPECT_EQ(e["body"], body_key(*p.which));
        EXPECT_EQ(e["utc"], iso_of_jd(p.jd_utc));
        EXPECT_NEAR(e["azimuth"].get<double>(), deg(p.azimuth), 1e-9);
        switch (p.kind) {
        case phenomenon_kind::close_approach:
            EXPECT_EQ(e["other"], body_key(*p.other));
            EXPECT_NEAR(e["separation"].get<double>(), deg(p.separation), 1e-9);
            EXPECT_NEAR(e["position_angle"].get<double>(), deg(p.position_angle), 1e-9);
            EXPECT_EQ(records[i].at("other"), body_key(*p.other));
            break;
        case phenomenon_kind::perigee:
            EXPECT_NEAR(e["distance_km"].get<double>(), p.distance * iau_au_km, 1e-6);
            EXPECT_FALSE(e.contains("distance_au"));
            break;
        case phenomenon_kind::greatest_brilliancy:
            EXPECT_NEAR(e["magnitude"].get<double>(), p.magnitude, 1e-12);
            EXPECT_EQ(records[i].at("magnitude"), e["magnitude"].dump());
            break;
        default:
            EXPECT_EQ(e["other"], "sun");
            EXPECT_NEAR(e["elongation"].get<double>(), deg(p.elongation), 1e-9);
            EXPECT_FALSE(e.contains("separation"));
            break;
        }
        EXPECT_EQ(records[i].at("kind"), e["kind"]);
        EXPECT_EQ(records[i].at("utc"), e["utc"]);
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"opposition", "close-approach", "perigee", "greatest-brilliancy"}));
    EXPECT_EQ(std::count(t.out.begin(), t.out.end(), '\n'), static_cast<long>(expected.size()) + 3) << t.out;
}

// The stars among the bodies: the Moon's close approach to Regulus and its occultation
// at Vienna on 2025 December 10, as the library finds them, with the star's key as other.
TEST(SkyProgram, EventsOfTheMoonAndAStar)
{
    const std::vector<std::string> args = {"events", "--from", "2025-12-09", "--to", "2025-12-11", "--tz", "UTC",
                                           "--lat", "48.2317", "--lon", "16.3383", "--bodies", "moon,regulus",
                                           "--kinds", "close-approach,occultation-start,occultation-end"};
    const three_formats runs = run_in_each_format(args);
    const run_result &j = runs.json, &c = runs.csv, &t = runs.text;
    ASSERT_TRUE(j.status == 0 && c.status == 0 && t.status == 0) << j.err;
    phenomenon_options options;
    options.stars = {star_target(*star_by_name("Regulus").found)};
    const std::vector<phenomenon> expected =
        find_phenomena({phenomenon_kind::close_approach, phenomenon_kind::occultation_start,
                        phenomenon_kind::occultation_end},
                       {body::moon}, utc_instant_jd(2461018.5), utc_instant_jd(2461021.5),
                       observer_at(48.2317, 16.3383), options);
    const json events = json::parse(j.out)["events"];
    const auto records = csv_records(c.out);
    ASSERT_EQ(expected.size(), 3u);
    ASSERT_EQ(events.size(), expected.size()) << j.out;
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const json& e = events[i];
        SCOPED_TRACE(e.dump());
        EXPECT_EQ(e["kind"], phenomenon_key(expected[i].kind));
        EXPECT_EQ(e["utc"], iso_of_jd(expected[i].jd_utc));
        EXPECT_EQ(e["other"], "regulus");
        EXPECT_NEAR(e["separation"].get<double>(), deg(expected[i].separation), 1e-9);
        EXPECT_EQ(records[i].at("other"), "regulus");
    }
    EXPECT_EQ(events[1]["visible"], true);
    EXPECT_NE(t.out.find("Regulus 0.26"), std::string::npos) << t.out;
}

// The rise, transit and set of the sky now are those of the local day that holds the
// instant: at 03:00 UTC on 1 July it is still 30 June in New York.
TEST(SkyProgram, RiseAndSetOfTheLocalDay)
{
    const run_result run = run_sky({"--at", "2024-07-01T03:00Z", "--tz", "America/New_York", "--lat", "40.7",
                                    "--lon", "-74.0", "--bodies", "sun,venus", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json bodies = json::parse(run.out)["bodies"];
    event_options options;
    options.twilight = true;
    const local_day d = find_local_day({body::sun, body::venus}, observer_at(40.7, -74.0), "America/New_York", 2024,
                                       6, 30, options);
    ASSERT_EQ(d.error, "");
    for (std::size_t i = 0; i < 2; ++i) {
        const body b = i == 0 ? body::sun : body::venus;
        SCOPED_TRACE(body_key(b));
        std::map<std::string, std::string> first;
        for (const local_event& e : d.events)
            if (e.what.which == b && !first.count(event_key(e.what.kind))) first[event_key(e.what.kind)] = iso_of_jd(e.what.jd_utc);
        for (const char* kind : {"rise", "transit", "set"}) {
            ASSERT_TRUE(first.count(kind)) << kind;
            EXPECT_EQ(bodies[i][kind], first[kind]) << kind;
        }
        EXPECT_TRUE(bodies[i]["day"].is_null());
    }
    // Sunrise in New York on 30 June is near 05:25 EDT, 09:25 UTC (Naval Observatory tables).
    EXPECT_EQ(bodies[0]["rise"].get<std::string>().substr(0, 14), "2024-06-30T09:") << bodies[0]["rise"];
    const run_result text = run_sky({"--at", "2024-07-01T03:00Z", "--tz", "America/New_York", "--bodies", "sun"});
    EXPECT_NE(text.out.find("2024-06-30 23:00:00 America/New_York (-04:00)"), std::string::npos) << text.out;
    // Any instant of the same local day gives the same times: they do not drift with --at.
    std::string times;
    for (const char* at : {"2024-03-20T00:30+01:00", "2024-03-20T12:00Z", "2024-03-20T22:50Z"}) {
        const run_result r =
            run_sky({"--at", at, "--tz", "Europe/Vienna", "--bodies", "sun,moon,mercury", "--format", "csv"});
        std::string these;
        for (const auto& rec : csv_records(r.out)) these += rec.at("rise") + rec.at("transit") + rec.at("set");
        ASSERT_EQ(these.size(), 9 * 24u) << "nine instants of 24 characters: " << r.out;
        if (times.empty()) times = these;
        EXPECT_EQ(these, times) << at;
    }
    // Without --tz the zone is that of the place, never the machine's.
    const run_result from_env =
        run_sky({"--at", "2024-07-01T03:00Z", "--bodies", "sun"}, out_to::pipe, false, {"TZ=America/New_York"});
    EXPECT_NE(from_env.out.find("Europe/Vienna (+02:00)"), std::string::npos) << from_env.out;
}

// Midnight sun and polar night at the poles, in every format.
TEST(SkyProgram, DaysAtThePoles)
{
    struct Case {
        const char* lat;
        const char* day;
        const char* row; // of the text: up or down now, no rise and no set in the span ahead
    } const cases[] = {{"90", "always-up", "\nSun .* up +none +\\d\\d:\\d\\d( \\+1d)? +none\n"},
                       {"-90", "always-down", "\nSun .* down +none +\\d\\d:\\d\\d( \\+1d)? +none\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lat);
        const std::vector<std::string> args = {"--lat", c.lat, "--at", "2024-06-21T12:00Z", "--tz", "UTC",
                                               "--bodies", "sun"};
        const three_formats runs = run_in_each_format(args);
        const run_result &j = runs.json, &t = runs.text;
        ASSERT_EQ(j.status, 0) << j.err;
        const json sun = json::parse(j.out)["bodies"][0];
        EXPECT_EQ(sun["day"], c.day);
        const auto records = csv_records(runs.csv.out);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].at("day"), c.day);
        EXPECT_EQ(records[0].at("rise"), "");
        EXPECT_TRUE(sun["rise"].is_null());
        EXPECT_TRUE(sun["set"].is_null());
        EXPECT_TRUE(std::regex_search(t.out, std::regex(c.row))) << t.out;
        const run_result e = run_sky({"events", "--lat", c.lat, "--from", "2024-06-21", "--to", "2024-06-21",
                                      "--tz", "UTC", "--format", "json"});
        ASSERT_EQ(e.status, 0) << e.err;
        const json events = json::parse(e.out)["events"];
        for (const json& ev : events)
            EXPECT_TRUE(ev["kind"] != "rise" && ev["kind"] != "set") << ev.dump();
    }
}

// A local day on which the Sun neither rises nor sets is said in each format, and the
// twilight line names the depths it does not reach (not "above all day" where it sets).
TEST(SkyProgram, DaysWithoutRiseOrSetAreSaid)
{
    struct Case {
        const char* name;
        const char* lat;
        const char* lon;
        const char* zone;
        const char* day;
        const char* stay;     // the Sun's record, or null where it rises and sets
        const char* twilight; // a part of the twilight line
        const char* absent;   // what the twilight line must not say, or null
    } const cases[] = {
        {"Tromso, polar night", "69.65", "18.96", "Europe/Oslo", "2024-12-21", "always-down", "civil dusk 13:53",
         "does not"},
        {"Tromso, midnight sun", "69.65", "18.96", "Europe/Oslo", "2024-06-21", "always-up",
         "civil: the Sun does not sink to -6°", nullptr},
        {"Longyearbyen, no civil twilight", "78.22", "15.65", "Arctic/Longyearbyen", "2024-12-21", "always-down",
         "civil: the Sun does not rise to -6°", "nautical: the Sun does not"},
        {"Berlin, a white night", "52.52", "13.40", "Europe/Berlin", "2024-06-21", nullptr,
         "astronomical: the Sun does not sink to -18°", "nautical: the Sun does not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> where = {"--lat", c.lat, "--lon", c.lon, "--tz", c.zone, "--bodies", "sun"};
        std::vector<std::string> events = {"events", "--from", c.day, "--to", c.day};
        events.insert(events.end(), where.begin(), where.end());
        const three_formats runs = run_in_each_format(events);
        ASSERT_EQ(runs.json.status, 0) << runs.json.err;
        const json list = json::parse(runs.json.out)["events"];
        std::size_t stays = 0;
        for (const json& e : list)
            if (e["kind"] == "always-up" || e["kind"] == "always-down") {
                ++stays;
                EXPECT_EQ(e, (json{{"body", "sun"}, {"kind", c.stay}, {"local_day", c.day}})) << e.dump();
                EXPECT_EQ(e, list[0]) << "the day's first record";
            }
        EXPECT_EQ(stays, c.stay ? 1u : 0u);
        const auto rows = csv_records(runs.csv.out);
        ASSERT_FALSE(rows.empty());
        if (c.stay) {
            EXPECT_EQ(rows[0].at("kind"), c.stay);
            EXPECT_EQ(rows[0].at("local"), c.day);
            EXPECT_EQ(rows[0].at("utc"), "");
            const std::string words = std::string(c.stay) == "always-up" ? "always up" : "always down";
            EXPECT_NE(runs.text.out.find(std::string(c.day) + " "), std::string::npos) << runs.text.out;
            EXPECT_NE(runs.text.out.find(words), std::string::npos) << runs.text.out;
        }
        std::vector<std::string> now = {"--at", std::string(c.day) + "T12:00"};
        now.insert(now.end(), where.begin(), where.end());
        const run_result sky = run_sky(now);
        ASSERT_EQ(sky.status, 0) << sky.err;
        const std::size_t line = sky.out.find("Twilight:");
        ASSERT_NE(line, std::string::npos) << sky.out;
        const std::string twilight = sky.out.substr(line, sky.out.find('\n', line) - line);
        EXPECT_NE(twilight.find(c.twilight), std::string::npos) << twilight;
        if (c.absent) {
            EXPECT_EQ(twilight.find(c.absent), std::string::npos) << twilight;
        }
        EXPECT_EQ(twilight.find("all day"), std::string::npos) << twilight;
    }
}

// Tonight runs from the evening's civil dusk to the morning's civil dawn, the library's
// twilights as the events job lists them; each body's best time is its highest while dark.
TEST(SkyProgram, Tonight)
{
    struct Case {
        const char* name;
        const char* lat;
        const char* lon;
        const char* zone;
        const char* at;
        const char* evening; // the local day of dusk, or null for no darkness
        bool dark_all_day;
    } const cases[] = {
        {"Vienna, the evening", "48.2", "16.4", "Europe/Vienna", "2024-12-25T18:00", "2024-12-25", false},
        {"Vienna, after midnight: the night in progress", "48.2", "16.4", "Europe/Vienna", "2024-12-26T02:00",
         "2024-12-25", false},
        {"Vienna, the morning after dawn: the next night", "48.2", "16.4", "Europe/Vienna", "2024-12-26T07:30",
         "2024-12-26", false},
        {"Reykjavik, midsummer", "64.15", "-21.94", "Atlantic/Reykjavik", "2024-06-21T23:00", nullptr, false},
        {"Longyearbyen, the polar night", "78.22", "15.65", "Arctic/Longyearbyen", "2024-12-21T12:00", "2024-12-21",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> where = {"--lat", c.lat, "--lon", c.lon, "--tz", c.zone};
        std::vector<std::string> args = {"tonight", "--at", c.at, "--format", "json"};
        args.insert(args.end(), where.begin(), where.end());
        const run_result run = run_sky(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const json night = json::parse(run.out);
        std::vector<std::string> text_args = args;
        text_args.resize(3);
        text_args.insert(text_args.end(), where.begin(), where.end());
        const run_result text = run_sky(text_args);
        if (!c.evening) {
            EXPECT_TRUE(night["dusk"].is_null());
            EXPECT_TRUE(night["bodies"].empty());
            EXPECT_NE(text.out.find("no darkness"), std::string::npos) << text.out;
            continue;
        }
        EXPECT_EQ(night["dark_all_day"], c.dark_all_day);
        EXPECT_EQ(night["dusk_local"].get<std::string>().substr(0, 10), c.evening);
        EXPECT_NE(text.out.find("Moon: "), std::string::npos) << text.out;
        if (!c.dark_all_day) {
            // The same dusk and dawn as the events of those days.
            std::vector<std::string> events = {"events", "--from", c.evening, "--to",
                                               night["dawn_local"].get<std::string>().substr(0, 10), "--bodies", "sun",
                                               "--kinds", "civil-dawn,civil-dusk", "--format", "json"};
            events.insert(events.end(), where.begin(), where.end());
            const json list = json::parse(run_sky(events).out)["events"];
            bool dusk = false, dawn = false;
            for (const json& e : list) {
                dusk = dusk || (e["kind"] == "civil-dusk" && e["utc"] == night["dusk"]);
                dawn = dawn || (e["kind"] == "civil-dawn" && e["utc"] == night["dawn"]);
            }
            EXPECT_TRUE(dusk && dawn) << night.dump() << list.dump();
        }
        ASSERT_EQ(night["bodies"].size(), 8u) << "all bodies but the Sun";
        for (const json& b : night["bodies"]) {
            SCOPED_TRACE(b["body"].get<std::string>());
            const std::string best = b["best"], dusk = night["dusk"], dawn = night["dawn"];
            EXPECT_TRUE(best >= dusk && best <= dawn) << best;
            for (const char* k : {"rise", "transit", "set"})
                if (!b[k].is_null()) {
                    EXPECT_TRUE(b[k] >= dusk && b[k] < dawn) << k << " " << b[k];
                }
            // The sky now at dusk and at the best time: up as said, and highest then (the
            // instants are read back to the millisecond: 1e-4 deg).
            const auto sky_at = [&](const std::string& when) {
                std::vector<std::string> now = {"--at", when, "--bodies", b["body"], "--format", "json"};
                now.insert(now.end(), where.begin(), where.end());
                return json::parse(run_sky(now).out)["bodies"][0];
            };
            const json at_dusk = sky_at(dusk), at_best = sky_at(best), at_dawn = sky_at(dawn);
            EXPECT_NEAR(at_best["altitude_refracted"].get<double>(), b["best_altitude"].get<double>(), 1e-4);
            EXPECT_GE(b["best_altitude"].get<double>(), at_dusk["altitude_refracted"].get<double>() - 1e-4);
            EXPECT_GE(b["best_altitude"].get<double>(), at_dawn["altitude_refracted"].get<double>() - 1e-4);
            if (std::fabs(at_dusk["altitude_refracted"].get<double>()) > 1) {
                EXPECT_EQ(b["up_at_dusk"], at_dusk["altitude_refracted"].get<double>() > 0);
            }
        }
    }
}

// Days before the reform are Julian days: the events of 1000-03-01 fall on that day.
TEST(SkyProgram, EventsOfAJulianDay)
{
    const run_result run = run_sky({"events", "--from", "1000-03-01", "--to", "1000-03-01", "--tz", "UTC",
                                    "--bodies", "sun", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json events = json::parse(run.out)["events"];
    ASSERT_FALSE(events.empty());
    for (const json& e : events) EXPECT_EQ(e["utc"].get<std::string>().substr(0, 10), "1000-03-01") << e.dump();
}

// Standard error on a terminal: a job that runs longer than a second shows its progress
// there and clears the line at the end; a short one shows nothing.
TEST(SkyProgram, ProgressLineOnATerminalOnly)
{
    auto on_terminal = [](const char* to) {
        int master = -1;
        const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) {
            const int null_out = ::open("/dev/null", O_WRONLY);
            ::dup2(null_out, 1);
            ::execl(ASTRO_SKY, ASTRO_SKY, "ephemeris", "--body", "sun", "--from", "2024-01-01", "--to", to, "--step",
                    "1m", "--format", "csv", "--exact", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::string seen;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(master, buf, sizeof buf)) > 0) seen.append(buf, static_cast<std::size_t>(n));
        ::close(master);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
        return seen;
    };
    const std::string long_job = on_terminal("2024-02-16"); // 66241 rows, about 2.5 s
    EXPECT_NE(long_job.find("\rastro-sky: "), std::string::npos) << long_job;
    EXPECT_NE(long_job.find(" of 66241 rows ("), std::string::npos) << long_job;
    EXPECT_EQ(long_job.substr(long_job.size() - 4), "\r\033[K") << "the line is cleared at the end";
    EXPECT_EQ(on_terminal("2024-01-01T01:00Z"), "") << "a short job shows nothing";
}

// Stars: by name and number in --bodies, the bright ones above the horizon with --stars,
// brightest first, each the library's place of its target; no distance for a star
// without a positive parallax; the ephemeris of a star.
TEST(SkyProgram, StarsAreTheLibrarysTargets)
{
    const observer o = observer_at(48.2, 16.4);
    const run_result run = run_sky({"--lat", "48.2", "--lon", "16.4", "--at", "2024-03-20T21:00:00Z", "--tz", "UTC",
                                    "--bodies", "moon,Sirius,hip:3649,hip:32349,sirius", "--stars", "2", "--format",
                                    "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json bodies = json::parse(run.out)["bodies"];
    ASSERT_GT(bodies.size(), 10u);
    EXPECT_EQ(bodies[0]["body"], "moon");
    EXPECT_EQ(bodies[1]["body"], "sirius");
    EXPECT_EQ(bodies[2]["hip"], 3649);
    EXPECT_TRUE(bodies[2]["distance_au"].is_null() && bodies[2]["distance_km"].is_null()) << "parallax -0.2 mas";
    const instant t = utc_instant(Date(2024, 3, 20.0, 21, 0, 0));
    const epoch e = make_epoch(t.tt, t.tdb, t.ut1);
    double previous = -10;
    for (std::size_t i = 1; i < bodies.size(); ++i) {
        const json& r = bodies[i];
        SCOPED_TRACE(r["body"].get<std::string>());
        EXPECT_EQ(r["kind"], "star");
        const star* s = star_by_hip(r["hip"].get<long>()).found;
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(r["magnitude"].get<double>(), s->magnitude);
        const place p = target_place(star_target(*s), e, o);
        if (s->parallax > 0) {
            expect_same_place(r, p, r["body"].get<std::string>());
        } else {
            EXPECT_NEAR(r["topocentric"]["ra"].get<double>(), deg(p.topocentric.ra()), 1e-9);
            EXPECT_NEAR(r["topocentric"]["dec"].get<double>(), deg(p.topocentric.dec()), 1e-9);
        }
        if (i >= 3) {
            // The --stars part: brighter than 2, up, brightest first, not again those named.
            EXPECT_LT(s->magnitude, 2);
            EXPECT_GT(r["altitude_refracted"].get<double>(), 0);
            EXPECT_GE(s->magnitude, previous);
            EXPECT_NE(s->hip, 32349);
            previous = s->magnitude;
        }
    }
    // Every star brighter than 2 and up is there: Sirius (named) and the --stars part.
    std::size_t up = 0;
    for (const star& s : star_catalogue())
        if (s.magnitude < 2 && target_place(star_target(s), e, o).refracted_altitude > 0) ++up;
    EXPECT_EQ(bodies.size() - 3, up - 1);

    // CSV: one header for the bodies and the stars, each line the JSON's numbers.
    const run_result csv = run_sky({"--lat", "48.2", "--lon", "16.4", "--at", "2024-03-20T21:00:00Z", "--tz", "UTC",
                                    "--bodies", "moon,Sirius,hip:3649", "--stars", "2", "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto lines = csv_records(csv.out);
    ASSERT_EQ(lines.size(), bodies.size());
    EXPECT_EQ(lines[0].at("kind"), "moon");
    EXPECT_EQ(lines[0].at("hip"), "");
    EXPECT_EQ(lines[2].at("distance_au"), "");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].at("kind"), "star");
        EXPECT_EQ(std::stol(lines[i].at("hip")), bodies[i]["hip"].get<long>());
        EXPECT_EQ(std::stod(lines[i].at("topocentric_ra")), bodies[i]["topocentric"]["ra"].get<double>());
        EXPECT_EQ(lines[i].at("rise"), bodies[i]["rise"].is_null() ? "" : bodies[i]["rise"].get<std::string>());
    }

    // The rise, transit and set of a star in the events job are the library's search.
    const run_result events = run_sky({"events", "--from", "2024-03-20", "--to", "2024-03-20", "--tz", "UTC",
                                       "--lat", "48.2", "--lon", "16.4", "--bodies", "sirius", "--format", "json"});
    ASSERT_EQ(events.status, 0) << events.err;
    const json all_events = json::parse(events.out)["events"];
    json found = json::array(); // the day's phases and seasons left out
    for (const json& e : all_events)
        if (e["body"] == "sirius") found.push_back(e);
    const event_list want = find_events(std::vector<target>{star_target(*star_by_name("Sirius").found)}, o,
                                        utc_instant(Date(2024, 3, 20.0)), utc_instant(Date(2024, 3, 21.0)));
    ASSERT_EQ(found.size(), want.events.size());
    ASSERT_EQ(found.size(), 3u);
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i]["kind"], event_key(want.events[i].kind));
        EXPECT_EQ(found[i]["utc"], iso_of_jd(want.events[i].jd_utc));
    }
    EXPECT_EQ(bodies[1]["rise"], found[0]["utc"]) << "the sky now gives the same rise on its local day";

    const run_result ephemeris = run_sky({"ephemeris", "--body", "hip:91262", "--from", "2024-01-01", "--to",
                                          "2024-01-02", "--lat", "48.2", "--lon", "16.4", "--tz", "UTC", "--format",
                                          "json"});
    ASSERT_EQ(ephemeris.status, 0) << ephemeris.err;
    const json rows = json::parse(ephemeris.out)["rows"];
    ASSERT_EQ(rows.size(), 2u);
    const instant t0 = utc_instant(Date(2024, 1, 1.0));
    expect_same_place(rows[0], target_place(star_target(*star_by_name("Vega").found), make_epoch(t0.tt, t0.tdb, t0.ut1), o),
                      "Vega");
}

// The eclipses job: the schema's fields in JSON, the same numbers as CSV columns, the
// kinds chosen, the observer's view, and a bad kind refused.
TEST(SkyProgram, EclipsesInEachFormat)
{
    const three_formats r = run_in_each_format({"eclipses", "--from", "2026-08-01", "--to", "2026-08-31", "--lat",
                                                "42.34", "--lon", "-3.70"});
    const json j = json::parse(r.json.out);
    ASSERT_EQ(j["eclipses"].size(), 2u) << r.json.out;
    const json& solar = j["eclipses"][0];
    EXPECT_EQ(solar["kind"], "solar-total");
    for (const char* key : {"greatest", "magnitude", "penumbral_magnitude", "umbral_magnitude", "gamma", "contacts",
                            "path_width_km", "central_duration_s", "uncertainty_s", "local"})
        EXPECT_TRUE(solar.contains(key)) << key;
    EXPECT_EQ(solar["greatest"]["utc"].get<std::string>().size(), 24u);
    EXPECT_EQ(solar["local"]["kind"], "solar-total");
    EXPECT_TRUE(solar["local"]["contacts"]["c2"]["above_horizon"].get<bool>());
    EXPECT_FALSE(solar["local"]["contacts"]["c4"]["above_horizon"].get<bool>());
    EXPECT_EQ(j["eclipses"][1]["kind"], "lunar-partial");
    EXPECT_EQ(j["eclipses"][1]["contacts"]["u2"], nullptr);

    std::istringstream csv(r.csv.out);
    std::string header, row;
    std::getline(csv, header);
    std::getline(csv, row);
    EXPECT_EQ(header.rfind("kind,greatest_utc,greatest_tt,", 0), 0u) << header;
    EXPECT_EQ(row.rfind("solar-total," + solar["greatest"]["utc"].get<std::string>() + ",", 0), 0u) << row;
    EXPECT_NE(r.text.out.find("solar-total"), std::string::npos) << r.text.out;
    EXPECT_NE(r.text.out.find("(below the horizon)"), std::string::npos) << r.text.out;

    const run_result lunar = run_sky({"eclipses", "--from", "2026-08-01", "--to", "2026-08-31", "--kind", "lunar", "--format", "json"});
    EXPECT_EQ(json::parse(lunar.out)["eclipses"].size(), 1u);
    const run_result bad = run_sky({"eclipses", "--from", "2026-08-01", "--to", "2026-08-31", "--kind", "lunar,comet"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--kind"), std::string::npos) << bad.err;
}

// The events job lists the contacts of an eclipse the observer sees, in time order among
// the other events, and not those below the horizon.
TEST(SkyProgram, EventsIncludeTheVisibleEclipseContacts)
{
    const run_result run = run_sky({"events", "--from", "2026-08-12", "--to", "2026-08-12", "--lat", "39.47", "--lon",
                                    "-0.38", "--tz", "Europe/Madrid", "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json events = json::parse(run.out)["events"];
    std::vector<std::string> kinds;
    for (std::size_t i = 0; i < events.size(); ++i) {
        kinds.push_back(events[i]["kind"]);
        if (i > 0) {
            EXPECT_LE(events[i - 1]["utc"].get<std::string>(), events[i]["utc"].get<std::string>());
        }
    }
    for (const char* k : {"solar-total-c1", "solar-total-c2", "solar-total-greatest", "solar-total-c3"})
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), k), 1) << k;
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "solar-total-c4"), 0) << "after sunset";
    const auto c2 = std::find(kinds.begin(), kinds.end(), "solar-total-c2"), set = std::find(kinds.begin(), kinds.end(), "set");
    EXPECT_LT(c2, set);
}

// Stopped while it streams a long ephemeris, astro-sky leaves whole rows: on SIGINT and
// SIGTERM it ends the rows, closes its JSON and ends by that signal; killed outright, what
// it wrote still ends with a whole row.
TEST(SkyProgram, AStoppedEphemerisEndsWithWholeRows)
{
    struct Case {
        const char* format;
        int signal;
    } const cases[] = {{"csv", SIGTERM}, {"json", SIGINT}, {"json", SIGTERM}, {"text", SIGINT}, {"csv", SIGKILL},
                       {"text", SIGKILL}};
    for (const Case& c : cases) {
        const std::string what = std::string(c.format) + " stopped by " + strsignal(c.signal);
        const run_result r = run_sky({"ephemeris", "--body", "moon", "--from", "2000-01-01", "--to", "2100-01-01",
                                      "--step", "1m", "--format", c.format},
                                     out_to::pipe, false, {}, c.signal);
        EXPECT_EQ(r.signal, c.signal) << what;
        ASSERT_GE(r.out.size(), 1u << 17) << what;
        EXPECT_EQ(r.out.back(), '\n') << what << ": the output ends inside a row";
        if (std::string(c.format) == "csv") {
            const auto rows = read_csv(r.out);
            for (std::size_t i = 1; i < rows.size(); ++i)
                ASSERT_EQ(rows[i].size(), rows[0].size()) << what << ": row " << i << " of " << rows.size();
        } else if (std::string(c.format) == "json") {
            EXPECT_NO_THROW(EXPECT_GT(json::parse(r.out).at("rows").size(), 100u)) << what;
        } else {
            // After the title, the column header and a blank line, rows of one width.
            std::vector<std::string> lines;
            for (std::size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
                lines.push_back(r.out.substr(at, end - at));
            ASSERT_GT(lines.size(), 100u) << what;
            for (std::size_t i = 3; i < lines.size(); ++i)
                ASSERT_EQ(lines[i].size(), lines[3].size()) << what << ": line " << i << " '" << lines[i] << "'";
        }
    }
}

// [ms] since 1970 of an instant of the output, through the date library.
long long unix_ms(const std::string& iso)
{
    using namespace std::chrono;
    std::istringstream in(iso);
    date::sys_time<milliseconds> t;
    in >> date::parse("%FT%TZ", t);
    return in ? t.time_since_epoch().count() : 0;
}

// The sky now gives what follows --at: which bodies are up, and the next rise, transit and
// set, not the first of the local day. In the evening the day's set is past and the next is
// tomorrow's (that of the next local day's search); a circumpolar star and the Sun of the
// polar night have none within the span and are up and down all through it.
TEST(SkyProgram, SkyNowGivesTheNextRiseAndSet)
{
    struct Case {
        const char* name;
        const char* lat;
        const char* lon;
        const char* zone;
        const char* at;
        const char* body;
        bool up;
        const char* rise_day; // the local day of the next rise and of the next set; null for none
        const char* set_day;
        const char* set_cell; // the text's cell of the next set, as a pattern
        bool day_set_past;    // the set of the local day (its own field) came before --at
    } const cases[] = {
        {"Vienna, Christmas evening: the Sun set at 16:05", "48.2", "16.4", "Europe/Vienna", "2024-12-25T21:00",
         "sun", false, "2024-12-26", "2024-12-26", "16:0\\d \\+1d", true},
        {"Vienna, Christmas evening: the Moon set at 12:23", "48.2", "16.4", "Europe/Vienna", "2024-12-25T21:00",
         "moon", false, "2024-12-26", "2024-12-26", "12:4\\d \\+1d", true},
        {"Vienna, Christmas evening: Saturn up, setting at 22:0x", "48.2", "16.4", "Europe/Vienna",
         "2024-12-25T21:00", "saturn", true, "2024-12-26", "2024-12-25", "22:0\\d", false},
        {"Tromso in December: Capella circumpolar", "69.65", "18.96", "Europe/Oslo", "2024-12-20T12:00", "capella",
         true, nullptr, nullptr, "none", false},
        {"Tromso in December: the polar night", "69.65", "18.96", "Europe/Oslo", "2024-12-20T12:00", "sun", false,
         nullptr, nullptr, "none", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> args = {"--lat", c.lat, "--lon", c.lon, "--tz", c.zone, "--at", c.at,
                                               "--bodies", c.body};
        const three_formats runs = run_in_each_format(args);
        const json b = json::parse(runs.json.out)["bodies"][0];
        EXPECT_EQ(b["up"], c.up);
        const std::string at_utc = json::parse(runs.json.out)["utc"];
        for (const char* kind : {"rise", "set"}) {
            SCOPED_TRACE(kind);
            const char* day = std::string(kind) == "rise" ? c.rise_day : c.set_day;
            const json next = b[std::string("next_") + kind], local = b[std::string("next_") + kind + "_local"];
            if (!day) {
                EXPECT_TRUE(next.is_null() && local.is_null()) << b.dump();
                continue;
            }
            ASSERT_TRUE(next.is_string()) << b.dump();
            EXPECT_GT(next.get<std::string>(), at_utc);
            EXPECT_EQ(local.get<std::string>().substr(0, 10), day);
            // The same instant as the first of that kind in the events of its local day.
            const std::vector<std::string> events = {"events", "--lat", c.lat, "--lon", c.lon, "--tz", c.zone,
                                                     "--from", day, "--to", day, "--bodies", c.body, "--kinds", kind,
                                                     "--format", "json"};
            const json list = json::parse(run_sky(events).out)["events"];
            std::string first;
            for (const json& e : list)
                if (e["utc"].get<std::string>() > at_utc) {
                    first = e["utc"];
                    break;
                }
            // Each search refines its crossings to 0.01 s.
            EXPECT_NEAR(unix_ms(next), unix_ms(first), 10) << next << " against " << list.dump();
        }
        // The day's own times stay in the fields of the day.
        EXPECT_EQ(b["set"].is_string() && b["set"].get<std::string>() < at_utc, c.day_set_past) << b.dump();
        const auto lines = csv_records(runs.csv.out);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].at("up"), c.up ? "true" : "false");
        EXPECT_EQ(lines[0].at("next_set"), b["next_set"].is_null() ? "" : b["next_set"].get<std::string>());
        const std::string now = c.up ? "up" : "down";
        EXPECT_TRUE(std::regex_search(runs.text.out, std::regex(" " + now + " +[^\n]+ " + c.set_cell + "\n")))
            << runs.text.out;
    }
}

// The up mark is the side of the line that rising and setting cross (sky/events.h): the
// Sun and the Moon by the upper limb, refraction as the standard -34', plus --horizon. Half
// a minute before each set of the events job it is up, half a minute after it down; and
// over a day it agrees with the refracted altitude wherever that is a degree from the line.
TEST(SkyProgram, UpMarkIsTheSideOfTheRiseAndSetLine)
{
    const std::vector<std::string> vienna = {"--lat", "48.2", "--lon", "16.4", "--tz", "Europe/Vienna"};
    const auto sky_at = [&](const std::string& at, const std::vector<std::string>& more) {
        std::vector<std::string> args = {"--at", at, "--format", "json"};
        args.insert(args.end(), vienna.begin(), vienna.end());
        args.insert(args.end(), more.begin(), more.end());
        const run_result r = run_sky(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return json::parse(r.out)["bodies"];
    };
    // An instant of the output moved by whole seconds.
    const auto shifted = [](const std::string& iso, int seconds) { return iso_of_jd(2440587.5 + (unix_ms(iso) / 1000.0 + seconds) / 86400); };
    struct Case {
        const char* horizon;
        const char* body;
    } const cases[] = {{"0", "sun"}, {"0", "moon"}, {"0", "jupiter"}, {"5", "sun"}, {"-5", "moon"}, {"12", "venus"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.body) + " --horizon " + c.horizon);
        std::vector<std::string> events = {"events", "--from", "2024-12-25", "--to", "2024-12-26", "--bodies",
                                           c.body, "--kinds", "rise,set", "--horizon", c.horizon, "--format", "json"};
        events.insert(events.end(), vienna.begin(), vienna.end());
        const json list = json::parse(run_sky(events).out)["events"];
        ASSERT_FALSE(list.empty());
        for (const json& e : list) {
            const bool rise = e["kind"] == "rise";
            const std::vector<std::string> more = {"--bodies", c.body, "--horizon", c.horizon};
            EXPECT_EQ(sky_at(shifted(e["utc"], -30), more)[0]["up"], !rise) << e.dump();
            EXPECT_EQ(sky_at(shifted(e["utc"], 30), more)[0]["up"], rise) << e.dump();
        }
    }
    for (const char* horizon : {"0", "10"}) {
        const double line = std::stod(horizon);
        for (int hour = 0; hour < 24; hour += 2) {
            char at[32];
            std::snprintf(at, sizeof at, "2024-12-25T%02d:00Z", hour);
            for (const json& b : sky_at(at, {"--horizon", horizon})) {
                const double altitude = b["altitude_refracted"];
                if (std::fabs(altitude - line) > 1) {
                    EXPECT_EQ(b["up"], altitude > line) << at << " " << b["body"] << " --horizon " << horizon;
                }
                // Up means that it sets before it rises again.
                if (!b["next_rise"].is_null() && !b["next_set"].is_null()) {
                    EXPECT_EQ(b["up"], b["next_set"] < b["next_rise"]) << at << " " << b["body"];
                }
            }
        }
    }
}

// --horizon adds its altitude to the line of rising and setting: the airless altitude of
// the events moves by as much, the Sun rises later over a ridge and earlier over the sea,
// tonight a body lower than the ridge at dusk is not up; the other jobs refuse it.
TEST(SkyProgram, HorizonMovesRiseAndSet)
{
    const std::vector<std::string> vienna = {"--lat", "48.2", "--lon", "16.4", "--tz", "Europe/Vienna"};
    const auto sun_events = [&](const char* horizon) {
        std::vector<std::string> args = {"events", "--from", "2024-06-21", "--to", "2024-06-21", "--bodies", "sun",
                                         "--kinds", "rise,set", "--format", "json"};
        if (horizon) args.insert(args.end(), {"--horizon", horizon});
        args.insert(args.end(), vienna.begin(), vienna.end());
        const run_result r = run_sky(args);
        EXPECT_EQ(r.status, 0) << r.err;
        const json list = json::parse(r.out)["events"];
        EXPECT_EQ(list.size(), 2u) << list.dump();
        return list;
    };
    const json standard = sun_events(nullptr);
    struct Case {
        const char* horizon;
        double degrees;
    } const cases[] = {{"0", 0}, {"5", 5}, {"-5", -5}, {"30", 30}, {"0.5", 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.horizon);
        const json moved = sun_events(c.horizon);
        for (std::size_t i = 0; i < moved.size() && i < standard.size(); ++i) {
            EXPECT_EQ(moved[i]["kind"], standard[i]["kind"]);
            // The semidiameter changes by far less than 1e-4 deg in the hours between.
            EXPECT_NEAR(moved[i]["altitude"].get<double>() - standard[i]["altitude"].get<double>(), c.degrees, 1e-4);
            const std::string t = moved[i]["utc"], s = standard[i]["utc"];
            const bool later = moved[i]["kind"] == "rise" ? c.degrees > 0 : c.degrees < 0;
            if (c.degrees != 0) EXPECT_EQ(t > s, later) << t << " against " << s;
            else EXPECT_EQ(t, s);
        }
    }
    // Venus stands 22 deg high at civil dusk on Christmas Day: up at dusk, not over a 30 deg ridge.
    for (const char* horizon : {"0", "30"}) {
        std::vector<std::string> args = {"tonight", "--at", "2024-12-25T18:00", "--bodies", "venus", "--horizon",
                                         horizon, "--format", "json"};
        args.insert(args.end(), vienna.begin(), vienna.end());
        const json night = json::parse(run_sky(args).out);
        EXPECT_EQ(night["bodies"][0]["up_at_dusk"], std::string(horizon) == "0") << horizon << night.dump();
    }
    // The text header names a horizon off the standard line.
    struct Header {
        std::vector<std::string> args;
        const char* note; // null: none
    } const headers[] = {
        {{"--horizon", "5"}, " 0 m, horizon +5\xC2\xB0; "},
        {{"--horizon", "-0.25", "--lang", "de"}, " 0 m, Horizont -0.25\xC2\xB0; "},
        {{"tonight", "--horizon", "12"}, " 0 m, horizon +12\xC2\xB0; tonight"},
        {{"--horizon", "0"}, nullptr},
        {{"tonight"}, nullptr},
    };
    for (const Header& h : headers) {
        std::vector<std::string> args = h.args;
        args.insert(args.end(), {"--at", "2024-12-25T18:00", "--bodies", "venus"});
        args.insert(args.end(), vienna.begin(), vienna.end());
        const run_result run = run_sky(args);
        const std::string first = run.out.substr(0, run.out.find('\n'));
        if (h.note) {
            EXPECT_NE(first.find(h.note), std::string::npos) << first;
        } else {
            EXPECT_EQ(first.find("orizon"), std::string::npos) << first;
        }
    }
    struct Refused {
        std::vector<std::string> args;
        const char* says;
    } const refused[] = {
        {{"--horizon", "31"}, "--horizon: expected degrees from -5 to 30"},
        {{"--horizon", "-5.5"}, "--horizon: expected degrees from -5 to 30"},
        {{"--horizon", "ridge"}, "got 'ridge'"},
        {{"ephemeris", "--body", "sun", "--from", "2024-01-01", "--to", "2024-01-02", "--horizon", "3"},
         "(the sky now, events and tonight)"},
        {{"eclipses", "--from", "2024-01-01", "--to", "2024-12-31", "--horizon", "3"}, "--horizon"},
        {{"satellites", "--tle", "x", "--horizon", "3"}, "--horizon: not for satellites"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.args.front() + " " + r.args[1]);
        const run_result run = run_sky(r.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(r.says), std::string::npos) << run.err;
    }
}

// Each job's help lists its own options and those of the commands above it, which it takes
// too, but not --version, which only the program answers.
TEST(SkyProgram, EachJobsHelpListsTheOptionsItTakes)
{
    struct Case {
        std::vector<std::string> args;
        std::vector<const char*> own;
    } const cases[] = {
        {{"ephemeris", "--help"}, {"--body", "--step", "--frame"}},
        {{"events", "--help"}, {"--from", "--kinds", "--altitude"}},
        {{"eclipses", "--help"}, {"--from", "--kind"}},
        {{"tonight", "--help"}, {}},
        {{"satellites", "--help"}, {"--tle", "--norad"}},
        {{"satellites", "passes", "--help"}, {"--min-altitude", "--visible", "Options of satellites", "--tle"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args[1]);
        const run_result run = run_sky(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const char* w : c.own) EXPECT_NE(run.out.find(w), std::string::npos) << w << "\n" << run.out;
        const std::size_t every = run.out.find("Options of every job:");
        ASSERT_NE(every, std::string::npos) << run.out;
        for (const char* w : {"--lat", "--lon", "--at", "--tz", "--bodies", "--format", "--horizon", "--elements"})
            EXPECT_NE(run.out.find(w, every), std::string::npos) << w;
        EXPECT_EQ(run.out.find("--version"), std::string::npos);
        EXPECT_NE(run.out.find("pressure and height"), std::string::npos);
    }
    const run_result top = run_sky({"--help"});
    EXPECT_NE(top.out.find("--version"), std::string::npos);
    EXPECT_EQ(top.out.find("Options of every job"), std::string::npos) << "its own options are those";
}

// An unknown option is answered with the closest one the command takes where that is a
// near miss (a letter in three), and with none where nothing is close.
TEST(SkyProgram, UnknownOptionSuggestsOnlyANearOne)
{
    struct Case {
        std::vector<std::string> args;
        const char* suggested; // null: no suggestion
    } const cases[] = {
        {{"--latt", "4"}, "--lat"},
        {{"--horizn", "4"}, "--horizon"},
        {{"--temprature", "4"}, "--temperature"},
        {{"--Format", "csv"}, "--format"},
        {{"events", "--from", "2024-01-01", "--to", "2024-01-02", "--kind", "rise"}, "--kinds"},
        {{"satellites", "passes", "--min-altitud", "5"}, "--min-altitude"},
        {{"--frobnicate"}, nullptr},
        {{"--x"}, nullptr},
        {{"--elevation", "5"}, nullptr},
        {{"--long", "16"}, "--lon"},
        {{"--colour", "no"}, nullptr},
        {{"ephemeris", "--horizon-line", "3"}, nullptr},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        const run_result run = run_sky(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("unknown option"), std::string::npos) << run.err;
        if (c.suggested)
            EXPECT_NE(run.err.find(std::string("; did you mean ") + c.suggested + "?"), std::string::npos) << run.err;
        else
            EXPECT_EQ(run.err.find("did you mean"), std::string::npos) << run.err;
    }
}

} // namespace
