// The text table of an ephemeris for people: fixed columns, so that rows stream as they
// are made. Without wide, the columns that matter most, as many as fit in 100
// characters; with wide, every one. Text in UTF-8, times rounded to the second.
#pragma once

#include <skyview/records.h>

#include <astro/time.h>
#include <sky/place.h>

#include <cstddef>
#include <string>
#include <vector>

namespace date {
class time_zone;
}

namespace Astro {

enum class ephemeris_column {
    utc,
    local,
    ra,
    dec,
    azimuth,
    altitude,         // refracted
    airless_altitude,
    distance,         // [AU]
    elongation,
    phase_angle,
    lit,
    semidiameter,
    magnitude,
    constellation,
};

// [characters] the widest a table line may be without wide.
constexpr std::size_t narrow_table_width = 100;

// The columns of the table: with a local-time column (in the zone of the rows) or not.
std::vector<ephemeris_column> ephemeris_columns(bool local, bool wide);

// What a row shows: its instant, the zone of the local time, the place with the frame's
// right ascension and declination chosen and the distance that goes with them, and the
// magnitude (V, NaN where unknown).
struct ephemeris_cells {
    Date utc;
    const date::time_zone* zone;
    const place* where;
    radec shown;
    double distance; // [AU]
    double magnitude;
};

// The header line and a row's line, each ending in a line break, without trailing blanks.
std::string ephemeris_header(const std::vector<ephemeris_column>& columns);
std::string ephemeris_line(const std::vector<ephemeris_column>& columns, const ephemeris_cells& row);

// [characters] of UTF-8 text on a terminal: continuation bytes take no room.
std::size_t text_width(const std::string& text);
// The text padded with blanks to w characters, on the left where right.
std::string padded(const std::string& text, std::size_t w, bool right);

} // namespace Astro
