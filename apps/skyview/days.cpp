/*
 * Finds what happens in the sky on one civil day of a time zone and puts it into structures, JSON
 * records and lines of text. events_of_day runs the search, and body_day_of and twilight_text pick
 * their parts out of the local_day it returns; moon_text makes a phase search of its own. Searches
 * give instants as UTC Julian dates, which become a Date before they are formatted in the zone.
 * The labels are Latin-1 and pass through utf8 on their way into text.
 */
#include "apps/skyview/days.h"

#include "apps/skyview/instant_text.h"

#include <date/date.h>
#include <date/tz.h>

#include <cmath>

namespace Astro {

namespace {

// Indexed by the number of an event_kind in event_name, so the rows must keep the order of that
// enum.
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
// Indexed by the number of a horizon_line in twilight_text, so the rows follow that enum.
const lang line_names[] = {
    {"horizon", "Horizont", nullptr},
    {"civil", "b\xFCrgerlich", nullptr},
    {"nautical", "nautisch", nullptr},
    {"astronomical", "astronomisch", nullptr},
};
const lang twilight_label("Twilight", "D\xE4mmerung", nullptr);
// The literal is split because a hex escape takes every hex digit after it: the b and e of "ber"
// would become part of \xFC.
const lang sun_above("Sun above all day", "Sonne den ganzen Tag dar\xFC" "ber", nullptr);
const lang sun_below("Sun below all day", "Sonne den ganzen Tag darunter", nullptr);
const lang none_label("none", "keine", nullptr);
const lang moon_label("Moon", "Mond", nullptr);
const lang lit_label("lit", "beleuchtet", nullptr);
const lang waxing_label("waxing", "zunehmend", nullptr);
const lang waning_label("waning", "abnehmend", nullptr);
const lang next_label("next", "als n\xE4" "chstes", nullptr);

// 1970-01-01 is day 25567.5 of the 1900 count; the date library counts from there in the
// proleptic Gregorian calendar, which the zone searches read.
date::year_month_day gregorian(const civil_day& day)
{
    // Midnight gives a whole number up to rounding error, which llround removes: 1970-01-02 is
    // 25568.5, so 1 day. Before the calendar change the two dates differ: 1582-10-04 becomes
    // 1582-10-14.
    const long long days = std::llround(midnight(day).J1900() - 25567.5);
    return date::year_month_day{date::sys_days{date::days{days}}};
}

Date date_of(double jd_utc) { return jd_date(jd_utc); }

std::string local_text(double jd_utc, const date::time_zone* zone)
{
    // Cuts the date and "HH:MM" out of the ISO text, so seconds are dropped, not rounded as in
    // local_clock: 04:06:45 shows as 04:06.
    const std::string local = iso_local(date_of(jd_utc), zone);
    return local.substr(0, 10) + " " + local.substr(11, 5);
}

} // namespace

// The day is taken as a date of the library's calendar and handed to the search as a proleptic
// Gregorian one, with the zone by name.
local_day events_of_day(const civil_day& day, const std::vector<body>& bodies, const observer& o,
                        const date::time_zone* zone, const time_overrides& given)
{
    event_options options;
    options.times = given;
    // Twilight belongs to the Sun, so it is asked for only if the Sun is among the bodies.
    for (body b : bodies) options.twilight = options.twilight || b == body::sun;
    const date::year_month_day g = gregorian(day);
    return find_local_day(bodies, o, zone->name(), static_cast<int>(g.year()), static_cast<int>(unsigned(g.month())),
                          static_cast<int>(unsigned(g.day())), options);
}

// Goes through the text of the local date, so the day is in the library's calendar. The instant
// must be finite: the text is empty otherwise, and the parsed day is used without a test.
civil_day day_of(const Date& utc, const date::time_zone* zone)
{
    const std::string text = local_date_text(utc, zone);
    return *read_day(text);
}

// Stepping the day count rather than the day number carries over month and year ends and the
// calendar change: 1582-10-04 is followed by 1582-10-15.
civil_day next_day(const civil_day& day)
{
    const Date next = midnight(day) + 1.0;
    long y;
    unsigned m;
    double d;
    next.Caldat(y, m, d);
    return civil_day{y, m, static_cast<unsigned>(std::lround(d))};
}

// Reduces the day's events to one rise, transit and set of body b; a time stays empty where the
// day has no such event.
body_day body_day_of(const local_day& day, body b)
{
    body_day result;
    for (const local_event& e : day.events) {
        if (e.what.which != b) continue;
        std::optional<Date>* slot = e.what.kind == event_kind::rise      ? &result.rise
                                    : e.what.kind == event_kind::transit ? &result.transit
                                    : e.what.kind == event_kind::set     ? &result.set
                                                                         : nullptr;
        // The first event of a kind in the list is kept, a second one the same day is ignored, and
        // twilight kinds have no slot.
        if (slot && !*slot) *slot = date_of(e.what.jd_utc);
    }
    // Only a stay at the horizon itself sets the state; the Sun staying on one side of a twilight
    // line does not count as always up or down.
    for (const stay& s : day.stays)
        if (s.which == b && s.line == horizon_line::horizon) result.state = stay_key(s);
    return result;
}

// One event with its instant in both UTC and zone time. Angles go out in degrees, and a non-finite
// one as null.
record event_record(const event& e, const date::time_zone* zone)
{
    const Date t = date_of(e.jd_utc);
    const auto degrees_or_null = [](double rad) { return std::isfinite(rad) ? record(rad_to_deg(rad)) : record(nullptr); };
    return record{{"body", body_key(e.which)},         {"kind", event_key(e.kind)},
                  {"utc", iso_utc(t)},                 {"local", iso_local(t, zone)},
                  {"azimuth", degrees_or_null(e.azimuth)}, {"altitude", degrees_or_null(e.altitude)}};
}

std::string event_name(event_kind k) { return utf8(event_names[static_cast<int>(k)].Text()); }

// Builds a line such as "Twilight: civil dawn 05:10, civil dusk 20:30; astronomical: Sun below all
// day": first the events, then the lines the Sun does not cross.
std::string twilight_text(const local_day& day, const date::time_zone* zone)
{
    std::string text = utf8(twilight_label.Text()) + ":";
    bool any = false;
    for (const local_event& e : day.events) {
        // The range test needs the six twilight kinds to stand together in event_kind, from civil
        // dawn to astronomical dusk.
        if (e.what.kind < event_kind::civil_dawn || e.what.kind > event_kind::astronomical_dusk) continue;
        text += std::string(any ? ", " : " ") + event_name(e.what.kind) + " " + local_clock(date_of(e.what.jd_utc), zone);
        any = true;
    }
    for (const stay& s : day.stays) {
        if (s.which != body::sun || s.line == horizon_line::horizon) continue;
        text += std::string(any ? "; " : " ") + utf8(line_names[static_cast<int>(s.line)].Text()) + ": " +
                utf8((s.up ? sun_above : sun_below).Text());
        any = true;
    }
    if (!any) text += " " + utf8(none_label.Text());
    return text;
}

// Gives the lit share in whole percent, so 0.637 shows as 64%, then whether it grows, and the next
// phase with its local time.
std::string moon_text(const place& moon, const instant& t, const date::time_zone* zone, const time_overrides& given)
{
    std::string text = utf8(moon_label.Text()) + ": " + fixed_text(100 * moon.illuminated, 0) + "% " +
                       utf8(lit_label.Text());
    event_options options;
    options.times = given;
    // A lunation lasts about 29.5 days, so 30 days ahead take in each of the four phases.
    const std::vector<event> phases = find_phases(t, utc_instant_jd(t.utc + 30, given), options);
    if (phases.empty()) return text;
    const event& next = phases.front();
    // The direction follows from the phase to come: before first quarter or full moon the lit part
    // grows, before last quarter or new moon it shrinks.
    const bool waxing = next.kind == event_kind::first_quarter || next.kind == event_kind::full_moon;
    return text + ", " + utf8((waxing ? waxing_label : waning_label).Text()) + "; " + utf8(next_label.Text()) + " " +
           event_name(next.kind) + " " + local_text(next.jd_utc, zone);
}

} // namespace Astro
