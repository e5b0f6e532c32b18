/*
 * Resolves typed keys to targets by trying the nine bodies, then the loaded orbital elements, then
 * the star catalogue.
 */
#include "apps/astro-sky/targets.h"

#include <sky/minor_target.h>
#include <sky/star.h>

namespace Astro {

const minor_body* minor_body_of_key(const std::string& key, const std::vector<minor_body>& elements)
{
    for (const minor_body& b : elements)
        if (minor_body_named(b, key)) return &b;
    return nullptr;
}

std::optional<target> target_of_key(const std::string& key, const std::vector<minor_body>& elements)
{
    // The order settles clashes: an element that shares a name with a planet or a star hides the
    // star but not the planet.
    if (const std::optional<body> b = body_from_key(key)) return body_target(*b);
    if (const minor_body* m = minor_body_of_key(key, elements)) return minor_body_target(*m);
    if (const star* s = star_by_key(key).found) return star_target(*s);
    return std::nullopt;
}

std::string target_key_error(const std::string& key) { return star_by_key(key).error; }

std::vector<target> targets_of_keys(const std::vector<std::string>& keys, const std::vector<minor_body>& elements)
{
    std::vector<target> out;
    // Unknown keys are dropped silently, so they must be checked beforehand, as read_settings
    // does.
    for (const std::string& key : keys)
        if (std::optional<target> t = target_of_key(key, elements)) out.push_back(std::move(*t));
    return out;
}

} // namespace Astro
