// The bodies of sky (sky/body.h): keys and labels.
#include <sky/body.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Astro;

TEST(Body, KeysAndNames)
{
    struct Case {
        body which;
        const char* key;
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {body::sun, "sun", "Sun", "Sonne"},         {body::moon, "moon", "Moon", "Mond"},
        {body::mercury, "mercury", "Mercury", "Merkur"}, {body::venus, "venus", "Venus", "Venus"},
        {body::mars, "mars", "Mars", "Mars"},       {body::jupiter, "jupiter", "Jupiter", "Jupiter"},
        {body::saturn, "saturn", "Saturn", "Saturn"}, {body::uranus, "uranus", "Uranus", "Uranus"},
        {body::neptune, "neptune", "Neptune", "Neptun"},
    };
    // The language is global to the program, so the value found is put back after the loop for the
    // tests that follow.
    const int saved = lang::id;
    for (const Case& c : cases) {
        EXPECT_STREQ(body_key(c.which), c.key);
        // Key and body must map to each other both ways; an empty optional equals no body, so an
        // unknown key fails here too.
        EXPECT_EQ(body_from_key(c.key), c.which) << c.key;
        lang::id = 0;
        EXPECT_STREQ(body_name(c.which).Text(), c.english) << c.key;
        lang::id = 1;
        EXPECT_STREQ(body_name(c.which).Text(), c.german) << c.key;
    }
    lang::id = saved;
    // Keys match whole and in exact case: "Sun" differs in case, "mars " has a trailing blank and
    // "sunny" only begins with a key.
    for (const char* key : {"", "Sun", "earth", "pluto", "mars ", "sunny"})
        EXPECT_FALSE(body_from_key(key).has_value()) << '"' << key << '"';
}

} // namespace
