// Text for web pages and SVG: escaped for markup, converted from the library's ISO 8859-1.
#pragma once

#include <string>

namespace Astro {

// The text safe inside element content and quoted attribute values of HTML and XML:
// & < > " ' as character references. Bytes are otherwise kept.
std::string escape_markup(const std::string& text);

// ISO 8859-1 text (the library's labels) as UTF-8.
std::string latin1_to_utf8(const std::string& latin1);

} // namespace Astro
