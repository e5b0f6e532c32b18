// When the planets line up: conjunctions and oppositions, greatest elongations, the
// apsides of the planets, the Earth and the Moon, the Moon's nodes, close approaches,
// occultations of the planets by the Moon, and any body crossing any altitude, found by
// search (sky/search.h) on the library's own places, as sky/events.h finds its events.
//
// Definitions (geocentric apparent places are of date, from sky/place.h):
// - conjunction, opposition: the geocentric apparent ecliptic longitude of a planet less
//   the Sun's is 0 or 180 degrees. Mercury and Venus have no opposition, and their
//   conjunctions are inferior (nearer than the Sun) or superior (beyond it).
// - greatest elongation east / west of Mercury and Venus: a maximum of the geocentric
//   apparent angle from the Sun, east when the planet's longitude exceeds the Sun's.
// - perihelion, aphelion: an extremum of the geometric heliocentric distance of a planet
//   or of the Earth itself (not the Earth-Moon barycentre, whose apsides lie up to about a
//   day and a half away); every local extremum is one, so Neptune, whose distance the Sun's
//   wobble about the barycentre ripples, may show a few near each apsis.
// - perigee, apogee: an extremum of the Moon's geometric geocentric distance.
// - ascending / descending node: the Moon's geocentric apparent ecliptic latitude of date
//   crosses 0 going north / south.
// - close approach: a minimum of the geocentric apparent separation of two bodies (the
//   Moon and a planet, or two planets) below a threshold, with the position angle of the
//   second body from the first (north through east); or of the Moon and a further target
//   (phenomenon_options::stars, a star of sky/star.h).
// - occultation start / end: the topocentric separation of the centres of the Moon and a
//   planet equals the Moon's topocentric semidiameter, the planet going behind / coming
//   out; visible when both are above the horizon (airless altitude of the centres > 0).
//   The same for a further target (a star), taken as a point.
// - altitude: the topocentric airless altitude of a body's centre crosses one of the
//   altitudes asked for, rising or falling. The presets: golden hour, the Sun between +6
//   and -4 degrees (starting at +6 in the evening and at -4 in the morning), and blue hour,
//   the Sun between -4 and -6 degrees.
// - greatest brilliancy of Venus: a least geocentric V magnitude (sky/magnitude.h,
//   Mallama and Hilton 2018) more than 20 degrees from the Sun: one some 36 days either
//   side of each inferior conjunction (the formula's lesser peaks within 20 degrees of the
//   Sun, about the conjunctions, are left out); with the magnitude and elongation.
//
// Instants are refined to better than 0.01 s of the exact places (sky/place.h), found first
// on places interpolated as sky/motion.h does them (the apsides and Venus's brilliancy on
// exact places alone). Windows are half-open,
// [from, to), of any length; nothing of the window is missed (a close approach of a few
// minutes, a grazing occultation) and nothing outside it reported. An empty window, or one
// with an infinite end, finds nothing; an impossible observer (observer_error) finds only
// what does not depend on it. Range: as the theories, VSOP87 and ELP/MPP02 (a few thousand
// years about 2000).
#pragma once

#include <nuk/export.h>
#include <sky/body.h>
#include <sky/observer.h>
#include <sky/place.h>
#include <sky/target.h>
#include <sky/timescale.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Astro {

enum class phenomenon_kind {
    conjunction, opposition, inferior_conjunction, superior_conjunction,
    greatest_elongation_east, greatest_elongation_west,
    perihelion, aphelion, perigee, apogee,
    ascending_node, descending_node,
    close_approach, occultation_start, occultation_end,
    altitude, golden_hour_start, golden_hour_end, blue_hour_start, blue_hour_end,
    greatest_brilliancy
};
constexpr int phenomenon_kind_count = 21;

// "conjunction", "opposition", "inferior-conjunction", "superior-conjunction",
// "greatest-elongation-east", "greatest-elongation-west", "perihelion", "aphelion",
// "perigee", "apogee", "ascending-node", "descending-node", "close-approach",
// "occultation-start", "occultation-end", "altitude", "golden-hour-start",
// "golden-hour-end", "blue-hour-start", "blue-hour-end", "greatest-brilliancy".
ASTRO_API const char* phenomenon_key(phenomenon_kind k);
// The kind of a key as phenomenon_key gives it; none for any other text.
ASTRO_API std::optional<phenomenon_kind> phenomenon_from_key(std::string_view key);

struct phenomenon {
    phenomenon_kind kind;
    std::optional<body> which;  // empty for the Earth (its perihelion and aphelion)
    std::optional<body> other;  // the Sun for conjunctions and oppositions, the second body of
                                // a close approach or an occultation
    double jd_utc;              // [d] Julian date of UTC
    double azimuth = NAN;       // [rad] of which for the observer, north through east
    double altitude = NAN;      // [rad] topocentric airless altitude of which's centre
    double separation = NAN;    // [rad] from other: geocentric (close approach), topocentric (occultation)
    double position_angle = NAN; // [rad] of other from which, north through east, the same places
    double elongation = NAN;    // [rad] from the Sun, geocentric apparent (elongations)
    double distance = NAN;      // [AU] heliocentric (perihelion, aphelion) or geocentric (perigee, apogee)
    double magnitude = NAN;     // V, geocentric (greatest brilliancy)
    bool visible = false;       // occultations: both above the horizon
    bool rising = false;        // altitude crossings: going up
    std::string other_key{};    // the key of a further target (phenomenon_options::stars) in
                                // place of other: "regulus", "hip:49669"; empty for the bodies
};

// "earth" for the Earth, else the body's key.
ASTRO_API const char* phenomenon_body_key(const phenomenon& p);

struct phenomenon_options {
    double close_approach_limit = 0.08726646259971647; // [rad] 5 degrees
    std::vector<double> altitudes;                    // [rad] for the kind altitude
    bool earth = true;          // the Earth's perihelion and aphelion, with the bodies'
    bool visible_only = false;  // occultations: only those with both bodies above the horizon
    time_overrides times;       // DUT1 or Delta T, as for utc_instant
    nutation_series series = nutation_series::iau2000b; // within 1 mas of 2000A: far below 0.01 s
    // Further targets whose close approaches to the Moon and occultations by it are searched
    // where the Moon is among the bodies: stars (star_target), each a point. Their places
    // must be smooth over days (not Earth satellites).
    std::vector<target> stars;
};

// The phenomena of the kinds asked for among the bodies (each kind where it applies:
// conjunctions for the planets, perigee for the Moon, golden hour for the Sun, close
// approaches and occultations between two bodies of the list, or of the Moon and one of
// options.stars) for observer o in [from, to), in time order.
ASTRO_API std::vector<phenomenon> find_phenomena(const std::vector<phenomenon_kind>& kinds,
                                                 const std::vector<body>& bodies, const instant& from,
                                                 const instant& to, const observer& o,
                                                 const phenomenon_options& options = {});

} // namespace Astro
