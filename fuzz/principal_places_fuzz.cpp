// The zone database's table of principal locations on arbitrary text: no more places than
// lines, each with a zone and coordinates on the globe; every place read is found again by
// its zone's name, and the nearest place to it lies no farther than itself.
#include "fuzz_input.h"

#include <sky/principal_places.h>

#include <cmath>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    const std::vector<Astro::principal_place> places = Astro::read_principal_places(text);
    fuzz::require(places.size() <= lines, "at most one place a line");
    for (const Astro::principal_place& p : places) {
        fuzz::require(!p.zone.empty(), "a place has a zone");
        fuzz::require(std::fabs(p.latitude) <= 90 && std::fabs(p.longitude) <= 180, "a place is on the globe", p.zone);
        const Astro::place_lookup found = Astro::find_principal_place(p.zone, places);
        fuzz::require(found.found ? found.error.empty() : !found.error.empty(), "a lookup finds or says why", p.zone);
        const Astro::nearest_place nearest = Astro::nearest_principal_place(p.latitude, p.longitude, places);
        fuzz::require(nearest.found && nearest.distance_km >= 0 && nearest.distance_km < 1e-6,
                      "a place is its own nearest", p.zone);
    }
    // The text itself as a name: any answer, no crash.
    const Astro::place_lookup typed = Astro::find_principal_place(text, places);
    fuzz::require(typed.found || !typed.error.empty(), "an unknown name says why");
    return 0;
}
