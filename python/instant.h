// Instants as Python gives them: timezone-aware datetimes, ISO 8601 text with an offset and
// NumPy datetime64 values (UTC), all in the proleptic Gregorian calendar as Python and NumPy
// count, taken to the library's UTC Date.
#pragma once

#include <astro/time.h>
#include <sky/timescale.h>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>

namespace Astro::python {

// The UTC clock reading of `seconds` past midnight (ticks_per_second of them, 1 to 1e9)
// on the day `days` after 1970-01-01 in the proleptic Gregorian calendar, as the Date of
// that calendar date and time (the library's Date counts Julian dates before 1582).
Date utc_date(std::int64_t days, std::int64_t ticks_of_day, std::int64_t ticks_per_second);

// The UTC Date of a timezone-aware datetime (a pandas Timestamp is one), an ISO 8601 text
// with a UTC offset ("Z" or "+01:00") or a numpy.datetime64 (UTC). ValueError for a naive
// datetime ("naive datetime ...: give its time zone"), text without an offset or
// unreadable; TypeError for anything else.
Date utc_date(pybind11::handle when);

// Many instants as a NumPy datetime64 array (UTC) of their shape: a datetime64 array as it
// is; a timezone-aware pandas DatetimeIndex, DatetimeArray or Series of them in UTC, to the
// nanosecond; a list, tuple or object array of aware datetimes and datetime64 values, to
// the microsecond (text is not taken: a list of it is an array of text, as NumPy reads it). Naive input is refused in utc_date's words: a naive pandas index as a
// whole, a list by the first naive element ("times[2]: naive datetime ..."). pandas is
// recognised only where it is already imported, so the module needs none.
pybind11::array utc_datetime64(pybind11::handle times);

// A timezone-aware datetime in UTC of a UTC Julian date [d] (a clock reading, 86400 s in
// every day), to the microsecond; ValueError outside the years 1 ... 9999.
pybind11::object utc_datetime(double jd_utc);

// The instant of a UTC Date; ValueError where the library gives none (outside the years
// -13000 ... +17000).
instant checked_instant(const Date& utc, const time_overrides& given);

// The overrides from optional keyword values: DUT1 [s] and ΔT [s]; ValueError unless
// finite and, for DUT1, within +-0.9 s, for ΔT within +-1e6 s.
time_overrides overrides(std::optional<double> dut1, std::optional<double> delta_t);

// A datetime64 unit as NumPy names it ("s", "ms", "us", "ns", "m", "h", "D", "W") with
// its multiplier: how many seconds or ticks one step is. Other units (years, months and
// those finer than ns) are taken to these by datetime64_values.
struct datetime64_unit {
    std::int64_t ticks_per_step;     // ticks of 1/ticks_per_second s in one step
    std::int64_t ticks_per_second;   // 1, 1e3, 1e6 or 1e9
};
std::optional<datetime64_unit> datetime64_unit_of(const char* name, std::int64_t multiplier);

// The values of a datetime64 array (UTC), contiguous, in a unit datetime64_date reads (years
// and months are taken to days), with that unit. TypeError for another dtype, ValueError
// for units finer than nanoseconds.
pybind11::array_t<std::int64_t> datetime64_values(pybind11::array times, datetime64_unit& unit);

// The UTC Date of one datetime64 value in that unit; none for NaT or a value whose ticks
// overflow 64 bits.
std::optional<Date> datetime64_date(std::int64_t value, const datetime64_unit& unit);

} // namespace Astro::python
