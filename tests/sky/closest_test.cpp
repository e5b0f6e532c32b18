// The distance between names that the suggestions rank by: the classic examples of the
// edit distance, letter case, empty names, and the cut at 64 letters of the name read.
#include <sky/closest.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Astro;

TEST(NameDistance, CountsSingleLetterEdits)
{
    const std::string long_name(100, 'a');
    struct Case {
        std::string a, b;
        std::size_t edits;
    } const cases[] = {
        {"kitten", "sitting", 3}, // two substitutions and an insertion (Levenshtein's example)
        {"flaw", "lawn", 2},
        {"--latt", "--lat", 1},
        {"--zt", "--tz", 2},      // a swap is two edits
        {"VIENNA", "vienna", 0},
        {"", "abc", 3},
        {"abc", "", 3},
        {"", "", 0},
        {long_name, long_name, 36}, // the given name is read to 64 letters
        {long_name, std::string(64, 'a'), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(name_distance(c.a, c.b), c.edits) << c.a.substr(0, 12) << " to " << c.b.substr(0, 12);
}

} // namespace
