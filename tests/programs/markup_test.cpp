// Text escaped for a page: the markup characters as references, and whatever the bytes,
// valid UTF-8 that a page and an SVG file can hold.
#include <skyview/markup.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using Astro::escape_markup;

TEST(Markup, EscapedTextIsValidUtf8)
{
    struct Case {
        const char* what;
        std::string text, escaped;
    } const cases[] = {
        {"markup characters", "<a href=\"x\" title='y'>&", "&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;"},
        {"UTF-8 kept", "48\xC2\xB0 L\xC3\xA4nge \xE2\x82\xAC \xF0\x9F\x8C\x99", "48\xC2\xB0 L\xC3\xA4nge \xE2\x82\xAC \xF0\x9F\x8C\x99"},
        {"tab and line breaks kept", "a\tb\r\nc", "a\tb\r\nc"},
        {"a Latin-1 byte", "%B7 \xB7", "%B7 \xEF\xBF\xBD"},
        {"a lone continuation byte", "\x80x", "\xEF\xBF\xBDx"},
        {"an overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut at the end", "ab\xE2\x82", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut before a quote", "\xE2\x82\"", "\xEF\xBF\xBD\xEF\xBF\xBD&quot;"},
        {"controls", std::string("a\0b\x1B\x7F\xC2\x85", 7), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(escape_markup(c.text), c.escaped) << c.what;
}

} // namespace
