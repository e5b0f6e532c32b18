// Targets other than the nine bodies through the one pipeline: a fixed direction's places,
// and its rise, transit and set against PyEphem (tests/data/fixed_events_pyephem.txt, made
// by tools/fixed_events_reference.py).
#include <sky/events.h>
#include <sky/place.h>
#include <sky/target.h>

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace Astro;

namespace {

constexpr double deg = 0.017453292519943295; // [rad]
constexpr double arcsec = deg / 3600;        // [rad]
constexpr double second = 1.0 / 86400;       // [d]

double separation(const radec& a, double ra, double dec)
{
    return std::acos(std::min(1.0, std::sin(a.dec()) * std::sin(dec) +
                                       std::cos(a.dec()) * std::cos(dec) * std::cos(a.ra() - ra)));
}

// A direction without distance stays where it was given: no parallax from the Earth's orbit
// or the observer, and aberration of at most 20.5" on the way to the apparent place.
TEST(Targets, FixedDirectionPlaces)
{
    const epoch e = make_epoch(utc_instant_jd(2460389.375));
    observer o;
    o.latitude = 48.2 * deg;
    o.longitude = 16.4 * deg;
    struct Case {
        const char* name;
        double ra, dec; // [deg]
    } const cases[] = {{"Sirius", 101.287155, -16.716116}, {"pole", 0, 90}, {"ra 0", 0, 0}, {"south", 300, -89.9}};
    for (const Case& c : cases) {
        const place p = target_place(fixed_target(c.ra * deg, c.dec * deg), e, o);
        EXPECT_LT(separation(p.astrometric, c.ra * deg, c.dec * deg) / arcsec, 1e-6) << c.name;
        EXPECT_LT(separation(p.topocentric, p.apparent.ra(), p.apparent.dec()) / arcsec, 0.33)
            << c.name << ": no parallax, the diurnal aberration alone";
        EXPECT_EQ(p.semidiameter, 0) << c.name;
        EXPECT_EQ(p.kind, target_kind::fixed) << c.name;
        // Of date: the apparent place is the direction given.
        const place d = target_place(fixed_target_of_date(c.ra * deg, c.dec * deg), e, o);
        EXPECT_LT(separation(d.apparent, c.ra * deg, c.dec * deg) / arcsec, 1e-6) << c.name << " of date";
        EXPECT_GT(separation(p.apparent, c.ra * deg, c.dec * deg) / arcsec, 60) << c.name << ": 24 years of precession";
    }
}

struct ref_day {
    double lat, lon, jd0; // [deg], [d]
    struct line {
        std::string name, kind;
        double ra, dec, jd;
    };
    std::vector<line> lines;
};

// [d] 0.5 s; 5 s for a transit within a degree of the pole, where 1 s of time is 0.1" on
// the sky (Polaris, 0.7 degrees off, lands 3 s from PyEphem).
double tolerance(const ref_day::line& l)
{
    return (l.kind == "transit" && 90 - std::fabs(l.dec) < 1 ? 5 : 0.5) * second;
}

std::vector<ref_day> read_reference()
{
    std::ifstream in(ASTRO_TEST_DATA "/fixed_events_pyephem.txt");
    std::vector<ref_day> days;
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream words(text);
        std::string first;
        words >> first;
        if (first.empty() || first[0] == '#') continue;
        if (first == "day") {
            ref_day d;
            words >> d.lat >> d.lon >> d.jd0;
            days.push_back(d);
            continue;
        }
        ref_day::line l;
        l.name = first;
        std::string jd;
        words >> l.ra >> l.dec >> l.kind >> jd;
        l.jd = jd == "-" ? NAN : std::stod(jd);
        days.back().lines.push_back(l);
    }
    return days;
}

// Every rise, transit and set of PyEphem's day found, none more, and the
// directions that stay up or down said so. PyEphem turns the Earth with its UT as UT1, as
// DUT1 = 0 does here, so that what is compared is the places.
TEST(Targets, FixedDirectionEventsAgainstPyEphem)
{
    const std::vector<ref_day> days = read_reference();
    ASSERT_GT(days.size(), 5u) << "tests/data/fixed_events_pyephem.txt not read";
    for (const ref_day& d : days) {
        std::vector<target> targets;
        std::map<std::string, std::vector<ref_day::line>> want;
        for (const ref_day::line& l : d.lines) {
            if (want.find(l.name) == want.end())
                targets.push_back(fixed_target(l.ra * deg, l.dec * deg, l.name));
            want[l.name].push_back(l);
        }
        observer o;
        o.latitude = d.lat * deg;
        o.longitude = d.lon * deg;
        o.pressure = 0;
        event_options options;
        options.times.dut1 = 0;
        const event_list found = find_events(targets, o, utc_instant_jd(d.jd0, options.times),
                                             utc_instant_jd(d.jd0 + 1, options.times), options);
        std::map<std::string, std::vector<std::pair<std::string, double>>> have;
        for (const event& e : found.events) {
            EXPECT_FALSE(e.which.has_value());
            have[targets[e.target].key].push_back({event_key(e.kind), e.jd_utc});
        }
        for (const stay& s : found.stays) have[targets[s.target].key].push_back({stay_key(s), NAN});
        for (const auto& [name, lines] : want) {
            const std::string where = name + " on JD " + std::to_string(d.jd0) + " at " + std::to_string(d.lat);
            ASSERT_EQ(have[name].size(), lines.size()) << where;
            for (const ref_day::line& l : lines) {
                bool matched = false;
                for (const auto& [kind, jd] : have[name])
                    matched = matched || (kind == l.kind && (std::isnan(l.jd) ? std::isnan(jd)
                                                                              : std::fabs(jd - l.jd) < tolerance(l)));
                EXPECT_TRUE(matched) << where << ": " << l.kind << " at JD " << std::to_string(l.jd) << " ours " << [&, &ours = have[name]] { std::string t; for (const auto& [k, j] : ours) t += k + " " + std::to_string(j) + "; "; return t; }();
            }
        }
    }
}

} // namespace
