// The phenomena against published tables (../shared/phenomena: F. Espenak's lunar nodes,
// the Earth's apsides) and against PyEphem's apparent places
// (tests/data/phenomena_pyephem.txt, made by tools/phenomena_reference.py).
#include <sky/phenomena.h>

#include <astro/time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

using namespace Astro;

namespace {

// Julian dates are in days, so a tolerance of 3.5 * minute is 0.00243 d; dividing a difference by
// it gives minutes again for the printed summary.
constexpr double minute = 1.0 / 1440; // [d]

// [d] the TT of a UTC Julian date, by the library's scales.
double tt_of_utc(double jd_utc) { return utc_instant_jd(jd_utc).tt; }

// The time of day goes in as a fraction of the day: 17:50 on the 7th becomes day 7.743. J1900()
// counts days from JD 2415020, which is added back to give a full Julian date. Callers take the
// result as UTC.
double jd_of(long year, int month, int day, int hour, int minute_of_hour)
{
    return Date(year, static_cast<unsigned char>(month), day + (hour + minute_of_hour / 60.0) / 24).J1900() + 2415020;
}

// A row of a reference table. Its jd must be in the same time scale as the map it is compared
// with: UTC for the published tables, TT for PyEphem.
struct timed {
    std::string key; // kind, or body and kind
    double jd;       // [d]
};

// The nearest of the found instants of the key to jd [d].
double nearest(const std::multimap<std::string, double>& found, const timed& t)
{
    // Starting from infinity makes a key with no found instant fail the caller's tolerance check
    // instead of passing unnoticed. The result is signed, found minus table, though the choice
    // goes by absolute value: of -0.001 and +0.002 it returns -0.001.
    double best = INFINITY;
    const auto range = found.equal_range(t.key);
    for (auto i = range.first; i != range.second; ++i)
        if (std::fabs(i->second - t.jd) < std::fabs(best)) best = i->second - t.jd;
    return best;
}

// Groups the instants by kind, so that nearest() looks only among events of the same kind. It has
// to be a multimap because one kind recurs many times in the window.
std::multimap<std::string, double> found_utc(const std::vector<phenomenon>& found)
{
    std::multimap<std::string, double> out;
    for (const phenomenon& p : found) out.emplace(phenomenon_key(p.kind), p.jd_utc);
    return out;
}

// Espenak's nodes, 2001-2100, to the minute (UT): every one matched, none extra, within
// 3.5 minutes (3.3 reached, late in the century where the two ΔT part) and 1 minute rms.
TEST(PhenomenaReference, MoonNodesEspenak)
{
    std::ifstream in(ASTRO_SHARED "/phenomena/moon_nodes_espenak.txt");
    // A checkout without the shared tables skips the test instead of failing it.
    if (!in) GTEST_SKIP() << "the published tables are not at " ASTRO_SHARED "/phenomena";
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<timed> table;
    std::string line;
    // Kept between lines, because a row without a year of its own belongs to the last year read.
    long year = 0;
    while (std::getline(in, line)) {
        if (line.size() > 5 && std::isdigit(static_cast<unsigned char>(line[4]))) year = std::stol(line.substr(0, 5));
        // Each row holds two entries, starting at columns 9 and 51. Within an entry the month is
        // at +0, the day at +4, the hour at +8 and the minute at +11.
        for (const auto& [column, kind] : {std::pair{9, "ascending-node"}, std::pair{51, "descending-node"}}) {
            // The last field ends at 11 + 2 = 13 characters, so a shorter line has no complete
            // entry here, and substr would throw if its start lay beyond the end.
            if (line.size() < static_cast<std::size_t>(column) + 13) continue;
            const std::string month = line.substr(column, 3);
            const auto m = std::find(std::begin(months), std::end(months), month);
            // Headings and blank cells have no month name; they must be dropped before std::stoi,
            // which throws on text that is not a number.
            if (m == std::end(months)) continue;
            const int day = std::stoi(line.substr(column + 4, 2)), hour = std::stoi(line.substr(column + 8, 2)),
                      min = std::stoi(line.substr(column + 11, 2));
            table.push_back({kind, jd_of(year, static_cast<int>(m - std::begin(months)) + 1, day, hour, min)});
        }
    }
    // The Moon passes a node about every 13.6 days, some 2684 times in a century, so losing one of
    // the two columns in parsing would fail here.
    ASSERT_GT(table.size(), 2600u);
    const std::vector<phenomenon> found =
        find_phenomena({phenomenon_kind::ascending_node, phenomenon_kind::descending_node}, {body::moon},
                       utc_instant_jd(jd_of(2001, 1, 1, 0, 0)), utc_instant_jd(jd_of(2101, 1, 1, 0, 0)), observer{});
    EXPECT_EQ(found.size(), table.size()) << "one for one";
    const auto ours = found_utc(found);
    double worst = 0, sum = 0;
    // Equal counts alone would let a missed node and a spurious one cancel; looking up each table
    // entry exposes the missed one.
    for (const timed& t : table) {
        const double d = nearest(ours, t);
        worst = std::max(worst, std::fabs(d));
        sum += d * d;
        EXPECT_LT(std::fabs(d), 3.5 * minute) << t.key << " " << t.jd;
    }
    EXPECT_LT(std::sqrt(sum / static_cast<double>(table.size())), 1 * minute);
    std::printf("Espenak's nodes: %zu, largest difference %.2f min, rms %.2f min\n", table.size(), worst / minute,
                std::sqrt(sum / static_cast<double>(table.size())) / minute);
}

// The Earth's (not the Earth-Moon barycentre's) perihelia and aphelia, 2001-2100, with
// their distances.
TEST(PhenomenaReference, EarthApsides)
{
    std::ifstream in(ASTRO_SHARED "/phenomena/earth_apsides.txt");
    if (!in) GTEST_SKIP() << "the published tables are not at " ASTRO_SHARED "/phenomena";
    struct apsis {
        timed when;
        double distance; // [AU]
    };
    std::vector<apsis> table;
    int kind, y, mo, d, h, mi;
    std::string stamp;
    double distance;
    while (in >> kind >> stamp >> distance) {
        ASSERT_EQ(std::sscanf(stamp.c_str(), "%d-%d-%dT%d:%dZ", &y, &mo, &d, &h, &mi), 5) << stamp;
        // The names must equal what phenomenon_key returns, since the keys are compared as text
        // below.
        table.push_back({{kind ? "aphelion" : "perihelion", jd_of(y, mo, d, h, mi)}, distance});
    }
    // One perihelion and one aphelion a year for 100 years. Reading stops at the first malformed
    // row, which would leave fewer.
    ASSERT_EQ(table.size(), 200u);
    // The Earth's own apsides need no entry in the list of bodies, and their records come back
    // with which unset.
    const std::vector<phenomenon> found =
        find_phenomena({phenomenon_kind::perihelion, phenomenon_kind::aphelion}, {},
                       utc_instant_jd(jd_of(2001, 1, 1, 0, 0)), utc_instant_jd(jd_of(2101, 1, 1, 0, 0)), observer{});
    // It must stop the test on a mismatch, because the loop pairs both lists by index, relying on
    // both being in time order.
    ASSERT_EQ(found.size(), table.size()) << "one for one";
    double worst = 0, worst_distance = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const phenomenon& p = found[i];
        EXPECT_FALSE(p.which) << "the Earth";
        EXPECT_EQ(phenomenon_key(p.kind), table[i].when.key) << i;
        const double dt = p.jd_utc - table[i].when.jd;
        worst = std::max(worst, std::fabs(dt));
        worst_distance = std::max(worst_distance, std::fabs(p.distance - table[i].distance));
        EXPECT_LT(std::fabs(dt), 2 * minute) << table[i].when.key << " " << i;
        // 2e-7 AU is about 30 km.
        EXPECT_NEAR(p.distance, table[i].distance, 2e-7) << table[i].when.key << " " << i;
    }
    std::printf("Earth's apsides: largest difference %.2f min, %.1e AU\n", worst / minute, worst_distance);
}

struct pyephem_line {
    std::string tag, body, kind;
    double tt; // [d] PyEphem's TT
};

std::vector<pyephem_line> read_pyephem()
{
    std::vector<pyephem_line> out;
    std::ifstream in(ASTRO_TEST_DATA "/phenomena_pyephem.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        pyephem_line r;
        double jd, delta_t;
        s >> r.tag;
        if (r.tag == "node")
            s >> r.kind >> jd >> delta_t;
        else if (r.tag == "conj")
            s >> r.body >> r.kind >> jd >> delta_t;
        else
            continue;
        // PyEphem's ΔT is in seconds: 69.12 s adds 0.0008 d.
        r.tt = jd + delta_t / 86400;
        out.push_back(r);
    }
    return out;
}

// The same definitions on PyEphem's apparent places, in TT (the two ΔT differ): the
// nodes within 1 minute, the conjunctions and oppositions 1900-2100 within 2.
TEST(PhenomenaReference, PyEphem)
{
    const std::vector<pyephem_line> reference = read_pyephem();
    // A data file that cannot be opened yields an empty list, so it fails here rather than being
    // skipped.
    ASSERT_GT(reference.size(), 5000u);
    std::vector<timed> nodes;
    for (const pyephem_line& r : reference)
        if (r.tag == "node") nodes.push_back({r.kind, r.tt});
    // The hour of margin at each end keeps the first and last nodes inside the window even if they
    // differ slightly, and is far too short to admit another node.
    const std::vector<phenomenon> found =
        find_phenomena({phenomenon_kind::ascending_node, phenomenon_kind::descending_node}, {body::moon},
                       tt_instant(nodes.front().jd - 60 * minute), tt_instant(nodes.back().jd + 60 * minute), observer{});
    EXPECT_EQ(found.size(), nodes.size());
    std::multimap<std::string, double> ours;
    // The records give UTC, so they are brought to TT before being compared with the reference.
    for (const phenomenon& p : found) ours.emplace(phenomenon_key(p.kind), tt_of_utc(p.jd_utc));
    double worst_node = 0;
    for (const timed& t : nodes) {
        const double d = nearest(ours, t);
        worst_node = std::max(worst_node, std::fabs(d));
        EXPECT_LT(std::fabs(d), 1 * minute) << t.key << " " << t.jd;
    }

    // Each conjunction and opposition in a window of two days about it.
    double worst = 0;
    std::size_t count = 0;
    for (const pyephem_line& r : reference) {
        if (r.tag != "conj") continue;
        // Both lookups return optionals that are dereferenced unchecked, so the data file may hold
        // only keys the library knows.
        const phenomenon_kind kind = *phenomenon_from_key(r.kind);
        const body planet = *body_from_key(r.body);
        const std::vector<phenomenon> got =
            find_phenomena({kind}, {planet}, tt_instant(r.tt - 1), tt_instant(r.tt + 1), observer{});
        // Exactly one event is required, as got[0] is read next.
        ASSERT_EQ(got.size(), 1u) << r.body << " " << r.kind << " " << r.tt;
        const double d = tt_of_utc(got[0].jd_utc) - r.tt;
        worst = std::max(worst, std::fabs(d));
        EXPECT_LT(std::fabs(d), 2 * minute) << r.body << " " << r.kind << " " << r.tt;
        ++count;
    }
    std::printf("PyEphem: %zu nodes within %.2f min; %zu conjunctions and oppositions within %.2f min\n",
                nodes.size(), worst_node / minute, count, worst / minute);
}

} // namespace
