// astro-sky with --elements: comets and asteroids chosen by designation or name in the sky
// now and the ephemeris, in each format, against the sky library's own numbers; bad lines
// reported while the rest load; the events refusing them.
#include <sky/minor_body.h>
#include <sky/minor_target.h>
#include <sky/place.h>
#include <sky/timescale.h>

#include "../sky/mpc_lines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace Astro;
using json = nlohmann::json;

constexpr double degree = 0.017453292519943295; // [rad]

// These same strings are written to the element files the program loads and parsed again by the
// sky library for the expected values, so both sides of each comparison start from identical
// elements.
const char* const ceres_line = mpc_lines::ceres;
const char* const neowise_line = mpc_lines::neowise;
const char* const halley_line = mpc_lines::halley;

// What one run of the program left behind. A status of -1 means it did not exit normally, for
// example because a signal ended it, so it never equals a real exit code.
struct run_result {
    std::string out, err;
    int status = -1;
};

// A file that cannot be opened gives an empty string, not an error.
std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test a fresh directory with one asteroid file and one comet file, and runs the real
// executable against them.
class MinorBodiesProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char dir[] = "/tmp/astro-minor-XXXXXX";
        ASSERT_NE(::mkdtemp(dir), nullptr);
        dir_ = dir;
        asteroids_ = dir_ + "/MPCORB.DAT";
        comets_ = dir_ + "/CometEls.txt";
        std::ofstream(asteroids_) << "MPCORB header\n------------------------------\n" << ceres_line << "\n"
                                  << std::string(ceres_line).replace(26, 9, "162.6863x") << "\n";
        std::ofstream(comets_) << neowise_line << "\n" << halley_line << "\n";
    }
    void TearDown() override
    {
        // rmdir removes only an empty directory, so every file a run may create has to be listed
        // here. Removing one that was never made just fails, and that is ignored.
        for (const std::string& f : {asteroids_, comets_, dir_ + "/out", dir_ + "/err"}) std::remove(f.c_str());
        ::rmdir(dir_.c_str());
    }

    // astro-sky with the two element files, at 2020-07-15 21:00 UTC from Vienna.
    run_result run(std::vector<std::string> args)
    {
        std::vector<std::string> all = {ASTRO_SKY, "--elements", asteroids_, "--elements", comets_,
                                        "--at", "2020-07-15T21:00Z", "--lat", "48.2", "--lon", "16.4", "--tz", "UTC"};
        // The caller's arguments come last, so a job such as "ephemeris" follows the common
        // options.
        all.insert(all.end(), args.begin(), args.end());
        // Output goes to files, not pipes, so the parent can wait for the exit first without the
        // child blocking on a full pipe. Each run truncates them, and the result holds copies, so
        // a test may run the program twice.
        const std::string out = dir_ + "/out", err = dir_ + "/err";
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr)) _exit(127);
            // The pointers refer into the strings of all, which must not change from here on;
            // execv needs the closing null.
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            // Reached only if execv fails. _exit skips the exit handlers and stream buffers
            // inherited from the test process.
            _exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return {slurp(out), slurp(err), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    }

    std::string dir_, asteroids_, comets_;
};

// Must match the --lat and --lon that run() passes, or the library's positions will differ from
// the program's.
observer vienna()
{
    observer o;
    o.latitude = 48.2 * degree;
    o.longitude = 16.4 * degree;
    return o;
}

TEST_F(MinorBodiesProgram, SkyNowCarriesTheChosenBodies)
{
    // One body of each way of naming: by number, by designation and by lower-case name.
    const run_result r = run({"--bodies", "sun,1,C/2020 F3,halley", "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The bad Ceres line is reported and the good one loads.
    EXPECT_NE(r.err.find(asteroids_ + ": line 4, column 27: the mean anomaly is not a number"), std::string::npos) << r.err;
    const json bodies = json::parse(r.out)["bodies"];
    ASSERT_EQ(bodies.size(), 4u);
    EXPECT_EQ(bodies[0]["body"], "sun");
    EXPECT_FALSE(bodies[0].contains("designation"));
    // The --at of run(): 2020 July 15, 0h UTC is JD 2459045.5, and 21 h adds 0.875.
    const epoch e = make_epoch(utc_instant_jd(2459046.375));
    struct Case {
        const char* line;
        bool comet;
        const char* key;
        const char* kind;
        const char* designation;
    };
    const Case cases[] = {{ceres_line, false, "ceres", "asteroid", "1"},
                          {neowise_line, true, "neowise", "comet", "C/2020 F3"},
                          {halley_line, true, "halley", "comet", "1P"}};
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        // The output keeps the order asked for, and the Sun holds index 0.
        const json& b = bodies[i + 1];
        EXPECT_EQ(b["body"], c.key);
        EXPECT_EQ(b["kind"], c.kind);
        EXPECT_EQ(b["designation"], c.designation);
        const minor_body m = (c.comet ? read_comet_line(c.line) : read_mpcorb_line(c.line)).body;
        EXPECT_EQ(b["name"], m.readable);
        const place p = target_place(minor_body_target(m), e, vienna());
        // The library works in radians and the JSON in degrees, hence the division.
        EXPECT_NEAR(b["topocentric"]["ra"].get<double>(), p.topocentric.ra() / degree, 1e-9) << c.key;
        EXPECT_NEAR(b["altitude"].get<double>(), p.horizon.altitude() / degree, 1e-9) << c.key;
        EXPECT_NEAR(b["magnitude"].get<double>(), minor_body_magnitude(m, p, e), 1e-9) << c.key;
    }
}

TEST_F(MinorBodiesProgram, TextAndCsvShowThemBesideTheNineBodies)
{
    const run_result text = run({"--bodies", "moon,ceres,neowise"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("(1) Ceres "), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("C/2020 F3 (NEOWISE) "), std::string::npos) << text.out;

    const run_result csv = run({"--bodies", "moon,ceres,neowise", "--format", "csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    std::istringstream lines(csv.out);
    std::string header, line;
    std::getline(lines, header);
    EXPECT_EQ(header.rfind("utc,delta_t,body,name,kind,designation,", 0), 0u) << header;
    // A body without a designation, here the Moon, must still leave its cells in place: each row
    // needs as many commas as the header.
    const auto commas = [](const std::string& s) { return std::count(s.begin(), s.end(), ','); };
    int rows = 0;
    while (std::getline(lines, line)) {
        EXPECT_EQ(commas(line), commas(header)) << line;
        ++rows;
    }
    EXPECT_EQ(rows, 3);
}

TEST_F(MinorBodiesProgram, EphemerisOfACometByItsName)
{
    const run_result r = run({"ephemeris", "--body", "1P/Halley", "--from", "2020-07-01", "--to", "2020-07-03",
                              "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json j = json::parse(r.out);
    EXPECT_EQ(j["body"], "halley");
    EXPECT_EQ(j["kind"], "comet");
    EXPECT_EQ(j["designation"], "1P");
    // Both end dates count, at one row a day: July 1, 2 and 3.
    ASSERT_EQ(j["rows"].size(), 3u);
    // Larger is fainter: Halley was then far out, near its aphelion.
    EXPECT_GT(j["rows"][0]["magnitude"].get<double>(), 20);
    const run_result plain = run({"ephemeris", "--body", "mars", "--from", "2020-07-01", "--to", "2020-07-01",
                                  "--format", "json"});
    EXPECT_FALSE(json::parse(plain.out).contains("kind"));
}

// The events of comets and asteroids as of a planet: Ceres rises, transits and sets on
// 2020 July 15 (UTC) at Vienna; NEOWISE, circumpolar there, transits.
TEST_F(MinorBodiesProgram, EventsOfCometsAndAsteroids)
{
    const run_result r = run({"events", "--bodies", "ceres,neowise", "--from", "2020-07-15", "--to", "2020-07-15",
                              "--format", "json"});
    ASSERT_EQ(r.status, 0) << r.err;
    int ceres = 0, neowise = 0;
    // Copied out by value, because the parsed document is a temporary; looping over the subscript
    // directly could leave a dangling reference.
    const json events = json::parse(r.out)["events"];
    for (const json& e : events) {
        ceres += e["body"] == "ceres";
        neowise += e["body"] == "neowise";
    }
    EXPECT_EQ(ceres, 3) << r.out;
    EXPECT_GE(neowise, 1) << r.out;
}

TEST_F(MinorBodiesProgram, RefusesWhatItCannotDo)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // One unknown name refuses the whole list, though Ceres is loaded; a designation without its
    // "C/" does not match; and an unreadable file is fatal even when only the Sun is asked for,
    // unlike a bad line within a file.
    const Case cases[] = {
        {{"--bodies", "ceres,pallas"}, "--bodies: expected"},
        {{"ephemeris", "--body", "2020 F3", "--from", "2020-07-01", "--to", "2020-07-02"}, "--body: expected"},
        {{"--elements", "/nonexistent/elements", "--bodies", "sun"}, "--elements: cannot read"},
    };
    for (const Case& c : cases) {
        const run_result r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.args[1];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

} // namespace
