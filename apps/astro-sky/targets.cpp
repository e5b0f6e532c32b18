#include "apps/astro-sky/targets.h"

namespace Astro {

std::optional<target> target_of_key(const std::string& key)
{
    if (const std::optional<body> b = body_from_key(key)) return body_target(*b);
    return std::nullopt;
}

std::vector<target> targets_of_keys(const std::vector<std::string>& keys)
{
    std::vector<target> out;
    for (const std::string& key : keys)
        if (std::optional<target> t = target_of_key(key)) out.push_back(std::move(*t));
    return out;
}

} // namespace Astro
