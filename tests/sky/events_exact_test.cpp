// The event searches on interpolated places against the same searches on exact places
// (a fresh epoch and body_place at every step): every instant within 0.01 s.
#include <sky/events.h>
#include <sky/search.h>

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Astro;

namespace {

// The exact crossings are refined to 1e-4 s, a hundredth of the allowed difference, so their own
// error hardly counts in the comparison.
constexpr double deg = 0.017453292519943295; // [rad]
constexpr double second = 1.0 / 86400;       // [d]
constexpr double within = 0.01 * second;     // [d]

// The crossings of one line by exact places, as UTC Julian dates, over [from, to) TT.
std::vector<double> exact_crossings(const std::function<double(const place&)>& f, body b, const observer& o,
                                    double from, double to)
{
    // The epoch is built anew for each time asked for, which is slow but leaves no interpolation
    // in the reference. The search runs in TT, and its results are turned into UTC to match the
    // jd_utc of the events.
    const auto at = [&](double tt) { return f(body_place(b, make_epoch(tt_instant(tt), nutation_series::iau2000b), o)); };
    std::vector<double> out;
    for (const crossing& c : find_crossings(at, from, to, 1.0 / 24, 1e-4 * second)) out.push_back(utc_of_tt(c.t));
    return out;
}

std::vector<double> instants_of(const event_list& found, std::vector<event_kind> kinds)
{
    // The loop over the events is the outer one, so the instants keep the order of the list, with
    // rises and sets interleaved. The comparison by index depends on that.
    std::vector<double> out;
    for (const event& e : found.events)
        for (event_kind k : kinds)
            if (e.kind == k) out.push_back(e.jd_utc);
    return out;
}

void expect_same_instants(const std::vector<double>& got, const std::vector<double>& exact, const std::string& what)
{
    // A different count ends this function before exact[i] could run past its end. It does not end
    // the calling test, which goes on to its next comparison.
    ASSERT_EQ(got.size(), exact.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], exact[i], within) << what << " #" << i << ": " << (got[i] - exact[i]) / second << " s";
}

TEST(EventsExact, RisingSettingTransitAndTwilightAsOnExactPlaces)
{
    struct Case {
        const char* name;
        body which;
        double lat, lon;   // [deg]
        double jd_utc;     // [d] the window's start
        double line;       // [rad] the altitude crossed, before the semidiameter
        bool limb;
        double days = 2;   // [d] of the window: from 64 on, the planets' series are fitted
    } const cases[] = {
        {"Sun in Vienna, 2024", body::sun, 48.2, 16.4, 2460389.5, -34.0 / 60 * deg, true},
        {"Sun's civil twilight at 65 N, 2024", body::sun, 65, -18, 2460480.0, -6 * deg, false},
        {"Moon in Vienna, 2024", body::moon, 48.2, 16.4, 2460400.5, -34.0 / 60 * deg, true},
        {"Moon at the equator, 1975", body::moon, 0, -78.5, 2442413.5, -34.0 / 60 * deg, true},
        {"Moon at 60 S, 2049", body::moon, -60, 110, 2469000.5, -34.0 / 60 * deg, true},
        {"Mercury at 35 S, 2024", body::mercury, -35, 150, 2460420.5, -34.0 / 60 * deg, false},
        {"Jupiter in Vienna, 1951", body::jupiter, 48.2, 16.4, 2433600.5, -34.0 / 60 * deg, false},
        {"Saturn at 50 N, 65 days of 2024 on fits", body::saturn, 50, 0, 2460300.5, -34.0 / 60 * deg, false, 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        observer o;
        o.latitude = c.lat * deg;
        o.longitude = c.lon * deg;
        const instant from = utc_instant_jd(c.jd_utc), to = utc_instant_jd(c.jd_utc + c.days);
        event_options options;
        // The limit of -1 degree separates the two sorts of line in the table: -34', or -0.57
        // degrees, for rising and setting, and -6 degrees for civil twilight.
        options.twilight = c.line < -1 * deg;
        const event_list found = find_events(c.which, o, from, to, options);
        // Zero when the body is on the line. With limb set, the semidiameter is added, so the
        // upper edge counts: for a Sun of 16' the centre is then at -34' - 16' = -50'.
        const auto height = [&](const place& p) {
            return p.horizon.altitude() - c.line + (c.limb ? p.topocentric_semidiameter : 0);
        };
        const bool twilight = c.line < -1 * deg;
        // The exact search returns upward and downward crossings together, so both kinds of event
        // are needed to match it.
        expect_same_instants(
            instants_of(found, twilight ? std::vector{event_kind::civil_dawn, event_kind::civil_dusk}
                                        : std::vector{event_kind::rise, event_kind::set}),
            exact_crossings(height, c.which, o, from.tt, to.tt), "crossings of the line");
        std::vector<double> transits;
        // The sine is smooth where the hour angle jumps by a full turn, so the jump is not taken
        // for a crossing. It is also zero at the lower transit.
        const auto west = [](const place& p) { return std::sin(p.hour_angle); };
        // Holds both transits of each day. The filter below keeps those within 1 rad of zero hour
        // angle and drops the lower ones near pi. It needs hour angles signed about 0, as one just
        // below 2 pi would be dropped too.
        const std::vector<double> meridian = exact_crossings(west, c.which, o, from.tt, to.tt);
        // Upper transits: sin H rising through 0, where the hour angle is near 0.
        for (double t : meridian)
            if (std::fabs(body_place(c.which, make_epoch(utc_instant_jd(t)), o).hour_angle) < 1) transits.push_back(t);
        expect_same_instants(instants_of(found, {event_kind::transit}), transits, "transits");
    }
}

TEST(EventsExact, PhasesAndSeasonsAsOnExactPlaces)
{
    struct Case {
        const char* name;
        double jd_utc, days; // [d]
        bool phases;
    } const cases[] = {
        {"phases, 2024", 2460310.5, 40, true},
        {"phases, 1900", 2415020.5, 40, true},
        {"seasons, 2024", 2460310.5, 366, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const instant from = utc_instant_jd(c.jd_utc), to = utc_instant_jd(c.jd_utc + c.days);
        const std::vector<event> found = c.phases ? find_phases(from, to) : find_seasons(from, to);
        ASSERT_FALSE(found.empty());
        for (const event& e : found) {
            // The offset from the first kind gives the target angle in quarter turns, so the four
            // phases, and likewise the four seasons, must be consecutive enumerators in order of
            // time. Full moon has offset 2 and a target of pi.
            const int quarter = static_cast<int>(e.kind) - static_cast<int>(c.phases ? event_kind::new_moon : event_kind::march_equinox);
            // For phases the angle is the Moon's longitude less the Sun's, for seasons the Sun's
            // alone. The sine removes the jump at a full turn, as when the difference passes from
            // 359.9 to 0.1 degrees at new moon.
            const auto f = [&](double tt) {
                const epoch ep = make_epoch(tt_instant(tt), nutation_series::iau2000b);
                const double sun = body_place(body::sun, ep, observer{}).apparent_ecliptic.Longitude();
                const double lon = c.phases ? body_place(body::moon, ep, observer{}).apparent_ecliptic.Longitude() - sun : sun;
                return std::sin(lon - quarter * M_PI / 2);
            };
            // The window is centred on the event found and given in TT, since f expects it. In
            // 2024 TT is 69.184 s ahead of UTC, far more than the tolerance. The sine's other
            // zero, half a turn away, is well outside 0.01 d.
            const double tt = utc_instant_jd(e.jd_utc).tt;
            const std::vector<crossing> exact = find_crossings(f, tt - 0.01, tt + 0.01, 0.01, 1e-4 * second);
            ASSERT_EQ(exact.size(), 1u) << event_key(e.kind);
            EXPECT_NEAR(e.jd_utc, utc_of_tt(exact[0].t), within) << event_key(e.kind);
        }
    }
}

} // namespace
