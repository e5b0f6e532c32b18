/*
 * Turns phenomena into Python values and picks the phenomenon kinds out of a caller's list of
 * keys. The type built by make_phenomenon_type is handed back to phenomenon_tuple for each
 * phenomenon, which fills its fields by position. A number that is not finite means "does not
 * apply" and becomes None, so NaN never reaches Python.
 */
#include <python/phenomena.h>

#include <astro/koord.h>
#include <sky/events.h>

#include <cmath>

namespace py = pybind11;

namespace Astro::python {

namespace {

// Both branches are py::object because a conditional expression needs one common type. A value of
// pi/2 gives 90.0; NaN or an infinity gives None.
py::object degrees_or_none(double rad) { return std::isfinite(rad) ? py::object(py::float_(rad_to_deg(rad))) : py::none(); }

// visible is a bool and has no NaN to say "does not apply", so the kind decides whether it is
// shown.
bool is_occultation(phenomenon_kind k)
{
    return k == phenomenon_kind::occultation_start || k == phenomenon_kind::occultation_end;
}

} // namespace

// Keeps the order and the duplicates of keys. An event's key is accepted but left out: {"rise",
// "opposition"} gives only opposition, and an empty list gives an empty one.
std::vector<phenomenon_kind> chosen_phenomena(const std::vector<std::string>& keys)
{
    std::vector<phenomenon_kind> kinds;
    for (const std::string& key : keys) {
        if (const auto k = phenomenon_from_key(key))
            kinds.push_back(*k);
        else if (!event_from_key(key))
            throw py::value_error("unknown kind '" + key.substr(0, 40) + "': an event's (rise, full-moon, ...) or a "
                                  "phenomenon's (opposition, close-approach, ...)");
    }
    return kinds;
}

py::object make_phenomenon_type()
{
    // The order of these names must match the arguments in phenomenon_tuple, which passes them by
    // position.
    py::object type = py::module_::import("collections").attr("namedtuple")(
        "Phenomenon", py::make_tuple("kind", "utc", "body", "other", "azimuth", "altitude", "separation",
                                     "position_angle", "elongation", "distance_au", "distance_km", "visible",
                                     "magnitude"));
    // pickle finds a class by its module and name, so the type must also be stored as
    // astrosky.Phenomenon for that to work.
    type.attr("__module__") = "astrosky";
    type.attr("__doc__") =
        "A phenomenon: kind ('opposition', 'close-approach', ...), utc (an aware datetime), body ('earth' for the "
        "Earth's apsides) and other (the Sun for conjunctions, the second body of an approach or occultation) as "
        "keys, azimuth and altitude [deg] of the body for the observer, separation and position_angle [deg] of "
        "other from body, elongation [deg] from the Sun, distance_au and distance_km of an apsis, visible (an "
        "occultation with both bodies up), magnitude (V, at greatest brilliancy); None where they do not apply.";
    return type;
}

py::object phenomenon_tuple(const py::object& type, const phenomenon& p, const py::object& utc)
{
    // One test serves both distance fields, so they are numbers together or None together.
    const bool distance = std::isfinite(p.distance);
    return type(phenomenon_key(p.kind), utc, phenomenon_body_key(p),
                p.other ? py::object(py::str(body_key(*p.other))) : py::object(py::none()), degrees_or_none(p.azimuth),
                degrees_or_none(p.altitude), degrees_or_none(p.separation), degrees_or_none(p.position_angle),
                degrees_or_none(p.elongation), distance ? py::object(py::float_(p.distance)) : py::object(py::none()),
                distance ? py::object(py::float_(p.distance * iau_au_km)) : py::object(py::none()),
                is_occultation(p.kind) ? py::object(py::bool_(p.visible)) : py::object(py::none()),
                std::isfinite(p.magnitude) ? py::object(py::float_(p.magnitude)) : py::object(py::none()));
}

} // namespace Astro::python
