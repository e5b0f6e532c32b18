#include "apps/astro-sky/targets.h"

#include <sky/minor_target.h>

namespace Astro {

const minor_body* minor_body_of_key(const std::string& key, const std::vector<minor_body>& elements)
{
    for (const minor_body& b : elements)
        if (minor_body_named(b, key)) return &b;
    return nullptr;
}

std::optional<target> target_of_key(const std::string& key, const std::vector<minor_body>& elements)
{
    if (const std::optional<body> b = body_from_key(key)) return body_target(*b);
    if (const minor_body* m = minor_body_of_key(key, elements)) return minor_body_target(*m);
    return std::nullopt;
}

std::vector<target> targets_of_keys(const std::vector<std::string>& keys, const std::vector<minor_body>& elements)
{
    std::vector<target> out;
    for (const std::string& key : keys)
        if (std::optional<target> t = target_of_key(key, elements)) out.push_back(std::move(*t));
    return out;
}

} // namespace Astro
