#include <sky/events.h>

#include <sky/motion.h>
#include <sky/search.h>

#include <algorithm>
#include <cmath>

namespace Astro {

namespace {

constexpr double pi = 3.141592653589793;
constexpr double deg = pi / 180;                // [rad]
constexpr double second = 1.0 / 86400;          // [d]
constexpr double tolerance = 0.01 * second;     // [d] of each crossing
constexpr double diurnal_step = 1.0 / 24;       // [d] samples of altitude and hour angle
constexpr double orbital_step = 0.5;            // [d] samples of the longitudes

const char* const kind_keys[] = {"rise", "set", "transit", "civil-dawn", "civil-dusk", "nautical-dawn",
                                 "nautical-dusk", "astronomical-dawn", "astronomical-dusk", "new-moon",
                                 "first-quarter", "full-moon", "last-quarter", "march-equinox",
                                 "june-solstice", "september-equinox", "december-solstice"};

// The window in chunks short enough for one motion, which reaches a margin beyond each
// chunk for the samples outside it.
template <class Search>
void by_chunks(double from, double to, double margin, Search search)
{
    const double length = motion::max_span - 2 * margin;
    for (double c0 = from; c0 < to; c0 += length) search(c0, std::min(c0 + length, to), c0 - margin,
                                                          std::min(c0 + length, to) + margin);
}

// A line that rising and setting, or a twilight, is reckoned against.
struct line_track {
    std::size_t index; // of the body
    horizon_line line;
    event_kind up, down;
    double h0;         // [rad] before the semidiameter
    bool limb;
    bool crossed = false;
    bool up_at_start = false;
};

bool by_limb(body b, disc_point p)
{
    if (p == disc_point::standard) return b == body::sun || b == body::moon;
    return p == disc_point::upper_limb;
}

event at_crossing(const motion& m, std::size_t i, double tt, event_kind kind, const site& s,
                  const time_overrides& times)
{
    const sight x = m.seen_from(i, tt, s);
    return {m.bodies()[i], kind, tt_instant(tt, times).utc, x.azimuth, x.altitude};
}

// The instants at which the longitude difference of f passes each of four targets.
std::vector<event> quarters(const std::vector<body>& bodies, body which, const instant& from, const instant& to,
                            const event_options& options, event_kind first,
                            double (*difference)(const motion&, double))
{
    std::vector<event> out;
    if (!(to.tt > from.tt)) return out;
    by_chunks(from.tt, to.tt, orbital_step + 0.1, [&](double c0, double c1, double m0, double m1) {
        const motion m(bodies, m0, m1, options.times, options.series);
        for (int q = 0; q < 4; ++q) {
            const double target = q * pi / 2;
            const auto f = [&](double t) { return std::sin(difference(m, t) - target); };
            for (const crossing& c : find_crossings(f, c0, c1, orbital_step, tolerance))
                if (c.rising)
                    out.push_back({which, static_cast<event_kind>(static_cast<int>(first) + q),
                                   tt_instant(c.t, options.times).utc, NAN, NAN});
        }
    });
    std::sort(out.begin(), out.end(), [](const event& a, const event& b) { return a.jd_utc < b.jd_utc; });
    return out;
}

} // namespace

const char* event_key(event_kind k) { return kind_keys[static_cast<int>(k)]; }

std::optional<event_kind> event_from_key(std::string_view key)
{
    for (int k = 0; k < static_cast<int>(std::size(kind_keys)); ++k)
        if (key == kind_keys[k]) return static_cast<event_kind>(k);
    return std::nullopt;
}

const char* horizon_key(horizon_line l)
{
    static const char* const keys[] = {"horizon", "civil", "nautical", "astronomical"};
    return keys[static_cast<int>(l)];
}

event_list find_events(const std::vector<body>& bodies, const observer& o, const instant& from, const instant& to,
                       const event_options& options)
{
    event_list out;
    if (observer_error(o) || bodies.empty() || !(to.tt > from.tt)) return out;
    const site s = make_site(o);

    std::vector<line_track> lines;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        if (options.rise_set)
            lines.push_back({i, horizon_line::horizon, event_kind::rise, event_kind::set, options.horizon,
                             by_limb(bodies[i], options.point)});
        if (options.twilight && bodies[i] == body::sun) {
            lines.push_back({i, horizon_line::civil, event_kind::civil_dawn, event_kind::civil_dusk, -6 * deg, false});
            lines.push_back({i, horizon_line::nautical, event_kind::nautical_dawn, event_kind::nautical_dusk,
                             -12 * deg, false});
            lines.push_back({i, horizon_line::astronomical, event_kind::astronomical_dawn,
                             event_kind::astronomical_dusk, -18 * deg, false});
        }
    }

    by_chunks(from.tt, to.tt, diurnal_step + 0.01, [&](double c0, double c1, double m0, double m1) {
        const motion m(bodies, m0, m1, options.times, options.series);
        for (line_track& l : lines) {
            const auto height = [&](double t) {
                const sight x = m.seen_from(l.index, t, s);
                return x.altitude - l.h0 + (l.limb ? x.semidiameter : 0);
            };
            if (c0 == from.tt) l.up_at_start = height(c0) > 0;
            for (const crossing& c : find_crossings(height, c0, c1, diurnal_step, tolerance)) {
                out.events.push_back(at_crossing(m, l.index, c.t, c.rising ? l.up : l.down, s, options.times));
                l.crossed = true;
            }
        }
        if (options.transit)
            for (std::size_t i = 0; i < bodies.size(); ++i) {
                // sin H rises through 0 at the upper transit and falls at the lower one.
                const auto f = [&](double t) { return std::sin(m.seen_from(i, t, s).hour_angle); };
                for (const crossing& c : find_crossings(f, c0, c1, diurnal_step, tolerance))
                    if (c.rising) out.events.push_back(at_crossing(m, i, c.t, event_kind::transit, s, options.times));
            }
    });

    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const event& a, const event& b) { return a.jd_utc < b.jd_utc; });
    for (const line_track& l : lines)
        if (!l.crossed) out.stays.push_back({bodies[l.index], l.line, l.up_at_start});
    return out;
}

std::vector<event> find_phases(const instant& from, const instant& to, const event_options& options)
{
    return quarters({body::moon, body::sun}, body::moon, from, to, options, event_kind::new_moon,
                    [](const motion& m, double t) { return m.ecliptic_longitude(0, t) - m.ecliptic_longitude(1, t); });
}

std::vector<event> find_seasons(const instant& from, const instant& to, const event_options& options)
{
    return quarters({body::sun}, body::sun, from, to, options, event_kind::march_equinox,
                    [](const motion& m, double t) { return m.ecliptic_longitude(0, t); });
}

local_day find_local_day(const std::vector<body>& bodies, const observer& o, std::string_view zone, long year,
                         int month, int day, const event_options& options)
{
    local_day out;
    out.error = zone_error(zone);
    out.span = local_day_in_zone(zone, year, month, day);
    if (out.error.empty() && std::isnan(out.span.jd_utc_start)) out.error = "no such calendar date";
    if (!out.error.empty()) return out;
    const instant from = utc_instant_jd(out.span.jd_utc_start, options.times);
    const instant to = utc_instant_jd(out.span.jd_utc_end, options.times);
    event_list found = find_events(bodies, o, from, to, options);
    for (const std::vector<event>& more : {find_phases(from, to, options), find_seasons(from, to, options)})
        found.events.insert(found.events.end(), more.begin(), more.end());
    std::stable_sort(found.events.begin(), found.events.end(),
                     [](const event& a, const event& b) { return a.jd_utc < b.jd_utc; });
    for (const event& e : found.events) out.events.push_back({e, local_time_in_zone(zone, e.jd_utc)});
    out.stays = std::move(found.stays);
    return out;
}

} // namespace Astro
