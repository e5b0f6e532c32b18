// The place field of the sky page: when a place fills the observer's fields and the zone,
// what an unknown name is told, and the field with its suggestions, escaped.
#include <web/skyplace.h>

#include <nuk/lang.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Astro;

// Each row is country code, coordinates and zone, split by tabs; -3352+15113 is 33°52' south,
// 151°13' east, and the second row adds seconds. The tests find a place by the last part of its
// zone, with underscores read as spaces, so America/New_York answers to "New York". The third
// row's name holds markup characters for the escaping test.
principal_place_table fixture()
{
    principal_place_table t;
    t.places = read_principal_places("AU\t-3352+15113\tAustralia/Sydney\n"
                                     "US\t+404251-0740023\tAmerica/New_York\n"
                                     "XX\t+1000+01000\tPlace/<b>&\"Quoted\"\n");
    return t;
}

TEST(PlaceField, WhenThePlaceFillsTheFields)
{
    const principal_place_table places = fixture();
    // A null filled_from stands for a link, which carries no such field; an empty one for a form
    // whose fields no place has filled yet; a name for a form already filled from that place.
    struct Case {
        const char* name;
        const char* place;
        const char* filled_from;
        bool coordinates_given, zone_given;
        const char* found; // the zone of the place found, or nullptr
        bool fills_coordinates, fills_zone;
    } const cases[] = {
        {"no place", nullptr, nullptr, true, true, nullptr, false, false},
        {"a blank place", "  ", "", false, false, nullptr, false, false},
        {"a link with the place alone", "sydney", nullptr, false, false, "Australia/Sydney", true, true},
        {"a link with a zone: the zone stays", "sydney", nullptr, false, true, "Australia/Sydney", true, false},
        {"a link with coordinates: they stay", "sydney", nullptr, true, false, "Australia/Sydney", false, true},
        {"the form, a place typed into it", "Sydney", "", true, true, "Australia/Sydney", true, true},
        {"the form, the place changed", "new york", "Sydney", true, true, "America/New_York", true, true},
        {"the form, the same place: as typed", "sydney", "Sydney", true, true, "Australia/Sydney", false, false},
        {"the form, the coordinates cleared", "Sydney", "Sydney", false, true, "Australia/Sydney", true, false},
        {"the form, an unknown place", "Sydny", "", true, true, nullptr, false, false},
    };
    // A link fills only what it was not given. In the form a changed place overrides both: "new
    // york" after "Sydney" fills coordinates and zone although both were given. "sydney" after
    // "Sydney" counts as the same place despite the case, so only missing values are filled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const form_place p = read_form_place(c.place, c.filled_from, c.coordinates_given, c.zone_given, places);
        // An assertion that stops the test, since the lines below dereference p.found. The refusal
        // is printed, not compared, in rows that find nothing, so the blank and the misspelt place
        // look alike here.
        ASSERT_EQ(p.found != nullptr, c.found != nullptr) << p.refusal;
        if (c.found) {
            EXPECT_EQ(p.found->zone, c.found);
            EXPECT_EQ(p.refusal, "");
        }
        EXPECT_EQ(p.fills_coordinates, c.fills_coordinates);
        EXPECT_EQ(p.fills_zone, c.fills_zone);
    }
}

// The refusal is plain text: the third place's name appears in it with its raw markup characters,
// and escaping is left to the markup.
TEST(PlaceField, AnUnknownPlaceIsToldTheClosestNames)
{
    const principal_place_table places = fixture();
    struct Case {
        int language;
        const char* typed;
        const char* refusal;
    } const cases[] = {
        {0, "Sydny", "Place 'Sydny' is no principal location of the time zones; the closest names: Sydney, New York, "
                     "<b>&\"Quoted\""},
        {1, "Sydny", "Ort 'Sydny' ist kein Hauptort der Zeitzonen; die \xC3\xA4hnlichsten Namen: Sydney, New York, "
                     "<b>&\"Quoted\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The language is global and must be set before the call, because the refusal is already
        // worded when read_form_place returns.
        lang::id = c.language;
        EXPECT_EQ(read_form_place(c.typed, "", true, true, places).refusal, c.refusal);
    }
    lang::id = 0;
    // With a table that failed to load, even a name the fixture knows is refused, and the refusal
    // passes on the load error instead of suggesting names.
    principal_place_table none;
    none.error = "cannot read /nowhere/zone1970.tab";
    EXPECT_EQ(read_form_place("Sydney", "", true, true, none).refusal,
              "Place: no list of principal locations: cannot read /nowhere/zone1970.tab");
}

// Steps one character past each hit, so overlapping matches count too; an empty piece would count
// size() + 1 times.
std::size_t count(const std::string& text, const std::string& piece)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

TEST(PlaceField, TheFieldAndItsSuggestionsAreEscaped)
{
    const principal_place_table places = fixture();
    // The leading quote and bracket would close the value attribute and start a script element if
    // they came through raw.
    const std::string typed = "\"><script>x</script>";
    const std::string unknown = place_field_markup(read_form_place(typed.c_str(), "", true, true, places), places);
    EXPECT_EQ(count(unknown, "<script"), 0u) << unknown;
    EXPECT_NE(unknown.find("value=\"&quot;&gt;&lt;script&gt;x&lt;/script&gt;\""), std::string::npos) << unknown;
    EXPECT_NE(unknown.find("<input type=\"hidden\" name=\"place.from\" value=\"\">"), std::string::npos)
        << "an unknown name fills nothing";
    // The suggestions by name, each with its zone.
    EXPECT_NE(unknown.find("<datalist id=\"places\">\n"
                           "<option value=\"&lt;b&gt;&amp;&quot;Quoted&quot;\" label=\"Place/&lt;b&gt;&amp;&quot;Quoted&quot;\">\n"
                           "<option value=\"New York\" label=\"America/New_York\">\n"
                           "<option value=\"Sydney\" label=\"Australia/Sydney\">\n"
                           "</datalist>\n"),
              std::string::npos)
        << unknown;
    // The input's list must equal the datalist's id, or the browser offers no suggestions.
    EXPECT_NE(unknown.find("list=\"places\""), std::string::npos);

    // A found place is written back in the table's spelling, "New York" for "new_york", in both
    // the visible and the hidden field. Sent again unchanged, the two agree, so coordinates the
    // user has since edited are kept.
    const std::string found = place_field_markup(read_form_place("new_york", "", true, true, places), places);
    EXPECT_NE(found.find("name=\"place\" list=\"places\" value=\"New York\""), std::string::npos) << found;
    EXPECT_NE(found.find("name=\"place.from\" value=\"New York\""), std::string::npos) << found;
}

} // namespace
