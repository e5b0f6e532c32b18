// Text for web pages and SVG, escaped for markup.
#pragma once

#include <string>

namespace Astro {

// The text safe inside element content and quoted attribute values of HTML and XML:
// & < > " ' as character references. Bytes are otherwise kept.
std::string escape_markup(const std::string& text);

} // namespace Astro
