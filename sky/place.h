// Where a target stands: its astrometric, apparent and topocentric places, its horizon
// coordinates and its look, for an instant and an observer. A geocentric stage (what does
// not depend on the observer) and an observer stage that starts from it, as ERFA separates
// eraApcg from eraApco: compute the first once and see it from many places.
//
// Accuracy of the nine bodies, against JPL's DE405 at 950 instants of 1960-2060 (largest
// separation of the astrometric and apparent places, tests/data/de405_places.csv): the Sun
// 0.03", the Moon 0.005", Mercury to Mars 0.08", Jupiter and Saturn 0.4", Uranus and Neptune
// 3.2", the limits of VSOP87B and ELP/MPP02 themselves: the apparent places lie as close as
// the astrometric ones.
#pragma once

#include <astro/koord.h>
#include <nuk/export.h>
#include <sky/body.h>
#include <sky/observer.h>
#include <sky/target.h>
#include <sky/timescale.h>

namespace Astro {

constexpr double iau_au_km = 149597870.7; // [km] the astronomical unit of IAU 2012 (Astro::AU_km is the library's rounder 149,600,000 km)

// Which nutation series the frame of date uses.
enum class nutation_series {
    iau2000a, // IAU 2000A (1365 terms): the standard, about 0.1 mas
    iau2000b  // IAU 2000B (77 terms): places within 2 mas of 2000A over 1960-2060, the epoch 3.5 times faster
};

// The work shared by every body at one instant: the frame of date, the Earth's rotation
// and the Earth's place. Make it once and pass it to each body.
struct epoch {
    double tt, tdb, ut1;        // [d] Julian dates
    double npb[3][3];           // ICRS -> true equator and equinox of date (IAU 2006/2000A)
    double gast;                // [rad] Greenwich apparent sidereal time (IAU 2006, from UT1)
    double obliquity;           // [rad] true obliquity of date
    double earth[3];            // [AU] heliocentric Earth, ICRS (VSOP87B)
    double earth_velocity[3];   // [AU/d] the Earth's velocity about the barycentre
    double sun[3];              // [AU] the Sun about the barycentre, ICRS
    double sun_velocity[3];     // [AU/d] the Sun's velocity about the barycentre
    double sun_apparent[3];     // the geocentric apparent Sun, unit vector of date
};

// The epoch at the given Julian dates of TT, TDB and UT1 [d].
ASTRO_API epoch make_epoch(double tt, double tdb, double ut1,
                           nutation_series series = nutation_series::iau2000a);
// The epoch of an instant of the time scales.
inline epoch make_epoch(const instant& t, nutation_series series = nutation_series::iau2000a)
{
    return make_epoch(t.tt, t.tdb, t.ut1, series);
}

// The geocentric stage of a target's place: what does not depend on the observer.
// Angles in radians; right ascensions in [0, 2pi).
struct geocentric_place {
    target_kind kind = target_kind::planet;
    body which = body::sun;      // the body, where kind is sun, moon or planet

    // Geocentric, ICRS, light-time corrected: the target at t - tau less the Earth at t.
    radec astrometric;
    double distance;             // [AU] geocentric, at t - tau
    double light_time;           // [d] tau
    // Geocentric, true equator and equinox of date: deflected by the Sun, annual
    // aberration, precession-nutation.
    radec apparent;
    geo_ecliptic apparent_ecliptic; // the same on the true ecliptic and equinox of date

    double elongation;           // [rad] from the Sun, geocentric apparent, in [0, pi]
    double phase_angle;          // [rad] Sun - target - Earth, in [0, pi]; 0 for the Sun
    double illuminated;          // fraction of the disc lit, in [0, 1]
    double semidiameter;         // [rad] geocentric apparent angular radius; 0 for a point

    // What the observer stage starts from: the target's state at t about the Sun [AU],
    // [AU/d], ICRS, and how its light travels.
    target_state heliocentric;
    light_path light = light_path::linear;
    bool deflected = true;
    double radius = 0;           // [AU]

    double distance_km() const { return distance * iau_au_km; }
};

// All places of one target: the geocentric stage and, seen from the observer, its place
// and motion on the turning Earth taken as vectors (parallax and diurnal aberration),
// true equator and equinox of date. Azimuths in [0, 2pi).
struct place : geocentric_place {
    radec topocentric;
    double topocentric_distance; // [AU]
    double hour_angle;           // [rad] topocentric, positive west, in [-pi, pi)
    altazimuth horizon;          // topocentric, airless; azimuth from north through east
    double refracted_altitude;   // [rad] with the observer's pressure and temperature
    double topocentric_semidiameter; // [rad]

    double topocentric_distance_km() const { return topocentric_distance * iau_au_km; }
};

// The observer as a heliocentric point at an epoch, moving with the turning Earth (polar
// motion left out): what the observer stage shares between targets.
struct observer_point {
    double position[3];         // [AU] heliocentric, ICRS
    double velocity[3];         // [AU/d] about the barycentre, ICRS
    double longitude, latitude; // [rad] geodetic, east positive
};
ASTRO_API observer_point observer_at(const epoch& e, const observer& o);

// A heliocentric state (origin sun) seen from an observer point: light-time, deflection,
// aberration, the frame of date and the horizon, as in observer_stage.
struct topocentric_direction {
    radec place;         // topocentric apparent, true equator and equinox of date
    double distance;     // [AU] at t - tau
    double hour_angle;   // [rad] positive west, in [-pi, pi)
    altazimuth horizon;  // airless
};
ASTRO_API topocentric_direction seen_from(const target_state& heliocentric, light_path light, bool deflected,
                                          const epoch& e, const observer_point& site);

// The geocentric stage of t at epoch e.
ASTRO_API geocentric_place geocentric_stage(const target& t, const epoch& e);
// The observer stage from it: for an impossible observer (observer_error is not null) the
// topocentric and horizon fields are NaN; the geocentric ones stand.
ASTRO_API place observer_stage(const geocentric_place& g, const epoch& e, const observer& o);
// Both stages.
inline place target_place(const target& t, const epoch& e, const observer& o) { return observer_stage(geocentric_stage(t, e), e, o); }

// The places of b at epoch e for observer o. For an impossible observer (observer_error
// is not null) the topocentric and horizon fields are NaN; the geocentric ones stand.
ASTRO_API place body_place(body b, const epoch& e, const observer& o);
// The same at an instant, making its epoch (for one body; for several, make the epoch once).
inline place body_place(body b, const instant& t, const observer& o)
{
    return body_place(b, make_epoch(t), o);
}
// The places of count targets at one epoch for one observer, each as target_place gives it,
// the series of the planets among them evaluated together (their shared frequencies' sines
// and cosines made once: 5 us of the seven's 30) and the observer's point made once.
ASTRO_API void target_places(const target targets[], int count, const epoch& e, const observer& o, place out[]);
// The places of all nine bodies, in the order of all_bodies, sharing one epoch.
ASTRO_API void all_places(const epoch& e, const observer& o, place out[body_count]);

// [rad] where the bright limb of a body lit by the Sun points, counted from the direction
// towards the zenith and counterclockwise as seen from the ground: the position angle of the
// Sun seen from the body (from north through east), less the body's parallactic angle
// (ERFA's eraPas and eraHd2pa). For drawing the Moon's phase as the observer sees it.
ASTRO_API double bright_limb(const place& lit, const place& sun, const observer& o);

} // namespace Astro
