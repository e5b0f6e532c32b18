// The targets astro-sky is asked for by key in --bodies and --body: the nine bodies, the
// bright stars of the catalogue, and the comets and asteroids of --elements by designation
// or name.
#pragma once

#include <sky/minor_body.h>
#include <sky/target.h>

#include <optional>
#include <string>
#include <vector>

namespace Astro {

// The target of a key: one of the nine bodies ("sun" ... "neptune"), else the first of the
// elements that the key names (minor_body_named), else a star of the catalogue (a proper
// name in any case, "sirius", or "hip:32349"); none for other text.
std::optional<target> target_of_key(const std::string& key, const std::vector<minor_body>& elements = {});

// Why a key names no target: no star of that name (with the closest names), or why a HIP
// number has no place.
std::string target_key_error(const std::string& key);

// The targets of keys that target_of_key knows, in their order.
std::vector<target> targets_of_keys(const std::vector<std::string>& keys, const std::vector<minor_body>& elements = {});

// The first of the elements that the key names, or null.
const minor_body* minor_body_of_key(const std::string& key, const std::vector<minor_body>& elements);

} // namespace Astro
