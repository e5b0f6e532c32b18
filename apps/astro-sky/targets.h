// The targets astro-sky is asked for by key in --bodies and --body.
#pragma once

#include <sky/target.h>

#include <optional>
#include <string>
#include <vector>

namespace Astro {

// The target of a key: one of the nine bodies ("sun" ... "neptune") or a star of the
// catalogue (a proper name in any case, "sirius", or "hip:32349"); none for other text.
std::optional<target> target_of_key(const std::string& key);

// Why a key names no target: no star of that name (with the closest names), or why a HIP
// number has no place.
std::string target_key_error(const std::string& key);

// The targets of keys that target_of_key knows, in their order, each once.
std::vector<target> targets_of_keys(const std::vector<std::string>& keys);

} // namespace Astro
