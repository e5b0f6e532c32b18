// The names closest to a mistyped one, for messages that suggest what was meant: ranked by
// the fewest single-letter insertions, deletions and substitutions (Levenshtein), letter
// case ignored, ties in the order given.
#pragma once

#include <nuk/export.h>

#include <string>
#include <string_view>
#include <vector>

namespace Astro {

// The fewest single-letter insertions, deletions and substitutions from a to b, letter case
// ignored; a is read to its first 64 letters, as closest_names reads it.
ASTRO_API std::size_t name_distance(std::string_view a, std::string_view b);

// At most count of names, the closest first; the name is read to its first 64 letters.
ASTRO_API std::vector<std::string> closest_names(std::string_view name, const std::vector<std::string_view>& names,
                                       std::size_t count);

} // namespace Astro
