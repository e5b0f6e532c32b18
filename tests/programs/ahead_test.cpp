// What follows an instant, from a search's events: the side of the line a target is on (the
// first crossing says, a transit does not), the first of each kind, the targets kept apart;
// and its cells, with the later local day counted after the clock is rounded to the minute.
#include <skyview/ahead.h>

#include <sky/zone.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Astro;

namespace {

const double jd0 = 2460670.5; // 2024-12-25 00:00 UTC

event crossing(std::size_t target, event_kind kind, double hours)
{
    event e{};
    e.kind = kind;
    e.jd_utc = jd0 + hours / 24;
    e.target = target;
    return e;
}

TEST(Ahead, FromTheEventsOfASearch)
{
    using k = event_kind;
    struct Case {
        const char* name;
        std::vector<event> events;
        std::vector<stay> stays;
        bool up;
        double rise, transit, set; // [h] after jd0; -1 for none
    } const cases[] = {
        {"a set first: up", {crossing(0, k::set, 2), crossing(0, k::rise, 14), crossing(0, k::set, 26)}, {}, true, 14,
         -1, 2},
        {"a rise first: down", {crossing(0, k::rise, 3), crossing(0, k::transit, 8), crossing(0, k::set, 13)}, {},
         false, 3, 8, 13},
        {"a transit before the first crossing says nothing",
         {crossing(0, k::transit, 1), crossing(0, k::set, 5), crossing(0, k::rise, 20)}, {}, true, 20, 1, 5},
        {"the crossings of another target are not its own",
         {crossing(1, k::set, 1), crossing(0, k::rise, 4), crossing(1, k::rise, 6)}, {}, false, 4, -1, -1},
        {"no crossing, above throughout", {crossing(0, k::transit, 9)},
         {stay{std::nullopt, horizon_line::horizon, true, 0}}, true, -1, 9, -1},
        {"no crossing, below throughout", {}, {stay{std::nullopt, horizon_line::horizon, false, 0}}, false, -1, -1,
         -1},
        {"a twilight line's stay is not the horizon's", {},
         {stay{std::nullopt, horizon_line::civil, true, 0}}, false, -1, -1, -1},
        {"a stay of another target", {}, {stay{std::nullopt, horizon_line::horizon, true, 1}}, false, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const event_list found{c.events, c.stays};
        const Date from = jd_date(jd0);
        const body_ahead a = ahead_in(found, 0, from);
        EXPECT_EQ(a.up, c.up);
        const std::pair<const std::optional<Date>*, double> times[] = {
            {&a.rise, c.rise}, {&a.transit, c.transit}, {&a.set, c.set}};
        for (const auto& [t, hours] : times) {
            ASSERT_EQ(t->has_value(), hours >= 0);
            if (*t) {
                EXPECT_NEAR(**t - from, hours / 24, 1e-9);
            }
        }
    }
}

TEST(Ahead, CellsInLocalTime)
{
    const date::time_zone* vienna = find_zone("Europe/Vienna");
    ASSERT_NE(vienna, nullptr);
    // 2024-12-25 21:00 in Vienna (+01:00).
    const Date from = jd_date(jd0 + 20.0 / 24);
    const auto at = [](double hours_utc) { return std::optional<Date>(jd_date(jd0 + hours_utc / 24)); };
    struct Case {
        const char* name;
        std::optional<Date> t;
        int language;
        const char* cell;
    } const cases[] = {
        {"the same local day", at(22.5), 0, "23:30"},
        {"the next local day", at(30), 0, "07:00 +1d"},
        {"two days on", at(47.5), 0, "00:30 +2d"},
        {"rounded to the next day's minute", at(22 + 59.0 / 60 + 40.0 / 3600), 0, "00:00 +1d"},
        {"none", std::nullopt, 0, "none"},
        {"none in German", std::nullopt, 1, "keine"},
        {"the day's symbol in German too", at(30), 1, "07:00 +1d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lang::id = c.language;
        body_ahead a;
        a.from = from;
        a.set = c.t;
        const std::vector<std::string> cells = ahead_cells(a, vienna);
        ASSERT_EQ(cells.size(), 4u);
        EXPECT_EQ(cells[3], c.cell);
        EXPECT_EQ(cells[0], c.language ? "unter" : "down");
    }
    lang::id = 0;
}

// A day of 25 hours: the clock goes back in the night after 2024-10-26 in Vienna, and a time
// of the next evening is still one day on.
TEST(Ahead, LaterDayAcrossAClockChange)
{
    const date::time_zone* vienna = find_zone("Europe/Vienna");
    body_ahead a;
    a.from = jd_date(2460610.5 + 21.0 / 24); // 2024-10-26 23:00 CEST
    a.rise = jd_date(2460611.5 + 22.5 / 24); // 2024-10-27 23:30 CET
    EXPECT_EQ(ahead_cells(a, vienna)[1], "23:30 +1d");
}

} // namespace
