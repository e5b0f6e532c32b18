#include "apps/astro-sky/targets.h"

#include <sky/star.h>

#include <algorithm>

namespace Astro {

std::optional<target> target_of_key(const std::string& key)
{
    if (const std::optional<body> b = body_from_key(key)) return body_target(*b);
    if (const star* s = star_by_key(key).found) return star_target(*s);
    return std::nullopt;
}

std::string target_key_error(const std::string& key) { return star_by_key(key).error; }

std::vector<target> targets_of_keys(const std::vector<std::string>& keys)
{
    // Each once: "sirius", "Sirius" and "hip:32349" are one star.
    std::vector<target> out;
    for (const std::string& key : keys)
        if (std::optional<target> t = target_of_key(key))
            if (std::none_of(out.begin(), out.end(), [&](const target& o) { return o.key == t->key; }))
                out.push_back(std::move(*t));
    return out;
}

} // namespace Astro
