// The MPC's two orbit formats on arbitrary text: reading never fails as a whole, every bad
// line is named by a line and a column that exist, every body read has elements that make
// an orbit, and its state near the epoch is a number wherever the orbit is of a size that
// doubles can carry.
#include "fuzz_input.h"

#include <sky/minor_body.h>

#include <cmath>
#include <string_view>

namespace {

void check_body(const Astro::minor_body& b)
{
    const Astro::conic_elements& el = b.elements;
    fuzz::require(!b.designation.empty(), "a body has a designation");
    fuzz::require(el.q > 0 && el.e >= 0 && std::isfinite(el.q) && std::isfinite(el.e), "a body has an orbit");
    fuzz::require(b.kind == Astro::target_kind::comet || el.e < 1, "an asteroid's orbit is an ellipse");
    fuzz::require(std::isfinite(el.perihelion_time) && std::isfinite(b.epoch), "a body has its times");
    if (el.q > 1e-3 && el.q < 1e3 && el.e < 100 && std::fabs(el.perihelion_time - b.epoch) < 1e6) {
        const Astro::target_state s = Astro::conic_state(Astro::minor_body_conic(b), b.epoch + 10);
        for (int i = 0; i < 3; ++i)
            fuzz::require(std::isfinite(s.position[i]) && std::isfinite(s.velocity[i]), "a sound orbit has a state",
                          b.designation);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 1;
    for (char c : text) lines += c == '\n';

    const Astro::minor_body_file file = Astro::read_minor_bodies(text);
    fuzz::require(static_cast<int>(file.bodies.size() + file.errors.size()) <= lines, "at most one result a line");
    for (const Astro::minor_body_error& e : file.errors) {
        fuzz::require(e.line >= 1 && e.line <= lines, "an error names a line of the text");
        fuzz::require(e.column >= 1 && !e.message.empty(), "an error names a column and a reason");
    }
    for (const Astro::minor_body& b : file.bodies) check_body(b);

    // The whole text as one line of each format.
    for (const Astro::minor_body_line& r : {Astro::read_mpcorb_line(text), Astro::read_comet_line(text)}) {
        fuzz::require((r.column == 0) == r.error.empty(), "a line is either good or says why");
        fuzz::require(r.column >= 0 && r.column <= static_cast<int>(size) + 1, "the column lies on the line");
        if (r.column == 0) check_body(r.body);
    }
    return 0;
}
