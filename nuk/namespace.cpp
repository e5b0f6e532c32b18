/*
 * Splits URL-encoded form text into named values and reads them back as text, int or double.
 * add_form cuts the text into pairs, decodes both halves and hands them to set, whose store keeps
 * the first value of a name. The numeric lookups fetch the text and parse it anew on each call, so
 * a malformed number is noticed only there and gives the default.
 */
#include <nuk/namespace.h>

#include <nuk/decimal.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace nuk {

namespace {

// The first character after leading blanks and an optional sign.
const char* digits_of(const char* text)
{
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    if (*text == '+' || *text == '-') ++text;
    return text;
}

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

const char* Namespace::Chapter::operator()(const char* key) const
{
    if (!Region) return nullptr;
    const Lexikon<char*>::Chapter* node = (*Region)[key];
    return node ? node->value() : nullptr;
}

int Namespace::Chapter::operator()(const char* key, int dflt) const
{
    const char* text = (*this)(key);
    // strtol returns 0 for text without digits; this test lets "abc" or "-" give dflt while "0"
    // still gives 0.
    if (!text || !is_digit(*digits_of(text))) return dflt;
    const long v = std::strtol(text, nullptr, 10); // saturates on overflow
    // Where long is no wider than int, strtol's own saturation does the clamping.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double Namespace::Chapter::operator()(const char* key, double dflt, const char*) const
{
    const char* text = (*this)(key);
    if (!text) return dflt;
    char* end;
    const double v = strtod_decimal(text, &end);
    return end != text && std::isfinite(v) ? v : dflt;
}

Namespace::~Namespace() = default;

void Namespace::set(const std::string& name, const std::string& value) { store(name, value); }

std::string url_decode(const char* begin, const char* end)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(end - begin));
    for (const char* c = begin; c < end; ++c) {
        if (*c == '+') {
            out += ' ';
        } else if (*c == '%' && end - c >= 3 && hex_digit(c[1]) >= 0 && hex_digit(c[2]) >= 0) {
            // "%21" gives 2 * 16 + 1 = 33, the byte '!'.
            out += static_cast<char>(hex_digit(c[1]) * 16 + hex_digit(c[2]));
            c += 2;
        } else {
            out += *c;
        }
    }
    return out;
}

void Namespace::add_form(const char* text)
{
    if (!text) return;
    const char* pair = text;
    for (;;) {
        // The cuts are made before decoding, so an escaped %26 or %3D stays inside its name or
        // value.
        const char* stop = pair;
        while (*stop && *stop != '&' && *stop != ';') ++stop;
        const char* eq = pair;
        while (eq < stop && *eq != '=') ++eq;
        if (stop > pair) {
            // Only the first '=' divides: "a=b=c" stores "b=c" under a, and a bare "a" stores an
            // empty value.
            const char* value = eq < stop ? eq + 1 : stop;
            set(url_decode(pair, eq), url_decode(value, stop));
        }
        if (!*stop) break;
        pair = stop + 1;
    }
}

} // namespace nuk
