// scan_koord on arbitrary text: it never reads past the terminator, stops after the
// leading number it read, gives 0 for text without a number, and a leading minus sign
// only negates.
#include "fuzz_input.h"

#include <astro/koord.h>

#include <cctype>
#include <cmath>

namespace {

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The end of the decimal number at p (blanks, sign, digits, fraction, exponent), or
// null when p holds none.
const char* decimal_number_end(const char* p)
{
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    if (*p == '+' || *p == '-') ++p;
    bool digits = false;
    for (; is_digit(*p); ++p) digits = true;
    if (*p == '.')
        for (++p; is_digit(*p); ++p) digits = true;
    if (!digits) return nullptr;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (is_digit(*q)) {
            while (is_digit(*q)) ++q;
            p = q;
        }
    }
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::c_text text(data, size);
    const char* s = text.get();
    double d = 12345.0;
    const char* end = Astro::scan_koord(s, d);

    fuzz::require(end != nullptr, "a text gives a position");
    fuzz::require(end >= s && end <= s + text.length(), "the position lies within the text");
    const char* number = *s == '+' || *s == '-' ? s + 1 : s;
    const char* number_end = decimal_number_end(number);
    if (number_end) {
        fuzz::require(end >= number_end, "the position lies after the leading number");
    } else {
        fuzz::require(d == 0, "text without a number gives 0", s);
        fuzz::require(end == number, "text without a number stops where it was expected");
    }

    if (*s != '-' && *s != '+' && !std::isnan(d)) {
        const std::string negated = "-" + std::string(s);
        const fuzz::c_text minus(negated);
        double m = 0;
        const char* minus_end = Astro::scan_koord(minus.get(), m);
        fuzz::require(m == -d, "a leading minus negates the value", s);
        fuzz::require(minus_end - minus.get() == end - s + 1, "a leading minus moves the end by one");
    }
    return 0;
}
