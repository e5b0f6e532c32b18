/*
 * Turns the options as typed into a checked settings value for one job. Small readers each return
 * a value, fall back to a default or throw usage_error, and their messages draw on one table of
 * expected forms. The order in read_settings matters: a named place supplies default coordinates,
 * the coordinates can decide the zone, and the zone must be known before an instant without an
 * offset is read. Options shared by several jobs come first, with a refusal where the job cannot
 * use them; the blocks for ephemeris, eclipses and events follow.
 */
#include "apps/astro-sky/settings.h"

#include "apps/astro-sky/targets.h"

#include <skyview/phenomena_records.h>
#include <skyview/records.h>

#include <sky/principal_places.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace Astro {

// The Sun has to stay first: read_settings builds the default list of the job tonight by leaving
// out the first element.
const std::vector<std::string> body_keys = {"sun",     "moon",   "mercury", "venus",  "mars",
                                            "jupiter", "saturn", "uranus",  "neptune"};

namespace {

// At most this many ephemeris rows: beyond it a step is a typing error, not a wish.
constexpr long long max_rows = 100000000;

// Each key brings its own leading space, so the text reads on after "of" and ends without a
// trailing one. Taking the keys from every_event_kind keeps the message in step with that list.
std::string kinds_form()
{
    std::string form = "a list such as rise,set,opposition of";
    for (const std::string& key : every_event_kind()) form += " " + key;
    return form;
}

// Looked up by option name, dashes included. The ranges here are only text: the limits enforced
// are the numbers passed in read_settings, so a change such as a new maximum for --height has to
// be made in both places.
const std::map<std::string, std::string>& forms()
{
    // Built on the first call rather than at program start, since the entry for --kinds is
    // computed by calling kinds_form.
    static const std::map<std::string, std::string> f = {
        {"--lat", "degrees from -90 to 90, north positive, as 48.2317"},
        {"--lon", "degrees from -180 to 180, east positive, as 16.3383"},
        {"--height", "metres from -1000 to 10000 above the ellipsoid"},
        {"--at", "an instant YYYY-MM-DDTHH:MM[:SS[.fff]] in the local time of --tz, or with Z or an offset such as "
                 "+01:00"},
        {"--tz", "an IANA time-zone name such as Europe/Vienna or UTC"},
        {"--place", "a principal location of the time-zone database, by its city or its zone, as Sydney, new york or "
                    "America/New_York"},
        {"--pressure", "hPa from 0 to 1200 (0: no refraction)"},
        {"--temperature", "degrees Celsius from -90 to 60"},
        {"--dut1", "seconds UT1-UTC from -0.9 to 0.9"},
        {"--delta-t", "seconds TT-UT1 from -1e6 to 1e6"},
        {"--bodies", "a list such as sun,moon,mars,sirius,hip:32349 of sun moon mercury venus mars jupiter saturn "
                     "uranus neptune, star names and hip:N, and the comets and asteroids of --elements by "
                     "designation or name"},
        {"--stars", "a V magnitude from -2 to 15, as 2 (the sky now only)"},
        {"--lang", "en or de"},
        {"--format", "text, csv or json"},
        {"--svg", "a file to write the chart of the sky to (the sky now only)"},
        {"--horizon", "degrees from -5 to 30 (the sky now, events and tonight)"},
        {"--body", "one of sun moon mercury venus mars jupiter saturn uranus neptune, a star name or hip:N, or a "
                   "comet or asteroid of --elements by designation or name"},
        {"--elements", "a file of orbital elements in the MPC's MPCORB or comet format"},
        {"--from", "an instant as for --at (ephemeris, eclipses) or a day YYYY-MM-DD (events)"},
        {"--to", "an instant as for --at (ephemeris, eclipses) or a day YYYY-MM-DD (events), not before --from"},
        {"--kind", "a list such as lunar,solar of lunar solar transit"},
        {"--step", "a number and a unit s, m, h or d, as 10m, 1h or 1d, at least 1 ms"},
        {"--frame", "astrometric, apparent or topocentric"},
        {"--kinds", kinds_form()},
        {"--altitude", "degrees from -90 to 90, the line of the kind altitude"},
    };
    return f;
}

// Leaves by exception, which is why callers can dereference an optional or a pointer straight
// after the test that calls this.
[[noreturn]] void refuse(const std::string& option, const std::string& text)
{
    throw usage_error{option + ": expected " + expected_form(option) + ", got " + quote_for_message(text)};
}

// The same with the reason (that a key of the text names no target, say).
[[noreturn]] void refuse(const std::string& option, const std::string& text, const std::string& reason)
{
    throw usage_error{option + ": expected " + expected_form(option) + ", got " + quote_for_message(text) + "; " +
                      reason};
}

// The text of an option, or null when it was not given.
const std::string* text_of(const option_text& t, const std::string& option)
{
    // The pointer leads into the caller's map and lasts only as long as that entry. An option
    // given with empty text yields a pointer to an empty string, not null, so each reader decides
    // for itself whether empty text is acceptable.
    const auto it = t.find(option);
    return it == t.end() ? nullptr : &it->second;
}

// Reads in the unit the user types, with both bounds allowed; conversion to radians is left to the
// caller. The fallback is returned without a range check, which lets callers pass NAN to mark an
// option that was not given.
double number(const option_text& t, const std::string& option, double fallback, double lo, double hi)
{
    const std::string* text = text_of(t, option);
    if (!text) return fallback;
    const auto v = read_decimal(*text);
    if (!v || *v < lo || *v > hi) refuse(option, *text);
    return *v;
}

// Text of a day or an instant refused, with why its day does not exist where it is one.
[[noreturn]] void refuse_day(const std::string& option, const std::string& text)
{
    const std::string fault = day_fault(text);
    // With no fault to tell of, the text is refused with the general form instead.
    if (fault.empty()) refuse(option, text);
    throw usage_error{option + ": " + quote_for_message(text) + ": " + fault + "; expected " + expected_form(option)};
}

// An instant in the zone; a clock time that occurs twice leaves a note of which was taken.
Date instant_option(const std::string& option, const std::string& text, zone_handle zone,
                    std::vector<std::string>& notes)
{
    const zoned_instant t = read_instant(text, zone);
    const std::string note = clock_reading_note(text, t, zone);
    // Tested before the missing utc, so that a clock time the zone skips is refused with its own
    // note rather than with the general form.
    if (t.local.reading == clock_reading::skipped) throw usage_error{option + ": " + note};
    if (!t.utc) refuse_day(option, text);
    if (!note.empty()) notes.push_back(option + ": " + note);
    return *t.utc;
}

civil_day day(const std::string& option, const std::string& text)
{
    const auto d = read_day(text);
    if (!d) refuse_day(option, text);
    return *d;
}

// The key of the target that the text names, or none.
std::optional<std::string> known_body(const std::string& text, const std::vector<minor_body>& elements)
{
    // Returns the target's own key instead of the text, so two spellings that lead to one key
    // count as the same entry in key_list.
    if (const std::optional<target> t = target_of_key(text, elements)) return t->key;
    return std::nullopt;
}

// The keys of a comma-separated list, each once, each as `known` names it (none for text
// the option does not know); an unknown one refused with `why` it is unknown where given.
std::vector<std::string> key_list(const std::string& option, const std::string* text,
                                  const std::vector<std::string>& fallback,
                                  const std::function<std::optional<std::string>(const std::string&)>& known,
                                  std::string (*why)(const std::string&) = nullptr)
{
    // The fallback is taken as it stands, without passing through `known`, so its keys must
    // already be in their final form.
    if (!text) return fallback;
    std::vector<std::string> list;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text->find(',', start);
        // For "sun,moon" the first pass takes 3 characters from 0 and moves start to 4; the second
        // finds no comma and takes the rest. After a trailing comma start equals the length, which
        // substr accepts, giving an empty entry.
        const std::string given = text->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::optional<std::string> key = known(given);
        // The reason concerns the single entry, while the message quotes the whole list. An empty
        // entry has nothing to explain and falls to the plain refusal below.
        if (!key && why && !given.empty()) refuse(option, *text, why(given));
        if (!key) refuse(option, *text);
        bool seen = false;
        // The first mention keeps its place: "moon,sun,moon" gives moon, sun.
        for (const std::string& k : list) seen = seen || k == *key;
        if (!seen) list.push_back(*key);
        // Tested only after the entry is stored, so the last one, which has no comma behind it, is
        // not lost.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return list;
}

// The text must equal a key of the map exactly, case included; empty text is looked up like other
// text and does not stand for the fallback.
template <typename T>
T choice(const option_text& t, const std::string& option, const std::map<std::string, T>& choices, T fallback)
{
    const std::string* text = text_of(t, option);
    if (!text) return fallback;
    const auto it = choices.find(*text);
    if (it == choices.end()) refuse(option, *text);
    return it->second;
}

// Checks only that the option was given, so empty text passes here and is left to the reader of
// the value. The reference leads into the option map and must not outlive it.
const std::string& required(const option_text& t, const std::string& option)
{
    const std::string* text = text_of(t, option);
    if (!text) throw usage_error{option + ": required, " + expected_form(option)};
    return *text;
}

// "lunar,solar,transit" or part of it, each at most once.
eclipse_kinds eclipse_kind_list(const std::string& text)
{
    // Everything starts switched off, so only the kinds named remain. Without --kind this function
    // is not called and the settings keep their default choice.
    eclipse_kinds k{false, false, false};
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string key = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Points at the flag to set, or at nothing for an unknown entry. "lunar," is refused
        // because of the empty entry after its comma, while a repeated kind merely sets its flag
        // again.
        bool* chosen = key == "lunar" ? &k.lunar : key == "solar" ? &k.solar : key == "transit" ? &k.transit : nullptr;
        if (!chosen) refuse("--kind", text);
        *chosen = true;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return k;
}

// The principal location that --place names, or null where it is not given.
const principal_place* named_place(const option_text& t)
{
    const std::string* text = text_of(t, "--place");
    if (!text) return nullptr;
    // Blank text is refused with the expected form before the table is consulted, so it is not
    // reported as an unknown place.
    if (text->find_first_not_of(" \t") == std::string::npos) refuse("--place", *text);
    const principal_place_table& table = system_principal_places();
    // An unusable list is an error here because a place was asked for; without --place,
    // choose_zone notes the reason and goes on with UTC.
    if (!table.error.empty()) throw usage_error{"--place: no list of principal locations: " + table.error};
    const place_lookup found = find_principal_place(*text, table.places);
    if (!found.found) throw usage_error{"--place: " + quote_for_message(*text) + ": " + found.error};
    return found.found;
}

// The zone of --tz; else that of the place, named or nearest to the observer; else UTC.
void choose_zone(settings& s, const option_text& t, const principal_place* named)
{
    // An explicit --tz wins over the place, which then still supplies the coordinates. The other
    // branches read s.where, so latitude and longitude must be set before this is called.
    if (const std::string* tz = text_of(t, "--tz")) {
        if (!(s.zone = find_zone(*tz))) {
            // The first of the close names is offered, and the suggestion is dropped when there
            // are none.
            const std::vector<std::string> near = closest_zone_names(*tz);
            throw usage_error{"--tz: " + quote_for_message(*tz) + ": unknown time zone" +
                              (near.empty() ? std::string() : "; did you mean " + near.front() + "?") + " (" +
                              expected_form("--tz") + ")"};
        }
        s.zone_from.how = zone_choice::by::option;
        return;
    }
    const principal_place_table& table = system_principal_places();
    // A named place is taken as it is, at distance 0, without a search. Otherwise the observer's
    // radians go back to degrees for the comparison with the table.
    const nearest_place nearest =
        named ? nearest_place{named, 0}
              : nearest_principal_place(rad_to_deg(s.where.latitude), rad_to_deg(s.where.longitude), table.places);
    // The zone is assigned inside the condition: a nearest place whose zone cannot be found leaves
    // it null, and the code below replaces it.
    if (nearest.found && (s.zone = find_zone(nearest.found->zone))) {
        s.zone_from.how = named ? zone_choice::by::place : zone_choice::by::nearest;
        s.zone_from.place = nearest.found->name;
        s.zone_from.distance_km = nearest.distance_km;
        return;
    }
    // The user chose this place, so a missing zone is reported. A place that was merely nearest is
    // a guess, and its failure leads to UTC with the reason kept in why_none.
    if (named) throw usage_error{"--place: the zone " + named->zone + " is not in the zone database"};
    s.zone = find_zone("UTC");
    s.zone_from.how = zone_choice::by::none;
    // Only an empty table has no nearest place, and it says why.
    s.zone_from.why_none = nearest.found ? "the zone " + nearest.found->zone + " is not in the zone database" : table.error;
}

} // namespace

// Options without an entry in the table, such as --wide, get the pointer to the help.
std::string expected_form(const std::string& option)
{
    const auto it = forms().find(option);
    return it == forms().end() ? std::string("see --help") : it->second;
}

settings read_settings(job what, const option_text& t, const std::vector<minor_body>& elements)
{
    settings s;
    s.what = what;
    const observer builtin = default_observer();
    // Looked up first because its coordinates serve as fallbacks for --lat and --lon and its zone
    // for --tz.
    const principal_place* named = named_place(t);
    // A typed --lat comes before the place's latitude, and that before the default observer's. The
    // default is held in radians and is turned into degrees, so that whichever value is chosen
    // passes through deg_to_rad once. Longitude is settled separately, so --lat can replace one
    // coordinate of a place and leave the other.
    s.where.latitude = deg_to_rad(number(t, "--lat", named ? named->latitude : rad_to_deg(builtin.latitude), -90, 90));
    s.where.longitude =
        deg_to_rad(number(t, "--lon", named ? named->longitude : rad_to_deg(builtin.longitude), -180, 180));
    // Height is not taken from the place: without --height it stays that of the default observer,
    // even with --place.
    s.where.height = number(t, "--height", builtin.height, -1000, 10000);
    s.where.pressure = number(t, "--pressure", builtin.pressure, 0, 1200);
    s.where.temperature = number(t, "--temperature", builtin.temperature, -90, 60);
    // NaN stands for "not given" here and for --delta-t, as 0 is a valid value of both.
    s.given.dut1 = number(t, "--dut1", NAN, -0.9, 0.9);
    s.given.delta_t = number(t, "--delta-t", NAN, -1e6, 1e6);
    // Has to come after the coordinates, which may decide the zone, and before --at, --from and
    // --to, which are read in it.
    choose_zone(s, t, named);
    if (const std::string* at = text_of(t, "--at")) s.at = instant_option("--at", *at, s.zone, s.notes);
    s.language = choice<int>(t, "--lang", {{"en", 0}, {"de", 1}}, 0);
    s.format = choice<output_format>(
        t, "--format", {{"text", output_format::text}, {"csv", output_format::csv}, {"json", output_format::json}},
        output_format::text);
    if (const std::string* svg = text_of(t, "--svg")) {
        // An empty file name and a job other than the sky now get the same refusal, whose expected
        // form mentions both the file and the job.
        if (svg->empty() || what != job::now) refuse("--svg", *svg);
        s.chart_file = *svg;
    }
    if (const std::string* horizon = text_of(t, "--horizon")) {
        if (what != job::now && what != job::events && what != job::tonight) refuse("--horizon", *horizon);
        // Added to the standard line, not put in its place: with --horizon 5 the line is -34' + 5
        // degrees, or 4 degrees 26'.
        s.horizon += deg_to_rad(number(t, "--horizon", 0, -5, 30));
    }
    // Without --bodies, events uses the Sun and Moon, tonight everything in body_keys but the Sun,
    // and the other jobs the whole list. A typed list is resolved against the orbital elements
    // too.
    s.bodies = key_list("--bodies", text_of(t, "--bodies"),
                        what == job::events    ? std::vector<std::string>{"sun", "moon"}
                        : what == job::tonight ? std::vector<std::string>(body_keys.begin() + 1, body_keys.end())
                                               : body_keys,
                        [&](const std::string& k) { return known_body(k, elements); }, target_key_error);
    // Kept with the keys, because a key of a comet or asteroid can be turned back into its target
    // only with these elements at hand.
    s.elements = elements;
    if (const std::string* stars = text_of(t, "--stars")) {
        if (what != job::now) refuse("--stars", *stars);
        s.star_magnitude = number(t, "--stars", NAN, -2, 15);
    }

    if (what == job::ephemeris) {
        // Holds the typed text at first, so that a refusal can quote it, and is replaced by the
        // target's key once that is known.
        s.body = required(t, "--body");
        const std::optional<std::string> key = known_body(s.body, elements);
        if (!key) refuse("--body", s.body, target_key_error(s.body));
        s.body = *key;
        const std::string& from = required(t, "--from");
        const std::string& to = required(t, "--to");
        s.from = instant_option("--from", from, s.zone, s.notes);
        s.to = instant_option("--to", to, s.zone, s.notes);
        // Equal instants are allowed and give a single row.
        if (s.to < s.from) refuse("--to", to);
        const std::string* step_text = text_of(t, "--step");
        const auto step = read_step(step_text ? *step_text : std::string("1d"));
        if (!step) refuse("--step", *step_text);
        s.step = *step;
        // A hair of tolerance, so that rounding in the span cannot drop the row at --to.
        const double steps = (s.to - s.from) * 86400 / s.step;
        // Counts both ends: one day in steps of 1h is 24 steps and 25 rows. If rounding made that
        // 23.9999999999, the tolerance lifts it just above 24 before floor, so the row at --to
        // stays. A span of 1.5 steps gives 2 rows, the last one before --to.
        const double rows = std::floor(steps * (1 + 1e-12) + 1e-9) + 1;
        if (rows > max_rows)
            throw usage_error{"--step: " + quote_for_message(*step_text) + " gives " +
                              std::to_string(static_cast<long long>(rows)) + " rows from --from to --to, more than " +
                              std::to_string(max_rows)};
        s.rows = static_cast<long long>(rows);
        s.frame = choice<frame_choice>(t, "--frame",
                                       {{"astrometric", frame_choice::astrometric},
                                        {"apparent", frame_choice::apparent},
                                        {"topocentric", frame_choice::topocentric}},
                                       frame_choice::apparent);
        // A switch is on when its name is in the map; its text is not looked at. The same holds
        // for --exact.
        s.wide = text_of(t, "--wide") != nullptr;
        s.exact = text_of(t, "--exact") != nullptr;
    }
    if (what == job::eclipses) {
        const std::string& from = required(t, "--from");
        const std::string& to = required(t, "--to");
        s.from = instant_option("--from", from, s.zone, s.notes);
        s.to = instant_option("--to", to, s.zone, s.notes);
        if (s.to < s.from) refuse("--to", to);
        if (const std::string* kinds = text_of(t, "--kind")) s.eclipse_choice = eclipse_kind_list(*kinds);
    }
    if (what == job::events) {
        const std::string& from = required(t, "--from");
        const std::string& to = required(t, "--to");
        // Read as a calendar day without the zone, unlike the instants of the ephemeris and the
        // eclipses.
        s.first_day = day("--from", from);
        s.last_day = day("--to", to);
        // The same day for both is allowed, as the range includes its last day.
        if (midnight(s.last_day) < midnight(s.first_day)) refuse("--to", to);
        // Kept separately because the list alone cannot show whether it was typed or is the
        // default.
        s.kinds_given = text_of(t, "--kinds") != nullptr;
        s.kinds = key_list("--kinds", text_of(t, "--kinds"), default_event_kinds(), [](const std::string& k) {
            return known_event_kind(k) ? std::optional<std::string>(k) : std::nullopt;
        });
        s.altitude = deg_to_rad(number(t, "--altitude", NAN, -90, 90));
        // The line is needed only when the kind altitude is in the list, so this waits until the
        // kinds are known. NaN here means that --altitude was not given.
        if (std::find(s.kinds.begin(), s.kinds.end(), "altitude") != s.kinds.end() && std::isnan(s.altitude))
            throw usage_error{"--altitude: required for the kind altitude, " + expected_form("--altitude")};
    }
    return s;
}

} // namespace Astro
