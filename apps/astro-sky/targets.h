// The targets astro-sky is asked for by key in --bodies and --body: the nine bodies, and
// the comets and asteroids of --elements by designation or name.
#pragma once

#include <sky/minor_body.h>
#include <sky/target.h>

#include <optional>
#include <string>
#include <vector>

namespace Astro {

// The target of a key: one of the nine bodies ("sun" ... "neptune"), else the first of the
// elements that the key names (minor_body_named); none for other text.
std::optional<target> target_of_key(const std::string& key, const std::vector<minor_body>& elements = {});

// The targets of keys that target_of_key knows, in their order.
std::vector<target> targets_of_keys(const std::vector<std::string>& keys, const std::vector<minor_body>& elements = {});

// The first of the elements that the key names, or null.
const minor_body* minor_body_of_key(const std::string& key, const std::vector<minor_body>& elements);

} // namespace Astro
