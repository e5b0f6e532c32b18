// The names closest to a mistyped one, for messages that suggest what was meant: ranked by
// the fewest single-letter insertions, deletions and substitutions (Levenshtein), letter
// case ignored, ties in the order given.
#pragma once

#include <nuk/export.h>

#include <string>
#include <string_view>
#include <vector>

namespace Astro {

// At most count of names, the closest first; the name is read to its first 64 letters.
ASTRO_API std::vector<std::string> closest_names(std::string_view name, const std::vector<std::string_view>& names,
                                       std::size_t count);

} // namespace Astro
