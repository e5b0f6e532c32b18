/*
 * Chooses a character set from locale variables and converts UTF-8 to ISO 8859-1. The two public
 * functions are independent and keep no state: the caller passes the variables' values in, and a
 * malformed or unrepresentable sequence becomes one question mark instead of an error.
 */
#include <skyview/text_encoding.h>

#include <cctype>

namespace Astro {

namespace {

bool set(const char* v) { return v && *v; }

// "UTF-8" and "utf8" alike.
bool names_utf8(std::string_view charset)
{
    std::string plain;
    for (char c : charset)
        if (c != '-' && c != '_') plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return plain == "utf8";
}

} // namespace

text_encoding locale_encoding(const char* lc_all, const char* lc_ctype, const char* lang)
{
    const char* chosen = set(lc_all) ? lc_all : set(lc_ctype) ? lc_ctype : set(lang) ? lang : nullptr;
    if (!chosen) return text_encoding::utf8;
    const std::string_view name(chosen);
    if (name == "C" || name == "POSIX") return text_encoding::utf8;
    // language[_territory][.charset][@modifier]
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return text_encoding::latin1;
    // With de_DE.ISO-8859-1@euro the dot is at 5 and the @ at 16, so 10 characters are taken.
    // Without an @ the count is a huge one and substr stops at the end of the name.
    const std::string_view charset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
    return names_utf8(charset) ? text_encoding::utf8 : text_encoding::latin1;
}

std::string latin1_of_utf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The length of the sequence from its lead byte; 0 for a byte that cannot lead.
        const std::size_t length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        std::size_t n = 1;
        while (length && n < length && i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
            ++n;
        // Only the leads C2 and C3 reach U+0080 to U+00FF: C3 BC gives 3 << 6 | 3C, which is FC.
        // C0 and C1 would be overlong forms and become a question mark.
        if (length == 2 && n == 2 && c >= 0xC2 && c <= 0xC3)
            out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
        else
            out += '?';
        // A broken sequence stands for one character up to where it breaks.
        i += (length && n == length) ? length : n;
    }
    return out;
}

} // namespace Astro
