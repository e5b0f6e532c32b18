// The astrosky module: the sky library in Python's terms. Angles in degrees, instants as
// timezone-aware datetimes (or ISO 8601 text, or datetime64 in UTC), errors as exceptions.
#include <python/eclipses.h>
#include <python/ephemeris.h>
#include <python/events.h>
#include <python/instant.h>
#include <python/minor_bodies.h>
#include <python/observer.h>
#include <python/places.h>
#include <python/satellite.h>

#include <skyview/fields.h>

#include <astro/koord.h>
#include <planets/moon.h>
#include <planets/vsop87.h>
#include <sky/constellation.h>
#include <sky/magnitude.h>
#include <sky/observer.h>
#include <sky/place.h>
#include <sky/timescale.h>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace py = pybind11;
using namespace Astro;
using namespace Astro::python;

namespace {

using double_array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// Ties a planet's name in Python to the library's series for it; the record is pointed to, not
// owned.
struct planet_record {
    const char* key;
    const vsop87* record;
};
// Earth is listed here, unlike in BODIES, because these are heliocentric series and not targets
// seen from the Earth.
const planet_record planet_records[] = {
    {"mercury", &MERCURY_DATA_2}, {"venus", &VENUS_DATA_2},   {"earth", &EARTH_DATA_2},
    {"mars", &MARS_DATA_2},       {"jupiter", &JUPITER_DATA_2}, {"saturn", &SATURN_DATA_2},
    {"uranus", &URANUS_DATA_2},   {"neptune", &NEPTUNE_DATA_2}};

// Compares the text exactly, so "Mars" is unknown. The reference returned is to the library's own
// record and stays valid after the call; the error quotes at most 40 bytes of the key.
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
    // A single number becomes an array of no dimensions and size 1, so callers need one loop for
    // both cases. An empty array passes, as there is nothing in it to refuse.
    double_array a = double_array::ensure(jd);
    if (!a) throw py::type_error(std::string(what) + " must be a number or an array of numbers");
    const double* p = a.data();
    // C order without gaps lets one flat index reach each element. Refusing NaN and infinity here
    // lets delta_t_of read a NaN result as a date outside its model.
    for (py::ssize_t i = 0; i < a.size(); ++i)
        if (!std::isfinite(p[i])) throw py::value_error(std::string(what) + " must be finite");
    return a;
}

// An array shaped as the Julian dates with `width` values each (none for a scalar).
double_array shaped_like(const double_array& jd, py::ssize_t width)
{
    // A scalar gives (6,), shape (3,) gives (3, 6) and (2, 3) gives (2, 3, 6) for a width of 6.
    // The new array's values are not initialised, so the caller must write each one.
    std::vector<py::ssize_t> shape(jd.shape(), jd.shape() + jd.ndim());
    shape.push_back(width);
    return double_array(shape);
}

// Julian dates come as numbers (not bool), NumPy numbers, arrays, lists or tuples.
bool is_julian_dates(py::handle x)
{
    // Python's bool is a subclass of int and would pass the integer test below, so it is turned
    // away first.
    if (py::isinstance<py::bool_>(x)) return false;
    // numpy.number is needed beside float and int because scalars such as numpy.float32 derive
    // from neither.
    return py::isinstance<py::float_>(x) || py::isinstance<py::int_>(x) || py::isinstance<py::array>(x) ||
           py::isinstance<py::list>(x) || py::isinstance<py::tuple>(x) ||
           py::isinstance(x, py::module_::import("numpy").attr("number"));
}

// Many instants rather than Julian dates: an array, a list or a pandas index of datetime64
// values or datetimes.
bool is_many_instants(py::handle x)
{
    // Decides by the dtype NumPy would give the whole input, after single values have been ruled
    // out. numpy.generic covers a lone numpy.datetime64, and str must be named because text has a
    // length too.
    py::module_ numpy = py::module_::import("numpy");
    if (py::isinstance<py::str>(x) || py::isinstance(x, numpy.attr("generic")) || !py::hasattr(x, "__len__") ||
        py::isinstance(x, py::module_::import("datetime").attr("datetime")))
        return false;
    // Kind "M" is datetime64 and "O" is Python objects such as aware datetimes. [2451545.0] has
    // kind "f" and goes on as Julian dates; so does an empty list, which NumPy makes an array of
    // floats.
    const std::string kind = py::str(numpy.attr("asarray")(x).attr("dtype").attr("kind"));
    return kind == "M" || kind == "O";
}

// ΔT [s] or its uncertainty at a UT Julian date, a number or an array, or at instants: one,
// or many in an array of their shape.
py::object delta_t_of(py::handle when, double (*model)(double), double instant::*field)
{
    // This test has to come before is_julian_dates, which accepts any array, list or tuple,
    // including those of datetimes. Instants are read from the given member of a full instant,
    // while Julian dates go straight to the model function, so both arguments must stand for the
    // same quantity.
    if (is_many_instants(when)) {
        const py::array given = utc_datetime64(when);
        datetime64_unit unit;
        // datetime64_values also fills in unit, so it must run before datetime64_date uses it. The
        // shape of the result is taken from given, since values is read as a flat run.
        const auto values = datetime64_values(given, unit);
        py::array_t<double> out(std::vector<py::ssize_t>(given.shape(), given.shape() + given.ndim()));
        // i counts through the flattened array: in a shape of (2, 3) the element [1, 0] is
        // reported as times[3].
        for (py::ssize_t i = 0; i < values.size(); ++i) {
            const auto d = datetime64_date(values.data()[i], unit);
            if (!d) throw py::value_error("times[" + std::to_string(i) + "] is not an instant: NaT");
            out.mutable_data()[i] = checked_instant(*d, {}).*field;
        }
        return std::move(out);
    }
    // What is left is treated as one instant, and utc_date raises the TypeError for anything it
    // cannot read.
    if (!is_julian_dates(when))
        return py::float_(checked_instant(utc_date(when), {}).*field);
    double_array jd = julian_dates(when, "jd");
    double_array out(std::vector<py::ssize_t>(jd.shape(), jd.shape() + jd.ndim()));
    for (py::ssize_t i = 0; i < jd.size(); ++i) {
        // The inputs are known to be finite, so NaN from the model can only mean a date it does
        // not cover. One such date fails the whole call, and no partly filled array is returned.
        out.mutable_data()[i] = model(jd.data()[i]);
        if (std::isnan(out.data()[i])) throw py::value_error("jd " + std::to_string(jd.data()[i]) +
                                                             " is outside the years -13000 ... +17000");
    }
    // A plain number in gives a plain float back, not an array without dimensions.
    if (jd.ndim() == 0) return py::float_(out.data()[0]);
    return std::move(out);
}

// Only these exact lower-case names are taken. Callers run this before the astronomy starts, so a
// misspelt name costs no computation.
nutation_series series_of(const std::string& name)
{
    if (name == "iau2000a") return nutation_series::iau2000a;
    if (name == "iau2000b") return nutation_series::iau2000b;
    throw py::value_error("nutation must be 'iau2000a' or 'iau2000b', not '" + name.substr(0, 40) + "'");
}

// A direction in degrees.
struct radec_degrees {
    double ra, dec;
};

// The fields in the order Python lists them: the geocentric ones first, then those seen
// from an observer.
const std::vector<std::size_t>& python_field_order()
{
    // Built once, at the first call, which C++ makes safe between threads. Two passes over the
    // table keep its order within each group: fields flagged geocentric, topocentric, geocentric,
    // topocentric come out as 0, 2, 1, 3. The entries are indices into place_fields, not positions
    // in the output.
    static const std::vector<std::size_t> order = [] {
        std::vector<std::size_t> o;
        for (bool topocentric : {false, true})
            for (std::size_t f = 0; f < place_field_count; ++f)
                if (place_fields[f].topocentric == topocentric) o.push_back(f);
        return o;
    }();
    return order;
}

// One place as observe() gives it.
struct observed {
    // Instant and place are held by value, so a Place does not depend on the Observer it was made
    // with. The topocentric flag records whether there was one, and it must be consulted before
    // the observer's part of p is used.
    chosen_target chosen;
    instant when;
    place p;
    bool topocentric;
    double magnitude; // V; NaN where unknown

    // The value of the field of that name; None where it needs an observer and has none.
    py::object field(const char* name) const
    {
        // The name is made a std::string so that the text is compared and not two pointers. Both
        // outcomes are wrapped as py::object because the conditional operator needs one common
        // type. Names come from the table or from direction(), so an unknown one is a programming
        // error; pybind11 shows it as a RuntimeError.
        for (std::size_t f = 0; f < place_field_count; ++f)
            if (std::string(place_fields[f].name) == name)
                return topocentric || !place_fields[f].topocentric ? py::object(py::float_(place_fields[f].value(p)))
                                                                     : py::object(py::none());
        throw std::logic_error(std::string("no place field ") + name);
    }
    py::object direction(const std::string& frame) const
    {
        // "apparent" is looked up as "apparent_ra" and "apparent_dec". Only the first is tested
        // for None, which relies on the table flagging both fields of a frame alike; otherwise the
        // cast of the second to double would throw.
        py::object ra = field((frame + "_ra").c_str());
        if (ra.is_none()) return py::none();
        return py::cast(radec_degrees{ra.cast<double>(), field((frame + "_dec").c_str()).cast<double>()});
    }
};

unsigned thread_count(std::optional<int> threads)
{
    // hardware_concurrency may return 0 where the number of cores is unknown, and the maximum
    // turns that into one thread.
    if (!threads) return std::max(1u, std::thread::hardware_concurrency());
    // Checked while the number is still signed: -1 cast to a 32-bit unsigned would ask for
    // 4294967295 threads.
    if (*threads < 1) throw py::value_error("threads must be at least 1");
    return static_cast<unsigned>(*threads);
}

} // namespace

// Runs when Python imports the module and registers its classes and functions. Observer is bound
// before observe(), ephemeris() and the others below that take it, so that pybind11 can write its
// Python name in their signatures. Functions that accept several kinds of argument take a bare
// handle and sort it out themselves.
PYBIND11_MODULE(_core, m)
{
    m.doc() = "Where the Sun, the Moon and the planets stand: the sky library from Python.";
    add_satellites(m);

    // Without a bound constructor an Instant comes only from the library's conversion, and
    // read-only members keep its scales consistent with each other.
    py::class_<instant>(m, "Instant", "One instant in the time scales: Julian dates [d] and offsets [s].")
        .def_readonly("utc", &instant::utc, "[d] UTC Julian date, read as a clock (86400 s in every day)")
        .def_readonly("tai", &instant::tai, "[d] TAI Julian date")
        .def_readonly("tt", &instant::tt, "[d] TT Julian date")
        .def_readonly("tdb", &instant::tdb, "[d] TDB Julian date, the argument of vsop87() and moon()")
        .def_readonly("ut1", &instant::ut1, "[d] UT1 Julian date")
        .def_readonly("delta_t", &instant::delta_t, "[s] TT - UT1")
        .def_readonly("delta_t_uncertainty", &instant::delta_t_uncertainty,
                      "[s] one-sigma uncertainty of delta_t; 0 where dut1 or delta_t was given")
        .def("__repr__", [](const instant& t) {
            // Python's repr gives the shortest digits that read back to the same double.
            // std::to_string would stop at six decimals, which for a Julian date is 0.0864 s.
            return "Instant(utc=" + py::repr(py::float_(t.utc)).cast<std::string>() +
                   ", tt=" + py::repr(py::float_(t.tt)).cast<std::string>() +
                   ", delta_t=" + py::repr(py::float_(t.delta_t)).cast<std::string>() + ")";
        });

    m.def(
        "instant",
        [](py::handle when, std::optional<double> dut1, std::optional<double> delta_t) {
            // C++ leaves the order of evaluating these two arguments open, so with a bad instant
            // and a bad override either error may be the one raised.
            return checked_instant(utc_date(when), overrides(dut1, delta_t));
        },
        py::arg("when"), py::kw_only(), py::arg("dut1") = py::none(), py::arg("delta_t") = py::none(),
        "The time scales of an instant: a timezone-aware datetime, an ISO 8601 text with an offset\n"
        "or a numpy.datetime64 (UTC). dut1 [s] (UT1 - UTC, within +-0.9) or delta_t [s] (TT - UT1)\n"
        "replace the built-in Delta T. ValueError for a naive datetime or an instant outside the\n"
        "years -13000 ... +17000.");

    // The function serves Julian dates and the member serves instants; the two are handed over as
    // a pair so that one body of code covers both kinds of argument. delta_t_uncertainty() below
    // does the same with its own pair.
    m.def(
        "delta_t", [](py::handle when) { return delta_t_of(when, delta_t_jd, &instant::delta_t); },
        py::arg("jd_or_datetime"),
        "[s] the built-in Delta T = TT - UT1 at a UT Julian date [d] (a number or an array) or at an\n"
        "instant (a timezone-aware datetime, ISO 8601 text or numpy.datetime64), or at many as\n"
        "ephemeris() takes them (an array of their shape): the observed IERS series 1972-2025, the\n"
        "Stephenson-Morrison-Hohenkerk spline before, a parabola beyond.");
    m.def(
        "delta_t_uncertainty",
        [](py::handle when) { return delta_t_of(when, delta_t_uncertainty_jd, &instant::delta_t_uncertainty); },
        py::arg("jd_or_datetime"), "[s] the one-sigma uncertainty of delta_t(), taking the same arguments.");

    m.def(
        "vsop87",
        [](const py::str& planet, py::handle jd_tdb, double prec) {
            const vsop87& record = planet_of(planet);
            // Written as a negated range so that NaN, for which both comparisons are false, is
            // refused as well.
            if (!(prec >= 0 && prec <= 0.01)) throw py::value_error("prec must be in [0, 0.01]");
            double_array jd = julian_dates(jd_tdb, "jd_tdb");
            double_array out = shaped_like(jd, 6);
            // Each date owns six consecutive doubles, the last axis of the result: date 2 fills
            // elements 12 to 17.
            for (py::ssize_t i = 0; i < jd.size(); ++i) record.eval(jd_date(jd.data()[i]), out.mutable_data() + 6 * i, prec);
            return out;
        },
        py::arg("planet"), py::arg("jd_tdb"), py::arg("prec") = 0.0,
        "VSOP87B heliocentric coordinates, ecliptic and equinox J2000, at TDB Julian dates [d]\n"
        "(a number or an array): [L [rad] in [0, 2pi), B [rad], R [AU], dL/dt, dB/dt [rad/d],\n"
        "dR/dt [AU/d]], an array of 6 (shape jd_tdb.shape + (6,)). planet: 'mercury' ... 'neptune'\n"
        "or 'earth'. prec in [0, 0.01]: 0 sums every term; larger values drop the small ones.\n"
        "NaN more than 20,000 years from J2000 (the series hold to 1\" within 2000 to 6000 years).");
    m.def(
        "moon",
        [](py::handle jd_tdb, const py::str& fit_name, double prec) {
            const std::string fit = fit_name;
            // Any other name has to be refused here, because the choice in the loop below treats
            // whatever is not "llr" as the DE405 fit.
            if (fit != "de405" && fit != "llr") throw py::value_error("fit must be 'de405' or 'llr'");
            if (!(prec >= 0 && prec <= 0.01)) throw py::value_error("prec must be in [0, 0.01]");
            double_array jd = julian_dates(jd_tdb, "jd_tdb");
            double_array out = shaped_like(jd, 6);
            for (py::ssize_t i = 0; i < jd.size(); ++i)
                moon_elp(jd.data()[i], out.mutable_data() + 6 * i, fit == "llr" ? elp_fit::llr : elp_fit::de405, prec);
            return out;
        },
        py::arg("jd_tdb"), py::arg("fit") = "de405", py::arg("prec") = 0.0,
        "The geocentric Moon of ELP/MPP02 on the mean ecliptic and equinox of J2000 at TDB Julian\n"
        "dates [d] (a number or an array): [X, Y, Z [km], dX/dt, dY/dt, dZ/dt [km/d]], an array of\n"
        "6 (shape jd_tdb.shape + (6,)). fit: 'de405' (the fit to DE405/DE406, -3000 to +3000) or\n"
        "'llr' (lunar laser ranging, near the present). prec in [0, 0.01]: 0 sums every term.\n"
        "NaN more than 20,000 years from J2000.");

    // The keys that target_of accepts besides star names. A tuple, so that a caller cannot alter
    // the module's list.
    m.attr("BODIES") = py::make_tuple("sun", "moon", "mercury", "venus", "mars", "jupiter", "saturn", "uranus",
                                      "neptune");

    // The attributes are read-only, so no other Python thread can change them under observe() or
    // ephemeris(), which read the Observer through a pointer while the GIL is released.
    py::class_<observer_degrees>(m, "Observer",
                                 "Where the observer stands: a geodetic place on the WGS84 ellipsoid and the air.")
        .def(py::init<double, double, double, double, double>(), py::arg("latitude"), py::arg("longitude"),
             py::arg("height") = 0.0, py::arg("pressure") = 1010.0, py::arg("temperature") = 10.0,
             "latitude [deg] north positive, longitude [deg] east positive, height [m] above the\n"
             "ellipsoid, pressure [hPa] (0: no refraction) and temperature [deg C] for refraction.\n"
             "ValueError for a latitude beyond +-90, a height outside -12 km .. 1000 km, a negative\n"
             "pressure, a temperature at or below absolute zero (-273 deg C), or a number that is not finite.")
        .def_readonly("latitude", &observer_degrees::latitude, "[deg] geodetic, north positive")
        .def_readonly("longitude", &observer_degrees::longitude, "[deg] east positive")
        .def_readonly("height", &observer_degrees::height, "[m] above the WGS84 ellipsoid")
        .def_readonly("pressure", &observer_degrees::pressure, "[hPa] for refraction")
        .def_readonly("temperature", &observer_degrees::temperature, "[deg C] for refraction")
        .def("__repr__", [](const observer_degrees& o) {
            auto r = [](double x) { return py::repr(py::float_(x)).cast<std::string>(); };
            return "Observer(latitude=" + r(o.latitude) + ", longitude=" + r(o.longitude) + ", height=" + r(o.height) +
                   ", pressure=" + r(o.pressure) + ", temperature=" + r(o.temperature) + ")";
        });

    add_places(m);

    // Iteration lets a caller write ra, dec = place.apparent. Equality is exact, without a
    // tolerance, so two directions differing in the last bit are unequal, and one holding NaN is
    // not equal even to itself.
    py::class_<radec_degrees>(m, "RaDec", "A direction: right ascension [deg] in [0, 360) and declination [deg].")
        .def_readonly("ra", &radec_degrees::ra, "[deg] right ascension, in [0, 360)")
        .def_readonly("dec", &radec_degrees::dec, "[deg] declination")
        .def("__iter__", [](const radec_degrees& d) { return py::iter(py::make_tuple(d.ra, d.dec)); })
        .def("__eq__", [](const radec_degrees& a, const radec_degrees& b) { return a.ra == b.ra && a.dec == b.dec; })
        .def("__repr__", [](const radec_degrees& d) {
            return "RaDec(ra=" + py::repr(py::float_(d.ra)).cast<std::string>() +
                   ", dec=" + py::repr(py::float_(d.dec)).cast<std::string>() + ")";
        });

    // Kept in a variable because the loop further down adds more properties, one for each
    // remaining entry of the field table.
    auto place_class = py::class_<observed>(
        m, "Place", "Where a body stands at one instant, as observe() gives it; without an observer the fields\n"
                    "seen from one (topocentric, azimuth, altitude, altitude_refracted) are None.");
    // The directions are built anew at each read from the stored place, so two reads give separate
    // but equal RaDec objects.
    place_class.def_property_readonly("body", [](const observed& o) { return o.chosen.what.key; }, "the body's key")
        .def_property_readonly("kind", [](const observed& o) { return target_kind_key(o.chosen.what.kind); },
                               "'sun', 'moon', 'planet', 'star', 'asteroid' or 'comet'")
        .def_readonly("instant", &observed::when, "the instant in the time scales")
        .def_property_readonly("astrometric", [](const observed& o) { return o.direction("astrometric"); },
                               "geocentric ICRS, light-time corrected (RaDec)")
        .def_property_readonly("apparent", [](const observed& o) { return o.direction("apparent"); },
                               "geocentric, true equator and equinox of date (RaDec)")
        .def_property_readonly("topocentric", [](const observed& o) { return o.direction("topocentric"); },
                               "apparent, seen from the observer (RaDec); None without an observer");
    // A new entry in the table becomes an attribute of Place without any change here. The lambda
    // captures the index by value, since it is called long after the loop and its local name have
    // gone.
    for (std::size_t f = 0; f < place_field_count; ++f) {
        const std::string name = place_fields[f].name;
        // Right ascensions and declinations are skipped because the RaDec properties above give
        // them: "apparent_dec" is passed over, "azimuth" is added. A size above 3 is at least 4,
        // so neither subtraction can wrap below zero.
        if (name.size() > 3 && (name.compare(name.size() - 3, 3, "_ra") == 0 || name.compare(name.size() - 4, 4, "_dec") == 0))
            continue;
        place_class.def_property_readonly(
            name.c_str(), [f](const observed& o) { return o.field(place_fields[f].name); }, place_fields[f].doc);
    }
    // NaN is the library's mark for an unknown magnitude and becomes None, so Python code can test
    // for it directly.
    place_class
        .def_property_readonly(
            "magnitude",
            [](const observed& o) { return std::isnan(o.magnitude) ? py::object(py::none()) : py::object(py::float_(o.magnitude)); },
            "V magnitude (Mallama and Hilton 2018 for the planets; H, G or H, k for a MinorBody), seen from "
            "the observer or without one from the geocentre; None where the model gives none")
        .def_property_readonly(
            "constellation",
            [](const observed& o) {
                // Looked up at each read and not stored; a null pointer, where no constellation is
                // found, becomes None.
                const constellation* c = constellation_of(o.p);
                return c ? py::object(py::str(c->abbreviation)) : py::object(py::none());
            },
            "the IAU constellation of the astrometric place, abbreviated ('Gem')")
        .def_property_readonly(
            "constellation_name",
            [](const observed& o) {
                // The decoder returns a new reference, which reinterpret_steal takes over without
                // counting it again. Both returns are py::object, as a lambda with a deduced
                // return type needs them to agree.
                const constellation* c = constellation_of(o.p);
                if (!c) return py::object(py::none());
                // The library's names are ISO 8859-1 ("Bo\366tes").
                return py::reinterpret_steal<py::object>(PyUnicode_DecodeLatin1(c->name.en, std::strlen(c->name.en), nullptr));
            },
            "the constellation's IAU name ('Gemini')")
        .def(
            "fields",
            [](const observed& o) {
                // Fields that need an observer are left out when there was none, where the
                // attributes of the same name give None. The keys and their order are therefore
                // those of ephemeris() called with or without an observer.
                py::dict d;
                for (std::size_t f : python_field_order())
                    if (o.topocentric || !place_fields[f].topocentric) d[place_fields[f].name] = o.field(place_fields[f].name);
                return d;
            },
            "The numbers by the names of ephemeris(): apparent_ra [deg], ..., in a dict.")
        .def("__repr__", [](const observed& o) {
            return std::string("<Place of ") + o.chosen.what.key + " at UTC JD " +
                   py::repr(py::float_(o.when.utc)).cast<std::string>() + ">";
        });

    m.def(
        "observe",
        [](py::handle key, py::handle when, const observer_degrees* seen_from, std::optional<double> dut1,
           std::optional<double> delta_t, const py::str& nutation) {
            // The arguments are all read and checked here, while the GIL is held, because reading
            // them calls into Python.
            chosen_target chosen = target_of(key);
            const nutation_series series = series_of(nutation);
            const instant t = checked_instant(utc_date(when), overrides(dut1, delta_t));
            // From here to the return only C++ values are used. The Observer behind seen_from is
            // kept alive by the call's own arguments, and pybind11 makes the Python Place after
            // this guard has taken the GIL back.
            py::gil_scoped_release unlocked;
            const epoch e = make_epoch(t, series);
            place p = places_of(chosen.what, e, seen_from ? &seen_from->o : nullptr);
            // A star whose parallax is zero, negative or NaN has no usable distance, so whatever
            // places_of put there is replaced before anyone can read it.
            if (chosen.no_distance()) p.distance = p.topocentric_distance = NAN;
            // Without an observer the cast selects the overload for the geocentre; passing p as it
            // is would select the one that works from the observer's place.
            const double m = seen_from ? target_magnitude(chosen, p, e)
                                       : target_magnitude(chosen, static_cast<const geocentric_place&>(p), e);
            return observed{std::move(chosen), t, p, seen_from != nullptr, m};
        },
        py::arg("body"), py::arg("when"), py::arg("observer") = py::none(), py::kw_only(),
        py::arg("dut1") = py::none(), py::arg("delta_t") = py::none(), py::arg("nutation") = "iau2000a",
        "The places of a body ('sun', 'moon', 'mercury' ... 'neptune', a star by its proper name in\n"
        "any case or 'hip:N', or a MinorBody) at an instant (a timezone-aware datetime, ISO 8601\n"
        "text with an offset, or numpy.datetime64 in UTC) for an Observer (None: the geocentric\n"
        "places only; a star without a positive parallax has NaN distances). dut1, delta_t [s] replace the built-in Delta T;\n"
        "nutation 'iau2000b' is 20 times faster and within 2 mas of 'iau2000a' over 1960-2060.");

    m.def(
        "ephemeris",
        [](py::handle key, py::handle times, const observer_degrees* seen_from, std::optional<double> dut1,
           std::optional<double> delta_t, const py::str& nutation, std::optional<int> threads, bool exact) {
            // The job holds raw pointers to the input values, the output arrays and the observer.
            // The locals that own or refer to them must therefore outlive run_ephemeris.
            ephemeris_job job;
            job.exact = exact;
            const chosen_target chosen = target_of(key);
            job.what = chosen.what;
            job.no_distance = chosen.no_distance();
            job.series = series_of(nutation);
            job.times = overrides(dut1, delta_t);
            job.seen_from = seen_from ? &seen_from->o : nullptr;
            const unsigned workers = thread_count(threads);
            // given keeps the caller's shape for the results and the error text, while values is
            // the contiguous run of integers the job reads. job.unit is filled in by the same call
            // and tells how to read them.
            py::array given = utc_datetime64(times);
            const auto values = datetime64_values(given, job.unit);
            job.values = values.data();
            job.count = static_cast<std::size_t>(values.size());
            const std::vector<py::ssize_t> shape(given.shape(), given.shape() + given.ndim());
            py::dict columns;
            // Columns are indexed by place in the field table, not by the order in the dict; the
            // entry of a field that is not wanted stays null.
            job.columns.assign(place_field_count, nullptr);
            for (std::size_t f : python_field_order()) {
                if (seen_from || !place_fields[f].topocentric) {
                    py::array_t<double> a(shape);
                    job.columns[f] = a.mutable_data();
                    // The dict takes a reference to the same array, which keeps the pointer stored
                    // in the job valid once a goes out of scope.
                    columns[place_fields[f].name] = a;
                }
            }
            // Ctrl-C (or another signal with a Python handler) ends the call as it would
            // any Python loop: the handler runs as the work goes on and its exception is raised.
            bool signalled = false;
            // Called while the main block has released the GIL, so it must take the lock itself
            // before touching Python. Python runs signal handlers on its main thread only, and
            // elsewhere PyErr_CheckSignals returns 0. A nonzero result thus leaves the exception
            // pending on the thread that made this call, where error_already_set picks it up.
            job.interrupted = [&signalled] {
                py::gil_scoped_acquire locked;
                signalled = PyErr_CheckSignals() != 0;
                return signalled;
            };
            std::size_t bad;
            {
                // Holding the GIL here would leave a worker that calls interrupted waiting for a
                // lock its caller never gives up.
                py::gil_scoped_release unlocked;
                bad = run_ephemeris(job, workers);
            }
            // Tested before bad, so that an interrupted run raises the handler's exception and not
            // a complaint about the times.
            if (signalled) throw py::error_already_set();
            // An index equal to the count means that each value was an instant. Otherwise it is a
            // flat index, hence the ravel: in a shape of (2, 3), 4 is the element [1, 1].
            if (bad < job.count)
                throw py::value_error("times[" + std::to_string(bad) + "] = " +
                                      py::repr(given.attr("ravel")().attr("__getitem__")(bad)).cast<std::string>() +
                                      " is not an instant: NaT, or outside the years -13000 ... +17000");
            return columns;
        },
        py::arg("body"), py::arg("times"), py::arg("observer") = py::none(), py::kw_only(),
        py::arg("dut1") = py::none(), py::arg("delta_t") = py::none(), py::arg("nutation") = "iau2000a",
        py::arg("threads") = py::none(), py::arg("exact") = false,
        "The places of a body (as for observe()) at many instants: times a NumPy array of datetime64 (UTC, any shape).\n"
        "Returns a dict of float arrays of that shape: astrometric_ra, astrometric_dec, apparent_ra,\n"
        "apparent_dec [deg], distance_au [AU], distance_km [km], elongation, phase_angle [deg],\n"
        "illuminated (0 to 1), semidiameter [arcsec], and with an Observer topocentric_ra,\n"
        "topocentric_dec, azimuth, altitude, altitude_refracted [deg]. The numbers of observe(); dense\n"
        "instants (runs of 4096 with three a day or more) come from fits of their span, within 0.02 mas\n"
        "and 1e-10 in distance, unless exact=True. Computed without the GIL on `threads` threads\n"
        "(default: every core); Ctrl-C stops it within milliseconds. ValueError naming the first\n"
        "value that is NaT or outside the years -13000 ... +17000.");

    add_minor_bodies(m);
    m.def(
        "minor_body_places",
        [](py::handle q, py::handle e, py::handle inclination, py::handle node, py::handle perihelion,
           py::handle perihelion_time, py::handle when, const observer_degrees& seen_from, std::optional<double> dut1,
           std::optional<double> delta_t, const std::string& nutation, std::optional<int> threads) {
            // The epoch is made once and shared by all the orbits. The observer is a reference
            // here and not a pointer, so None is refused with a TypeError, unlike in observe().
            const nutation_series series = series_of(nutation);
            const instant t = checked_instant(utc_date(when), overrides(dut1, delta_t));
            return minor_body_places(q, e, inclination, node, perihelion, perihelion_time, make_epoch(t, series),
                                     seen_from.o, thread_count(threads));
        },
        py::arg("q"), py::arg("e"), py::arg("inclination"), py::arg("node"), py::arg("perihelion"),
        py::arg("perihelion_time"), py::arg("when"), py::arg("observer"), py::kw_only(), py::arg("dut1") = py::none(),
        py::arg("delta_t") = py::none(), py::arg("nutation") = "iau2000a", py::arg("threads") = py::none(),
        "The topocentric places at one instant of many two-body orbits given as arrays of one shape:\n"
        "q [AU], e, inclination, node, perihelion (argument) [deg] on the ecliptic of J2000, and\n"
        "perihelion_time [d] (TDB Julian date). Returns a dict of arrays of that shape:\n"
        "topocentric_ra, topocentric_dec, azimuth, altitude [deg] and distance_au [AU], the numbers\n"
        "observe() gives a MinorBody of those elements; the instant's work is done once, the bodies\n"
        "are spread over `threads` threads (default: every core). Impossible elements give NaN.");

    m.def(
        "stars",
        [](std::optional<double> brighter_than) {
            // NaN compares false with everything and would silently give an empty table, so it is
            // refused.
            if (brighter_than && std::isnan(*brighter_than)) throw py::value_error("brighter_than must be a number");
            std::vector<const star*> picked;
            // The pointers are used after the loop, which relies on star_catalogue() returning
            // storage that lasts. The comparison is strict: a limit of 2.0 leaves out a star of
            // exactly 2.0, and any limit leaves out stars whose magnitude is NaN.
            for (const star& s : star_catalogue())
                if (!brighter_than || s.magnitude < *brighter_than) picked.push_back(&s);
            const auto n = static_cast<py::ssize_t>(picked.size());
            py::dict columns;
            py::array_t<std::int64_t> hip(n);
            py::list names;
            for (py::ssize_t i = 0; i < n; ++i) {
                hip.mutable_data()[i] = picked[static_cast<std::size_t>(i)]->hip;
                names.append(picked[static_cast<std::size_t>(i)]->name);
            }
            columns["hip"] = hip;
            // Pairs each column name with the member it is read from, so another numeric column
            // needs one more entry and no new loop. HIP numbers are handled apart because they are
            // integers.
            const std::pair<const char*, double star::*> numbers[] = {
                {"ra", &star::ra},         {"dec", &star::dec},       {"parallax", &star::parallax},
                {"pm_ra", &star::pm_ra},   {"pm_dec", &star::pm_dec}, {"magnitude", &star::magnitude},
                {"colour", &star::colour}};
            for (const auto& [name, field] : numbers) {
                py::array_t<double> a(n);
                for (py::ssize_t i = 0; i < n; ++i) a.mutable_data()[i] = picked[static_cast<std::size_t>(i)]->*field;
                columns[name] = a;
            }
            // The type "U" lets NumPy size the text to the longest name, and keeps the column text
            // when no star was picked; an empty list alone would become an array of floats.
            columns["name"] = py::module_::import("numpy").attr("array")(names, "U");
            return columns;
        },
        py::arg("brighter_than") = py::none(),
        "The star catalogue (Hipparcos, ESA 1997: the 9,928 bright stars with astrometry), or its\n"
        "stars brighter than V = brighter_than, by HIP number, as a dict of NumPy arrays: hip,\n"
        "ra, dec [deg] (ICRS at J1991.25), parallax [mas], pm_ra (mu_alpha cos dec), pm_dec\n"
        "[mas/yr], magnitude (V) and colour (B-V) (NaN where the catalogue gives none), and name\n"
        "(the proper name, '' where there is none). observe() and ephemeris() take 'hip:N'.");

    add_events(m);

    m.def(
        "eclipses",
        [](py::handle start, py::handle end, const observer_degrees* seen_from, const std::vector<std::string>& kinds,
           std::optional<double> dut1, std::optional<double> delta_t) {
            // The same overrides apply to both ends, so the interval is not stretched by two
            // different values of Delta T.
            const time_overrides given = overrides(dut1, delta_t);
            const instant from = checked_instant(utc_date(start), given);
            const instant to = checked_instant(utc_date(end), given);
            // Each kind starts switched off and is switched on by name, so a repeated name does no
            // harm and an empty list asks for nothing.
            eclipse_kinds chosen{false, false, false};
            for (const std::string& k : kinds) {
                // Picks the flag to set by its address; a null pointer means that the name matched
                // none of the three.
                bool* c = k == "lunar" ? &chosen.lunar : k == "solar" ? &chosen.solar : k == "transit" ? &chosen.transit : nullptr;
                if (!c) throw py::value_error("unknown kind '" + k.substr(0, 40) + "': lunar, solar or transit");
                *c = true;
            }
            // The search bounds are passed in TT, although the caller gave civil instants.
            // utc_datetime is handed over as a function, for eclipse_list to turn UTC Julian dates
            // into datetimes.
            return eclipse_list(from.tt, to.tt, chosen, seen_from ? &seen_from->o : nullptr, utc_datetime);
        },
        py::arg("start"), py::arg("end"), py::arg("observer") = py::none(), py::kw_only(),
        py::arg("kinds") = std::vector<std::string>{"lunar", "solar", "transit"}, py::arg("dut1") = py::none(),
        py::arg("delta_t") = py::none(),
        "The eclipses of the Sun and the Moon and the transits of Mercury and Venus with greatest\n"
        "eclipse in [start, end) (instants as for observe()), in time order, as dicts keyed as\n"
        "astro-sky's JSON records: kind, greatest (utc datetime, tt Julian date, latitude,\n"
        "longitude), magnitude, penumbral_magnitude, umbral_magnitude, gamma, contacts,\n"
        "path_width_km, central_duration_s, uncertainty_s (of the UT, from Delta T),\n"
        "path_longitude_uncertainty, least_separation, and local: what the Observer sees (None\n"
        "without one or where nothing of it is above the horizon). Angles in degrees; kinds\n"
        "from 'lunar', 'solar', 'transit'. Lunar eclipses follow Danjon's rule.");
}
