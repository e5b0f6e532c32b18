// The principal locations of the time zones: each zone's main city with its coordinates, as
// the zone database lists them in zone1970.tab (one row for each zone whose clocks have
// agreed since 1970), with the rows of the older zone.tab (one zone for each country) for
// the zones that zone1970.tab leaves out (Reykjavik, Oslo, Amsterdam share another zone's
// rules there). The coordinates are the database's, to the arc minute or second: a city,
// not an observatory. Nothing throws: an unreadable file gives an empty table and says why.
#pragma once

#include <nuk/export.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace Astro {

// A zone's principal location.
struct principal_place {
    std::string name;       // the zone name after its last slash, underscores as spaces: "New York"
    std::string zone;       // the zone: "America/New_York"
    double latitude = NAN;  // [deg] north positive
    double longitude = NAN; // [deg] east positive
};

// The places of the text of zone1970.tab or zone.tab: tab-separated rows of country codes,
// ISO 6709 coordinates (+-DDMM+-DDDMM or +-DDMMSS+-DDDMMSS) and the zone's name, lines
// beginning with '#' comments. A row that does not fit (coordinates of another form or out
// of range, a missing zone) is skipped.
ASTRO_API std::vector<principal_place> read_principal_places(std::string_view text);

// A table of places, with where it came from.
struct principal_place_table {
    std::vector<principal_place> places;
    std::string directory; // the zone database's directory read
    std::string error;     // empty, or why there are no places ("cannot read /x/zone1970.tab")
};

// The directory of the system's zone database: $TZDIR where set, as the C library reads
// it, else /usr/share/zoneinfo.
ASTRO_API std::string zone_database_directory();

// The places of zone1970.tab in directory, then those of zone.tab whose zones it lacks. An
// absent or empty zone1970.tab gives no places and the error; zone.tab may be absent.
ASTRO_API principal_place_table read_principal_place_table(const std::string& directory);

// The table of zone_database_directory(), read once for the process (safe from any thread).
ASTRO_API const principal_place_table& system_principal_places();

// What a name found.
struct place_lookup {
    const principal_place* found = nullptr; // into the table searched; null where none fits
    std::vector<std::string> closest;       // where none or several fit: the names meant, closest first
    std::string error;                      // empty where found: "unknown place; the closest names: ..."
};

// The place of a name, in any case, with spaces or underscores: the city ("Sydney", "new
// york") or the zone's name or its end ("Australia/Sydney", "Indiana/Indianapolis"). A name
// that fits none, or several places, gives the closest names (sky/closest.h).
ASTRO_API place_lookup find_principal_place(std::string_view name, const std::vector<principal_place>& places);

// The nearest place, and how far it is.
struct nearest_place {
    const principal_place* found = nullptr; // into the table searched; null for an empty table or NaN
    double distance_km = NAN;               // [km] along the great circle
};

// The place nearest to latitude, longitude [deg] along the great circle of a sphere of the
// Earth's mean radius (6371 km; within 0.5 % of the ellipsoid's). The nearest city may lie
// across a border or a zone line from the point.
ASTRO_API nearest_place nearest_principal_place(double latitude, double longitude,
                                                const std::vector<principal_place>& places);

} // namespace Astro
