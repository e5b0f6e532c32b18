// The page's table of the next eclipses seen from its place.
#include <web/skyeclipses.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Astro;

constexpr double deg = 3.141592653589793 / 180;

observer at(double latitude, double longitude)
{
    observer o;
    o.latitude = latitude * deg;
    o.longitude = longitude * deg;
    return o;
}

// From Spain in August 2026 the total eclipse comes first; from Sydney it is not seen, and
// the first eclipse there is another one.
TEST(NextEclipses, OnlyThoseSeenFromThePlace)
{
    struct Case {
        const char* name;
        double latitude, longitude;
        bool total_2026_first;
    };
    const Case cases[] = {{"Valencia", 39.47, -0.38, true}, {"Sydney", -33.87, 151.21, false}};
    for (const Case& c : cases) {
        const page_table t = next_eclipses_table(Date(2026, 8, 1.0), at(c.latitude, c.longitude), 3);
        ASSERT_EQ(t.rows.size(), 3u) << c.name;
        ASSERT_EQ(t.header.size(), 4u) << c.name;
        const bool first = t.rows[0][0] == "solar-total" && t.rows[0][1].rfind("2026-08-12T18:3", 0) == 0;
        EXPECT_EQ(first, c.total_2026_first) << c.name << ": " << t.rows[0][0] << " " << t.rows[0][1];
        for (const auto& row : t.rows) EXPECT_GE(row[1], std::string("2026-08-01")) << c.name;
        for (std::size_t i = 1; i < t.rows.size(); ++i) EXPECT_LT(t.rows[i - 1][1], t.rows[i][1]) << c.name;
    }
}

} // namespace
