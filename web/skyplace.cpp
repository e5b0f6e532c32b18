/*
 * Turns a place name in the request into a decision on whose coordinates and zone apply, and
 * writes the field that carries this decision into the next request. The lookup result passes from
 * read_form_place to place_field_markup in a form_place. The name found goes out in the hidden
 * place.from and returns as filled_from, which tells a newly typed place from edited coordinates.
 */
#include <web/skyplace.h>

#include <skyview/input.h>
#include <skyview/markup.h>
#include <skyview/records.h>

#include <nuk/lang.h>

#include <algorithm>

namespace Astro {

namespace {

const lang place_label("Place", "Ort", nullptr);
const lang no_place(" is no principal location of the time zones", " ist kein Hauptort der Zeitzonen", nullptr);
const lang closest_label("; the closest names: ", "; die \xE4hnlichsten Namen: ", nullptr);
const lang no_list(": no list of principal locations: ", ": keine Liste der Hauptorte: ", nullptr);

bool blank(const char* text) { return !text || std::string(text).find_first_not_of(" \t") == std::string::npos; }

} // namespace

form_place read_form_place(const char* place, const char* filled_from, bool coordinates_given, bool zone_given,
                           const principal_place_table& places)
{
    form_place chosen;
    if (blank(place)) return chosen;
    // Stored before the checks, so that a refused name can still be shown in the field again.
    chosen.typed = place;
    if (!places.error.empty()) {
        chosen.refusal = utf8(place_label.Text()) + utf8(no_list.Text()) + places.error;
        return chosen;
    }
    const place_lookup named = find_principal_place(chosen.typed, places.places);
    if (!named.found) {
        chosen.refusal = utf8(place_label.Text()) + " " + quote_for_message(chosen.typed) + utf8(no_place.Text());
        // The label precedes the first name only; with no close names the refusal ends after the
        // typed text.
        for (std::size_t i = 0; i < named.closest.size(); ++i)
            chosen.refusal += (i ? ", " : utf8(closest_label.Text())) + named.closest[i];
        return chosen;
    }
    chosen.found = named.found;
    // The form's fields held another place's values (or none): all three are this one's.
    const bool changed = filled_from && find_principal_place(filled_from, places.places).found != named.found;
    // With ?place=Sydney&tz=UTC and no place.from, changed is false: Sydney gives the coordinates
    // and UTC stays. With place.from=Vienna, changed is true and Sydney replaces both, even where
    // values were sent.
    chosen.fills_coordinates = changed || !coordinates_given;
    chosen.fills_zone = changed || !zone_given;
    return chosen;
}

std::string place_field_markup(const form_place& chosen, const principal_place_table& places)
{
    const std::string shown = chosen.found ? chosen.found->name : chosen.typed;
    std::string out = "<label>" + escape_markup(utf8(place_label.Text())) +
                      " <input type=\"text\" name=\"place\" list=\"places\" value=\"" + escape_markup(shown) +
                      "\" size=\"16\" autocomplete=\"off\"></label>\n<input type=\"hidden\" name=\"place.from\" value=\"" +
                      escape_markup(chosen.found ? chosen.found->name : std::string()) + "\">\n<datalist id=\"places\">\n";
    std::vector<const principal_place*> by_name;
    for (const principal_place& p : places.places) by_name.push_back(&p);
    // Sorts pointers, as the table is const and form_place::found points into it.
    std::sort(by_name.begin(), by_name.end(),
              [](const principal_place* a, const principal_place* b) { return a->name < b->name; });
    for (const principal_place* p : by_name)
        out += "<option value=\"" + escape_markup(p->name) + "\" label=\"" + escape_markup(p->zone) + "\">\n";
    return out + "</datalist>\n";
}

} // namespace Astro
