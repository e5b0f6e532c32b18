// Decimal numbers read from text: the one reader of the request values (nuk) and of
// angle and time text (astro). Not installed.
#pragma once

#include <cctype>
#include <cstdlib>

namespace nuk {

// strtod for decimal numbers only: after blanks and a sign there must be a digit, or a
// point and a digit, else nothing is read (0, end = text). So "inf", "nan" and
// hexadecimal text are no numbers, and of "0x1A" only the 0 is read. end may be null.
inline double strtod_decimal(const char* text, char** end)
{
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    if (!digit(p[0]) && !(p[0] == '.' && digit(p[1]))) {
        if (end) *end = const_cast<char*>(text);
        return 0;
    }
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        if (end) *end = const_cast<char*>(p + 1);
        return negative ? -0.0 : 0.0;
    }
    return std::strtod(text, end);
}

} // namespace nuk
