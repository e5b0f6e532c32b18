// Rising, transit, setting, twilight, phases and seasons against PyEphem
// (tests/data/events_pyephem.txt, made by tools/events_reference.py).
#include <sky/events.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

using namespace Astro;

namespace {

constexpr double deg = 0.017453292519943295; // [rad]
constexpr double second = 1.0 / 86400;       // [d]

struct ref_event {
    std::string body, line, kind;
    double jd, value; // value: azimuth or transit altitude [deg]; NaN for a stay
};

struct ref_day {
    double lat, lon, jd0;
    std::vector<ref_event> events;
};

struct reference {
    std::vector<ref_day> days;
    struct geocentric {
        std::string kind;
        double jd, delta_t; // [d] PyEphem's UT, [s] its TT - UT
    };
    std::vector<geocentric> phases, seasons;
};

reference read_reference()
{
    reference r;
    std::ifstream in(ASTRO_TEST_DATA "/events_pyephem.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string first;
        s >> first;
        if (first == "#" || first.empty()) continue;
        if (first == "day") {
            ref_day d{};
            s >> d.lat >> d.lon >> d.jd0;
            r.days.push_back(d);
        } else if (first == "ph" || first == "se") {
            reference::geocentric g;
            s >> g.kind >> g.jd >> g.delta_t;
            (first == "ph" ? r.phases : r.seasons).push_back(g);
        } else {
            ref_event e;
            e.body = first;
            std::string jd, value;
            s >> e.line >> e.kind >> jd >> value;
            e.jd = jd == "-" ? NAN : std::stod(jd);
            e.value = value == "-" ? NAN : std::stod(value);
            r.days.back().events.push_back(e);
        }
    }
    return r;
}

const reference& data()
{
    static const reference r = read_reference();
    return r;
}

// [s] the goal for a body's times.
double goal(const std::string& body) { return body == "moon" ? 15 : 5; }

struct group_key {
    std::string body, line;
    bool operator<(const group_key& o) const { return std::tie(body, line) < std::tie(o.body, o.line); }
    bool operator==(const group_key& o) const { return body == o.body && line == o.line; }
};

// Every event of the reference is found, none extra, within the goals; the bodies that
// stay up or down all day are the same; azimuths at crossings and altitudes at transit
// agree. An event within a goal of either end of the day may fall on the other side of
// the end in one of the two.
TEST(EventsReference, RiseTransitSetAndTwilight)
{
    const reference& r = data();
    ASSERT_GT(r.days.size(), 1000u) << "tests/data/events_pyephem.txt not read";
    std::vector<body> bodies(std::begin(all_bodies), std::end(all_bodies));
    event_options options;
    options.twilight = true;
    std::map<std::string, double> worst; // [s] by body and line
    int compared = 0;
    for (const ref_day& day : r.days) {
        observer o;
        o.latitude = day.lat * deg;
        o.longitude = day.lon * deg;
        const event_list got = find_events(bodies, o, utc_instant_jd(day.jd0), utc_instant_jd(day.jd0 + 1), options);
        std::map<group_key, std::vector<ref_event>> want, have;
        std::map<group_key, std::string> want_stay, have_stay;
        for (const ref_event& e : day.events) {
            if (std::isnan(e.jd))
                want_stay[{e.body, e.line}] = e.kind;
            else
                want[{e.body, e.line == "std" ? "horizon" : e.line}].push_back(e);
        }
        for (const event& e : got.events) {
            const bool crossing_line = e.kind != event_kind::transit;
            std::string line = "horizon";
            const std::string kind = event_key(e.kind);
            for (const char* l : {"civil", "nautical", "astronomical"})
                if (kind.rfind(l, 0) == 0) line = l;
            have[{body_key(*e.which), line}].push_back(
                {body_key(*e.which), line, kind, e.jd_utc, (crossing_line ? e.azimuth : e.altitude) / deg});
        }
        for (const stay& s : got.stays) {
            have_stay[{body_key(*s.which), s.line == horizon_line::horizon ? "std" : horizon_key(s.line)}] = stay_key(s);
        }
        std::ostringstream where;
        where << "day " << day.lat << " " << day.lon << " " << std::fixed << day.jd0;
        SCOPED_TRACE(where.str());
        EXPECT_EQ(want_stay, have_stay);
        for (auto& [key, list] : want) {
            std::vector<ref_event> mine = have[key];
            const double edge = goal(key.body) * second;
            // An event at an end of the day may be on the other side in one of the two.
            const auto near_end = [&](const ref_event& e) {
                return e.jd - day.jd0 < edge || day.jd0 + 1 - e.jd < edge;
            };
            std::vector<ref_event> a = list, b = mine;
            for (auto* v : {&a, &b})
                if (a.size() != b.size()) v->erase(std::remove_if(v->begin(), v->end(), near_end), v->end());
            EXPECT_EQ(a.size(), b.size()) << key.body << " " << key.line;
            if (a.size() != b.size()) continue;
            std::sort(a.begin(), a.end(), [](auto& x, auto& y) { return x.jd < y.jd; });
            for (std::size_t i = 0; i < a.size(); ++i) {
                const double dt = (b[i].jd - a[i].jd) / second;
                EXPECT_EQ(a[i].kind, b[i].kind) << key.body;
                EXPECT_LE(std::fabs(dt), goal(key.body)) << key.body << " " << a[i].kind;
                const double dv = std::remainder(b[i].value - a[i].value, 360);
                EXPECT_LE(std::fabs(dv), key.body == "moon" ? 0.1 : 0.01) << key.body << " " << a[i].kind << " value";
                double& w = worst[key.body + " " + key.line];
                w = std::max(w, std::fabs(dt));
                ++compared;
            }
        }
        for (auto& [key, list] : have)
            if (!want.count(key)) {
                for (const ref_event& e : list)
                    EXPECT_TRUE(e.jd - day.jd0 < goal(key.body) * second || day.jd0 + 1 - e.jd < goal(key.body) * second)
                        << "extra " << key.body << " " << e.kind << " " << e.jd;
            }
    }
    for (const auto& [what, s] : worst) std::cout << "[ WORST    ] " << what << ": " << s << " s\n";
    EXPECT_GT(compared, 20000);
}

// The phases and the seasons of one year in each decade from 1950 to 2050, one for one,
// within 60 s in UTC. PyEphem's dates
// are UT from its own ΔT, which from 2025 on grows faster than TT - UTC does (108 s against
// 69 s by 2050); its TT, its date plus its ΔT, shows that the rest is in the places: the
// instants in TT agree within 20 s throughout.
TEST(EventsReference, PhasesAndSeasons)
{
    const reference& r = data();
    ASSERT_GT(r.phases.size(), 4000u);
    struct Case {
        const char* name;
        std::vector<reference::geocentric> want;
        std::vector<event> got;
    } cases[] = {{"phases", {}, {}}, {"seasons", {}, {}}};
    for (long year = 1950; year <= 2050; year += 10) {
        const instant from = utc_instant(Date(year, 1, 1)), to = utc_instant(Date(year + 1, 1, 1));
        for (const std::vector<event>& got : {find_phases(from, to), find_seasons(from, to)}) {
            Case& c = got.empty() || got[0].which == body::moon ? cases[0] : cases[1];
            c.got.insert(c.got.end(), got.begin(), got.end());
        }
        for (int k = 0; k < 2; ++k)
            for (const reference::geocentric& g : k ? r.seasons : r.phases)
                if (g.jd >= from.utc && g.jd < to.utc) cases[k].want.push_back(g);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.got.size(), c.want.size());
        double worst_utc = 0, worst_tt = 0;
        for (std::size_t i = 0; i < c.got.size(); ++i) {
            const reference::geocentric& w = c.want[i];
            EXPECT_EQ(event_key(c.got[i].kind), w.kind);
            const double dt = (c.got[i].jd_utc - w.jd) / second;
            const double dtt = (utc_instant_jd(c.got[i].jd_utc).tt - w.jd) / second - w.delta_t;
            EXPECT_LE(std::fabs(dt), 60) << w.kind << " " << std::fixed << w.jd;
            EXPECT_LE(std::fabs(dtt), 20) << w.kind << " " << std::fixed << w.jd << " in TT";
            worst_utc = std::max(worst_utc, std::fabs(dt));
            worst_tt = std::max(worst_tt, std::fabs(dtt));
        }
        std::cout << "[ WORST    ] " << c.name << ": " << worst_utc << " s in UTC, " << worst_tt << " s in TT\n";
    }
}

} // namespace
