#include <sky/events.h>

#include <astro/time.h>

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <tuple>

using namespace Astro;

namespace {

constexpr double deg = 0.017453292519943295; // [rad]
constexpr double second = 1.0 / 86400;       // [d]

observer at(double lat, double lon)
{
    observer o;
    o.latitude = lat * deg;
    o.longitude = lon * deg;
    return o;
}

std::vector<event> of_kind(const std::vector<event>& list, event_kind k)
{
    std::vector<event> out;
    for (const event& e : list)
        if (e.kind == k) out.push_back(e);
    return out;
}

// Days at the edges that PyEphem (tools/events_reference.py settings) lists: a moonrise 4 s
// before midnight, a sunset after 23:56 UT, two moonrises in one day near the Antarctic
// circle, a day in Vienna without a moonrise.
TEST(Events, DayEdgesAndTwoRisings)
{
    struct Case {
        const char* name;
        double lat, lon, jd0;
        body which;
        event_kind kind;
        std::vector<double> want; // [d] UTC Julian dates, PyEphem
        double goal;              // [s]
    } const cases[] = {
        {"moonrise 4 s before midnight", 0, -78.5, 2436681.5, body::moon, event_kind::rise, {2436682.49995287}, 15},
        {"sunset at 23:56:28 UT", 64.8, -147.7, 2443480.5, body::sun, event_kind::set, {2443481.49754222}, 5},
        {"two moonrises in a day", -66.3, 110.5, 2467852.5, body::moon, event_kind::rise,
         {2467852.50553271, 2467853.49471871}, 15},
        {"no moonrise in a day", 48.2317, 16.3383, 2440970.5, body::moon, event_kind::rise, {}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const event_list got =
            find_events(c.which, at(c.lat, c.lon), utc_instant_jd(c.jd0), utc_instant_jd(c.jd0 + 1));
        const std::vector<event> found = of_kind(got.events, c.kind);
        const std::vector<double>& want = c.want;
        ASSERT_EQ(found.size(), want.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i].jd_utc, want[i], c.goal * second);
            EXPECT_GE(found[i].jd_utc, c.jd0);
            EXPECT_LT(found[i].jd_utc, c.jd0 + 1);
        }
    }
}

// Two adjacent windows find together exactly what the window spanning both finds: nothing
// twice, nothing lost at the boundary, over many midnights for every body.
TEST(Events, AdjacentWindowsAddUp)
{
    const std::vector<body> bodies(std::begin(all_bodies), std::end(all_bodies));
    struct Case {
        const char* name;
        double lat, lon, jd0;
    } const cases[] = {{"equator", 0, -78.5, 2436681.5}, {"70 N", 70, 25, 2457601.5}, {"Sydney", -33.9, 151.2, 2456765.5}};
    event_options options;
    options.twilight = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const observer o = at(c.lat, c.lon);
        for (int d = 0; d < 6; ++d) {
            const double a = c.jd0 + d, m = a + 1, b = a + 2;
            const event_list whole = find_events(bodies, o, utc_instant_jd(a), utc_instant_jd(b), options);
            event_list parts = find_events(bodies, o, utc_instant_jd(a), utc_instant_jd(m), options);
            const event_list second_day = find_events(bodies, o, utc_instant_jd(m), utc_instant_jd(b), options);
            parts.events.insert(parts.events.end(), second_day.events.begin(), second_day.events.end());
            ASSERT_EQ(whole.events.size(), parts.events.size()) << "day " << d;
            for (std::size_t i = 0; i < whole.events.size(); ++i) {
                EXPECT_EQ(whole.events[i].which, parts.events[i].which);
                EXPECT_EQ(whole.events[i].kind, parts.events[i].kind);
                EXPECT_NEAR(whole.events[i].jd_utc, parts.events[i].jd_utc, 0.02 * second);
            }
        }
    }
}

// Midnight sun and polar night at 70 N: at the June solstice the Sun's declination of
// +23.44 deg keeps it at 3.4 deg or more; at the December solstice it stays below -3.4 deg,
// so civil twilight comes and goes but the Sun never rises.
TEST(Events, PolarDays)
{
    struct Case {
        const char* name;
        int month, day;
        std::vector<std::string> stays; // line and key
        std::vector<event_kind> kinds;  // the kinds that occur
    } const cases[] = {
        {"midnight sun",
         6,
         21,
         {"horizon always-up", "civil always-up", "nautical always-up", "astronomical always-up"},
         {event_kind::transit}},
        {"polar night",
         12,
         21,
         {"horizon always-down"},
         {event_kind::transit, event_kind::civil_dawn, event_kind::civil_dusk, event_kind::nautical_dawn,
          event_kind::nautical_dusk, event_kind::astronomical_dawn, event_kind::astronomical_dusk}},
    };
    event_options options;
    options.twilight = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double jd0 = Date(2024, static_cast<unsigned char>(c.month), c.day).J1900() + 2415020;
        const event_list got =
            find_events(body::sun, at(70, 25), utc_instant_jd(jd0), utc_instant_jd(jd0 + 1), options);
        std::vector<std::string> stays;
        for (const stay& s : got.stays) stays.push_back(std::string(horizon_key(s.line)) + " " + stay_key(s));
        EXPECT_EQ(stays, c.stays);
        std::vector<event_kind> kinds;
        for (const event& e : got.events)
            if (std::find(kinds.begin(), kinds.end(), e.kind) == kinds.end()) kinds.push_back(e.kind);
        std::sort(kinds.begin(), kinds.end());
        EXPECT_EQ(kinds, c.kinds);
    }
}

// At each crossing the altitude is the horizon asked for (less the semidiameter for a
// limb), as the library's own place made afresh at that instant shows; at transit the
// hour angle is 0.
TEST(Events, HorizonsLimbsAndTransit)
{
    struct Case {
        const char* name;
        body which;
        double horizon; // [rad]
        disc_point point;
        bool limb;
    } const cases[] = {
        {"Sun, standard", body::sun, -34.0 / 60 * deg, disc_point::standard, true},
        {"Sun, centre on a 2 deg ridge", body::sun, 2 * deg, disc_point::centre, false},
        {"Moon, standard", body::moon, -34.0 / 60 * deg, disc_point::standard, true},
        {"Moon, centre", body::moon, -34.0 / 60 * deg, disc_point::centre, false},
        {"Venus, standard", body::venus, -34.0 / 60 * deg, disc_point::standard, false},
        {"Jupiter, limb on a sea horizon", body::jupiter, -1.2 * deg, disc_point::upper_limb, true},
    };
    const observer o = at(48.2317, 16.3383);
    const double jd0 = 2460389.5; // 2024 March 20
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        event_options options;
        options.horizon = c.horizon;
        options.point = c.point;
        const event_list got = find_events(c.which, o, utc_instant_jd(jd0), utc_instant_jd(jd0 + 3), options);
        ASSERT_GE(got.events.size(), 6u);
        for (const event& e : got.events) {
            const place p = body_place(c.which, make_epoch(utc_instant_jd(e.jd_utc)), o);
            if (e.kind == event_kind::transit) {
                EXPECT_NEAR(p.hour_angle, 0, 2e-6);
                EXPECT_NEAR(e.altitude, p.horizon.altitude(), 2e-6);
            } else {
                EXPECT_NEAR(p.horizon.altitude(), c.horizon - (c.limb ? p.topocentric_semidiameter : 0), 2e-6)
                    << event_key(e.kind);
                EXPECT_NEAR(std::remainder(e.azimuth - p.horizon.azimuth(), 2 * M_PI), 0, 1e-5);
            }
        }
    }
}

// A day in Vienna in local time, with the instants from PyEphem (rise and set) and the
// March equinox of 2024 from the published almanac (March 20, 03:06 UT): the equinox day,
// and the day the clocks go forward.
TEST(Events, LocalDayInVienna)
{
    struct Want {
        event_kind kind;
        double jd_utc;        // [d]
        int hour, minute;     // local
        double offset;        // [s]
        double goal;          // [s]
    };
    struct Case {
        const char* name;
        int month, day;
        std::vector<Want> want;
    } const cases[] = {
        {"equinox day",
         3,
         20,
         {{event_kind::march_equinox, 2460389.5 + (3 + 6.0 / 60) / 24, 4, 6, 3600, 60},
          {event_kind::rise, 2460389.7061878103, 5, 56, 3600, 5},
          {event_kind::set, 2460390.213834438, 18, 7, 3600, 5}}},
        {"clocks forward",
         3,
         31,
         {{event_kind::rise, 2460400.6904388745, 6, 34, 7200, 5}, {event_kind::set, 2460401.225007418, 19, 24, 7200, 5}}},
    };
    event_options options;
    options.transit = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const local_day day = find_local_day({body::sun}, at(48.2317, 16.3383), "Europe/Vienna", 2024, c.month, c.day,
                                             options);
        EXPECT_EQ(day.error, "");
        ASSERT_EQ(day.events.size(), c.want.size());
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            const Want& w = c.want[i];
            const local_event& e = day.events[i];
            EXPECT_EQ(e.what.kind, w.kind);
            EXPECT_NEAR(e.what.jd_utc, w.jd_utc, w.goal * second);
            EXPECT_EQ(e.local.hour, w.hour);
            EXPECT_EQ(e.local.minute, w.minute);
            EXPECT_EQ(e.local.utc_offset, w.offset);
            EXPECT_GE(e.what.jd_utc, day.span.jd_utc_start);
            EXPECT_LT(e.what.jd_utc, day.span.jd_utc_end);
        }
    }
    const local_day unknown = find_local_day({body::sun}, at(0, 0), "Atlantis/Capital", 2024, 1, 1);
    EXPECT_NE(unknown.error.find("Atlantis/Capital"), std::string::npos);
    EXPECT_TRUE(unknown.events.empty());
    EXPECT_EQ(find_local_day({body::sun}, at(0, 0), "UTC", 2023, 2, 29).error, "no such calendar date");
    // A calendar day beyond the years the time scales hold is no day without events.
    for (long year : {-20000L, 20000L}) {
        const local_day far = find_local_day({body::sun}, at(0, 0), "UTC", year, 1, 1);
        EXPECT_NE(far.error.find("-13000"), std::string::npos) << year << ": '" << far.error << "'";
        EXPECT_TRUE(far.events.empty() && far.stays.empty()) << year;
    }
}

// At each phase and season found, the library's own places made afresh (2000A nutation)
// stand at the target longitude within 0.1 s of the Moon's or the Sun's motion.
TEST(Events, PhasesAndSeasonsOnTheLibrarysPlaces)
{
    constexpr double arcsec = deg / 3600;
    struct Case {
        const char* name;
        double jd0, days;
        bool phases;
        double rate; // [arcsec/s] of the longitude difference
    } const cases[] = {
        {"phases of 1950", 2433282.5, 365, true, 0.51},
        {"phases of 2049", 2469442.5, 365, true, 0.51},
        {"seasons 1950-1953", 2433282.5, 4 * 365.25, false, 0.041},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const instant from = utc_instant_jd(c.jd0), to = utc_instant_jd(c.jd0 + c.days);
        const std::vector<event> found = c.phases ? find_phases(from, to) : find_seasons(from, to);
        ASSERT_GE(found.size(), c.phases ? 48u : 16u);
        for (const event& e : found) {
            const epoch ep = make_epoch(utc_instant_jd(e.jd_utc));
            const double sun = body_place(body::sun, ep, observer{}).apparent_ecliptic.Longitude();
            const double lon = c.phases ? body_place(body::moon, ep, observer{}).apparent_ecliptic.Longitude() - sun : sun;
            const int quarter = static_cast<int>(e.kind) - static_cast<int>(c.phases ? event_kind::new_moon : event_kind::march_equinox);
            EXPECT_NEAR(std::remainder(lon - quarter * M_PI / 2, 2 * M_PI), 0, 0.1 * c.rate * arcsec)
                << event_key(e.kind) << " " << std::fixed << e.jd_utc;
        }
    }
}

// The next phase is the first that a long window from the same instant finds: from just
// before and just after a phase, from a block's end (J2000.0 plus 8 days), centuries
// away; and none from no instant.
TEST(Events, NextPhaseIsTheFirstOfTheWindow)
{
    const double full_2024 = find_phases(utc_instant_jd(2460370.5), utc_instant_jd(2460380.5)).front().jd_utc;
    struct Case {
        const char* name;
        double jd_utc; // [d]
    } const cases[] = {
        {"a second before a full moon", full_2024 - second},
        {"a second after it", full_2024 + second},
        {"at the end of a block", 2451553.0 - 69.0 * second},
        {"1 day after a new moon of 1950", 2433294.5},
        {"1620", 2312752.5},
        {"2380", 2590275.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const instant from = utc_instant_jd(c.jd_utc);
        const std::vector<event> window = find_phases(from, utc_instant_jd(c.jd_utc + 40));
        const std::optional<event> next = next_phase(from);
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(next);
        EXPECT_EQ(next->kind, window.front().kind);
        EXPECT_EQ(next->jd_utc, window.front().jd_utc);
    }
    EXPECT_GT(next_phase(utc_instant_jd(full_2024 + second))->jd_utc, full_2024 + 6);
    instant nowhen = utc_instant_jd(full_2024);
    nowhen.tt = NAN;
    EXPECT_FALSE(next_phase(nowhen));
}

// The phases, the seasons and the next phase read the places of the events' block where
// it holds the Moon and the Sun, and find there exactly what they find alone: after a search
// of the bodies in another order, of other bodies, and of none (each on a fresh thread).
TEST(Events, PhasesFromTheEventsBlockAreThePhasesAlone)
{
    const observer o = at(48.2, 16.4);
    const instant from = utc_instant_jd(2460386.5), to = utc_instant_jd(2460410.5); // over the equinox, 4 blocks
    struct Case {
        const char* name;
        std::vector<body> searched;
    } const cases[] = {
        {"nothing searched before", {}},
        {"the Sun before the Moon", {body::venus, body::sun, body::mars, body::moon}},
        {"the Moon alone", {body::moon}},
    };
    struct found {
        std::vector<event> phases, seasons;
        std::optional<event> next;
    };
    const auto search = [&](const std::vector<body>& before) {
        found out;
        std::thread([&] {
            if (!before.empty()) find_events(before, o, from, to);
            out.phases = find_phases(from, to);
            out.seasons = find_seasons(from, to);
            out.next = next_phase(from);
        }).join();
        return out;
    };
    const found alone = search({});
    ASSERT_GE(alone.phases.size(), 3u);
    ASSERT_EQ(alone.seasons.size(), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const found after = search(c.searched);
        ASSERT_EQ(after.phases.size(), alone.phases.size());
        for (std::size_t i = 0; i < alone.phases.size(); ++i) {
            EXPECT_EQ(after.phases[i].kind, alone.phases[i].kind);
            EXPECT_EQ(after.phases[i].jd_utc, alone.phases[i].jd_utc);
        }
        ASSERT_EQ(after.seasons.size(), 1u);
        EXPECT_EQ(after.seasons[0].jd_utc, alone.seasons[0].jd_utc);
        ASSERT_TRUE(after.next);
        EXPECT_EQ(after.next->jd_utc, alone.phases.front().jd_utc);
    }
}

// A window long enough for the planets' fits finds what the same days asked one by one
// find on the series, each instant within the 0.01 s that two searches of the same
// crossing may part by: the nine bodies over 70 days (the fits span the blocks beyond
// both ends), in 1820 and 2024.
TEST(Events, LongWindowsFindWhatTheirDaysFind)
{
    const std::vector<body> nine(std::begin(all_bodies), std::end(all_bodies));
    const observer o = at(-33.9, 18.4);
    for (const double jd0 : {2385800.5, 2460300.5}) {
        SCOPED_TRACE(std::to_string(jd0));
        const event_list whole = find_events(nine, o, utc_instant_jd(jd0), utc_instant_jd(jd0 + 70));
        std::vector<event> days;
        for (int d = 0; d < 70; ++d) {
            const event_list day = find_events(nine, o, utc_instant_jd(jd0 + d), utc_instant_jd(jd0 + d + 1));
            days.insert(days.end(), day.events.begin(), day.events.end());
        }
        ASSERT_EQ(whole.events.size(), days.size());
        for (std::size_t i = 0; i < days.size(); ++i) {
            EXPECT_EQ(whole.events[i].kind, days[i].kind) << i;
            EXPECT_EQ(whole.events[i].target, days[i].target) << i;
            EXPECT_NEAR(whole.events[i].jd_utc, days[i].jd_utc, 0.01 * second) << event_key(days[i].kind) << " of "
                                                                               << days[i].target;
        }
    }
}

// Searches on several threads, each keeping its own block of places, find what one
// thread finds.
TEST(Events, ThreadsFindWhatOneThreadFinds)
{
    const std::vector<body> bodies(std::begin(all_bodies), std::end(all_bodies));
    const observer o = at(48.2317, 16.3383);
    const auto days = [&](int first) {
        std::vector<event> all;
        for (int d = first; d < first + 40; d += 3) {
            const event_list l = find_events(bodies, o, utc_instant_jd(2460310.5 + d), utc_instant_jd(2460311.5 + d));
            all.insert(all.end(), l.events.begin(), l.events.end());
        }
        return all;
    };
    std::vector<std::vector<event>> serial, threaded(4);
    for (int t = 0; t < 4; ++t) serial.push_back(days(t));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { threaded[t] = days(t); });
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < 4; ++t) {
        ASSERT_EQ(serial[t].size(), threaded[t].size());
        for (std::size_t i = 0; i < serial[t].size(); ++i) EXPECT_EQ(serial[t][i].jd_utc, threaded[t][i].jd_utc);
    }
}

// Keys read back; an impossible observer or an empty window finds nothing.
TEST(Events, KeysAndEmptyAnswers)
{
    for (int k = 0; k <= static_cast<int>(event_kind::december_solstice); ++k) {
        const event_kind kind = static_cast<event_kind>(k);
        EXPECT_EQ(event_from_key(event_key(kind)), kind) << event_key(kind);
    }
    EXPECT_EQ(std::string(event_key(event_kind::astronomical_dusk)), "astronomical-dusk");
    EXPECT_EQ(std::string(event_key(event_kind::september_equinox)), "september-equinox");
    EXPECT_FALSE(event_from_key("sunrise"));
    EXPECT_FALSE(event_from_key("Rise"));
    const instant a = utc_instant_jd(2460389.5), b = utc_instant_jd(2460390.5);
    observer nowhere = at(0, 0);
    nowhere.latitude = 2; // beyond the pole
    EXPECT_TRUE(find_events(body::sun, nowhere, a, b).events.empty());
    EXPECT_TRUE(find_events(body::sun, at(0, 0), b, a).events.empty());
    EXPECT_TRUE(find_phases(b, a).empty());
    // Instants made by hand rather than by utc_instant: an endless window is no window.
    instant forever = b, never = a;
    forever.tt = forever.tdb = INFINITY;
    never.tt = never.tdb = -INFINITY;
    for (const auto& [from, to, name] : {std::tuple{a, forever, "to infinity"}, std::tuple{never, b, "from -infinity"}}) {
        const event_list found = find_events(body::sun, at(0, 0), from, to);
        EXPECT_TRUE(found.events.empty() && found.stays.empty()) << name;
        EXPECT_TRUE(find_phases(from, to).empty()) << name;
        EXPECT_TRUE(find_seasons(from, to).empty()) << name;
    }
}

} // namespace
