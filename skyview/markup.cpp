/*
 * Walks the text one UTF-8 character at a time, copying it out with markup characters as
 * references and unusable bytes or controls as U+FFFD; each turn moves on by at least one byte, so
 * the walk ends on any input.
 */
#include <skyview/markup.h>

#include <skyview/input.h>

namespace Astro {

namespace {

const char* const replacement = "\xEF\xBF\xBD"; // U+FFFD

// The controls a page cannot hold: C0 but tab and line breaks, DEL and C1.
bool is_unwritable_control(unsigned long code)
{
    return (code < 0x20 && code != '\t' && code != '\n' && code != '\r') || (code >= 0x7F && code <= 0x9F);
}

} // namespace

std::string escape_markup(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        unsigned long code = 0;
        const std::size_t n = utf8_character(text, pos, code);
        if (n == 0 || is_unwritable_control(code)) {
            out += replacement;
            // A byte that does not decode is skipped alone, so a good character right after it is
            // kept.
            pos += n == 0 ? 1 : n;
            continue;
        }
        switch (code) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out.append(text, pos, n);
        }
        pos += n;
    }
    return out;
}

} // namespace Astro
