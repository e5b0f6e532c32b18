// Instants as ISO 8601 text, in UTC or in the local time of an IANA zone, in the
// calendar of the library's Date (Julian before 1582-10-15).
#pragma once

#include <astro/time.h>

#include <string>

namespace date {
class time_zone;
}

namespace Astro {

// [s] since 1970-01-01 00:00 UTC, the count the date library and the clock use.
double unix_seconds(const Date& utc);

// [s] the zone's offset from UTC at the instant (east positive).
int utc_offset(const Date& utc, const date::time_zone* zone);

// "YYYY-MM-DDTHH:MM:SS.mmmZ", rounded to the millisecond; years outside 0 to 9999 as
// "+YYYYY" / "-YYYY" (1 BC is year 0).
std::string iso_utc(const Date& utc);
// The local time in the zone with its offset, "YYYY-MM-DDTHH:MM:SS.mmm+01:00" (the
// offset with seconds where it has some, as local mean time had).
std::string iso_local(const Date& utc, const date::time_zone* zone);
// The same rounded to the second, for text tables where milliseconds are noise:
// "YYYY-MM-DDTHH:MM:SSZ" and "YYYY-MM-DDTHH:MM:SS+01:00", the offset that of the second
// shown.
std::string iso_utc_to_second(const Date& utc);
std::string iso_local_to_second(const Date& utc, const date::time_zone* zone);
// Each gives empty text for a non-finite instant, or one more than some 27 million years
// from 1900.
// "HH:MM" of the local time in the zone, rounded to the minute.
std::string local_clock(const Date& utc, const date::time_zone* zone);
// "YYYY-MM-DD HH:MM:SS" (or to the minute) of the local time in the zone, for people.
std::string readable_local(const Date& utc, const date::time_zone* zone, bool seconds);
// The zone's offset at the instant as text, "+01:00" (or "+01:05:21").
std::string offset_text(const Date& utc, const date::time_zone* zone);
// "YYYY-MM-DD" of the local day in the zone.
std::string local_date_text(const Date& utc, const date::time_zone* zone);
// The midnight that begins that local day, as a Date whose calendar fields are the
// local day's (any year the instant's offset reaches, 1 BC and 10000 too).
Date local_midnight(const Date& utc, const date::time_zone* zone);

} // namespace Astro
