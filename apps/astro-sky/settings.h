// What astro-sky is asked to do, read from the text of its options: each value checked
// against its expected form, a usage_error naming the option where it does not fit.
#pragma once

#include "apps/astro-sky/zone_choice.h"

#include <skyview/input.h>

#include <sky/eclipse.h>
#include <sky/events.h>
#include <sky/minor_body.h>
#include <sky/observer.h>
#include <sky/timescale.h>

#include <astro/time.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Astro {

// A bad option: the message names the option and its expected form.
struct usage_error {
    std::string message;
};

enum class job { now, ephemeris, events, eclipses, tonight };
enum class output_format { text, csv, json };
enum class frame_choice { astrometric, apparent, topocentric };

// The options as typed, by name ("--lat"); only those given, empty text included.
using option_text = std::map<std::string, std::string>;

struct settings {
    job what = job::now;
    observer where;
    time_overrides given;               // DUT1 and Delta T, NaN where not given
    const date::time_zone* zone = nullptr;
    zone_choice zone_from;              // how zone was chosen
    std::optional<Date> at;             // UTC; now when not given; read in the zone without an offset
    std::vector<std::string> notes;     // how instants were read (a doubled clock time), for the user
    std::vector<std::string> bodies;    // target keys (sky/target.h), in the order given
    double star_magnitude = NAN;        // --stars: also every star brighter than this above the horizon
    std::vector<minor_body> elements;   // the comets and asteroids of --elements
    int language = 0;                   // 0 English, 1 German
    output_format format = output_format::text;
    std::string chart_file;             // the sky now: also the chart, as SVG, into this file
    // [rad] the line of rising and setting (the sky now, events, tonight): the standard -34'
    // plus the altitude of the local horizon given with --horizon
    double horizon = event_options{}.horizon;
    // ephemeris
    std::string body;
    Date from = Date(2000, 1, 1.5), to = Date(2000, 1, 1.5); // UTC
    double step = 0;                                          // [s]
    long long rows = 0;
    frame_choice frame = frame_choice::apparent;
    bool wide = false;                  // the text table with every column, not only those that fit 100
    bool exact = false;                 // every row by the exact pipeline, not through fits
    // events: the local days from first_day to last_day in the zone
    civil_day first_day{2000, 1, 1}, last_day{2000, 1, 1};
    std::vector<std::string> kinds;     // the kinds of events and phenomena listed, by key
    bool kinds_given = false;           // chosen with --kinds (else occultations only where visible)
    double altitude = NAN;              // [rad] the line of the kind altitude
    // eclipses: from and to (UTC) as for the ephemeris, and the kinds of --kind
    eclipse_kinds eclipse_choice;
};

// Whether the zone was asked for (--tz or --place) rather than taken from the nearest place:
// the ephemeris then has a local-time column.
inline bool zone_asked_for(const settings& s)
{
    return s.zone_from.how == zone_choice::by::option || s.zone_from.how == zone_choice::by::place;
}

// The body keys astro-sky knows, in the order of distance from the Sun (the Moon second).
extern const std::vector<std::string> body_keys;

// Reads and checks every option given for the job; --bodies and --body may also name the
// comets and asteroids of `elements` by designation or name. Throws usage_error.
settings read_settings(job what, const option_text& text, const std::vector<minor_body>& elements = {});

// The expected form of an option, as the help and the messages give it.
std::string expected_form(const std::string& option);

} // namespace Astro
