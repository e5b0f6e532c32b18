// The form of the sky page: its fields written through the library's form members, and
// the values read back from the request, each checked before anything is computed.
#pragma once

#include <astro/koord.h>
#include <astro/time.h>
#include <nuk/html.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace date {
class time_zone;
}

namespace Astro {

struct sky_form {
    std::string markup; // the fields, UTF-8; request values appear only as numbers or escaped

    Date instant = Date(2000, 1, 1.5); // UTC, read as the clock time of the zone
    radec position;       // the position typed, [rad]
    bool of_date = false; // whether it is on the true equator and equinox of date, not ICRS (J2000)
    double latitude;      // [deg] north positive
    double longitude;     // [deg] east positive
    const date::time_zone* zone = nullptr; // of the times shown; UTC unless another is asked for
    double horizon = NAN; // [deg] the altitude of the local horizon; NaN for a flat one (0)
    bool instant_ok = true, position_ok = true, observer_ok = true;
    std::vector<std::string> refusals; // UTF-8, one message for each value refused
    std::vector<std::string> notes;    // UTF-8, how the instant was read (a clock time shown twice)
};

// Writes the form's fields for the request held by page, whose stream must be fields
// (the library's members write there; their ISO 8859-1 is converted here), and reads
// and checks the values. The instant's fields are the clock of the chosen zone (UTC unless
// another is asked for): where the request gives none, leaves all six empty or asks for
// now (the now button), now in that zone, whatever the process's time zone. A clock time
// the zone skips is refused, and so is a day the calendar does not have (the fields keep
// what was typed). The position is read as ICRS (J2000) unless "of date" is chosen.
sky_form read_sky_form(nuk::html& page, std::ostringstream& fields);

} // namespace Astro
