/*
 * Holds the one table that maps each public field name to the function reading it from a place,
 * with its unit and description. Code that walks the table needs no knowledge of the members of
 * place, and the topocentric flag tells it which entries to leave out without an observer.
 */
#include <python/fields.h>

#include <astro/koord.h>

namespace Astro::python {

namespace {

constexpr double arcsec_per_degree = 3600;

} // namespace

// The order is part of the interface: the columns of an ephemeris job are matched to these entries
// by index, and the geocentric entries come before those needing an observer. The lambdas capture
// nothing, so they convert to plain function pointers. Angles are held in radians and converted on
// reading; a semidiameter of 0.25 deg gives 0.25 * 3600 = 900 arcsec.
const place_field place_fields[] = {
    {"astrometric_ra", false, [](const place& p) { return rad_to_deg(p.astrometric.ra()); },
     "[deg] geocentric ICRS right ascension, light-time corrected, in [0, 360)"},
    {"astrometric_dec", false, [](const place& p) { return rad_to_deg(p.astrometric.dec()); },
     "[deg] geocentric ICRS declination, light-time corrected"},
    {"apparent_ra", false, [](const place& p) { return rad_to_deg(p.apparent.ra()); },
     "[deg] geocentric right ascension, true equator and equinox of date, in [0, 360)"},
    {"apparent_dec", false, [](const place& p) { return rad_to_deg(p.apparent.dec()); },
     "[deg] geocentric declination, true equator and equinox of date"},
    {"distance_au", false, [](const place& p) { return p.distance; },
     "[AU] geocentric distance"},
    {"distance_km", false, [](const place& p) { return p.distance_km(); },
     "[km] geocentric distance"},
    {"elongation", false, [](const place& p) { return rad_to_deg(p.elongation); },
     "[deg] from the Sun, geocentric apparent, in [0, 180]"},
    {"phase_angle", false, [](const place& p) { return rad_to_deg(p.phase_angle); },
     "[deg] Sun - body - Earth, in [0, 180]; 0 for the Sun"},
    {"illuminated", false, [](const place& p) { return p.illuminated; },
     "fraction of the disc lit, in [0, 1]"},
    {"semidiameter", false, [](const place& p) { return rad_to_deg(p.semidiameter) * arcsec_per_degree; },
     "[arcsec] geocentric apparent angular radius"},
    {"topocentric_ra", true, [](const place& p) { return rad_to_deg(p.topocentric.ra()); },
     "[deg] apparent right ascension seen from the observer, in [0, 360)"},
    {"topocentric_dec", true, [](const place& p) { return rad_to_deg(p.topocentric.dec()); },
     "[deg] apparent declination seen from the observer"},
    {"azimuth", true, [](const place& p) { return rad_to_deg(p.horizon.azimuth()); },
     "[deg] topocentric, airless, from north through east, in [0, 360)"},
    {"altitude", true, [](const place& p) { return rad_to_deg(p.horizon.altitude()); },
     "[deg] topocentric, airless"},
    {"altitude_refracted", true, [](const place& p) { return rad_to_deg(p.refracted_altitude); },
     "[deg] with the refraction of the observer's pressure and temperature"},
};
// Counted here because the header declares the array without a size, where sizeof cannot be
// applied.
const std::size_t place_field_count = sizeof place_fields / sizeof place_fields[0];

} // namespace Astro::python
