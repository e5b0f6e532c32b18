// The place field of the sky page: a principal location of the time zones by name, with the
// list of them as the field's suggestions. A place fills the latitude, the longitude and the
// zone when the request gives no coordinates (a link such as ?place=Sydney, where a zone
// given stays), or when the user typed another place than the one the fields were filled
// from (the form carries that one in a hidden field); otherwise the fields are read as typed.
#pragma once

#include <sky/principal_places.h>

#include <string>

namespace Astro {

struct form_place {
    std::string typed;                      // the field as sent, "" for none
    const principal_place* found = nullptr; // the place it names, into the system's table
    bool fills_coordinates = false;         // the latitude and longitude are the place's
    bool fills_zone = false;                // the zone is the place's
    std::string refusal;                    // UTF-8: why the name is no place, "" otherwise
};

// What the fields place (the field), filled_from (the hidden field: the place the fields
// were filled from, null where absent) ask for, given whether the request holds a latitude
// or a longitude and a zone (empty fields count as none), among places. The refusal is in
// the language of lang::id.
form_place read_form_place(const char* place, const char* filled_from, bool coordinates_given, bool zone_given,
                           const principal_place_table& places);

// The field, its suggestions (a <datalist> of the places by name, their zones as labels) and
// the hidden field of the place the fields now hold; every text escaped.
std::string place_field_markup(const form_place& chosen, const principal_place_table& places);

} // namespace Astro
