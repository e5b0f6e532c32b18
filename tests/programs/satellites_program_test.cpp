// Runs astro-sky satellites as a process: the passes in JSON and CSV are the library's, a
// bad element set is reported on standard error while the others are used, and a missing
// file or choice is a usage error (status 2).
#include <sky/satellite.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

using namespace Astro;

// A finished run: everything the program wrote to standard output, and its exit status, or -1 when
// it did not exit normally.
struct run_result {
    std::string out;
    int status;
};

// The program's standard output and status; standard error goes to err_file.
run_result run(const std::string& args, const std::string& err_file = "/dev/null")
{
    // The command goes through a shell, which splits args at spaces, so a file path inside args
    // must not contain one.
    std::string command = std::string(ASTRO_SKY) + " " + args + " 2>" + err_file;
    FILE* p = ::popen(command.c_str(), "r");
    run_result r{"", -1};
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // The loop above reads to end of file before pclose waits for the child. pclose returns a wait
    // status, not the exit status: on Linux an exit with 2 arrives as 512, hence the decoding
    // below.
    int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

const char* const iss[] = {"ISS (ZARYA)", "1 25544U 98067A   24130.36689744  .00016024  00000+0  27777-3 0  9992",
                           "2 25544  51.6381 147.8590 0003466 150.4670 338.5502 15.51043222452521"};

// A file of its own for each test, as ctest runs them side by side.
std::string elements_file(const std::string& extra)
{
    std::string path = ::testing::TempDir() + "satellites_program_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".tle";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // program opens the path. extra comes first, which lets a test put a bad set ahead of the good
    // one.
    std::ofstream(path) << extra << iss[0] << "\n" << iss[1] << "\n" << iss[2] << "\n";
    return path;
}

} // namespace

TEST(SatellitesProgram, PassesAreTheLibrarys)
{
    std::string file = elements_file("");
    const std::string args = "satellites --tle " + file +
                             " --norad 25544 --lat 48.2 --lon 16.4 passes --from 2024-05-09T12:00 --to 2024-05-10T12:00";
    run_result j = run(args + " --format json"), c = run(args + " --format csv"), t = run(args);
    ASSERT_EQ(j.status, 0);
    ASSERT_EQ(c.status, 0);
    ASSERT_EQ(t.status, 0);
    auto doc = nlohmann::json::parse(j.out);
    observer o;
    o.latitude = 48.2 * 3.14159265358979323846 / 180;
    o.longitude = 16.4 * 3.14159265358979323846 / 180;
    satellite s(read_tle(iss[1], iss[2], iss[0]).sets.at(0));
    // Julian days begin at noon, so 2460440.0 is 2024-05-09 12:00 UTC and 2460441.0 a day later,
    // the same span as --from and --to above.
    auto passes = find_passes(s, o, 2460440.0, 2460441.0, 0);
    ASSERT_EQ(doc["passes"].size(), passes.size());
    ASSERT_FALSE(passes.empty());
    for (size_t i = 0; i < passes.size(); ++i) {
        const auto& p = doc["passes"][i];
        EXPECT_EQ(p["satellite"], "ISS (ZARYA)");
        EXPECT_EQ(p["norad"], 25544);
        EXPECT_DOUBLE_EQ(p["culmination"]["altitude"].get<double>(), passes[i].culmination.altitude * 180 / 3.14159265358979323846);
        EXPECT_EQ(p["visible"].is_null(), !passes[i].visible) << i;
        // An instant to the millisecond, such as 2024-05-09T12:00:00.000Z, has 24 characters.
        EXPECT_EQ(p["rise"]["utc"].get<std::string>().size(), 24u) << p["rise"]["utc"];
    }
    // CSV: a header and a line per pass, empty visible fields where there is none.
    EXPECT_EQ(c.out.rfind("satellite,norad,rise_utc,rise_azimuth,rise_altitude,culmination_utc", 0), 0u) << c.out;
    EXPECT_EQ(std::count(c.out.begin(), c.out.end(), '\n'), long(passes.size()) + 1);
    EXPECT_EQ(std::count(t.out.begin(), t.out.end(), '\n'), long(passes.size()) + 1);
}

TEST(SatellitesProgram, BadSetsAreReportedAndTheOthersUsed)
{
    std::string file = elements_file(std::string("BROKEN\n") + iss[1] + "\n" + std::string(iss[2]).substr(0, 60) + "\n");
    std::string err = ::testing::TempDir() + "satellites_program_bad_sets.err";
    run_result r = run("satellites --tle " + file + " --at 2024-05-09T20:00Z --format json", err);
    ASSERT_EQ(r.status, 0);
    std::ifstream in(err);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("line 3, column 61"), std::string::npos) << message;
    auto doc = nlohmann::json::parse(r.out);
    ASSERT_EQ(doc["satellites"].size(), 1u);
    const auto& v = doc["satellites"][0];
    EXPECT_EQ(v["kind"], "satellite");
    for (const char* key : {"norad", "range_km", "range_rate_km_s", "sunlit", "visible", "azimuth", "altitude"})
        EXPECT_TRUE(v.contains(key)) << key;
}

TEST(SatellitesProgram, UsageErrors)
{
    std::string file = elements_file("");
    const char* const cases[] = {
        "satellites",
        "satellites --tle /nonexistent/file",
        "satellites --tle FILE --norad 1",
        "satellites --tle FILE --norad x",
        "satellites --tle FILE passes --from 2024-05-10 --to 2024-05-09",
        "satellites --tle FILE passes --from 2024-05-10",
        "satellites --tle FILE ephemeris --from 2024-05-10 --to 2024-05-11 --step 0s",
    };
    // Each case is copied because FILE is replaced in it by the real path. The file holds only
    // number 25544, so --norad 1 is well formed but matches nothing.
    for (std::string c : cases) {
        size_t at = c.find("FILE");
        if (at != std::string::npos) c.replace(at, 4, file);
        EXPECT_EQ(run(c).status, 2) << c;
    }
}
