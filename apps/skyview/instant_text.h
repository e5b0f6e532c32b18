// Instants as ISO 8601 text, in UTC or in the local time of an IANA zone, in the
// calendar of the library's Date (Julian before 1582-10-15).
#pragma once

#include <astro/time.h>

#include <string>

namespace date {
class time_zone;
}

namespace Astro {

// [s] the zone's offset from UTC at the instant (east positive).
int utc_offset(const Date& utc, const date::time_zone* zone);

// "YYYY-MM-DDTHH:MM:SS.mmmZ", rounded to the millisecond; years outside 0 to 9999 as
// "+YYYYY" / "-YYYY" (1 BC is year 0).
std::string iso_utc(const Date& utc);
// The local time in the zone with its offset, "YYYY-MM-DDTHH:MM:SS.mmm+01:00" (the
// offset with seconds where it has some, as local mean time had).
std::string iso_local(const Date& utc, const date::time_zone* zone);
// Each gives empty text for a non-finite instant.
// "HH:MM" of the local time in the zone, rounded to the minute.
std::string local_clock(const Date& utc, const date::time_zone* zone);
// "YYYY-MM-DD" of the local day in the zone.
std::string local_date_text(const Date& utc, const date::time_zone* zone);

} // namespace Astro
