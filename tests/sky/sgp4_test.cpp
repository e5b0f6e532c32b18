// SGP4/SDP4 against the verification output of Vallado et al. (2006): every case of
// SGP4-VER.TLE, position to 1e-6 km and velocity to 1e-9 km/s, and the cases that end
// early end with the same error at the same minute (tests/data/sgp4_errors.txt, from
// python3-sgp4). Reads ../shared/satellites when present, else the subset copied into
// tests/data/sgp4 from it.
#include <sky/elements.h>
#include <sky/sgp4.h>

#include <gtest/gtest.h>

#include "text_file.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Astro;

namespace {

std::string data_dir()
{
    std::string shared = ASTRO_SHARED_SATELLITES;
    if (std::ifstream(shared + "/tcppver.out")) return shared;
    return ASTRO_TEST_DATA "/sgp4";
}

struct row {
    double minutes;
    double r[3], v[3];
};

// The blocks of tcppver.out, in order: a header "norad xx", then its rows.
std::vector<std::pair<int, std::vector<row>>> reference_blocks(const std::string& text)
{
    std::vector<std::pair<int, std::vector<row>>> blocks;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("xx") != std::string::npos) {
            blocks.push_back({std::stoi(line), {}});
            continue;
        }
        row r;
        std::istringstream l(line);
        if (l >> r.minutes >> r.r[0] >> r.r[1] >> r.r[2] >> r.v[0] >> r.v[1] >> r.v[2]) blocks.back().second.push_back(r);
    }
    return blocks;
}

struct vcase {
    std::string line1, line2;
    double start, stop, step;
};

std::vector<vcase> verification_cases(const std::string& text)
{
    std::vector<vcase> cases;
    std::istringstream in(text);
    std::string line, previous;
    while (std::getline(in, line)) {
        if (line.rfind("2 ", 0) == 0 && previous.rfind("1 ", 0) == 0) {
            vcase c{previous.substr(0, 69), line.substr(0, 69), 0, 0, 0};
            std::istringstream(line.substr(69)) >> c.start >> c.stop >> c.step;
            cases.push_back(c);
        }
        previous = line;
    }
    return cases;
}

// A line with its checksum digit recomputed (three cases carry wrong ones on purpose).
std::string with_checksum(std::string l)
{
    int sum = 0;
    for (int i = 0; i < 68; ++i) sum += std::isdigit(static_cast<unsigned char>(l[i])) ? l[i] - '0' : l[i] == '-';
    l[68] = char('0' + sum % 10);
    return l;
}

// The reference driver's instants: minute 0, then the start, start + step, ... clipped at the stop.
std::vector<double> driver_minutes(const vcase& c)
{
    std::vector<double> t{0.0};
    double m = std::fabs(c.start) > 1e-8 ? c.start - c.step : c.start;
    while (m < c.stop) {
        m = std::min(m + c.step, c.stop);
        t.push_back(m);
    }
    return t;
}

} // namespace

TEST(Sgp4, ReproducesTheVerificationOutput)
{
    std::string dir = data_dir();
    auto cases = verification_cases(read_file(dir + "/SGP4-VER.TLE"));
    auto blocks = reference_blocks(read_file(dir + "/tcppver.out"));
    ASSERT_FALSE(cases.empty()) << dir;
    ASSERT_EQ(cases.size(), blocks.size()) << "one output block per case";

    // "norad minutes code" of the cases that end with an error.
    std::map<int, std::pair<double, int>> errors;
    {
        std::istringstream in(read_file(ASTRO_TEST_DATA "/sgp4_errors.txt"));
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            int norad, code;
            double minutes;
            std::istringstream(line) >> norad >> minutes >> code;
            errors[norad] = {minutes, code};
        }
    }
    ASSERT_FALSE(errors.empty());

    size_t total_rows = 0, total_compared = 0;
    for (size_t k = 0; k < cases.size(); ++k) {
        const vcase& c = cases[k];
        element_read read = read_tle(with_checksum(c.line1), with_checksum(c.line2), "");
        ASSERT_EQ(read.sets.size(), 1u) << c.line1 << ": " << (read.errors.empty() ? "" : read.errors[0].message);
        const element_set& e = read.sets[0];
        EXPECT_EQ(e.norad, blocks[k].first);
        sgp4_model model(e.sgp4());
        const std::vector<row>& rows = blocks[k].second;
        std::vector<double> minutes = driver_minutes(c);
        auto err = errors.find(e.norad);
        // The second 20413 case runs far beyond the first, whose stop is inside the table.
        bool ends_early = err != errors.end() && (e.norad != 20413 || c.start > 1e6);
        size_t compared = 0;
        bool init_failed = model.init_error() != sgp4_error::none;
        for (size_t i = 0; i < minutes.size(); ++i) {
            sgp4_state s = model.at(minutes[i]);
            std::string where = std::to_string(e.norad) + " at " + std::to_string(minutes[i]) + " min";
            if (s.error != sgp4_error::none) {
                ASSERT_TRUE(ends_early) << where << ": unexpected error " << int(s.error);
                EXPECT_EQ(minutes[i], err->second.first) << where;
                EXPECT_EQ(int(s.error), err->second.second) << where;
                EXPECT_TRUE(std::isnan(s.position[0]) && std::isnan(s.velocity[0])) << where;
                // The reference prints minute 0 even where the elements fail at once.
                EXPECT_EQ(compared, init_failed ? 0u : rows.size()) << where;
                break;
            }
            ASSERT_LT(compared, rows.size()) << where << ": the reference has ended";
            const row& r = rows[compared++];
            ASSERT_NEAR(r.minutes, minutes[i], 1e-7) << where;
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(s.position[j], r.r[j], 1e-6) << where << " position " << j;
                EXPECT_NEAR(s.velocity[j], r.v[j], 1e-9) << where << " velocity " << j;
            }
            ASSERT_FALSE(ends_early && i + 1 == minutes.size()) << where << ": expected an error";
        }
        if (!ends_early) {
            EXPECT_EQ(compared, rows.size()) << e.norad;
        }
        total_rows += rows.size();
        total_compared += compared;
    }
    // Every row but the one the reference prints for elements that fail at once.
    EXPECT_EQ(total_compared + 1, total_rows);
}

TEST(Sgp4, AnInstantGivesTheSameWhateverCameBefore)
{
    // A 12 h resonant orbit integrates the resonance from epoch: the answer at one minute
    // must not depend on the minutes asked for before it.
    element_read r = read_tle("1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
                              "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656", "");
    ASSERT_EQ(r.sets.size(), 1u);
    sgp4_model model(r.sets[0].sgp4());
    ASSERT_TRUE(model.deep_space());
    sgp4_state fresh = model.at(2000);
    model.at(5000);
    model.at(-3000);
    sgp4_state again = model.at(2000);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fresh.position[i], again.position[i]);
}

TEST(Sgp4, ImpossibleInstantsAreErrorsNotNaN)
{
    element_read r = read_tle("1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753",
                              "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667", "");
    ASSERT_EQ(r.sets.size(), 1u);
    sgp4_model model(r.sets[0].sgp4());
    for (double t : {double(NAN), double(INFINITY), -double(INFINITY), 1e12}) {
        sgp4_state s = model.at(t);
        EXPECT_NE(s.error, sgp4_error::none) << t;
        EXPECT_TRUE(std::isnan(s.position[0])) << t;
    }
}

TEST(Sgp4, GreenwichMeanSiderealTime1982)
{
    // ERFA's eraGmst82 is the same expression; the IAU 1982 value at J2000.0 UT1 is
    // 18h 41m 50.54841s (Aoki et al. 1982).
    const double at_j2000 = (18 + 41 / 60.0 + 50.54841 / 3600.0) * 15 * 3.14159265358979323846 / 180;
    EXPECT_NEAR(gmst1982(2451545.0), at_j2000, 1e-12);
}
