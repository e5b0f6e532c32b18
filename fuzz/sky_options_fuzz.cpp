// The option text of astro-sky on arbitrary bytes: numbers, instants, days, steps, zone
// names and the quoting of bad text. No read past the text, and every accepted value is
// what its text says: an instant prints back as the same instant (to the millisecond
// printed), a number prints back as the same number.
#include "fuzz_input.h"

#include <skyview/input.h>
#include <skyview/instant_text.h>

#include <charconv>
#include <cmath>
#include <date/tz.h>
#include <string_view>

namespace {

using namespace Astro;

void check_number(std::string_view text)
{
    const auto v = read_decimal(text);
    if (!v) return;
    fuzz::require(std::isfinite(*v), "an accepted number is finite", std::string(text));
    for (char c : text)
        fuzz::require((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E',
                      "an accepted number has only decimal characters", std::string(text));
    char buf[64];
    const auto printed = std::to_chars(buf, buf + sizeof buf, *v);
    const auto back = read_decimal(std::string_view(buf, static_cast<std::size_t>(printed.ptr - buf)));
    fuzz::require(back && *back == *v, "a number prints back as itself", std::string(text));
}

void check_instant(std::string_view text)
{
    const auto t = read_instant(text);
    if (!t) return;
    const std::string printed = iso_utc(*t);
    const auto back = read_instant(printed);
    fuzz::require(back.has_value(), "a printed instant reads back", std::string(text) + " -> " + printed);
    fuzz::require(iso_utc(*back) == printed, "a printed instant prints again the same", printed);
    // Half the millisecond printed, and the resolution of the day count (40 us by 9999).
    const double resolution = 4 * (std::nextafter(t->J1900(), 1e9) - t->J1900()) * 86400;
    fuzz::require(std::fabs(*back - *t) * 86400 <= 0.5e-3 + resolution, "a printed instant is the instant to 1 ms",
                  std::string(text) + " -> " + printed);
    static const date::time_zone* const zone = find_zone("Europe/Vienna");
    fuzz::require(!iso_local(*t, zone).empty() && !local_clock(*t, zone).empty(), "every instant prints locally",
                  printed);
}

void check_day(std::string_view text)
{
    const auto d = read_day(text);
    if (!d) return;
    const auto t = read_instant(text);
    fuzz::require(t && *t == midnight(*d), "a day is read as its midnight instant", std::string(text));
}

void check_step(std::string_view text)
{
    const auto s = read_step(text);
    if (s) fuzz::require(*s >= 1e-3 && *s <= 1e12, "a step lies between 1 ms and 1e12 s", std::string(text));
}

void check_quote(std::string_view text)
{
    const std::string q = quote_for_message(text);
    fuzz::require(q.size() <= 40 * 4 + 40, "a quoted text is short", q);
    for (unsigned char c : q) fuzz::require(c >= 0x20 && c != 0x7F, "a quoted text has no control byte", q);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the size of the input, so that AddressSanitizer reports any read past it.
    std::unique_ptr<char[]> copy(new char[size ? size : 1]);
    if (size) std::memcpy(copy.get(), data, size);
    const std::string_view text(copy.get(), size);
    check_number(text);
    check_instant(text);
    check_day(text);
    check_step(text);
    check_quote(text);
    // A link such as US/Eastern gives the zone it links to, which its own name finds again.
    if (const date::time_zone* zone = find_zone(text))
        fuzz::require(find_zone(zone->name()) == zone, "a zone is found by its own name", std::string(text));
    return 0;
}
