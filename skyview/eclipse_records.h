// The eclipse and transit records astro-sky writes and the web page and the Python module
// show: one JSON schema (docs/astro-sky.md), its flat CSV form, and a line of text each.
#pragma once

#include <sky/body.h>
#include <sky/eclipse.h>
#include <sky/observer.h>

#include <skyview/input.h>

#include <astro/time.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace date {
class time_zone;
}

namespace Astro {

// The eclipses and transits chosen by kinds with greatest eclipse in [from, to) [TT JD],
// sorted by it, each with what the observer sees ("local", null where nothing of it is
// above the horizon there). Lunar eclipses follow Danjon's rule.
std::vector<nlohmann::ordered_json> eclipse_records(double from, double to, const eclipse_kinds& kinds,
                                                    const observer& o);

// The same record with fixed columns for CSV: every contact (empty where none), the local
// circumstances flattened; the same columns for every kind.
nlohmann::ordered_json eclipse_csv_record(const nlohmann::ordered_json& r);
// Its header line.
std::string eclipse_csv_header();

// A contact of an eclipse or transit seen by the observer (its body above the horizon then)
// as an event record {"body", "kind", "utc", "local", "azimuth", "altitude"}: body "sun" or
// "moon", kind the eclipse's with the contact ("solar-total-c2", "lunar-partial-u1",
// "transit-venus-greatest").
struct contact_event {
    double jd_utc;              // [d]
    body which;                 // the Sun or the Moon
    double azimuth, altitude;   // [rad] airless
    nlohmann::ordered_json record;
};
// Those of every eclipse and transit with greatest eclipse in [from, to) [TT JD], in time order.
std::vector<contact_event> visible_contacts(double from, double to, const observer& o, const date::time_zone* zone);

// The visible contacts of one local day after another, searched a year ahead at a time so
// that a long list of days streams.
class day_contacts {
public:
    day_contacts(const observer& o, const date::time_zone* zone) : where_(o), zone_(zone) {}
    // Those on the local day, in time order; the days must come in order.
    std::vector<contact_event> of_day(const civil_day& day);

private:
    observer where_;
    const date::time_zone* zone_;
    double searched_to_ = NAN; // [TT JD] greatest eclipses before it are in pending_
    std::vector<contact_event> pending_;
};

// One line for people: the kind, greatest eclipse (UTC), magnitude, where, and what the
// observer sees.
std::string eclipse_text(const nlohmann::ordered_json& r);

} // namespace Astro
