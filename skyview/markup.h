// Text for web pages and SVG, escaped for markup.
#pragma once

#include <string>

namespace Astro {

// The text safe inside element content and quoted attribute values of HTML and XML, as
// valid UTF-8: & < > " ' as character references; each byte that is not part of a
// well-formed UTF-8 character, and each control but tab and line breaks, as U+FFFD.
// Other characters are kept.
std::string escape_markup(const std::string& text);

} // namespace Astro
