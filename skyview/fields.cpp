/*
 * Maps the members of a place to named numbers through a constant table of captureless lambdas,
 * which convert angles from radians as they read them. An output loop walks place_fields up to
 * place_field_count, uses the flags to decide how to write a row and whether it applies, then
 * calls value on the place. Rows marked topocentric read the members that depend on an observer,
 * so test that flag before the call.
 */
#include <skyview/fields.h>

#include <astro/koord.h>

namespace Astro {

namespace {

// The semidiameter goes from radians to degrees and then through this factor: 0.25 degrees gives
// 900.
constexpr double arcsec_per_degree = 3600;

} // namespace

// The grouped flag, not the underscore, decides whether a name is split: altitude_refracted and
// phase_angle stay flat.
const place_field place_fields[] = {
    {"astrometric_ra", true, false, [](const place& p) { return rad_to_deg(p.astrometric.ra()); },
     "[deg] geocentric ICRS right ascension, light-time corrected, in [0, 360)"},
    {"astrometric_dec", true, false, [](const place& p) { return rad_to_deg(p.astrometric.dec()); },
     "[deg] geocentric ICRS declination, light-time corrected"},
    {"apparent_ra", true, false, [](const place& p) { return rad_to_deg(p.apparent.ra()); },
     "[deg] geocentric right ascension, true equator and equinox of date, in [0, 360)"},
    {"apparent_dec", true, false, [](const place& p) { return rad_to_deg(p.apparent.dec()); },
     "[deg] geocentric declination, true equator and equinox of date"},
    {"topocentric_ra", true, true, [](const place& p) { return rad_to_deg(p.topocentric.ra()); },
     "[deg] apparent right ascension seen from the observer, in [0, 360)"},
    {"topocentric_dec", true, true, [](const place& p) { return rad_to_deg(p.topocentric.dec()); },
     "[deg] apparent declination seen from the observer"},
    {"azimuth", false, true, [](const place& p) { return rad_to_deg(p.horizon.azimuth()); },
     "[deg] topocentric, airless, from north through east, in [0, 360)"},
    {"altitude", false, true, [](const place& p) { return rad_to_deg(p.horizon.altitude()); },
     "[deg] topocentric, airless"},
    {"altitude_refracted", false, true, [](const place& p) { return rad_to_deg(p.refracted_altitude); },
     "[deg] with the refraction of the observer's pressure and temperature"},
    {"distance_au", false, false, [](const place& p) { return p.distance; },
     "[AU] geocentric distance"},
    {"distance_km", false, false, [](const place& p) { return p.distance_km(); },
     "[km] geocentric distance"},
    {"elongation", false, false, [](const place& p) { return rad_to_deg(p.elongation); },
     "[deg] from the Sun, geocentric apparent, in [0, 180]"},
    {"phase_angle", false, false, [](const place& p) { return rad_to_deg(p.phase_angle); },
     "[deg] Sun - body - Earth, in [0, 180]; 0 for the Sun"},
    {"illuminated", false, false, [](const place& p) { return p.illuminated; },
     "fraction of the disc lit, in [0, 1]"},
    {"semidiameter", false, false, [](const place& p) { return rad_to_deg(p.semidiameter) * arcsec_per_degree; },
     "[arcsec] geocentric apparent angular radius"},
};
// Computed here because the header declares the array without a bound, so sizeof works only where
// the rows are visible.
const std::size_t place_field_count = sizeof place_fields / sizeof place_fields[0];

} // namespace Astro
