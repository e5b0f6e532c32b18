#include <python/fields.h>

#include <astro/koord.h>

namespace Astro::python {

namespace {

constexpr double arcsec_per_degree = 3600;

} // namespace

const place_field place_fields[] = {
    {"astrometric_ra", false, [](const place& p) { return rad_to_deg(p.astrometric.ra()); }},
    {"astrometric_dec", false, [](const place& p) { return rad_to_deg(p.astrometric.dec()); }},
    {"apparent_ra", false, [](const place& p) { return rad_to_deg(p.apparent.ra()); }},
    {"apparent_dec", false, [](const place& p) { return rad_to_deg(p.apparent.dec()); }},
    {"distance_au", false, [](const place& p) { return p.distance; }},
    {"distance_km", false, [](const place& p) { return p.distance_km(); }},
    {"elongation", false, [](const place& p) { return rad_to_deg(p.elongation); }},
    {"phase_angle", false, [](const place& p) { return rad_to_deg(p.phase_angle); }},
    {"illuminated", false, [](const place& p) { return p.illuminated; }},
    {"semidiameter", false, [](const place& p) { return rad_to_deg(p.semidiameter) * arcsec_per_degree; }},
    {"topocentric_ra", true, [](const place& p) { return rad_to_deg(p.topocentric.ra()); }},
    {"topocentric_dec", true, [](const place& p) { return rad_to_deg(p.topocentric.dec()); }},
    {"azimuth", true, [](const place& p) { return rad_to_deg(p.horizon.azimuth()); }},
    {"altitude", true, [](const place& p) { return rad_to_deg(p.horizon.altitude()); }},
    {"altitude_refracted", true, [](const place& p) { return rad_to_deg(p.refracted_altitude); }},
};
const std::size_t place_field_count = sizeof place_fields / sizeof place_fields[0];

} // namespace Astro::python
