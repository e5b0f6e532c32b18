/*
 * Collects what happens to the targets on one local day and puts it into rows, records and lines
 * of text. events_of_day converts the civil day to the date library's calendar and runs the
 * search; the resulting local_day is then read by body_rows, by the lookups of a single body or
 * target, and by twilight_text. Rows and events are matched by target index, so body_rows needs
 * the same targets in the same order as the search had. Names are held in English and German and
 * pass through utf8 before they join a text.
 */
#include <skyview/days.h>

#include <skyview/instant_text.h>

#include <sky/magnitude.h>

#include <date/date.h>
#include <date/tz.h>

#include <cmath>
#include <optional>

namespace Astro {

namespace {

// In the order of event_kind.
const lang event_names[] = {
    {"rise", "Aufgang", nullptr},
    {"set", "Untergang", nullptr},
    {"transit", "Kulmination", nullptr},
    {"civil dawn", "b\xFCrgerliche Morgend\xE4mmerung", nullptr},
    {"civil dusk", "b\xFCrgerliche Abendd\xE4mmerung", nullptr},
    {"nautical dawn", "nautische Morgend\xE4mmerung", nullptr},
    {"nautical dusk", "nautische Abendd\xE4mmerung", nullptr},
    {"astronomical dawn", "astronomische Morgend\xE4mmerung", nullptr},
    {"astronomical dusk", "astronomische Abendd\xE4mmerung", nullptr},
    {"new moon", "Neumond", nullptr},
    {"first quarter", "erstes Viertel", nullptr},
    {"full moon", "Vollmond", nullptr},
    {"last quarter", "letztes Viertel", nullptr},
    {"March equinox", "M\xE4rz-\xC4quinoktium", nullptr},
    {"June solstice", "Juni-Sonnenwende", nullptr},
    {"September equinox", "September-\xC4quinoktium", nullptr},
    {"December solstice", "Dezember-Sonnenwende", nullptr},
};
// In the order of horizon_line.
const lang line_names[] = {
    {"horizon", "Horizont", nullptr},
    {"civil", "b\xFCrgerlich", nullptr},
    {"nautical", "nautisch", nullptr},
    {"astronomical", "astronomisch", nullptr},
};
// [deg] the depth of the Sun below the horizon at each twilight line, as sky/events
// reckons them, in the order of horizon_line.
const char* const line_depths[] = {"", "-6\xB0", "-12\xB0", "-18\xB0"};
const lang twilight_label("Twilight", "D\xE4mmerung", nullptr);
// Ends in a space because the depth follows directly: "the Sun does not sink to -18°".
const lang sun_not_down("the Sun does not sink to ", "die Sonne sinkt nicht bis ", nullptr);
const lang sun_not_up("the Sun does not rise to ", "die Sonne steigt nicht bis ", nullptr);

const lang none_label("none", "keine", nullptr);
const lang lit_label("lit", "beleuchtet", nullptr);
const lang waxing_label("waxing", "zunehmend", nullptr);
const lang waning_label("waning", "abnehmend", nullptr);
// The literal is split because "c" is a hexadecimal digit: written in one piece, the escape would
// run on into the letters after it.
const lang next_label("next", "als n\xE4" "chstes", nullptr);

// The day in the proleptic Gregorian calendar of the date library, which the zone
// searches read.
date::year_month_day gregorian(const civil_day& day)
{
    // Goes by the count of days since 1970 rather than by year, month and day, so the day stays
    // the same even where two calendars name it differently. Rounding keeps a midnight that comes
    // out a hair early, such as 0.9999999, on day 1.
    const long long days = std::llround(unix_seconds(midnight(day)) / 86400);
    return date::year_month_day{date::sys_days{date::days{days}}};
}

// The day that a midnight of the library's Date begins.
civil_day day_at(const Date& midnight)
{
    long y;
    unsigned m;
    double d;
    // Caldat gives the day with its fraction, and rounding turns 14.9999999 into 15. This holds
    // just for a Date at midnight: an afternoon would round up to the following day.
    midnight.Caldat(y, m, d);
    return civil_day{y, m, static_cast<unsigned>(std::lround(d))};
}

} // namespace

local_day events_of_day(const civil_day& day, const std::vector<body>& bodies, const observer& o,
                        const date::time_zone* zone, const time_overrides& given, double horizon)
{
    return events_of_day(day, body_targets(bodies), o, zone, given, horizon);
}

local_day events_of_day(const civil_day& day, const std::vector<target>& targets, const observer& o,
                        const date::time_zone* zone, const time_overrides& given, double horizon)
{
    event_options options;
    options.times = given;
    options.horizon = horizon;
    // The Sun among the targets switches on the search for the twilight events that twilight_text
    // lists.
    for (const target& t : targets) options.twilight = options.twilight || t.which == body::sun;
    const date::year_month_day g = gregorian(day);
    return find_local_day(targets, o, zone, static_cast<int>(g.year()), static_cast<int>(unsigned(g.month())),
                          static_cast<int>(unsigned(g.day())), options);
}

civil_day day_of(const Date& utc, const date::time_zone* zone) { return day_at(local_midnight(utc, zone)); }

// Steps the calendar day without a zone, so a change of the clocks has no effect; the Date's
// calendar carries over the ends of months and years, 31 December to 1 January.
civil_day next_day(const civil_day& day) { return day_at(midnight(day) + 1.0); }

namespace {

// The first rise, transit and set on the day of the events and stays that belong.
template <class Belongs>
body_day day_of_events(const local_day& day, Belongs belongs)
{
    body_day result;
    for (const local_event& e : day.events) {
        if (!belongs(e.what.which, e.what.target)) continue;
        // Twilights, phases and seasons have no slot and are passed over.
        std::optional<Date>* slot = e.what.kind == event_kind::rise      ? &result.rise
                                    : e.what.kind == event_kind::transit ? &result.transit
                                    : e.what.kind == event_kind::set     ? &result.set
                                                                         : nullptr;
        // The first of each kind wins, which is the earliest as long as the events come in time
        // order.
        if (slot && !*slot) *slot = jd_date(e.what.jd_utc);
    }
    // Stays at the twilight lines are left out: the state tells just whether the target kept to
    // one side of the horizon all day.
    for (const stay& s : day.stays)
        if (belongs(s.which, s.target) && s.line == horizon_line::horizon) result.state = stay_key(s);
    return result;
}

} // namespace

body_day body_day_of(const local_day& day, body b)
{
    // An event without a body holds an empty optional, which equals no body and so never matches.
    return day_of_events(day, [b](std::optional<body> which, std::size_t) { return which == b; });
}

body_day target_day_of(const local_day& day, std::size_t target)
{
    // Phases and seasons carry index 0 too, but no rise, transit or set.
    return day_of_events(day, [target](std::optional<body>, std::size_t index) { return index == target; });
}

std::vector<body_row> body_rows(const sky_instant& t, const std::vector<target>& targets, const observer& o,
                                const local_day& day)
{
    std::vector<body_row> rows;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        // Place and magnitude are taken from the same frame, so both belong to one instant; the
        // day's events come from the earlier search.
        const place p = target_place(targets[i], t.frame, o);
        rows.push_back(body_row{targets[i], p, target_day_of(day, i), magnitude(p, t.frame), std::nullopt});
    }
    return rows;
}

std::vector<body_row> body_rows(const sky_instant& t, const std::vector<body>& bodies, const observer& o,
                                const local_day& day)
{
    return body_rows(t, body_targets(bodies), o, day);
}

record event_record(const event& e, const date::time_zone* zone)
{
    // An event without a body gets an empty key here; a caller that has a key of its own for the
    // target uses the overload below.
    return event_record(e, e.which ? body_key(*e.which) : "", zone);
}

record event_record(const event& e, const std::string& key, const date::time_zone* zone)
{
    const Date t = jd_date(e.jd_utc);
    // An event that has no direction carries NaN angles, which become null in the record; a finite
    // pi/2 becomes 90.
    const auto degrees_or_null = [](double rad) { return std::isfinite(rad) ? record(rad_to_deg(rad)) : record(nullptr); };
    return record{{"body", key},                       {"kind", event_key(e.kind)},
                  {"utc", iso_utc(t)},                 {"local", iso_local(t, zone)},
                  {"azimuth", degrees_or_null(e.azimuth)}, {"altitude", degrees_or_null(e.altitude)}};
}

// The kind is used directly as an index, so a new event_kind needs its name at the same place in
// event_names, or the read lands on the wrong entry or past the end.
std::string event_name(event_kind k) { return utf8(event_names[static_cast<int>(k)].Text()); }


record stay_record(const stay& s, const std::string& key, const civil_day& day)
{
    // The day's midnight read as UTC has the day's own calendar fields.
    static const date::time_zone* const utc = find_zone("UTC");
    return record{{"body", key}, {"kind", stay_key(s)}, {"local_day", local_date_text(midnight(day), utc)}};
}

std::string twilight_text(const local_day& day, const date::time_zone* zone)
{
    std::string text = utf8(twilight_label.Text()) + ":";
    bool any = false;
    for (const local_event& e : day.events) {
        // The range test works because the six twilight kinds stand together in event_kind, from
        // civil dawn to astronomical dusk.
        if (e.what.kind < event_kind::civil_dawn || e.what.kind > event_kind::astronomical_dusk) continue;
        text += std::string(any ? ", " : " ") + event_name(e.what.kind) + " " + local_clock(jd_date(e.what.jd_utc), zone);
        any = true;
    }
    for (const stay& s : day.stays) {
        // A stay at a twilight line means the Sun never crossed it that day, so there is no time
        // to give and a sentence takes its place. A stay at the horizon is no twilight and has no
        // depth in line_depths.
        if (s.which != body::sun || s.line == horizon_line::horizon) continue;
        // A Sun that stays above the last line gives "astronomical: the Sun does not sink to
        // -18°". The flag is shared with the loop above, so the first entry follows the colon with
        // a space and later ones a semicolon.
        text += std::string(any ? "; " : " ") + utf8(line_names[static_cast<int>(s.line)].Text()) + ": " +
                utf8((s.up ? sun_not_down : sun_not_up).Text()) + utf8(line_depths[static_cast<int>(s.line)]);
        any = true;
    }
    if (!any) text += " " + utf8(none_label.Text());
    return text;
}

std::string moon_text(const place& moon, const instant& t, const date::time_zone* zone, const time_overrides& given)
{
    // The illuminated part is a fraction: 0.5 is written as "50%".
    std::string text = utf8(body_name(body::moon).Text()) + ": " + fixed_text(100 * moon.illuminated, 0) + "% " +
                       utf8(lit_label.Text());
    event_options options;
    options.times = given;
    const std::optional<event> found = next_phase(t, options);
    // Without a coming phase neither waxing nor waning can be told, so the line ends after the lit
    // share.
    if (!found) return text;
    const event& next = *found;
    // The direction is read from the phase ahead: the lit part grows on the way to first quarter
    // or full moon, and shrinks on the way to last quarter or new moon.
    const bool waxing = next.kind == event_kind::first_quarter || next.kind == event_kind::full_moon;
    return text + ", " + utf8((waxing ? waxing_label : waning_label).Text()) + "; " + utf8(next_label.Text()) + " " +
           event_name(next.kind) + " " + readable_local(jd_date(next.jd_utc), zone, false);
}

} // namespace Astro
