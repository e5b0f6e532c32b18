// The page's table of the next eclipses seen from its place.
#include <web/skyeclipses.h>

#include <sky/zone.h>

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

// From Spain in August 2026 the total eclipse comes first, at the local time of the zone
// asked for; from Sydney it is not seen, and the first eclipse there is another one.
TEST(NextEclipses, OnlyThoseSeenFromThePlace)
{
    struct Case {
        const char* name;
        double latitude, longitude;
        const char* zone;    // null for UTC
        const char* first;   // the start of the first row's time where it is the total eclipse
    };
    const Case cases[] = {{"Valencia in UTC", 39.47, -0.38, nullptr, "2026-08-12 18:3"},
                          {"Valencia in Europe/Madrid", 39.47, -0.38, "Europe/Madrid", "2026-08-12 20:3"},
                          {"Sydney", -33.87, 151.21, nullptr, nullptr}};
    for (const Case& c : cases) {
        const date::time_zone* zone = c.zone ? find_zone(c.zone) : nullptr;
        const page_table t = next_eclipses_table(Date(2026, 8, 1.0), at(c.latitude, c.longitude), 3, zone);
        ASSERT_EQ(t.rows.size(), 3u) << c.name;
        ASSERT_EQ(t.header.size(), 4u) << c.name;
        EXPECT_NE(t.caption.find(c.zone ? c.zone : "UTC"), std::string::npos) << c.name << ": " << t.caption;
        const bool total_first = t.rows[0][0] == "total solar eclipse";
        EXPECT_EQ(total_first, c.first != nullptr) << c.name << ": " << t.rows[0][0] << " " << t.rows[0][1];
        if (c.first) {
            EXPECT_EQ(t.rows[0][1].rfind(c.first, 0), 0u) << c.name << ": " << t.rows[0][1];
        }
        for (const auto& row : t.rows) EXPECT_GE(row[1], std::string("2026-08-01")) << c.name;
        for (std::size_t i = 1; i < t.rows.size(); ++i) EXPECT_LT(t.rows[i - 1][1], t.rows[i][1]) << c.name;
    }
}

} // namespace
