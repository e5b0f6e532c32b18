// An Earth satellite: where an observer sees it, whether the Sun lights it, and its passes.
//
// The chain: SGP4 (sky/sgp4.h) gives the state on the TEME axes; TEME -> Earth-fixed turns
// by the Greenwich mean sidereal time of IAU 1982 at UT1 (as the element sets' reference
// implementation does) with polar motion taken as zero (an error below 15 m on the ground);
// the observer's geodetic place on WGS84 comes from ERFA (eraGd2gc). The topocentric vector
// then gives the azimuth and airless altitude, the range and range rate, and, turned by the
// 1994 apparent sidereal time, the topocentric right ascension and declination on the true
// equator and equinox of date. No light-time or aberration is applied here: the position is
// the geometric one, the satellite's element sets being good to about 1 km anyway.
//
// The Sun comes from the Astronomical Almanac's low-precision formulas (0.01 deg, 1950-2050,
// ample for shadows and twilight). The shadow is the conical model: the Earth a sphere of
// 6378.137 km without atmosphere, the Sun a disc of 696000 km; the satellite is in the umbra
// where the Earth hides the whole Sun, in the penumbra where it hides part, sunlit
// otherwise. `sunlit` counts the penumbra as lit (some of the Sun shines on it).
// `visible`: sunlit, at or above the horizon, and the observer's Sun (geometric centre)
// below -6 deg (civil twilight over).
//
// Times are UTC Julian dates [d]; UT1 - UTC comes from the built-in tables of
// sky/timescale.h.
#pragma once

#include <nuk/export.h>
#include <sky/elements.h>
#include <sky/observer.h>
#include <sky/sgp4.h>
#include <sky/target.h>
#include <sky/timescale.h>

#include <optional>
#include <vector>

namespace Astro {

struct satellite {
    element_set elements;
    sgp4_model model;

    explicit satellite(const element_set& e) : elements(e), model(e.sgp4()) {}
    // The state on TEME axes at a UTC Julian date [d].
    sgp4_state teme_at(double jd_utc) const { return model.at((jd_utc - elements.epoch) * 1440.0); }
};

// A state on the Earth-fixed axes (ITRS with polar motion zero, i.e. the pseudo-Earth-fixed
// frame of date): position [km] and velocity [km/s] relative to the turning Earth.
struct earth_fixed_state {
    double position[3];
    double velocity[3];
};
// TEME -> Earth-fixed at the UT1 Julian date [d] (GMST 1982, polar motion zero).
ASTRO_API earth_fixed_state teme_to_earth_fixed(const sgp4_state& teme, double jd_ut1);

enum class shadow { sunlit, penumbra, umbra };
// "sunlit", "penumbra", "umbra".
ASTRO_API const char* shadow_key(shadow s);
// The conical shadow at geocentric satellite and Sun positions [km] on the same axes.
ASTRO_API shadow shadow_at(const double satellite_km[3], const double sun_km[3]);

// What an observer sees of a satellite at one instant. Angles [rad]; where error is not
// none the numbers are NaN and the flags false.
struct satellite_view {
    sgp4_error error = sgp4_error::none;
    double azimuth;       // [rad] from north through east, in [0, 2pi)
    double altitude;      // [rad] airless, geometric
    double range;         // [km] observer to satellite
    double range_rate;    // [km/s] positive receding
    double ra, dec;       // [rad] topocentric, true equator and equinox of date; ra in [0, 2pi)
    shadow shade = shadow::umbra;
    bool sunlit = false;
    double sun_altitude;  // [rad] the observer's Sun, geometric
    bool visible = false;
};

// The view of s from o at a UTC Julian date [d].
ASTRO_API satellite_view observe(const satellite& s, const observer& o, double jd_utc);

// One point of a pass.
struct pass_point {
    double utc;           // [d] UTC Julian date
    double azimuth;       // [rad] from north through east
    double altitude;      // [rad] airless
};

// The part of a pass in which the satellite is visible (see above).
struct visible_part {
    double start, end;    // [d] UTC Julian dates, the first and last visible instants
    double max_altitude;  // [rad] the highest altitude while visible
};

struct satellite_pass {
    pass_point rise, culmination, set;
    // False where the pass was under way at the start of the search (rise is then the
    // start) or still at its end (set is then the end), or the element set stopped
    // propagating (decay) during the pass.
    bool rises = true, sets = true;
    std::optional<visible_part> visible;
};

// The passes of s over o between two UTC Julian dates [d] with the satellite at or above
// min_altitude [rad] (airless), in time order; rise and set to 0.01 s, culmination to
// 0.1 s, the visible part's ends to 0.1 s. The search steps a quarter of the time the
// satellite takes to move one radius of its orbit (20 s ... 10 min) looking for the sign
// changes of the altitude's rate, so short grazing passes and eccentric orbits are found.
// It stops where the element set stops propagating.
ASTRO_API std::vector<satellite_pass> find_passes(const satellite& s, const observer& o,
                                                  double from_utc, double to_utc, double min_altitude = 0);

// The satellite as a target of the place pipeline (sky/place.h): kind satellite, key the
// NORAD number, origin the geocentre. Its state is the TEME state at the epoch's UTC,
// turned to the true equator and equinox of date by the difference between the epoch's
// apparent sidereal time and GMST 1982 and then to ICRS through the epoch's frame, so that
// the pipeline's Earth rotation puts it at the same Earth-fixed position as
// teme_to_earth_fixed. Its topocentric place then differs from observe()'s direction by
// what the pipeline adds: the light-time tau (tens of ms, up to 0.3 km along the track) and
// the annual and diurnal aberration (up to 20"). Its distance is the astrometric one (the
// satellite at t - tau, moving with the Earth about the barycentre, from the observer at
// t), which differs from observe()'s geometric range by up to 40 km/s times tau (1.5 km
// at most). A propagation error gives NaN vectors.
ASTRO_API target satellite_target(const satellite& s);

} // namespace Astro
