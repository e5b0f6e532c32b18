// Earth satellites in Python: Satellite from TLE or OMM, its TEME state, its view from an
// Observer at instants (one or a NumPy array of datetime64) and its passes.
#include <python/instant.h>
#include <python/satellite.h>

#include <nuk/math.h>

#include <sky/satellite.h>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <string>

namespace py = pybind11;

namespace Astro::python {

namespace {

// Multiply by it to go from degrees to radians, divide by it to go back.
constexpr double deg = nuk::degree; // [rad]

// 2415020.5 is the Julian date of 1900 January 1, 0h, the date subtracted. Noon on January 2 is
// 1.5 days later and gives 2415022.0.
double jd_of(const Date& utc) { return (utc - Date(1900, 1, 1.0)) + 2415020.5; }

// A timezone-aware datetime (UTC) of a UTC Julian date [d], to the microsecond.
py::object datetime_of(double jd)
{
    // 2440587.5 is the Julian date of 1970 January 1, 0h. For jd 2440588.0 the half day is
    // 43200000000 microseconds, giving 12:00 UTC that day. The epoch carries the UTC zone, so the
    // sum is an aware datetime too.
    py::module_ dt = py::module_::import("datetime");
    py::object epoch = dt.attr("datetime")(1970, 1, 1, py::arg("tzinfo") = dt.attr("timezone").attr("utc"));
    double micro = std::round((jd - 2440587.5) * 86400e6);
    return epoch + dt.attr("timedelta")(py::arg("microseconds") = micro);
}

// The observer of an astrosky.Observer (its degrees and metres).
observer observer_of(py::handle o)
{
    // Tested first so that None gives a clear TypeError instead of a missing attribute.
    if (o.is_none()) throw py::type_error("an Observer is needed");
    // The values are read as attributes, so an object that has these three will do. Pressure and
    // temperature are not read and stay as observer starts them.
    observer w;
    w.latitude = o.attr("latitude").cast<double>() * deg;
    w.longitude = o.attr("longitude").cast<double>() * deg;
    w.height = o.attr("height").cast<double>();
    return w;
}

// Gives the satellite of the one element set wanted, for both from_tle and from_omm. With norad
// the first set of that number is taken, even if later ones share it; without it the text must
// hold a single set.
satellite only_set(const element_read& r, std::optional<int> norad)
{
    // Errors count only when no set could be read; one readable set is enough to go on, and then
    // the errors are not reported.
    if (!r.errors.empty() && r.sets.empty()) throw py::value_error(element_error_text(r.errors[0]));
    for (const element_set& e : r.sets)
        if (!norad || e.norad == *norad) {
            // Without norad the first set always matches, so this test runs on the first turn of
            // the loop, before a set is chosen by accident.
            if (!norad && r.sets.size() > 1) throw py::value_error("several element sets: choose one with norad=");
            return satellite(e);
        }
    // Reached when no set has the number asked for, or when the reader gave neither sets nor
    // errors.
    throw py::value_error("no element set of NORAD number " + std::to_string(norad.value_or(0)));
}

// Angles go from radians to degrees, while the range and its rate pass unchanged. An error code is
// returned in the dict, not raised, so the caller has to look at it. The keys are those of
// ephemeris() and must stay in step with it.
py::dict view_dict(const satellite_view& v)
{
    py::dict d;
    d["error"] = int(v.error);
    d["azimuth"] = v.azimuth / deg;
    d["altitude"] = v.altitude / deg;
    d["ra"] = v.ra / deg;
    d["dec"] = v.dec / deg;
    d["range_km"] = v.range;
    d["range_rate_km_s"] = v.range_rate;
    d["sunlit"] = v.sunlit;
    d["visible"] = v.visible;
    return d;
}

// Shared by the rise, culmination and set of a pass, so the three dicts have the same keys.
py::dict point_dict(const pass_point& p)
{
    py::dict d;
    d["utc"] = datetime_of(p.utc);
    d["azimuth"] = p.azimuth / deg;
    d["altitude"] = p.altitude / deg;
    return d;
}

} // namespace

// Registers Satellite and adapts each call. Degrees and Python times come in, radians and Julian
// dates go to the library, and the results are turned back on the way out. Nothing is cached
// between calls.
void add_satellites(py::module_& m)
{
    py::class_<satellite>(m, "Satellite",
                          "An Earth satellite from its mean elements (TLE or OMM), propagated by SGP4/SDP4.")
        .def_static(
            "from_tle",
            [](const std::string& line1, const std::string& line2, std::optional<std::string> name) {
                // A missing name becomes an empty one. No number is passed, as the two lines are
                // expected to give a single set.
                return only_set(read_tle(line1, line2, name.value_or("")), std::nullopt);
            },
            py::arg("line1"), py::arg("line2"), py::arg("name") = py::none(),
            "From the two lines of a TLE; ValueError with the line and column of a bad one.")
        .def_static(
            "from_omm",
            [](const std::string& text, std::optional<int> norad) { return only_set(read_elements(text), norad); },
            py::arg("text"), py::arg("norad") = py::none(),
            "From a CCSDS OMM, CSV or XML text: its only element set, or the one of NORAD number norad.")
        .def_property_readonly("name", [](const satellite& s) { return s.elements.name; })
        .def_property_readonly("norad", [](const satellite& s) { return s.elements.norad; })
        .def_property_readonly("epoch", [](const satellite& s) { return datetime_of(s.elements.epoch); },
                               "the elements' epoch (UTC datetime)")
        .def(
            "propagate",
            [](const satellite& s, py::array_t<double, py::array::c_style | py::array::forcecast> minutes) {
                // forcecast converts lists and integers to doubles, and c_style makes the data
                // contiguous in row order, which lets the loop below use one flat index for any
                // shape.
                std::vector<py::ssize_t> shape(minutes.shape(), minutes.shape() + minutes.ndim());
                std::vector<py::ssize_t> shape3 = shape;
                // The vectors get a last axis of 3: minutes of shape (2, 5) give r and v of shape
                // (2, 5, 3), and e of shape (2, 5).
                shape3.push_back(3);
                py::array_t<double> r(shape3), v(shape3);
                py::array_t<int> e(shape);
                const double* t = minutes.data();
                double* rp = r.mutable_data();
                double* vp = v.mutable_data();
                int* ep = e.mutable_data();
                for (py::ssize_t i = 0; i < minutes.size(); ++i) {
                    // The state is stored whatever its error code, so one bad time does not stop
                    // the others. Element (1, 2) of a (2, 5) input has i = 7, and its components
                    // fill rp[21] to rp[23].
                    sgp4_state st = s.model.at(t[i]);
                    for (int k = 0; k < 3; ++k) {
                        rp[3 * i + k] = st.position[k];
                        vp[3 * i + k] = st.velocity[k];
                    }
                    ep[i] = int(st.error);
                }
                // A plain number arrives as an array of no dimensions and size 1, so the loop has
                // run once. It is answered with tuples of floats and an int instead of arrays.
                if (minutes.ndim() == 0) return py::make_tuple(py::make_tuple(rp[0], rp[1], rp[2]),
                                                               py::make_tuple(vp[0], vp[1], vp[2]), ep[0]);
                return py::make_tuple(r, v, e);
            },
            py::arg("minutes"),
            "The TEME state at minutes since the epoch (a number or an array): position [km], velocity\n"
            "[km/s] and the error code (0 none, 1 mean eccentricity, 2 mean motion, 3 perturbed\n"
            "eccentricity, 4 semi-latus rectum, 6 decayed; NaN state with an error).")
        .def(
            "observe",
            [](const satellite& s, py::handle when, py::handle seen_from) {
                return view_dict(observe(s, observer_of(seen_from), jd_of(utc_date(when))));
            },
            py::arg("when"), py::arg("observer"),
            "The view from an Observer at an instant (datetime, ISO text or datetime64): a dict of\n"
            "azimuth, altitude, ra, dec [deg] (topocentric, true equator and equinox of date),\n"
            "range_km, range_rate_km_s, sunlit, visible and error (see propagate).")
        .def(
            "ephemeris",
            [](const satellite& s, py::handle times, py::handle seen_from) {
                // Converted once, before the loop, since it is the same for all times.
                observer o = observer_of(seen_from);
                py::array given = utc_datetime64(times);
                datetime64_unit unit;
                // unit is set by this call and tells datetime64_date how to read the raw counts,
                // so the call must come before the loop.
                const auto values = datetime64_values(given, unit);
                const std::vector<py::ssize_t> shape(given.shape(), given.shape() + given.ndim());
                // The order here must match that of x in the loop, as both are tied to cols by
                // index.
                const char* names[] = {"azimuth", "altitude", "ra", "dec", "range_km", "range_rate_km_s"};
                std::vector<py::array_t<double>> cols;
                // Each column is built on its own. Copies of one py::array_t would share a buffer,
                // and all six keys would then show the same numbers.
                for (int k = 0; k < 6; ++k) cols.emplace_back(shape);
                py::array_t<bool> sunlit(shape), visible(shape);
                py::array_t<int> error(shape);
                for (py::ssize_t i = 0; i < values.size(); ++i) {
                    auto d = datetime64_date(values.data()[i], unit);
                    // One NaT ends the whole call with an error. The index is the flat one: in a
                    // (2, 3) array, element (1, 0) is reported as times[3].
                    if (!d) throw py::value_error("times[" + std::to_string(i) + "] is NaT");
                    satellite_view v = observe(s, o, jd_of(*d));
                    const double x[6] = {v.azimuth / deg, v.altitude / deg, v.ra / deg, v.dec / deg, v.range, v.range_rate};
                    for (int k = 0; k < 6; ++k) cols[k].mutable_data()[i] = x[k];
                    sunlit.mutable_data()[i] = v.sunlit;
                    visible.mutable_data()[i] = v.visible;
                    // A propagation error is kept for its own element and raises nothing, so the
                    // caller should check this array before using the others.
                    error.mutable_data()[i] = int(v.error);
                }
                py::dict out;
                for (int k = 0; k < 6; ++k) out[names[k]] = cols[k];
                out["sunlit"] = sunlit;
                out["visible"] = visible;
                out["error"] = error;
                return out;
            },
            py::arg("times"), py::arg("observer"),
            "The views at a NumPy array of datetime64 (UTC): a dict of arrays of its shape, keys as observe().")
        .def(
            "passes",
            [](const satellite& s, py::handle seen_from, py::handle start, py::handle end, double min_altitude) {
                py::list out;
                // min_altitude comes in degrees and is passed in radians: 10 becomes about 0.1745.
                for (const satellite_pass& p : find_passes(s, observer_of(seen_from), jd_of(utc_date(start)),
                                                           jd_of(utc_date(end)), min_altitude * deg)) {
                    py::dict d;
                    d["satellite"] = s.elements.name;
                    d["norad"] = s.elements.norad;
                    d["rise"] = point_dict(p.rise);
                    d["culmination"] = point_dict(p.culmination);
                    d["set"] = point_dict(p.set);
                    // The key is set in both cases, so a caller can read d["visible"] without
                    // testing that it exists; None means the pass has no visible part.
                    if (p.visible) {
                        py::dict v;
                        v["start"] = datetime_of(p.visible->start);
                        v["end"] = datetime_of(p.visible->end);
                        v["max_altitude"] = p.visible->max_altitude / deg;
                        d["visible"] = v;
                    } else {
                        d["visible"] = py::none();
                    }
                    out.append(d);
                }
                return out;
            },
            py::arg("observer"), py::arg("start"), py::arg("end"), py::arg("min_altitude") = 0.0,
            "The passes over an Observer between two instants with the satellite at or above\n"
            "min_altitude [deg]: dicts of satellite, norad, rise, culmination and set (utc, azimuth,\n"
            "altitude [deg]) and visible (start, end, max_altitude) or None.")
        .def("__repr__", [](const satellite& s) {
            // A satellite of number 25544 named ISS shows as <Satellite 25544 ISS>.
            return "<Satellite " + std::to_string(s.elements.norad) + " " + s.elements.name + ">";
        });
}

} // namespace Astro::python
