// Civil time in the IANA time zones (Europe/Vienna, America/New_York, ...), daylight saving
// included, from the system's zone database (/usr/share/zoneinfo, Debian's tzdata) read
// through Howard Hinnant's date/tz library. Dates are Gregorian; instants are Julian dates
// of UTC. Nothing throws: an unknown zone gives NaN fields, and zone_error says why.
// A program looks a zone up once (find_zone) and passes the handle; the calls by name look
// it up on each call.
#pragma once

#include <nuk/export.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace date {
class time_zone;
}

namespace Astro {

// A zone of the database; null for none.
using zone_handle = const date::time_zone*;

// The zone of that name, or null for an empty or unknown name or an unreadable database.
ASTRO_API zone_handle find_zone(std::string_view name);
// The system's zone: the one $TZ names (a leading ':' ignored), else the system's
// setting, else UTC.
ASTRO_API zone_handle system_zone();

// The local clock at an instant.
struct zone_time {
    long year = 0;
    int month = 0, day = 0, hour = 0, minute = 0;
    double second = 0;         // [s] with its fraction; NaN for an unknown zone
    double utc_offset = 0;     // [s] local time minus UTC, daylight saving included
    bool daylight_saving = false;
    std::string abbreviation;  // as the database gives it: "CET", "CEST", "+0530"
};

// The span of one local calendar day, as UTC.
struct zone_day {
    double jd_utc_start;       // [d] the first instant of the day on the local clock
    double jd_utc_end;         // [d] that of the next day: 23 h or 25 h later on a change
};

// The zone names of the database closest to a mistyped one (sky/closest.h), at most count.
ASTRO_API std::vector<std::string> closest_zone_names(std::string_view name, std::size_t count = 1);

// Reads the zone database once for the whole process, before its first lookup; every
// function here calls it, and code that looks zones up through the date library itself
// calls it first, so that threads never meet an unread database.
ASTRO_API void load_zone_database();

// Empty when name is a zone of the database; otherwise a message naming it.
ASTRO_API std::string zone_error(std::string_view name);

// The local calendar day year-month-day in zone. It begins at the local midnight, or
// where a change of the clocks skips midnight, at the first local time after the gap;
// where midnight occurs twice, at the first. NaN for an unknown zone or an invalid date.
ASTRO_API zone_day local_day_in_zone(zone_handle zone, long year, int month, int day);
ASTRO_API zone_day local_day_in_zone(std::string_view zone, long year, int month, int day);

// The local clock in zone at the UTC Julian date jd_utc [d].
ASTRO_API zone_time local_time_in_zone(zone_handle zone, double jd_utc);
// [s] local time minus UTC in zone at the UTC second unix_second (counted from 1970-01-01
// 00:00 UTC), daylight saving included: for text that rounds the instant itself. 0 for
// no zone.
ASTRO_API int zone_offset(zone_handle zone, long long unix_second);
ASTRO_API zone_time local_time_in_zone(std::string_view zone, double jd_utc);

// How a reading of the local clock maps to UTC.
enum class clock_reading {
    unique,  // the clock shows it once
    doubled, // it shows it twice (the clocks go back): the first is taken
    skipped, // never (the clocks go forward over it)
    invalid  // no zone, or no finite reading
};

// The UTC instant of a local clock reading, and how it was found.
struct local_instant {
    double jd_utc = NAN;       // [d] NaN where skipped or invalid; the first of a doubled reading
    clock_reading reading = clock_reading::invalid;
    double utc_offset = 0;     // [s] the offset taken (local minus UTC)
    std::string abbreviation;  // its abbreviation, "CEST"
    // Where doubled or skipped: the change of the clocks next to the reading.
    double change_jd_utc = NAN;           // [d] the instant of the change
    double offset_before = 0, offset_after = 0; // [s] the offsets before and after it
    std::string abbreviation_before, abbreviation_after;
};

// The UTC instant at which the local clock of zone reads jd_local [d] (the clock reading
// counted as a Julian date, the way jd_utc counts UTC; calendar-free).
ASTRO_API local_instant utc_of_local(zone_handle zone, double jd_local);

} // namespace Astro
