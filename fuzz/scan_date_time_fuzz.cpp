// scandate, scantime and scan_month on arbitrary bytes, including texts longer than
// the 255 characters they read: no read past the text, only the first 255 characters
// count, and text without a digit gives zero fields.
#include "fuzz_input.h"

#include <astro/time.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool has_digit(const char* s, std::size_t n)
{
    for (std::size_t i = 0; i < n && s[i]; ++i)
        if (std::isdigit(static_cast<unsigned char>(s[i]))) return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::c_text text(data, size);
    const char* s = text.get();
    const Astro::Date date = Astro::scandate(s);
    const Astro::Time time = Astro::scantime(s);
    const Astro::month month = Astro::scan_month(s);

    fuzz::require(month >= Astro::month_error && month <= Astro::Dec, "a month number or month_error");

    // What lies beyond the first 255 characters is not read.
    const fuzz::c_text head(data, std::min<std::size_t>(size, 255));
    fuzz::require(same(Astro::scandate(head.get()).mjd, date.mjd), "scandate reads 255 characters");
    fuzz::require(same(Astro::scantime(head.get()).hours, time.hours), "scantime reads 255 characters");

    if (!has_digit(s, 255)) {
        const Astro::Date zero_fields(0, static_cast<unsigned char>(0), 0.0);
        fuzz::require(same(date.mjd, zero_fields.mjd), "a date without digits has zero fields", s);
        fuzz::require(time.hours == 0, "a time without digits is 0 h", s);
    }
    // The hours and minutes are bare digit runs, so only the seconds can be negative.
    if (!std::isnan(time.hours) && time.hours < 0) {
        const char* seconds = std::strchr(s, '-');
        fuzz::require(seconds != nullptr, "a negative time has a minus sign", s);
    }
    return 0;
}
