/*
 * Turns computed phenomena into JSON records, CSV columns and text table details, and maps the
 * keys a user may choose to kinds. Optional quantities are marked absent by a non-finite number or
 * an empty optional, and each output tests for that before it adds a field. The labels here are
 * Latin-1 and pass through utf8() on their way out, while keys and record fields do not depend on
 * the language.
 */
#include <skyview/phenomena_records.h>

#include <skyview/instant_text.h>

#include <astro/time.h>

#include <sky/star.h>

#include <algorithm>
#include <cmath>

namespace Astro {

namespace {

// Holds only while december_solstice is the last event_kind and the values run from 0 without
// gaps, as the loops below cast each number back to a kind.
constexpr int event_kind_count = static_cast<int>(event_kind::december_solstice) + 1;

// In the order of phenomenon_kind.
const lang phenomenon_names[phenomenon_kind_count] = {
    {"conjunction", "Konjunktion", nullptr},
    {"opposition", "Opposition", nullptr},
    {"inferior conjunction", "untere Konjunktion", nullptr},
    {"superior conjunction", "obere Konjunktion", nullptr},
    {"greatest elongation east", "gr\xF6\xDFte \xF6stliche Elongation", nullptr},
    {"greatest elongation west", "gr\xF6\xDFte westliche Elongation", nullptr},
    {"perihelion", "Perihel", nullptr},
    {"aphelion", "Aphel", nullptr},
    {"perigee", "Perig\xE4um", nullptr},
    {"apogee", "Apog\xE4um", nullptr},
    {"ascending node", "aufsteigender Knoten", nullptr},
    {"descending node", "absteigender Knoten", nullptr},
    {"close approach", "Begegnung", nullptr},
    {"occultation start", "Bedeckungsbeginn", nullptr},
    {"occultation end", "Bedeckungsende", nullptr},
    {"altitude", "H\xF6he", nullptr},
    {"golden hour start", "Beginn der goldenen Stunde", nullptr},
    {"golden hour end", "Ende der goldenen Stunde", nullptr},
    {"blue hour start", "Beginn der blauen Stunde", nullptr},
    {"blue hour end", "Ende der blauen Stunde", nullptr},
    {"greatest brilliancy", "gr\xF6\xDFter Glanz", nullptr},
};
// Used where a phenomenon has no body in its which field.
const lang earth_name("Earth", "Erde", nullptr);
const lang visible_label("visible", "sichtbar", nullptr);
const lang hidden_label("not visible", "nicht sichtbar", nullptr);

// A star's proper name, else its key ("hip:49669").
std::string other_target_name(const std::string& key)
{
    // A star that is found but has an empty name also falls back to its key.
    const star_lookup s = star_by_key(key);
    return s.found && *s.found->name ? s.found->name : key;
}

// JSON has no NaN or infinity, so an unknown angle is written as null and its key stays in the
// record.
record degrees_or_null(double rad) { return std::isfinite(rad) ? record(rad_to_deg(rad)) : record(nullptr); }

} // namespace

std::vector<std::string> every_event_kind()
{
    std::vector<std::string> keys;
    for (int k = 0; k < event_kind_count; ++k) keys.push_back(event_key(static_cast<event_kind>(k)));
    for (int k = 0; k < phenomenon_kind_count; ++k) keys.push_back(phenomenon_key(static_cast<phenomenon_kind>(k)));
    return keys;
}

std::vector<std::string> default_event_kinds()
{
    std::vector<std::string> keys;
    for (int k = 0; k < event_kind_count; ++k) keys.push_back(event_key(static_cast<event_kind>(k)));
    // Perihelion and aphelion, nodes, close approaches, altitude crossings, golden and blue hours
    // and greatest brilliancy are left out, so they appear only when chosen.
    for (phenomenon_kind k :
         {phenomenon_kind::conjunction, phenomenon_kind::opposition, phenomenon_kind::inferior_conjunction,
          phenomenon_kind::superior_conjunction, phenomenon_kind::greatest_elongation_east,
          phenomenon_kind::greatest_elongation_west, phenomenon_kind::perigee, phenomenon_kind::apogee,
          phenomenon_kind::occultation_start, phenomenon_kind::occultation_end})
        keys.push_back(phenomenon_key(k));
    return keys;
}

bool known_event_kind(const std::string& key) { return event_from_key(key) || phenomenon_from_key(key); }

std::vector<phenomenon_kind> phenomenon_kinds(const std::vector<std::string>& keys)
{
    std::vector<phenomenon_kind> kinds;
    // Keys of plain events and unknown keys are passed over without an error; known_event_kind
    // tells them apart. A key given twice gives its kind twice.
    for (const std::string& key : keys)
        if (const auto k = phenomenon_from_key(key)) kinds.push_back(*k);
    return kinds;
}

record phenomenon_record(const phenomenon& p, const date::time_zone* zone)
{
    const Date t = jd_date(p.jd_utc);
    record r{{"body", phenomenon_body_key(p)}, {"kind", phenomenon_key(p.kind)},
             {"utc", iso_utc(t)},              {"local", iso_local(t, zone)},
             {"azimuth", degrees_or_null(p.azimuth)}, {"altitude", degrees_or_null(p.altitude)}};
    // A body takes precedence over a star key; with neither, "other" is absent rather than null.
    if (p.other) r["other"] = body_key(*p.other);
    else if (!p.other_key.empty()) r["other"] = p.other_key;
    // The separation alone decides for both fields, so whoever fills it must fill the position
    // angle too.
    if (std::isfinite(p.separation)) {
        r["separation"] = rad_to_deg(p.separation);
        r["position_angle"] = rad_to_deg(p.position_angle);
    }
    if (std::isfinite(p.elongation)) r["elongation"] = rad_to_deg(p.elongation);
    if (std::isfinite(p.distance)) {
        // The distance is held in AU: 0.0025 gives about 373995 km for the Moon. An empty which
        // compares unequal to the Moon, so the Earth's distance stays in AU.
        if (p.which == body::moon)
            r["distance_km"] = p.distance * iau_au_km;
        else
            r["distance_au"] = p.distance;
    }
    // Written even when false, so that a hidden occultation differs from a kind to which
    // visibility does not apply.
    if (p.kind == phenomenon_kind::occultation_start || p.kind == phenomenon_kind::occultation_end)
        r["visible"] = p.visible;
    if (p.kind == phenomenon_kind::altitude) r["rising"] = p.rising;
    if (std::isfinite(p.magnitude)) r["magnitude"] = p.magnitude;
    return r;
}

record csv_columns(const record& r)
{
    // The fixed list gives each row the same columns in the same order, which one CSV header
    // needs. A key not listed is dropped, so a new field in phenomenon_record needs its name here
    // as well. contains comes first because a const JSON object must not be indexed by an absent
    // key.
    record full;
    for (const char* name : {"body", "kind", "utc", "local", "azimuth", "altitude", "other", "separation",
                             "position_angle", "elongation", "distance_au", "distance_km", "visible", "rising",
                             "magnitude"})
        full[name] = r.contains(name) ? r[name] : record(nullptr);
    return full;
}

// The kind is the index into the table without a range check, so a new kind needs its entry at the
// same position.
std::string phenomenon_name(phenomenon_kind k) { return utf8(phenomenon_names[static_cast<int>(k)].Text()); }

std::string phenomenon_body_name(const phenomenon& p)
{
    return utf8(p.which ? body_name(*p.which).Text() : earth_name.Text());
}

std::string phenomenon_details(const phenomenon& p)
{
    // Already UTF-8, so it must not go through utf8(), which would encode its two bytes again.
    const std::string degree = "\xC2\xB0";
    std::string text;
    const auto add = [&](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
    // For conjunctions and oppositions the other body is not named; the test then goes on to
    // other_key, which is usually of use for stars.
    if (p.other && p.kind != phenomenon_kind::conjunction && p.kind != phenomenon_kind::opposition &&
        p.kind != phenomenon_kind::inferior_conjunction && p.kind != phenomenon_kind::superior_conjunction)
        add(utf8(body_name(*p.other).Text()));
    else if (!p.other_key.empty())
        add(other_target_name(p.other_key));
    if (std::isfinite(p.separation))
        add(fixed_text(rad_to_deg(p.separation), 2) + degree + " PA " + fixed_text(rad_to_deg(p.position_angle), 1) +
            degree);
    if (std::isfinite(p.elongation)) add(fixed_text(rad_to_deg(p.elongation), 2) + degree);
    // Whole kilometres for the Moon, six decimals of an AU (about 150 km) for the rest.
    if (std::isfinite(p.distance))
        add(p.which == body::moon ? fixed_text(p.distance * iau_au_km, 0) + " km" : fixed_text(p.distance, 6) + " AU");
    if (p.kind == phenomenon_kind::occultation_start || p.kind == phenomenon_kind::occultation_end)
        add(utf8((p.visible ? visible_label : hidden_label).Text()));
    if (std::isfinite(p.magnitude)) add(fixed_text(p.magnitude, 2) + " mag");
    return text;
}

} // namespace Astro
