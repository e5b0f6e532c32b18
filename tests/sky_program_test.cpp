// Runs the astro-sky program as a process and checks its table and its errors.
#include <astro/astro.h>
#include <planets/planets.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <sys/wait.h>

namespace {

using namespace Astro;

struct SkyRun {
    std::string output;
    // The exit status, or -1 if the program could not be started or did not exit normally, for
    // example when a signal ended it.
    int status;
};

// Runs astro-sky with the given arguments (already shell-quoted), stdout and stderr together.
SkyRun run_sky(const std::string& arguments)
{
    // The quotes keep a program path with spaces in one piece. The arguments reach the shell as
    // they are, so a caller can pass an empty value as ''. popen reads only stdout, hence the
    // redirection.
    const std::string command = std::string("'") + ASTRO_SKY + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {"", -1};
    std::string out;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
    // Comes after the output has been read to its end; closing earlier could stop a program that
    // is still writing.
    const int status = pclose(pipe);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

struct Row {
    double ra_h, dec_deg, az_deg, alt_deg, distance;
    // Kept as text, since rise can hold a word instead of a time; set is then empty.
    std::string rise, set;
};

// Reads four groups from index first on: sign, whole part, minutes, seconds. The sign is applied
// last because a whole part of 0 cannot carry it: -0° 30' 0" gives -0.5.
double sexagesimal(const std::smatch& m, int first)
{
    const double whole = std::stod(m[first + 1].str());
    const double value = std::fabs(whole) + std::stod(m[first + 2].str()) / 60 + std::stod(m[first + 3].str()) / 3600;
    return m[first].str() == "-" ? -value : value;
}

// Returns the lines that look like a table row, keyed by the name in the first column. Others are
// skipped without an error, so a misprinted row shows up as a missing one and callers check the
// count or the name.
std::map<std::string, Row> parse_table(const std::string& text)
{
    const std::string deg = "\xC2\xB0";
    const std::string angle = "([+-])(\\d+)" + deg + " (\\d+)' ([\\d.]+)\"";
    // Group 1 is the name; the groups of four from 2, 6, 10 and 14 are right ascension,
    // declination, azimuth and altitude; 18 is the distance, 19 the rise and 20 the set. The rise
    // may be two words with a single space between them, and the set may be absent.
    const std::regex row("^(\\S+) +([+-])(\\d+)h (\\d+)m ([\\d.]+)s +" + angle + " +" + angle + " +" + angle +
                         " +([\\d.]+)  (\\S+(?: \\S+)?) *?(?: +(\\d\\d:\\d\\d))? *$");
    std::map<std::string, Row> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        std::smatch m;
        if (std::regex_match(line, m, row)) {
            rows[m[1].str()] = Row{sexagesimal(m, 2), sexagesimal(m, 6), sexagesimal(m, 10), sexagesimal(m, 14),
                                   std::stod(m[18].str()), m[19].str(), m[20].str()};
        }
        // Without this, a last line with no newline would loop forever, as npos + 1 wraps to 0.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return rows;
}

// Takes HH:MM with two-digit hours: "04:58" gives 298. Other text can make substr or stoi throw,
// so the caller checks the length of the rise first.
double minutes_of(const std::string& hhmm) { return std::stoi(hhmm.substr(0, 2)) * 60 + std::stoi(hhmm.substr(3, 2)); }

TEST(SkyProgram, TableForAFixedPlaceAndInstant)
{
    const SkyRun run = run_sky("--lat 48.2 --lon 16.4 --at 2024-03-20T03:06:00Z");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto rows = parse_table(run.output);
    ASSERT_EQ(rows.size(), 8u) << run.output;

    const Date wann(2024, 3, 20.0, 3, 6, 0);
    // The longitude changes sign: the option counts east as positive, this constructor west.
    const geoastronomic wo(deg_to_rad(-16.4), deg_to_rad(48.2));
    const spherical<helio_ecliptic> earth = EARTH2000(wann, 0);
    const char* names[] = {"Sun", "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune"};
    // Indices into PLANETS2000, with -1 for the Sun, which has its own function; 2, the Earth's
    // place in the order, is left out.
    const int planet[] = {-1, 0, 1, 3, 4, 5, 6, 7};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(rows.count(names[i])) << run.output;
        const Row& r = rows.at(names[i]);
        const geo_spherical geo = planet[i] < 0 ? Sun2000(wann, 0) : geo_spherical(PLANETS2000[planet[i]](wann, 0), earth);
        EXPECT_NEAR(r.distance, geo.r, 1e-6);

        // Equator of date through the library's own route (true obliquity, then precession
        // from J2000): within 20" of the table's mean-obliquity route.
        const radec eq = precess(wann, radec(geo_ecliptic(geo), Date(2000, 1, 1.5)), Date(2000, 1, 1.5));
        // remainder folds the difference into -180 to 180 degrees, so 359.999 against 0.001 gives
        // -0.002. The Sun needs this here, as it stands next to 0 h.
        double dra = std::remainder(r.ra_h * 15 - rad_to_deg(eq.ra()), 360);
        // A step in right ascension shrinks towards the poles; the cosine turns it into an angle
        // on the sky.
        EXPECT_NEAR(dra * std::cos(eq.dec()), 0, 20.0 / 3600);
        EXPECT_NEAR(r.dec_deg, rad_to_deg(eq.dec()), 20.0 / 3600);

        // The printed horizon position follows from the printed equatorial one.
        const radec printed(hour_to_rad(r.ra_h), deg_to_rad(r.dec_deg));
        altazimuth h(printed, wann, wo);
        // The table prints the refracted altitude, so refraction is added before comparing.
        const double alt = rad_to_deg(refract(h.altitude(), 1010, 10));
        EXPECT_NEAR(std::remainder(r.az_deg - rad_to_deg(h.azimuth()), 360) * std::cos(h.altitude()), 0, 2.0 / 3600);
        EXPECT_NEAR(r.alt_deg, alt, 2.0 / 3600);
    }

    // At the March equinox of 2024 (03:06 UT) the Sun stands at the equinox itself.
    const Row& sun = rows.at("Sun");
    // Folding by 24 lets 23.999 h count as -0.001 h.
    EXPECT_NEAR(std::remainder(sun.ra_h, 24), 0, 0.01);
    EXPECT_NEAR(sun.dec_deg, 0, 0.05);
    // Solar noon at 16.4 E with the equation of time (-7.5 min) falls at 11:02 UT; the day
    // at the equinox, with refraction and the Sun's radius, lasts 12 h 8 min.
    ASSERT_EQ(sun.rise.size(), 5u) << sun.rise;
    // Half of 12 h 8 min on either side of 11:02 gives 04:58 and 17:06.
    EXPECT_NEAR(minutes_of(sun.rise), 4 * 60 + 58, 3);
    EXPECT_NEAR(minutes_of(sun.set), 17 * 60 + 6, 3);
}

TEST(SkyProgram, GermanLabelsAndPolarCases)
{
    // At latitude 78 the Sun stays up all day in June, so the rise column holds a word and no set
    // follows.
    const SkyRun run = run_sky("--lang de --lat 78 --lon 15 --date 2024-06-21");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Rektaszension"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Deklination"), std::string::npos);
    EXPECT_NE(run.output.find("Merkur"), std::string::npos);
    EXPECT_NE(run.output.find("K\xC3\xB6rper"), std::string::npos) << "UTF-8 at the output edge";
    const auto rows = parse_table(run.output);
    ASSERT_TRUE(rows.count("Sonne")) << run.output;
    EXPECT_EQ(rows.at("Sonne").rise, "zirkumpolar");
}

TEST(SkyProgram, InstantInTheHeaderRoundsToTheSecondAcrossMidnight)
{
    // The first case carries 59.6 s through minute, hour, day, month and year. The second has no Z
    // and is still read as UTC. The third is the last day before the calendar reform.
    struct Case {
        const char* at;
        const char* shown;
    } cases[] = {
        {"2024-12-31T23:59:59.6Z", "2025-01-01 00:00:00 UTC"},
        {"2024-03-20T03:06:00", "2024-03-20 03:06:00 UTC"},
        {"1582-10-04T12:00:00", "1582-10-04 12:00:00 UTC"},
    };
    for (const Case& c : cases) {
        const SkyRun run = run_sky(std::string("--at ") + c.at);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.substr(0, run.output.find('\n')).find(c.shown), std::string::npos) << run.output;
    }
}

TEST(SkyProgram, DefaultsToBuiltInPlaceAndNow)
{
    // The instant is the current time, so only the place and the number of rows can be checked.
    const SkyRun run = run_sky("");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Vienna"), std::string::npos) << run.output;
    EXPECT_EQ(parse_table(run.output).size(), 8u) << run.output;
    EXPECT_EQ(run_sky("--help").status, 0);
}

// The help names the formats the options read, as the error messages do.
TEST(SkyProgram, HelpShowsTheFormatsThatAreRead)
{
    const SkyRun help = run_sky("--help");
    ASSERT_EQ(help.status, 0) << help.output;
    struct Case {
        const char* option;
        const char* format;
        const char* example;
    } cases[] = {
        {"--at", "YYYY-MM-DDTHH:MM[:SS][Z]", "2024-03-20T03:06Z"},
        {"--date", "YYYY-MM-DD", "2024-03-20"},
        {"--time", "HH:MM[:SS]", "03:06"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // The newline and indent find the option's own line instead of a mention elsewhere, and
        // the space after it rules out longer option names.
        const std::size_t start = help.output.find(std::string("\n  ") + c.option + " ");
        ASSERT_NE(start, std::string::npos) << help.output;
        const std::string line = help.output.substr(start + 1, help.output.find('\n', start + 1) - start - 1);
        EXPECT_NE(line.find(c.format), std::string::npos) << line;
        // Runs the example, so the help cannot name a format the program rejects.
        EXPECT_EQ(run_sky(std::string(c.option) + " " + c.example).status, 0);
    }
}

TEST(SkyProgram, BadOptionsGiveOneLineAndStatusTwo)
{
    struct Case {
        const char* arguments;
        // The option the message must name right after the program's name.
        const char* option;
    } cases[] = {
        {"--lat 91", "--lat"},          {"--lat abc", "--lat"},       {"--lat ''", "--lat"},
        {"--lat nan", "--lat"},         {"--lon 1e999", "--lon"},     {"--lon 10x", "--lon"},
        {"--date 2024-02-30", "--date"}, {"--date 2024-13-01", "--date"}, {"--date 24-01-01", "--date"},
        {"--time 24:00", "--time"},     {"--time 12:60", "--time"},   {"--time 12", "--time"},
        {"--at 2024-01-01", "--at"},    {"--at 2024-01-01T10:00:00+01", "--at"},
        {"--lang fr", "--lang"},        {"--frobnicate", "--frobnicate"}, {"--lat", "--lat"},
        // The days the calendar reform left out.
        {"--date 1582-10-05", "--date"}, {"--date 1582-10-14", "--date"}, {"--at 1582-10-10T12:00", "--at"},
    };
    for (const Case& c : cases) {
        const SkyRun run = run_sky(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments << "\n" << run.output;
        // rfind from position 0 can match only at the start, which makes it a prefix test.
        EXPECT_EQ(run.output.rfind(std::string("astro-sky: ") + c.option + ":", 0), 0u) << run.output;
        // The first newline must be the last character. Empty output would pass this, as npos
        // equals size() - 1 there, but it fails the prefix test above.
        EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;
    }
}

} // namespace
