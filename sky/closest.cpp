/*
 * Both public functions lower-case their texts and hand them to edits, whose time grows with the
 * product of the two lengths. closest_names scores each candidate, sorts by score and copies out
 * the front of the list.
 */
#include <sky/closest.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace Astro {

namespace {

std::string lower(std::string_view s)
{
    std::string out(s);
    // Through unsigned char, since std::tolower is undefined for negative values other than EOF.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The fewest single-letter insertions, deletions and substitutions from a to b.
std::size_t edits(const std::string& a, const std::string& b)
{
    // One row of the table suffices: after pass i, row[j] is the distance from a's first i letters
    // to b's first j. "mras" to "mars" gives 2, as a swap has no step of its own.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before it is overwritten: the next column needs it as its diagonal.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

std::size_t name_distance(std::string_view a, std::string_view b)
{
    return edits(lower(a.substr(0, 64)), lower(b));
}

std::vector<std::string> closest_names(std::string_view name, const std::vector<std::string_view>& names,
                                       std::size_t count)
{
    // Beyond 64 letters the edits only grow.
    const std::string wanted = lower(name.substr(0, 64));
    std::vector<std::pair<std::size_t, std::string_view>> ranked;
    // The views still point into the caller's text; only the names returned are copied.
    for (std::string_view n : names) ranked.emplace_back(edits(wanted, lower(n)), n);
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (std::size_t i = 0; i < ranked.size() && i < count; ++i) out.emplace_back(ranked[i].second);
    return out;
}

} // namespace Astro
