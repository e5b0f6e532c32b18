#include <sky/events.h>

#include <nuk/math.h>
#include <sky/dense.h>
#include <sky/motion.h>
#include <sky/search.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace Astro {

namespace {

using nuk::pi;
constexpr double deg = nuk::degree;             // [rad]
constexpr double second = 1.0 / 86400;          // [d]
constexpr double tolerance = 0.005 * second;    // [d] of each crossing: half the 0.01 s promised, the rest for the places
constexpr double diurnal_step = 2.0 / 24;       // [d] samples of altitude and hour angle: extrema are 12 h apart
constexpr double orbital_step = 0.5;            // [d] samples of the longitudes

const char* const kind_keys[] = {"rise", "set", "transit", "civil-dawn", "civil-dusk", "nautical-dawn",
                                 "nautical-dusk", "astronomical-dawn", "astronomical-dusk", "new-moon",
                                 "first-quarter", "full-moon", "last-quarter", "march-equinox",
                                 "june-solstice", "september-equinox", "december-solstice"};

// The interpolated places come in blocks of a fixed grid of TT, each reaching a margin
// beyond its ends for the samples outside a window, so that what a window finds does not
// depend on the windows asked before. The last two blocks of each kind are kept for the
// next call on the same thread (a calendar asks day after day; the sky now searches its
// day, the next day and a half and the next phase, which may reach into the next block):
// two entries for each of the three searches, and the same result as a block made afresh.
constexpr double block_days = 8;            // [d]
constexpr double block_margin = 0.6;        // [d] beyond a block: more than either step
constexpr double block_origin = 2451545;    // [d] J2000.0 TT, one of the block ends

// A target as the cache tells them apart: its key and its model.
struct target_id {
    std::string key;
    const target_model* model;
    bool operator==(const target_id& o) const { return key == o.key && model == o.model; }
};

std::vector<target_id> ids_of(const std::vector<target>& targets)
{
    std::vector<target_id> out;
    for (const target& t : targets) out.push_back({t.key, t.model.get()});
    return out;
}

struct block_key {
    std::vector<target_id> targets;
    double index, dut1, delta_t;
    nutation_series series;
    bool operator==(const block_key& o) const
    {
        const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        return targets == o.targets && index == o.index && same(dut1, o.dut1) && same(delta_t, o.delta_t) &&
               series == o.series;
    }
};

struct cached_block {
    block_key key;
    std::optional<motion> places;
};

// The newest block replaces the older of the two.
struct block_cache {
    cached_block entries[2];
    int newest = 0;
};

const motion& block(block_cache& cache, const std::vector<target>& targets, double index, const event_options& options)
{
    block_key key{ids_of(targets), index, options.times.dut1, options.times.delta_t, options.series};
    for (const cached_block& c : cache.entries)
        if (c.places && c.key == key) return *c.places;
    cache.newest = 1 - cache.newest;
    cached_block& c = cache.entries[cache.newest];
    const double a = block_origin + index * block_days;
    c.places.emplace(targets, a - block_margin, a + block_days + block_margin, options.times, options.series);
    c.key = std::move(key);
    return *c.places;
}

// Calls search(c0, c1, m) for each piece [c0, c1) of the window [from, to) in one block,
// with that block's places m.
template <class Search>
void by_blocks(block_cache& cache, const std::vector<target>& targets, double from, double to,
               const event_options& options, Search search)
{
    for (double k = std::floor((from - block_origin) / block_days); block_origin + k * block_days < to; ++k) {
        const double a = block_origin + k * block_days;
        const double c0 = std::max(from, a), c1 = std::min(to, a + block_days);
        if (c1 > c0) search(c0, c1, block(cache, targets, k, options));
    }
}

// A window of finite instants, from before to.
bool is_window(const instant& from, const instant& to)
{
    return std::isfinite(from.tt) && std::isfinite(to.tt) && to.tt > from.tt;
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

bool by_limb(const target& t, disc_point p)
{
    if (p == disc_point::standard) return t.kind == target_kind::sun || t.kind == target_kind::moon;
    return p == disc_point::upper_limb;
}

event at_crossing(const motion& m, std::size_t i, double tt, event_kind kind, const site& s,
                  const time_overrides& times)
{
    const sight x = m.seen_from(i, tt, s);
    return {m.targets()[i].which, kind, utc_of_tt(tt, times), x.azimuth, x.altitude, i};
}

// The events' last two blocks on this thread, which the phases and the seasons read too where
// one is the block they need and holds their bodies: a day's events, phases and seasons
// then make one block instead of three, with the same places as their own would hold.
block_cache& events_cache()
{
    thread_local block_cache cache;
    return cache;
}

// The index of body b in the block, as body_target gives it (no model of its own).
std::optional<std::size_t> index_in(const motion& m, body b)
{
    const target plain = body_target(b);
    for (std::size_t i = 0; i < m.targets().size(); ++i) {
        const target& t = m.targets()[i];
        if (t.which == b && t.key == plain.key && !t.model && t.light == plain.light && t.deflected == plain.deflected)
            return i;
    }
    return std::nullopt;
}

// The instants at which difference(m, at, t) passes 0, 90, 180 and 270 degrees on the way
// up, as the kinds first to first + 3; at[j] is the index in m of the j-th of the bodies.
std::vector<event> quarters(block_cache& cache, const std::vector<target>& bodies, body which, double from,
                            double to, const event_options& options, event_kind first,
                            double (*difference)(const motion&, const std::size_t* at, double))
{
    std::vector<event> out;
    if (!(std::isfinite(from) && std::isfinite(to) && to > from)) return out;
    for (double k = std::floor((from - block_origin) / block_days); block_origin + k * block_days < to; ++k) {
        const double a = block_origin + k * block_days;
        const double c0 = std::max(from, a), c1 = std::min(to, a + block_days);
        if (!(c1 > c0)) continue;
        std::size_t in_shared[2] = {0, 0};
        const motion* shared = nullptr;
        for (const cached_block& c : events_cache().entries) {
            bool held = c.places &&
                        c.key == block_key{c.key.targets, k, options.times.dut1, options.times.delta_t, options.series};
            for (std::size_t j = 0; held && j < bodies.size(); ++j) {
                const std::optional<std::size_t> i = index_in(*c.places, *bodies[j].which);
                held = i.has_value();
                in_shared[j] = i.value_or(0);
            }
            if (held) {
                shared = &*c.places;
                break;
            }
        }
        const std::size_t own[2] = {0, 1};
        const std::size_t* at = shared ? in_shared : own;
        const motion& m = shared ? *shared : block(cache, bodies, k, options);
        for (int q = 0; q < 4; ++q) {
            const double target = q * pi / 2;
            const auto f = [&](double t) { return std::sin(difference(m, at, t) - target); };
            for (const crossing& c : find_crossings(f, c0, c1, orbital_step, tolerance))
                if (c.rising)
                    out.push_back({which, static_cast<event_kind>(static_cast<int>(first) + q),
                                   utc_of_tt(c.t, options.times), NAN, NAN, 0});
        }
    }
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

event_list find_events(const std::vector<target>& all, const observer& o, const instant& from, const instant& to,
                       const event_options& options)
{
    event_list out;
    // Satellites move too fast for the interpolated places; the index maps back to the list given.
    std::vector<target> targets;
    std::vector<std::size_t> given;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].kind != target_kind::satellite) {
            targets.push_back(all[i]);
            given.push_back(i);
        }
    if (observer_error(o) || targets.empty() || !is_window(from, to)) return out;
    const site s = make_site(o);
    // The blocks reach a block and a margin beyond the window.
    fit_slow_planets(targets, from.tt - block_days - block_margin, to.tt + block_days + block_margin);

    std::vector<line_track> lines;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (options.rise_set)
            lines.push_back({i, horizon_line::horizon, event_kind::rise, event_kind::set, options.horizon,
                             by_limb(targets[i], options.point)});
        if (options.twilight && targets[i].which == body::sun) {
            lines.push_back({i, horizon_line::civil, event_kind::civil_dawn, event_kind::civil_dusk, -6 * deg, false});
            lines.push_back({i, horizon_line::nautical, event_kind::nautical_dawn, event_kind::nautical_dusk,
                             -12 * deg, false});
            lines.push_back({i, horizon_line::astronomical, event_kind::astronomical_dawn,
                             event_kind::astronomical_dusk, -18 * deg, false});
        }
    }

    by_blocks(events_cache(), targets, from.tt, to.tt, options, [&](double c0, double c1, const motion& m) {
        for (line_track& l : lines) {
            const double radius = targets[l.index].radius_km / iau_au_km; // [AU]
            const auto height = [&](double t) {
                double enu[3], d;
                m.local_direction(l.index, t, s, enu, d);
                return std::asin(std::clamp(enu[2], -1.0, 1.0)) - l.h0 + (l.limb ? std::asin(radius / d) : 0);
            };
            if (c0 == from.tt) l.up_at_start = height(c0) > 0;
            for (const crossing& c : find_crossings(height, c0, c1, diurnal_step, tolerance)) {
                out.events.push_back(at_crossing(m, l.index, c.t, c.rising ? l.up : l.down, s, options.times));
                l.crossed = true;
            }
        }
        if (options.transit)
            for (std::size_t i = 0; i < targets.size(); ++i) {
                // sin H, which rises through 0 at the upper transit and falls at the lower one,
                // has the sign of the westward component of the direction.
                const auto f = [&](double t) {
                    double enu[3], d;
                    m.local_direction(i, t, s, enu, d);
                    return -enu[0];
                };
                for (const crossing& c : find_crossings(f, c0, c1, diurnal_step, tolerance))
                    if (c.rising) out.events.push_back(at_crossing(m, i, c.t, event_kind::transit, s, options.times));
            }
    });

    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const event& a, const event& b) { return a.jd_utc < b.jd_utc; });
    for (event& e : out.events) e.target = given[e.target];
    for (const line_track& l : lines)
        if (!l.crossed) out.stays.push_back({targets[l.index].which, l.line, l.up_at_start, given[l.index]});
    return out;
}

event_list find_events(const std::vector<body>& bodies, const observer& o, const instant& from, const instant& to,
                       const event_options& options)
{
    return find_events(body_targets(bodies), o, from, to, options);
}

namespace {

// The Moon's phases: the Moon less the Sun in longitude.
std::vector<event> phases_in(double from, double to, const event_options& options)
{
    thread_local block_cache cache;
    static const std::vector<target> moon_and_sun = body_targets({body::moon, body::sun});
    return quarters(cache, moon_and_sun, body::moon, from, to, options, event_kind::new_moon,
                    [](const motion& m, const std::size_t* at, double t) {
                        return m.ecliptic_longitude(at[0], t) - m.ecliptic_longitude(at[1], t);
                    });
}

} // namespace

std::vector<event> find_phases(const instant& from, const instant& to, const event_options& options)
{
    return phases_in(from.tt, to.tt, options);
}

std::optional<event> next_phase(const instant& from, const event_options& options)
{
    if (!std::isfinite(from.tt)) return std::nullopt;
    // Block by block, so that the search ends in the block of the phase (quarters are
    // 6.5 to 8.2 days apart).
    constexpr int most_blocks = 4;
    double c0 = from.tt;
    for (int k = 0; k < most_blocks; ++k) {
        const double c1 = block_origin + (std::floor((c0 - block_origin) / block_days) + 1) * block_days;
        const std::vector<event> found = phases_in(c0, c1, options);
        if (!found.empty()) return found.front();
        c0 = c1;
    }
    return std::nullopt;
}

std::vector<event> find_seasons(const instant& from, const instant& to, const event_options& options)
{
    thread_local block_cache cache;
    static const std::vector<target> sun = body_targets({body::sun});
    return quarters(cache, sun, body::sun, from.tt, to.tt, options, event_kind::march_equinox,
                    [](const motion& m, const std::size_t* at, double t) { return m.ecliptic_longitude(at[0], t); });
}

local_day find_local_day(const std::vector<body>& bodies, const observer& o, std::string_view zone, long year,
                         int month, int day, const event_options& options)
{
    return find_local_day(body_targets(bodies), o, zone, year, month, day, options);
}

local_day find_local_day(const std::vector<target>& targets, const observer& o, std::string_view zone, long year,
                         int month, int day, const event_options& options)
{
    const zone_handle handle = find_zone(zone);
    if (!handle) {
        local_day out;
        out.error = zone_error(zone);
        return out;
    }
    return find_local_day(targets, o, handle, year, month, day, options);
}

local_day find_local_day(const std::vector<target>& targets, const observer& o, zone_handle zone, long year,
                         int month, int day, const event_options& options)
{
    local_day out;
    if (!zone) {
        out.error = "no time zone";
        return out;
    }
    out.span = local_day_in_zone(zone, year, month, day);
    if (std::isnan(out.span.jd_utc_start)) out.error = "no such calendar date";
    if (!out.error.empty()) return out;
    const instant from = utc_instant_jd(out.span.jd_utc_start, options.times);
    const instant to = utc_instant_jd(out.span.jd_utc_end, options.times);
    if (!is_window(from, to)) {
        out.error = "no instants for the day: outside the years -13000 ... +17000, or DUT1 beyond 0.9 s";
        return out;
    }
    event_list found = find_events(targets, o, from, to, options);
    for (const std::vector<event>& more : {find_phases(from, to, options), find_seasons(from, to, options)})
        found.events.insert(found.events.end(), more.begin(), more.end());
    std::stable_sort(found.events.begin(), found.events.end(),
                     [](const event& a, const event& b) { return a.jd_utc < b.jd_utc; });
    for (const event& e : found.events) out.events.push_back({e, local_time_in_zone(zone, e.jd_utc)});
    out.stays = std::move(found.stays);
    return out;
}

} // namespace Astro
