/*
 * Converts the instants Python callers give into UTC dates of the library, and event times back
 * into datetimes. Single values of every accepted kind end in a whole number of days from 1970 and
 * the ticks into that day, which one function turns into a Date. Arrays go in steps:
 * utc_datetime64 makes a datetime64 array, datetime64_values gives its integers and their unit,
 * and datetime64_date reads one of them. Datetimes, texts and pandas objects must state their
 * zone, while datetime64 values, which cannot carry one, are taken as UTC.
 */
#include <python/instant.h>

#include <erfa.h>
#include <pybind11/numpy.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace py = pybind11;

namespace Astro::python {

namespace {

constexpr std::int64_t day_seconds = 86400;
constexpr std::int64_t ordinal_1970 = 719163;   // date(1970, 1, 1).toordinal()

// The text of a bad value for a message: its repr (control bytes escaped), shortened.
std::string shown(py::handle value)
{
    std::string text = py::repr(value);
    constexpr std::size_t longest = 60;
    if (text.size() > longest) text = text.substr(0, longest) + "...";
    return text;
}

// The refusal of instants that do not say their zone, in one wording for every kind: what
// they are and how they are shown.
py::value_error naive(const std::string& what, const std::string& text, const char* fix)
{
    return py::value_error("naive " + what + " " + text + ": give its time zone, e.g. " + fix);
}

// [us] the UTC clock reading of an aware datetime, counted from 1970-01-01 in the proleptic
// Gregorian calendar.
std::int64_t datetime_microseconds(py::handle when)
{
    // The offset decides, not the presence of a tzinfo: a tzinfo that answers None is as naive as
    // none at all.
    py::object offset = when.attr("utcoffset")();
    if (offset.is_none()) throw naive("datetime", shown(when), "tzinfo=datetime.timezone.utc");
    py::object utc;
    try {
        // Dropping the tzinfo and subtracting the offset leaves the UTC clock reading. This
        // overflows near the ends of the calendar, as for 0001-01-01 00:00+01:00, which would fall
        // in the year 0.
        utc = when.attr("replace")(py::arg("tzinfo") = py::none()) - offset;
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_OverflowError)) throw;
        throw py::value_error("datetime " + shown(when) + " is outside the years 1 ... 9999 in UTC");
    }
    // Integers throughout, so no microsecond is lost to rounding. 1970-01-02 01:00+01:00 is 00:00
    // UTC with ordinal 719164, so days = 1 and the result is 86400000000.
    const auto days = utc.attr("toordinal")().cast<std::int64_t>() - ordinal_1970;
    const auto seconds = utc.attr("hour").cast<std::int64_t>() * 3600 + utc.attr("minute").cast<std::int64_t>() * 60 +
                         utc.attr("second").cast<std::int64_t>();
    return (days * day_seconds + seconds) * 1000000 + utc.attr("microsecond").cast<std::int64_t>();
}

// The aware datetime of an ISO 8601 text with a UTC offset.
py::object iso_datetime(py::handle text)
{
    py::object parsed;
    try {
        parsed = py::module_::import("datetime").attr("datetime").attr("fromisoformat")(text);
    } catch (py::error_already_set& e) {
        if (!e.matches(PyExc_ValueError)) throw;
        throw py::value_error("not an ISO 8601 instant: " + shown(text));
    }
    // Checked here so that the message speaks of the text and its ending; datetime_microseconds
    // would ask for a tzinfo. A bare date parses as midnight without an offset and is refused here
    // too.
    if (parsed.attr("utcoffset")().is_none())
        throw py::value_error("ISO 8601 instant " + shown(text) + " has no UTC offset: end it in Z or +01:00");
    return parsed;
}

Date microseconds_date(std::int64_t microseconds)
{
    constexpr std::int64_t per_day = day_seconds * 1000000;
    // Integer division rounds toward zero, so an instant before 1970 leaves a negative rest and
    // has to borrow a day: -1 gives days 0 and rest -1, corrected to day -1 and 86399999999, the
    // last microsecond of 1969.
    std::int64_t days = microseconds / per_day, rest = microseconds % per_day;
    if (rest < 0) {
        rest += per_day;
        --days;
    }
    return utc_date(days, rest, 1000000);
}

// The pandas object among an index, a series or an array of them, if pandas is loaded at
// all: the module never imports it itself.
bool is_pandas(py::handle x)
{
    // If pandas is not among the loaded modules, x cannot be one of its objects, and the answer is
    // no.
    py::object pandas = py::module_::import("sys").attr("modules").attr("get")("pandas");
    if (pandas.is_none()) return false;
    return py::isinstance(x, pandas.attr("Index")) || py::isinstance(x, pandas.attr("Series")) ||
           py::isinstance(x, pandas.attr("arrays").attr("DatetimeArray"));
}

} // namespace

// Needs ticks_of_day in [0, one day), so callers round the days down first. Hour and minute are
// split off in integers and only the seconds become a fraction: 45296500 ticks at 1000 per second
// give hour 12, minute 754 % 60 = 34 and 56500 / 1000 = 56.5 s.
Date utc_date(std::int64_t days, std::int64_t ticks_of_day, std::int64_t ticks_per_second)
{
    const std::int64_t ticks_per_minute = 60 * ticks_per_second;
    const long hour = static_cast<long>(ticks_of_day / (60 * ticks_per_minute));
    const int minute = static_cast<int>(ticks_of_day / ticks_per_minute % 60);
    const double second = static_cast<double>(ticks_of_day % ticks_per_minute) / static_cast<double>(ticks_per_second);
    // A Gregorian date, so the day count past 1970-01-01 is read in that calendar for any year.
    return Date(1970, 1, 1.0 + static_cast<double>(days), hour, minute, second);
}

// Tries the accepted types in turn. Subclasses of datetime, such as a pandas Timestamp, take the
// first branch and are read to the microsecond.
Date utc_date(py::handle when)
{
    if (py::isinstance(when, py::module_::import("datetime").attr("datetime")))
        return microseconds_date(datetime_microseconds(when));
    if (py::isinstance<py::str>(when)) return microseconds_date(datetime_microseconds(iso_datetime(when)));
    if (py::isinstance(when, py::module_::import("numpy").attr("datetime64"))) {
        // Through the array path, so a scalar and an array of one give the same instant.
        datetime64_unit unit;
        const auto values = datetime64_values(py::module_::import("numpy").attr("asarray")(when).attr("reshape")(1), unit);
        const auto d = datetime64_date(values.at(0), unit);
        // Empty for NaT and for a value whose count of ticks does not fit 64 bits.
        if (!d) throw py::value_error("datetime64 " + shown(when) + " is not an instant");
        return *d;
    }
    throw py::type_error("an instant is a timezone-aware datetime, an ISO 8601 text or a numpy.datetime64, not " +
                         shown(py::type::of(when)));
}

py::array utc_datetime64(py::handle times)
{
    py::module_ numpy = py::module_::import("numpy");
    // Tested before any conversion to NumPy, because a datetime64 array has no place for a zone
    // and could no longer show that the index was naive.
    if (is_pandas(times)) {
        py::object dtype = times.attr("dtype");
        if (py::str(dtype.attr("kind")).cast<std::string>() == "M") {
            // A naive pandas object has a plain NumPy dtype without a tz attribute, hence the
            // default of None.
            if (py::getattr(dtype, "tz", py::none()).is_none())
                throw naive(py::type::of(times).attr("__name__").cast<std::string>(),
                            "(" + py::str(dtype).cast<std::string>() + ", " + std::to_string(py::len(times)) + " values)",
                            ".tz_localize('UTC')");
            // An aware pandas index converts to NumPy as UTC.
            return numpy.attr("asarray")(times, "datetime64[ns]");
        }
    }
    py::array given = numpy.attr("asarray")(times);
    // Whatever is not an object array is returned as it is, even numbers; datetime64_values
    // refuses the wrong kinds.
    if (py::str(given.dtype().attr("kind")).cast<std::string>() != "O") return given;
    // Datetimes and datetime64 values one by one, to the microsecond.
    py::array_t<std::int64_t> ticks(std::vector<py::ssize_t>(given.shape(), given.shape() + given.ndim()));
    // Flattened in row order, the order in which ticks is stored, so one index serves both and the
    // result keeps the shape given.
    py::object flat = given.attr("ravel")();
    py::object datetime_type = py::module_::import("datetime").attr("datetime");
    for (py::ssize_t i = 0; i < ticks.size(); ++i) {
        py::object value = flat.attr("__getitem__")(i);
        // Put before the message of a failing element, so the caller learns which one it was; i
        // counts through the flattened array.
        const std::string where = "times[" + std::to_string(i) + "]: ";
        try {
            if (py::isinstance(value, datetime_type)) {
                ticks.mutable_data()[i] = datetime_microseconds(value);
            } else if (py::isinstance(value, numpy.attr("datetime64"))) {
                // NaT passes through as the smallest 64-bit integer, which the view below reads as
                // NaT again.
                ticks.mutable_data()[i] = numpy.attr("datetime64")(value, "us").attr("astype")("int64").cast<std::int64_t>();
            } else {
                throw py::type_error("one of many instants is a timezone-aware datetime or a numpy.datetime64, not " +
                                     shown(py::type::of(value)));
            }
        } catch (py::value_error& e) {
            throw py::value_error(where + e.what());
        } catch (py::type_error& e) {
            throw py::type_error(where + e.what());
        }
    }
    return ticks.attr("view")("datetime64[us]");
}

// The inverse direction, for event times. Six decimals make hmsf[3] the microseconds, and rounding
// up at midnight carries into the date inside eraD2dtf. With "UTC" a leap second could come out as
// second 60, which a datetime cannot hold.
py::object utc_datetime(double jd_utc)
{
    int year, month, day, hmsf[4];
    // Any scale but "UTC" reads the fraction as 86400 s.
    if (eraD2dtf("UT1", 6, jd_utc, 0, &year, &month, &day, hmsf) < 0 || year < 1 || year > 9999)
        throw py::value_error("an event outside the years 1 ... 9999 has no datetime");
    py::module_ datetime = py::module_::import("datetime");
    return datetime.attr("datetime")(year, month, day, hmsf[0], hmsf[1], hmsf[2], hmsf[3],
                                     datetime.attr("timezone").attr("utc"));
}

// utc_instant marks an instant it cannot convert with a NaN TT, which would pass unnoticed through
// later comparisons; here it becomes a ValueError.
instant checked_instant(const Date& utc, const time_overrides& given)
{
    const instant t = utc_instant(utc, given);
    if (std::isnan(t.tt)) throw py::value_error("the instant is outside the years -13000 ... +17000");
    return t;
}

// A value of None leaves the default of its field, so the library's own figure applies. NaN and
// infinities are refused first with a message of their own, then the range is checked with its
// limits included: dut1 = -0.9 passes, 0.95 does not.
time_overrides overrides(std::optional<double> dut1, std::optional<double> delta_t)
{
    time_overrides given;
    if (dut1) {
        if (!std::isfinite(*dut1)) throw py::value_error("dut1 must be a finite number of seconds");
        if (!(std::fabs(*dut1) <= 0.9))
            throw py::value_error("dut1 = " + py::repr(py::float_(*dut1)).cast<std::string>() +
                                  " s: UT1 - UTC is within +-0.9 s");
        given.dut1 = *dut1;
    }
    if (delta_t) {
        if (!std::isfinite(*delta_t)) throw py::value_error("delta_t must be a finite number of seconds");
        // The built-in model stays within +-1e6 s over its years; more is a slip of the exponent.
        if (!(std::fabs(*delta_t) <= 1e6))
            throw py::value_error("delta_t = " + py::repr(py::float_(*delta_t)).cast<std::string>() +
                                  " s: TT - UT1 is within +-1e6 s");
        given.delta_t = *delta_t;
    }
    return given;
}

py::array_t<std::int64_t> datetime64_values(py::array times, datetime64_unit& unit)
{
    py::module_ numpy = py::module_::import("numpy");
    if (py::str(times.dtype().attr("kind")).cast<std::string>() != "M")
        throw py::type_error("times must be datetime64 (UTC), a timezone-aware pandas DatetimeIndex or a list of aware "
                             "datetimes, not an array of " +
                             py::str(times.dtype()).cast<std::string>());
    // NumPy gives the unit and the step, ('s', 25) for datetime64[25s]; both are needed to read
    // the integers.
    py::tuple unit_and_step = numpy.attr("datetime_data")(times.dtype());
    auto name = unit_and_step[0].cast<std::string>();
    // Years and months have no fixed length in seconds, so NumPy turns them into days first:
    // 2024-02 becomes 2024-02-01. Unit and step are then read again from the new dtype.
    if (name == "Y" || name == "M") {
        times = times.attr("astype")("datetime64[D]");
        unit_and_step = numpy.attr("datetime_data")(times.dtype());
        name = unit_and_step[0].cast<std::string>();
    }
    // Without a unit every value is NaT, in any unit.
    const auto u = datetime64_unit_of(name == "generic" ? "s" : name.c_str(), unit_and_step[1].cast<std::int64_t>());
    if (!u) throw py::value_error("datetime64[" + name + "]: use a unit from days to nanoseconds");
    unit = *u;
    // The view reads the same 8 bytes as integers, NaT included. The C-style request makes the
    // result contiguous, also for a slice with strides.
    return py::array_t<std::int64_t, py::array::c_style | py::array::forcecast>::ensure(times.attr("view")("int64"));
}

// Reduces a unit and its step to ticks per step and ticks per second: 15 of "m" are 900 ticks at 1
// per second, 250 of "ms" are 250 ticks at 1000 per second. Empty for a step below 1, a unit not
// in the table or a product beyond 64 bits. The comparison respects case, as "m" is minutes and
// "M" months.
std::optional<datetime64_unit> datetime64_unit_of(const char* name, std::int64_t multiplier)
{
    struct known {
        const char* name;
        std::int64_t ticks, per_second;
    };
    static constexpr known units[] = {{"W", 7 * day_seconds, 1}, {"D", day_seconds, 1}, {"h", 3600, 1},
                                      {"m", 60, 1},              {"s", 1, 1},           {"ms", 1, 1000},
                                      {"us", 1, 1000000},        {"ns", 1, 1000000000}};
    if (multiplier < 1) return std::nullopt;
    for (const known& u : units) {
        std::int64_t ticks;
        if (std::strcmp(u.name, name) == 0 && !__builtin_mul_overflow(u.ticks, multiplier, &ticks))
            return datetime64_unit{ticks, u.per_second};
    }
    return std::nullopt;
}

std::optional<Date> datetime64_date(std::int64_t value, const datetime64_unit& unit)
{
    std::int64_t ticks;
    // The smallest 64-bit integer is NaT. The product can overflow for coarse units:
    // 200000000000000 days of 86400 ticks exceed 64 bits, which gives no date instead of a wrapped
    // one.
    if (value == std::numeric_limits<std::int64_t>::min() || __builtin_mul_overflow(value, unit.ticks_per_step, &ticks))
        return std::nullopt;
    const std::int64_t ticks_per_day = day_seconds * unit.ticks_per_second;
    // Days rounded down and the ticks into the day, for instants before 1970 too.
    std::int64_t days = ticks / ticks_per_day, rest = ticks % ticks_per_day;
    // With hours, -1 is -3600 ticks: days 0 and rest -3600 become day -1 and 82800, that is 23:00
    // on 1969-12-31.
    if (rest < 0) {
        rest += ticks_per_day;
        --days;
    }
    return utc_date(days, rest, unit.ticks_per_second);
}

} // namespace Astro::python
