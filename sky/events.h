// When things happen: rising, setting, upper transit and twilight of the bodies and other
// targets (sky/target.h; stars, minor bodies, fixed directions; not Earth satellites, whose
// passes are their own search) for an observer, the phases of the Moon and the seasons, found by search on the library's own
// places as the bodies move (sky/place.h, interpolated by sky/motion.h).
//
// Definitions:
// - rising and setting: the topocentric airless altitude of the body's centre crosses h0.
//   By default h0 = -34' (the standard refraction at the horizon) for the planets, and
//   for the Sun and the Moon, taken by their upper limb, h0 = -34' - s, s the topocentric
//   semidiameter (about 16' for the Sun, 15' to 17' for the Moon). The caller may give
//   another horizon altitude (a mountain ridge, a sea horizon seen from a height) and take
//   the centre or the upper limb of any body. The observer's pressure plays no part.
// - upper transit: the local hour angle of the topocentric apparent place is 0; the
//   event carries the altitude then.
// - twilight: the Sun's centre crosses -6 (civil), -12 (nautical) or -18 degrees
//   (astronomical) airless: dawn on the way up, dusk on the way down.
// - phases of the Moon: the Moon's apparent geocentric ecliptic longitude of date less
//   the Sun's is 0 (new), 90 (first quarter), 180 (full), 270 degrees (last quarter).
// - seasons: the Sun's apparent geocentric ecliptic longitude of date is 0 (March
//   equinox), 90 (June solstice), 180 (September equinox), 270 degrees (December solstice).
//
// Each instant lies within 0.01 s of what the same search on exact places finds (a new
// epoch and body_place at every step), at or just before the crossing of the places it
// searches, so that a window from an event's instant holds it and one ending there does
// not; no event of the window is
// missed (two risings of the Moon in one day, a grazing pass of a few minutes) and none
// outside it is reported. Windows are half-open, [from, to); an empty window, or one with
// an infinite end, finds nothing. Nothing throws: an impossible observer (observer_error)
// gives no events.
#pragma once

#include <nuk/export.h>
#include <sky/body.h>
#include <sky/observer.h>
#include <sky/place.h>
#include <sky/target.h>
#include <sky/timescale.h>
#include <sky/zone.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Astro {

enum class event_kind {
    rise, set, transit,
    civil_dawn, civil_dusk, nautical_dawn, nautical_dusk, astronomical_dawn, astronomical_dusk,
    new_moon, first_quarter, full_moon, last_quarter,
    march_equinox, june_solstice, september_equinox, december_solstice
};

// The key of a kind: "rise", "set", "transit", "civil-dawn" ... "astronomical-dusk",
// "new-moon", "first-quarter", "full-moon", "last-quarter", "march-equinox",
// "june-solstice", "september-equinox", "december-solstice".
ASTRO_API const char* event_key(event_kind k);
// The kind of a key as event_key gives it; none for any other text.
ASTRO_API std::optional<event_kind> event_from_key(std::string_view key);

struct event {
    std::optional<body> which; // the body, where the target is one of the nine: the Sun for
                               // twilight and seasons, the Moon for phases
    event_kind kind;
    double jd_utc;     // [d] Julian date of UTC
    double azimuth;    // [rad] topocentric, from north through east; NaN for phases and seasons
    double altitude;   // [rad] topocentric airless altitude of the centre; NaN for phases and seasons
    std::size_t target = 0; // the index of the target in the list searched (0 for phases and seasons)
};

// The lines that rising and setting, and the twilights, are reckoned against.
enum class horizon_line { horizon, civil, nautical, astronomical };
// "horizon", "civil", "nautical", "astronomical".
ASTRO_API const char* horizon_key(horizon_line l);

// A body that neither rises nor sets (or a twilight that neither begins nor ends) in the
// window: above the line throughout (midnight sun, circumpolar, white night) or below it
// (polar night, a body that never rises).
struct stay {
    std::optional<body> which; // the body, where the target is one of the nine
    horizon_line line;
    bool up;
    std::size_t target = 0;    // the index of the target in the list searched
};
// "always-up" or "always-down".
inline const char* stay_key(const stay& s) { return s.up ? "always-up" : "always-down"; }

// Which point of the disc rises and sets.
enum class disc_point {
    standard,   // the upper limb of the Sun and the Moon, the centre of the planets
    centre,
    upper_limb
};

struct event_options {
    bool rise_set = true;
    bool transit = true;
    bool twilight = false;                 // the Sun's dawns and dusks (for the Sun only)
    double horizon = -0.009890199094634533; // [rad] h0 before the semidiameter: -34'
    disc_point point = disc_point::standard;
    time_overrides times;                  // DUT1 or ΔT, as for utc_instant
    nutation_series series = nutation_series::iau2000b; // see nutation_series (2 mas): far below 0.01 s
};

struct event_list {
    std::vector<event> events; // in time order
    std::vector<stay> stays;   // in the order of the bodies, then of the lines
};

// The events of the targets for observer o in [from, to) (any length), with the targets
// and lines that stay on one side throughout. Earth satellites among them are left out.
ASTRO_API event_list find_events(const std::vector<target>& targets, const observer& o, const instant& from,
                                 const instant& to, const event_options& options = {});
ASTRO_API event_list find_events(const std::vector<body>& bodies, const observer& o, const instant& from,
                                 const instant& to, const event_options& options = {});
inline event_list find_events(body b, const observer& o, const instant& from, const instant& to,
                              const event_options& options = {})
{
    return find_events(std::vector<body>{b}, o, from, to, options);
}

// The phases of the Moon and the seasons in [from, to), in time order (options: times
// and series).
ASTRO_API std::vector<event> find_phases(const instant& from, const instant& to, const event_options& options = {});
// The first phase of the Moon at or after from (options: times and series), the same
// event as find_phases gives from there, searched only as far as it lies; none where
// from is not finite.
ASTRO_API std::optional<event> next_phase(const instant& from, const event_options& options = {});
ASTRO_API std::vector<event> find_seasons(const instant& from, const instant& to, const event_options& options = {});

// An event with the local clock.
struct local_event {
    event what;
    zone_time local;
};

// The events of one local calendar day in an IANA time zone (see sky/zone.h): rising,
// setting, transit and twilight as options ask, and the phases and seasons that fall in
// it, in time order; error is empty unless the zone or the date is unknown, or the day
// has no instants (outside the years -13000 ... +17000, or a DUT1 beyond 0.9 s given).
struct local_day {
    std::string error;
    zone_day span;
    std::vector<local_event> events;
    std::vector<stay> stays;
};
// The same in a zone looked up once (find_zone of sky/zone.h; a null handle is an error).
ASTRO_API local_day find_local_day(const std::vector<target>& targets, const observer& o, zone_handle zone,
                                   long year, int month, int day, const event_options& options = {});
ASTRO_API local_day find_local_day(const std::vector<target>& targets, const observer& o, std::string_view zone,
                                   long year, int month, int day, const event_options& options = {});
ASTRO_API local_day find_local_day(const std::vector<body>& bodies, const observer& o, std::string_view zone,
                                   long year, int month, int day, const event_options& options = {});

} // namespace Astro
