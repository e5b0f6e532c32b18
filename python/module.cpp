// The astrosky module: the sky library in Python's terms. Angles in degrees, instants as
// timezone-aware datetimes (or ISO 8601 text, or datetime64 in UTC), errors as exceptions.
#include <python/instant.h>

#include <planets/vsop87.h>
#include <sky/timescale.h>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <string>

namespace py = pybind11;
using namespace Astro;
using namespace Astro::python;

namespace {

using double_array = py::array_t<double, py::array::c_style | py::array::forcecast>;

struct planet_record {
    const char* key;
    const vsop87* record;
};
const planet_record planet_records[] = {
    {"mercury", &MERCURY_DATA_2}, {"venus", &VENUS_DATA_2},   {"earth", &EARTH_DATA_2},
    {"mars", &MARS_DATA_2},       {"jupiter", &JUPITER_DATA_2}, {"saturn", &SATURN_DATA_2},
    {"uranus", &URANUS_DATA_2},   {"neptune", &NEPTUNE_DATA_2}};

const vsop87& planet_of(const std::string& key)
{
    for (const planet_record& p : planet_records)
        if (key == p.key) return *p.record;
    throw py::value_error("unknown planet '" + key.substr(0, 40) +
                          "': mercury, venus, earth, mars, jupiter, saturn, uranus or neptune");
}

// Julian dates from a number or an array of them, each finite.
double_array julian_dates(py::handle jd, const char* what)
{
    double_array a = double_array::ensure(jd);
    if (!a) throw py::type_error(std::string(what) + " must be a number or an array of numbers");
    const double* p = a.data();
    for (py::ssize_t i = 0; i < a.size(); ++i)
        if (!std::isfinite(p[i])) throw py::value_error(std::string(what) + " must be finite");
    return a;
}

// An array shaped as the Julian dates with `width` values each (none for a scalar).
double_array shaped_like(const double_array& jd, py::ssize_t width)
{
    std::vector<py::ssize_t> shape(jd.shape(), jd.shape() + jd.ndim());
    shape.push_back(width);
    return double_array(shape);
}

// Julian dates come as numbers (not bool), NumPy numbers, arrays, lists or tuples.
bool is_julian_dates(py::handle x)
{
    if (py::isinstance<py::bool_>(x)) return false;
    return py::isinstance<py::float_>(x) || py::isinstance<py::int_>(x) || py::isinstance<py::array>(x) ||
           py::isinstance<py::list>(x) || py::isinstance<py::tuple>(x) ||
           py::isinstance(x, py::module_::import("numpy").attr("number"));
}

// ΔT [s] or its uncertainty at a UT Julian date, a number or an array, or at an instant.
py::object delta_t_of(py::handle when, double (*model)(double), double instant::*field)
{
    if (!is_julian_dates(when))
        return py::float_(checked_instant(utc_date(when), {}).*field);
    double_array jd = julian_dates(when, "jd");
    double_array out(std::vector<py::ssize_t>(jd.shape(), jd.shape() + jd.ndim()));
    for (py::ssize_t i = 0; i < jd.size(); ++i) {
        out.mutable_data()[i] = model(jd.data()[i]);
        if (std::isnan(out.data()[i])) throw py::value_error("jd " + std::to_string(jd.data()[i]) +
                                                             " is outside the years -13000 ... +17000");
    }
    if (jd.ndim() == 0) return py::float_(out.data()[0]);
    return std::move(out);
}

} // namespace

PYBIND11_MODULE(_core, m)
{
    m.doc() = "Where the Sun, the Moon and the planets stand: the sky library from Python.";

    py::class_<instant>(m, "Instant", "One instant in the time scales: Julian dates [d] and offsets [s].")
        .def_readonly("utc", &instant::utc, "[d] UTC Julian date (ERFA's quasi-JD on a leap-second day)")
        .def_readonly("tai", &instant::tai, "[d] TAI Julian date")
        .def_readonly("tt", &instant::tt, "[d] TT Julian date")
        .def_readonly("tdb", &instant::tdb, "[d] TDB Julian date, the argument of vsop87() and moon()")
        .def_readonly("ut1", &instant::ut1, "[d] UT1 Julian date")
        .def_readonly("delta_t", &instant::delta_t, "[s] TT - UT1")
        .def_readonly("delta_t_uncertainty", &instant::delta_t_uncertainty,
                      "[s] one-sigma uncertainty of delta_t; 0 where dut1 or delta_t was given")
        .def("__repr__", [](const instant& t) {
            return "Instant(utc=" + py::repr(py::float_(t.utc)).cast<std::string>() +
                   ", tt=" + py::repr(py::float_(t.tt)).cast<std::string>() +
                   ", delta_t=" + py::repr(py::float_(t.delta_t)).cast<std::string>() + ")";
        });

    m.def(
        "instant",
        [](py::handle when, std::optional<double> dut1, std::optional<double> delta_t) {
            return checked_instant(utc_date(when), overrides(dut1, delta_t));
        },
        py::arg("when"), py::kw_only(), py::arg("dut1") = py::none(), py::arg("delta_t") = py::none(),
        "The time scales of an instant: a timezone-aware datetime, an ISO 8601 text with an offset\n"
        "or a numpy.datetime64 (UTC). dut1 [s] (UT1 - UTC, within +-0.9) or delta_t [s] (TT - UT1)\n"
        "replace the built-in Delta T. ValueError for a naive datetime or an instant outside the\n"
        "years -13000 ... +17000.");

    m.def(
        "delta_t", [](py::handle when) { return delta_t_of(when, delta_t_jd, &instant::delta_t); },
        py::arg("jd_or_datetime"),
        "[s] the built-in Delta T = TT - UT1 at a UT Julian date [d] (a number or an array) or at an\n"
        "instant (a timezone-aware datetime, ISO 8601 text or numpy.datetime64): the observed IERS\n"
        "series 1972-2025, the Stephenson-Morrison-Hohenkerk spline before, a parabola beyond.");
    m.def(
        "delta_t_uncertainty",
        [](py::handle when) { return delta_t_of(when, delta_t_uncertainty_jd, &instant::delta_t_uncertainty); },
        py::arg("jd_or_datetime"), "[s] the one-sigma uncertainty of delta_t(), taking the same arguments.");

    m.def(
        "vsop87",
        [](const std::string& planet, py::handle jd_tdb, double prec) {
            const vsop87& record = planet_of(planet);
            if (!(prec >= 0 && prec <= 0.01)) throw py::value_error("prec must be in [0, 0.01]");
            double_array jd = julian_dates(jd_tdb, "jd_tdb");
            double_array out = shaped_like(jd, 6);
            for (py::ssize_t i = 0; i < jd.size(); ++i) record.eval(jd_date(jd.data()[i]), out.mutable_data() + 6 * i, prec);
            return out;
        },
        py::arg("planet"), py::arg("jd_tdb"), py::arg("prec") = 0.0,
        "VSOP87B heliocentric coordinates, ecliptic and equinox J2000, at TDB Julian dates [d]\n"
        "(a number or an array): [L [rad] in [0, 2pi), B [rad], R [AU], dL/dt, dB/dt [rad/d],\n"
        "dR/dt [AU/d]], an array of 6 (shape jd_tdb.shape + (6,)). planet: 'mercury' ... 'neptune'\n"
        "or 'earth'. prec in [0, 0.01]: 0 sums every term; larger values drop the small ones.");
}
