// The encoding of text for people: UTF-8 where the locale says so, ISO 8859-1 where it
// names another character set. JSON and CSV are always UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace Astro {

enum class text_encoding { utf8, latin1 };

// The encoding of the locale the environment chooses, from the first of LC_ALL, LC_CTYPE
// and LANG that is set and not empty (null where unset), as the C library reads them:
// UTF-8 where its character set is UTF-8 (utf8, any case), and also where none is set or
// it is C or POSIX, which name no character set of their own; ISO 8859-1 for any other
// (de_DE.ISO-8859-1, or de_DE, whose traditional set it is).
text_encoding locale_encoding(const char* lc_all, const char* lc_ctype, const char* lang);

// UTF-8 text as ISO 8859-1: the characters up to U+00FF as one byte each, any other (and
// any byte that is not well-formed UTF-8) as '?'.
std::string latin1_of_utf8(std::string_view text);

} // namespace Astro
