// The targets astro-sky is asked for by key in --bodies and --body.
#pragma once

#include <sky/target.h>

#include <optional>
#include <string>
#include <vector>

namespace Astro {

// The target of a key: one of the nine bodies ("sun" ... "neptune"); none for other text.
std::optional<target> target_of_key(const std::string& key);

// The targets of keys that target_of_key knows, in their order.
std::vector<target> targets_of_keys(const std::vector<std::string>& keys);

} // namespace Astro
