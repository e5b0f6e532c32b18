// Element sets of Earth satellites: the mean elements SGP4 takes, as catalogue services
// publish them.
//
// Read here: two-line element sets (TLE), with or without a name line before them (3LE,
// a leading "0 " on the name is dropped), in the fixed columns of Spacetrack Report #3 with
// the modulo-10 checksum of each line verified and five-character "alpha-5" catalogue
// numbers (A0001 = 100001); and CCSDS Orbit Mean-elements Messages (OMM, CCSDS 502.0-B)
// as CSV with a header row of keywords and as XML (the NDM/XML schema; read with pugixml).
// Lines starting with '#' and blank lines between sets are skipped.
//
// Nothing throws: each bad element set gives an error with its line and column [1-based]
// and the reading goes on with the next one.
#pragma once

#include <nuk/export.h>
#include <sky/sgp4.h>

#include <string>
#include <string_view>
#include <vector>

namespace Astro {

struct element_set {
    std::string name;            // the object's name ("" where the set gives none)
    int norad = 0;               // NORAD catalogue number
    std::string designator;      // international designator as given ("98067A", "1998-067A")
    char classification = 'U';
    double epoch = 0;            // [d] UTC Julian date
    double mean_motion = 0;      // [rev/d]
    double mean_motion_dot = 0;  // [rev/d^2] first derivative over 2, as the sets give it
    double mean_motion_ddot = 0; // [rev/d^3] second derivative over 6
    double bstar = 0;            // [1/earth radii]
    double inclination = 0;      // [deg]
    double ascending_node = 0;   // [deg]
    double eccentricity = 0;
    double argument_of_perigee = 0; // [deg]
    double mean_anomaly = 0;     // [deg]
    int element_number = 0;
    long revolution = 0;         // revolution number at epoch

    sgp4_elements sgp4() const
    {
        return {epoch, mean_motion, eccentricity, inclination, ascending_node, argument_of_perigee, mean_anomaly, bstar};
    }
};

struct element_error {
    int line = 0;                // [1-based] of the input
    int column = 0;              // [1-based] 0 where the whole line or record is at fault
    std::string message;
};

struct element_read {
    std::vector<element_set> sets;
    std::vector<element_error> errors;
};

// "line 3, column 69: checksum is 7, line gives 3".
ASTRO_API std::string element_error_text(const element_error& e);

// Two- and three-line element sets, one after the other.
ASTRO_API element_read read_tle(std::string_view text);
// One element set from its two lines (and a name); the columns in errors count on each line,
// whose line numbers are 1 and 2.
ASTRO_API element_read read_tle(std::string_view line1, std::string_view line2, std::string name);
// OMM in CSV: a header row of keywords (OBJECT_NAME, NORAD_CAT_ID, EPOCH, MEAN_MOTION, ...),
// one element set per row.
ASTRO_API element_read read_omm_csv(std::string_view text);
// OMM in XML: every <omm> element of the document (alone or inside an <ndm>).
ASTRO_API element_read read_omm_xml(std::string_view text);
// Whichever of the three the text is: XML when it starts with '<', CSV when its first line
// names OMM keywords, TLE otherwise.
ASTRO_API element_read read_elements(std::string_view text);

// [d] the UTC Julian date of an ISO 8601 date and time "2024-05-09T12:34:56.789" (a
// trailing "Z" allowed); NaN where the text is not one.
ASTRO_API double iso_utc_jd(std::string_view text);

} // namespace Astro
