/*
 * Describes how the time zone was chosen, as a line for the reader in the current language and as
 * a record with fixed English keys. Both follow the same choice, which settles whether a place, a
 * distance or a reason is added.
 */
#include "apps/astro-sky/zone_choice.h"

#include <nuk/lang.h>

namespace Astro {

namespace {

const lang zone_label("Zone", "Zeitzone", nullptr);
const lang given_label("given by --tz", "mit --tz gegeben", nullptr);
const lang place_label("of --place", "von --place", nullptr);
// The literal is split because "c" is a hex digit and would otherwise be read as part of the
// escape.
const lang nearest_label("nearest principal location", "n\xE4" "chster Hauptort", nullptr);
// The two halves enclose the number: "at 12 km" in English, "12 km entfernt" in German.
const lang distance_before("at ", "", nullptr);
const lang distance_after("", " entfernt", nullptr);
const lang none_label("no principal locations", "keine Hauptorte", nullptr);

} // namespace

std::string zone_choice_text(const std::string& zone, const zone_choice& choice)
{
    std::string why;
    switch (choice.how) {
    case zone_choice::by::option: why = utf8(given_label.Text()); break;
    case zone_choice::by::place: why = utf8(place_label.Text()) + " " + choice.place; break;
    case zone_choice::by::nearest:
        why = utf8(nearest_label.Text()) + " " + choice.place + ", " + utf8(distance_before.Text()) +
              fixed_text(choice.distance_km, 0) + " km" + utf8(distance_after.Text());
        break;
    case zone_choice::by::none: why = utf8(none_label.Text()) + ": " + choice.why_none; break;
    }
    return utf8(zone_label.Text()) + ": " + zone + " (" + why + ")";
}

record zone_choice_record(const std::string& zone, const zone_choice& choice)
{
    // Indexed by the numeric value of the choice, so the order must match that of the enumerators.
    static const char* const keys[] = {"tz", "place", "nearest-place", "none"};
    record r{{"name", zone}, {"chosen_by", keys[static_cast<int>(choice.how)]}};
    if (choice.how == zone_choice::by::place || choice.how == zone_choice::by::nearest) r["place"] = choice.place;
    if (choice.how == zone_choice::by::nearest) r["distance_km"] = choice.distance_km;
    if (choice.how == zone_choice::by::none) r["reason"] = choice.why_none;
    return r;
}

} // namespace Astro
