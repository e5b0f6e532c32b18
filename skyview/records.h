// The records astro-sky writes and the web page shows, built from the sky library's
// places: one schema for JSON and CSV (see docs/astro-sky.md), and the body table of
// the sky at one instant with its cells as text.
#pragma once

#include <astro/time.h>
#include <sky/body.h>
#include <sky/observer.h>
#include <sky/place.h>
#include <sky/target.h>
#include <sky/timescale.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace date {
class time_zone;
}

namespace Astro {

using record = nlohmann::ordered_json;

// The built-in observer: Vienna, University Observatory, with the library's standard air.
observer default_observer();

// The epoch of a UTC instant, with the time scales it was made from.
struct sky_instant {
    Date utc;
    instant scales;
    epoch frame;
};
sky_instant at_utc(const Date& utc, const time_overrides& given);

// What happens to a body on one local day.
struct body_day {
    std::optional<Date> rise, transit, set; // UTC
    const char* state = nullptr;            // "always-up", "always-down" or null
};

// What a target does after an instant: whether it is up then, above the line its rising
// and setting cross (sky/events.h: the upper limb of the Sun and the Moon), and its first
// rise, transit and set after it.
struct body_ahead {
    Date from = Date(2000, 1, 1.5);         // UTC: the instant
    bool up = false;
    std::optional<Date> rise, transit, set; // UTC; none in the span searched
};

// One target at one instant, with its local day.
struct body_row {
    target what;
    place where;
    body_day day;
    double magnitude = NAN; // V, from sky/magnitude.h; NaN where unknown
    std::optional<body_ahead> ahead; // where given, the tables show it in place of the day
};

// The sky at one instant: the header of the JSON record, and its bodies.
record sky_header(const sky_instant& t, const observer& o);
record body_record(const body_row& b);
// One ephemeris row: the instant, its local time in the zone where one is given (null:
// none), the fields of a body record's place, its magnitude (V, NaN where unknown) and
// constellation.
record ephemeris_record(const Date& utc, const date::time_zone* zone, const place& p, double magnitude);

// The body table: a header line and one line of cells per body, text in UTF-8, times
// in the zone. The frame's angles are sexagesimal, as the library prints them. Where the
// rows carry what follows the instant (all or none do), a column says which are up and the
// times are the next ones (ahead_cells).
struct text_table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> right; // per column: aligned to the right
};
text_table body_table(const std::vector<body_row>& bodies, const date::time_zone* zone);
// The name of a target for people, UTF-8: the body's in the language of lang::id, else the
// target's own name, else its key.
std::string display_name(const target& t);
// The rise, transit and set cells of a day in local time ("-" where there is none), or
// that the body stays up or down, in the language of lang::id.
std::vector<std::string> day_cells(const body_day& day, const date::time_zone* zone);
// Whether the target is up, and its next rise, transit and set cells in local time: "HH:MM",
// with "+1d" where it falls on a later local day than the instant (d, the day's symbol, in
// each language), "none" where there is none; in the language of lang::id.
std::vector<std::string> ahead_cells(const body_ahead& ahead, const date::time_zone* zone);
// {"up", "next_rise", "next_rise_local", "next_transit", ..., "next_set_local"}: UTC and
// local ISO 8601, null where there is none.
record ahead_record(const body_ahead& ahead, const date::time_zone* zone);
// The time cells of a row, ahead_cells where it has them, else day_cells; and their labels
// for rows that all have them or none.
std::vector<std::string> time_cells(const body_row& row, const date::time_zone* zone);
std::vector<std::string> time_labels(const std::vector<body_row>& rows);
// "always up" or "always down" in the language of lang::id, UTF-8.
std::string always_text(bool up);
// "up" or "down" in the language of lang::id, UTF-8.
std::string up_text(bool up);

// The columns of the body table; their labels in the language of lang::id, UTF-8.
enum class column { body, ra, dec, azimuth, altitude, distance, elongation, lit, magnitude, constellation, rise, transit, set, now };
std::string column_label(column c);

// The cells of a magnitude (one decimal) and of the constellation (its abbreviation); "-"
// where there is none.
std::string magnitude_text(double magnitude);
std::string constellation_text(const place& p);

// A number with a fixed count of decimals; "-" for a non-finite one.
std::string fixed_text(double v, int decimals);
// ISO 8859-1 text of the library's labels as UTF-8.
std::string utf8(const char* latin1);
// [rad] an angle as the library prints it: +28° 38' 52.4" or, in hours, +01h 54m 35.5s;
// "-" for a non-finite angle. The hours are of a right ascension and the azimuth on the
// circle: rounded first, so that 23h 59m 59.97s prints as +00h 00m 00.0s, never as 24h.
std::string degrees_text(double angle);
std::string azimuth_text(double angle);
std::string hours_text(double angle);

} // namespace Astro
