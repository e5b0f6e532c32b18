/*
 * Turns comets, asteroids and named bodies given by Python into the sky library's types, and its
 * results into Python objects. Text of one line or a whole file goes through the library's readers
 * and comes back as MinorBody objects, with a ValueError or a warning for a bad line. target_of
 * settles what a caller wants placed, and target_magnitude later uses that same choice to pick a
 * brightness. minor_body_places checks whole element arrays with the GIL held, then computes
 * without it, taking degrees to radians on the way in and back on the way out.
 */
#include <python/minor_bodies.h>

#include <astro/koord.h>
#include <sky/magnitude.h>

#include <pybind11/stl.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace py = pybind11;

namespace Astro::python {

namespace {

using double_array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Column 0 stands for a line that was read, so a nonzero column alone decides that r.error is
// thrown.
minor_body checked(const minor_body_line& r, const char* format)
{
    if (r.column) throw py::value_error(std::string("not a ") + format + " line: column " + std::to_string(r.column) + ": " + r.error);
    return r.body;
}

// The text of a file named by a str or an os.PathLike.
std::string file_text(py::handle path)
{
    const std::string name = py::str(py::module_::import("os").attr("fspath")(path)).cast<std::string>();
    std::ifstream in(name, std::ios::binary);
    if (!in) throw py::value_error("cannot read " + name);
    std::ostringstream s;
    // An empty file inserts no characters, which sets the fail bit of s; that is not tested, so
    // the result is an empty string and no error.
    s << in.rdbuf();
    return s.str();
}

} // namespace

chosen_target target_of(py::handle body)
{
    if (py::isinstance<minor_body>(body)) {
        const minor_body& b = body.cast<const minor_body&>();
        // The optional holds its own copy of the body, so it stays usable after the Python object
        // is gone.
        return {minor_body_target(b), b};
    }
    if (!py::isinstance<py::str>(body)) throw py::type_error("body must be a body's name or a MinorBody");
    const std::string key = body.cast<std::string>();
    // The fixed keys are tried before the star catalogue, so a star name equal to one of them
    // would never be reached.
    if (const auto b = body_from_key(key)) return {body_target(*b), std::nullopt};
    const star_lookup found = star_by_key(key);
    // The pointer is to the catalogue's entry, not to a copy, and its being set is what marks the
    // target as a star for target_magnitude and no_distance().
    if (found.found) return {star_target(*found.found), std::nullopt, found.found};
    throw py::value_error("unknown body '" + key.substr(0, 40) +
                          "': sun, moon, mercury, venus, mars, jupiter, saturn, uranus, neptune, a star by name or "
                          "hip:N, or a MinorBody (" + found.error + ")");
}

double target_magnitude(const chosen_target& c, const geocentric_place& p, const epoch& e)
{
    if (c.catalogued) return c.catalogued->magnitude;
    return c.minor ? minor_body_magnitude(*c.minor, p, e) : magnitude(p, e);
}

// The static type of p picks the overload: a caller holding a place must cast it to
// geocentric_place to get the brightness from the geocentre.
double target_magnitude(const chosen_target& c, const place& p, const epoch& e)
{
    if (c.catalogued) return c.catalogued->magnitude;
    return c.minor ? minor_body_magnitude(*c.minor, p, e) : magnitude(p, e);
}

void add_minor_bodies(py::module_& m)
{
    // No constructor is bound, so Python gets a MinorBody only from the two static methods or
    // read_minor_bodies(). The angles are held in radians and converted at each read: an
    // inclination of 0.1745 reads as about 10.
    py::class_<minor_body>(m, "MinorBody",
                           "A comet or an asteroid from the Minor Planet Center's osculating elements (heliocentric,\n"
                           "mean ecliptic and equinox of J2000), moved as a two-body orbit about the Sun: the planets'\n"
                           "pull is left out, some 1\" a month and 0.2' to 2' a year from the elements' epoch for a\n"
                           "main-belt asteroid.")
        .def_static(
            "from_mpcorb", [](const std::string& line) { return checked(read_mpcorb_line(line), "MPCORB"); },
            py::arg("line"), "An asteroid from one line of MPCORB.DAT; ValueError naming the column of a bad field.")
        .def_static(
            "from_comet", [](const std::string& line) { return checked(read_comet_line(line), "comet"); },
            py::arg("line"),
            "A comet from one line of the MPC's comet format (CometEls.txt); ValueError naming the column.")
        .def_property_readonly("kind", [](const minor_body& b) { return target_kind_key(b.kind); },
                               "'asteroid' or 'comet'")
        .def_readonly("designation", &minor_body::designation, "unpacked: '1', '2020 AB1', '1P', 'C/2020 F3'")
        .def_readonly("readable", &minor_body::readable, "as the file gives it: '(1) Ceres', 'C/2020 F3 (NEOWISE)'")
        .def_readonly("name", &minor_body::name, "'Ceres', 'NEOWISE'; '' where it has none")
        .def_readonly("epoch", &minor_body::epoch, "[d] TT Julian date of the osculating elements")
        .def_property_readonly("q", [](const minor_body& b) { return b.elements.q; }, "[AU] perihelion distance")
        .def_property_readonly("e", [](const minor_body& b) { return b.elements.e; }, "eccentricity")
        .def_property_readonly("inclination", [](const minor_body& b) { return rad_to_deg(b.elements.inclination); },
                               "[deg] to the ecliptic of J2000")
        .def_property_readonly("node", [](const minor_body& b) { return rad_to_deg(b.elements.node); },
                               "[deg] longitude of the ascending node")
        .def_property_readonly("perihelion", [](const minor_body& b) { return rad_to_deg(b.elements.perihelion); },
                               "[deg] argument of perihelion")
        .def_property_readonly("perihelion_time", [](const minor_body& b) { return b.elements.perihelion_time; },
                               "[d] TDB Julian date of perihelion")
        .def_readonly("h", &minor_body::h, "absolute magnitude H; NaN where the file has none")
        .def_readonly("slope", &minor_body::slope, "G (asteroids) or k (comets); NaN where the file has none")
        .def("__repr__", [](const minor_body& b) { return "<MinorBody " + b.readable + ">"; });

    m.def(
        "read_minor_bodies",
        [](py::handle path) {
            const minor_body_file file = read_minor_bodies(file_text(path));
            py::object warn = py::module_::import("warnings").attr("warn");
            // Where Python's warning filter turns warnings into errors, this call throws at the
            // first bad line and no bodies are returned.
            for (const minor_body_error& e : file.errors) warn(error_text(e));
            return file.bodies;
        },
        py::arg("path"),
        "The bodies of a file of MPCORB or of the MPC's comet format (told apart by its lines), as a\n"
        "list of MinorBody. A bad line gives a warning naming its line and column, and the rest load.");
}

py::dict minor_body_places(py::handle q, py::handle e, py::handle inclination, py::handle node, py::handle perihelion,
                           py::handle perihelion_time, const epoch& at, const observer& o, unsigned threads)
{
    // ensure gives an empty handle, not an exception, for what cannot become doubles. C order
    // makes flat index i the same element in each column, whatever the strides of the input.
    const double_array columns[] = {double_array::ensure(q),    double_array::ensure(e),
                                    double_array::ensure(inclination), double_array::ensure(node),
                                    double_array::ensure(perihelion),  double_array::ensure(perihelion_time)};
    for (const double_array& a : columns) {
        if (!a) throw py::type_error("the elements must be numbers or arrays of numbers");
        // Nothing is broadcast: a scalar beside an array of shape (3,) is refused. The dimensions
        // are compared first so that std::equal stays within both shapes, and columns[0] has
        // passed its own null check in the first round.
        if (a.ndim() != columns[0].ndim() || !std::equal(a.shape(), a.shape() + a.ndim(), columns[0].shape()))
            throw py::value_error("the element arrays must have one shape");
    }
    const std::size_t n = static_cast<std::size_t>(columns[0].size());
    const std::vector<py::ssize_t> shape(columns[0].shape(), columns[0].shape() + columns[0].ndim());
    py::array_t<double> ra(shape), dec(shape), az(shape), alt(shape), distance(shape);
    {
        // The output arrays are made before this point because creating them needs the GIL; inside
        // the block only C++ memory and raw array data are touched.
        py::gil_scoped_release unlocked;
        std::vector<conic> conics(n);
        const double* c[6];
        for (int k = 0; k < 6; ++k) c[k] = columns[k].data();
        for (std::size_t i = 0; i < n; ++i)
            conics[i] = make_conic({c[0][i], c[1][i], deg_to_rad(c[2][i]), deg_to_rad(c[3][i]), deg_to_rad(c[4][i]), c[5][i]});
        // Distance is left out of this list because the loop below converts each listed column
        // from radians to degrees in place: pi becomes 180, NaN stays NaN.
        double* out[] = {ra.mutable_data(), dec.mutable_data(), az.mutable_data(), alt.mutable_data()};
        minor_body_places(conics.data(), n, at, o, out[0], out[1], out[2], out[3], distance.mutable_data(), threads);
        for (double* column : out)
            for (std::size_t i = 0; i < n; ++i) column[i] = rad_to_deg(column[i]);
    }
    py::dict d;
    d["topocentric_ra"] = ra;
    d["topocentric_dec"] = dec;
    d["azimuth"] = az;
    d["altitude"] = alt;
    d["distance_au"] = distance;
    return d;
}

} // namespace Astro::python
