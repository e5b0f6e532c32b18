// The element-set readers (TLE, OMM CSV and XML) on arbitrary text: no crash, every error
// names a line of the input, every set read is one SGP4 can take, and its propagation
// gives either numbers or an error, never NaN without one.
#include "fuzz_input.h"

#include <sky/elements.h>
#include <sky/sgp4.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

void check(const Astro::element_read& r, std::string_view text)
{
    const long lines = 1 + std::count(text.begin(), text.end(), '\n');
    for (const Astro::element_error& e : r.errors) {
        fuzz::require(e.line >= 1 && e.line <= lines && e.column >= 0, "error outside the input",
                      Astro::element_error_text(e));
        fuzz::require(!e.message.empty(), "error without a message");
    }
    for (const Astro::element_set& s : r.sets) {
        fuzz::require(s.eccentricity >= 0 && s.eccentricity < 1 && s.mean_motion > 0 && std::isfinite(s.epoch),
                      "set outside SGP4's range", s.name);
        Astro::sgp4_model model(s.sgp4());
        for (double minutes : {0.0, 90.0, -1440.0, 1e5}) {
            Astro::sgp4_state p = model.at(minutes);
            bool numbers = std::isfinite(p.position[0]) && std::isfinite(p.velocity[2]);
            fuzz::require(numbers == (p.error == Astro::sgp4_error::none), "NaN without an error", s.name);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    check(Astro::read_elements(text), text);
    check(Astro::read_tle(text), text);
    check(Astro::read_omm_csv(text), text);
    check(Astro::read_omm_xml(text), text);
    return 0;
}
