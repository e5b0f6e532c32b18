/*
 * Converts text for web output in single passes over its bytes, each function returning a new
 * string.
 */
#include <web/markup.h>

namespace Astro {

std::string escape_markup(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        // Inserted references are not scanned again, but a second call would turn "&lt;" into
        // "&amp;lt;".
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string latin1_to_utf8(const std::string& latin1)
{
    std::string out;
    out.reserve(latin1.size() + latin1.size() / 8);
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // The top two bits go into the lead byte, the low six into the next: 0xFC becomes 0xC3
            // 0xBC.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace Astro
