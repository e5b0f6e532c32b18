// The HTML date form and coordinate input, filled from submitted request values.
#include <astro/astro.h>

#include <gtest/gtest.h>
#include <nuk/math.h>

#include <array>
#include <cmath>
#include <ctime>
#include <iomanip>
#include <iterator>
#include <locale>
#include <regex>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using namespace Astro;

using nuk::pi;

// An unbuffered stream target that notes how much had been written at every flush.
class FlushLog : public std::streambuf {
public:
    std::string text;
    // Lengths of text at each flush, in order; a flush right after writing \"ab\\n\" to an empty
    // log records 3.
    std::vector<std::size_t> flushed_at;

protected:
    // No put area is ever set, so every character written arrives here one by one and text is
    // complete at any moment, without a flush.
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof()) text += traits_type::to_char_type(c);
        // Returning c itself would signal failure if c were eof; not_eof turns that case into some
        // other value, which the stream takes as success.
        return traits_type::not_eof(c);
    }
    int sync() override
    {
        // Reached through the stream's flush, and so also through std::endl, which writes the
        // newline first. The recorded size therefore already includes that newline.
        flushed_at.push_back(text.size());
        return 0;
    }
};

class Form : public ::testing::Test {
protected:
    // The order of these three members matters: out points to log and page is built on out, so
    // each must be constructed after, and destroyed before, the one it uses.
    FlushLog log;
    std::ostream out{&log};
    nuk::html page{out};

    // The language is global. A test that sets it, such as CoordinateInput, would otherwise leave
    // later tests with German labels.
    ~Form() override { lang::id = 0; }

    // Returns a reference, so iterators from two separate calls belong to the same string;
    // HugeDateNumbersStayNumbers relies on that. The text grows with everything the page writes.
    const std::string& html() const { return log.text; }
};

// The fields of one instant as the form shows them.
struct Shown {
    int day, mon, year, hour, min, sec;
};

// The local calendar fields of a clock reading, straight from the C library.
Shown clock_fields(std::time_t t)
{
    std::tm f{};
    localtime_r(&t, &f);
    // The C library counts months from 0 and years from 1900: December 1999 arrives as 11 and 99
    // and leaves as 12 and 1999.
    return {f.tm_mday, f.tm_mon + 1, f.tm_year + 1900, f.tm_hour, f.tm_min, f.tm_sec};
}

std::string text_field(const std::string& name, const std::string& value, int size, const std::string& label)
{
    return "<INPUT TYPE=TEXT NAME=\"" + name + "\" VALUE=\"" + value + "\" SIZE=" + std::to_string(size) +
           " ARIA-LABEL=\"" + label + "\">\n";
}

// Builds the expected list from first to last inclusive. A selected value outside that range marks
// no option, which is how the year 2005 is expected to look in a list from 1990 to 2000.
std::string drop_down(const std::string& name, const char* suffix, int first, int last, int selected,
                      const std::string& label)
{
    std::string s = "<SELECT NAME=\"" + name + "\" ARIA-LABEL=\"" + label + "\">\n";
    for (int i = first; i <= last; ++i)
        s += std::string("<OPTION") + (i == selected ? " SELECTED" : "") + ">" + std::to_string(i) + suffix + "\n";
    return s + "</SELECT>\n";
}

// Builds the whole expected date form, so that tests need to state just six numbers. The prefix
// goes before each key, giving names such as t.day, and the suffix follows the number in both
// styles: 24 is shown as \"24.\" and 18 as \"18h\".
std::string date_form(const std::string& prefix, bool useselect, const Shown& f)
{
    struct Field {
        const char* key;
        const char* suffix;
        // The range first to last serves the drop-downs and size the text fields; value is used by
        // both.
        int first, last, size, value;
        const char* label;
    } fields[] = {
        {"day", ".", 1, 31, 5, f.day, "Day"},      {"mon", ".", 1, 12, 5, f.mon, "Month"},
        {"year", "", 1990, 2000, 8, f.year, "Year"}, {"hour", "h", 0, 23, 5, f.hour, "Hour"},
        {"min", "m", 0, 59, 5, f.min, "Minute"},   {"sec", "s", 0, 59, 5, f.sec, "Second"},
    };
    std::string piece[6];
    for (int i = 0; i < 6; ++i) {
        const Field& x = fields[i];
        piece[i] = useselect ? drop_down(prefix + x.key, x.suffix, x.first, x.last, x.value, x.label)
                             : text_field(prefix + x.key, std::to_string(x.value) + x.suffix, x.size, x.label);
    }
    // The line break after the year cell is part of the expected text, while the closing table tag
    // has none after it. The flush check depends on the same line ends.
    return "<TABLE CLASS=date><TR><TD><B>" + piece[0] + "</B></TD><TD><B>" + piece[1] + "</B></TD><TD><B>" +
           piece[2] + "</B></TD>\n<TD CLASS=gap></TD><TD><B>" + piece[3] + "</B></TD><TD><B>" + piece[4] +
           "</B></TD><TD><B>" + piece[5] + "</B></TD></TR></TABLE>";
}

// Every end of line, and only those, is followed by a flush.
void expect_flush_after_each_line(const FlushLog& log)
{
    std::vector<std::size_t> line_ends;
    // A flush after the newline at index i sees i + 1 characters, so that is the position to
    // expect. Comparing the whole lists catches a missing flush as well as an extra one.
    for (std::size_t i = 0; i < log.text.size(); ++i)
        if (log.text[i] == '\n') line_ends.push_back(i + 1);
    EXPECT_EQ(log.flushed_at, line_ends);
}

// The values carry the suffixes the form itself writes, as a browser would send them back; the
// parser has to read the number in front of them.
const char* const christmas_eve = "t.day=24.&t.mon=12.&t.year=1999&t.hour=18h&t.min=5m&t.sec=30s";

TEST_F(Form, DateFromRequestAsTextFields)
{
    // The request values must be added before date() is called, since that call both reads them
    // and writes the fields.
    page.add_form(christmas_eve);
    const Date D = page.date("t.", false);
    EXPECT_NEAR(D.J1900(), Date(1999, 12, 24, 18, 5, 30).J1900(), 1e-9);
    // Written out in full instead of calling date_form, so this test also anchors the helper that
    // the other tests rely on. An error shared by date_form and the page would show up here.
    EXPECT_EQ(html(), "<TABLE CLASS=date><TR><TD><B>"
                      "<INPUT TYPE=TEXT NAME=\"t.day\" VALUE=\"24.\" SIZE=5 ARIA-LABEL=\"Day\">\n"
                      "</B></TD><TD><B>"
                      "<INPUT TYPE=TEXT NAME=\"t.mon\" VALUE=\"12.\" SIZE=5 ARIA-LABEL=\"Month\">\n"
                      "</B></TD><TD><B>"
                      "<INPUT TYPE=TEXT NAME=\"t.year\" VALUE=\"1999\" SIZE=8 ARIA-LABEL=\"Year\">\n"
                      "</B></TD>\n"
                      "<TD CLASS=gap></TD><TD><B>"
                      "<INPUT TYPE=TEXT NAME=\"t.hour\" VALUE=\"18h\" SIZE=5 ARIA-LABEL=\"Hour\">\n"
                      "</B></TD><TD><B>"
                      "<INPUT TYPE=TEXT NAME=\"t.min\" VALUE=\"5m\" SIZE=5 ARIA-LABEL=\"Minute\">\n"
                      "</B></TD><TD><B>"
                      "<INPUT TYPE=TEXT NAME=\"t.sec\" VALUE=\"30s\" SIZE=5 ARIA-LABEL=\"Second\">\n"
                      "</B></TD></TR></TABLE>");
    expect_flush_after_each_line(log);
}

TEST_F(Form, DateFromRequestAsDropDowns)
{
    page.add_form(christmas_eve);
    page.date("t.", true);
    EXPECT_EQ(html(), date_form("t.", true, {24, 12, 1999, 18, 5, 30}));
    // Everything up to the first closing tag is the day list, as the day comes first in the form.
    const std::string day_list = html().substr(0, html().find("</SELECT>"));
    EXPECT_NE(day_list.find("\n<OPTION SELECTED>24.\n"), std::string::npos);
    // The first and the last occurrence coincide only if there is exactly one selected day.
    EXPECT_EQ(day_list.find("SELECTED"), day_list.rfind("SELECTED"));
    std::size_t options = 0;
    for (std::size_t at = day_list.find("<OPTION"); at != std::string::npos; at = day_list.find("<OPTION", at + 1))
        ++options;
    EXPECT_EQ(options, 31u);
    expect_flush_after_each_line(log);
}

TEST_F(Form, YearOutsideTheListSelectsNoYear)
{
    page.add_form("t.day=1&t.mon=2&t.year=2005&t.hour=3&t.min=4&t.sec=5");
    page.date("t.", true);
    EXPECT_EQ(html(), date_form("t.", true, {1, 2, 2005, 3, 4, 5}));
    const std::size_t year = html().find("<SELECT NAME=\"t.year\"");
    const std::size_t hour = html().find("<SELECT NAME=\"t.hour\"");
    // The year list is cut out from its own start to the start of the hour list, because the other
    // five lists do have a selected entry.
    EXPECT_EQ(html().substr(year, hour - year).find("SELECTED"), std::string::npos);
}

// The form shows the clock reading taken before the call or the one after it.
void expect_current_form(const std::string& html, const std::string& prefix, bool useselect, std::time_t before,
                         std::time_t after)
{
    // The clock may tick between the caller's first reading and the moment the form is written, so
    // the fields of either reading are accepted. With a single reading the test would fail now and
    // then at a change of second.
    const std::string early = date_form(prefix, useselect, clock_fields(before));
    const std::string late = date_form(prefix, useselect, clock_fields(after));
    EXPECT_TRUE(html == early || html == late) << html << "\nexpected\n" << early;
}

// The request values that must give the current local time, to the second.
TEST_F(Form, CurrentTimeWithoutACompleteRequest)
{
    // Two rules are tested: the presence of a \"now\" value, even an empty one, overrides six
    // complete fields, and one missing field discards the other five. Names must match in full, so
    // t.days does not count as t.day.
    struct Case {
        const char* name;
        const char* form;
        bool useselect;
    } cases[] = {
        {"no values, text fields", "", false},
        {"no values, drop-downs", "", true},
        {"all six and now", "t.day=24.&t.mon=12.&t.year=1999&t.hour=18h&t.min=5m&t.sec=30s&t.now=1", false},
        {"now with an empty value", "t.day=24.&t.mon=12.&t.year=1999&t.hour=18h&t.min=5m&t.sec=30s&t.now=", true},
        {"sec missing", "t.day=24.&t.mon=12.&t.year=1999&t.hour=18h&t.min=5m", false},
        {"day missing", "t.mon=12.&t.year=1999&t.hour=18h&t.min=5m&t.sec=30s", false},
        {"another prefix", "u.day=24.&u.mon=12.&u.year=1999&u.hour=18h&u.min=5m&u.sec=30s", false},
        {"longer names only", "t.days=24.&t.month=12.&t.years=1999&t.hours=18&t.mins=5&t.secs=30", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own stream and writer, so neither request values nor output of the
        // previous case remain.
        FlushLog fresh;
        std::ostream stream(&fresh);
        nuk::html writer(stream);
        writer.add_form(c.form);
        // The readings are nested: the time_t pair encloses the now() pair, which encloses the
        // call. The inner pair bounds the returned date, the outer pair the fields shown. Moving
        // any of them past the call breaks that bound.
        const std::time_t clock_before = std::time(nullptr);
        const Date before = now();
        const Date D = writer.date("t.", c.useselect);
        const Date after = now();
        const std::time_t clock_after = std::time(nullptr);
        EXPECT_LE(before.J1900(), D.J1900());
        EXPECT_LE(D.J1900(), after.J1900());
        expect_current_form(fresh.text, "t.", c.useselect, clock_before, clock_after);
        expect_flush_after_each_line(fresh);
    }
}

TEST_F(Form, MonthNamesDaysAndTimesFromTheRequest)
{
    // The expected fields serve twice, for the returned date and for the form. The form must
    // therefore show the resulting date and not the submitted text: 24 h 0 min 1 s on 31 December
    // 1999 appears as 1 January 2000, 0 h 0 min 1 s.
    struct Case {
        const char* name;
        const char* form;
        Shown expected;
    } cases[] = {
        {"Dez", "day=24.&mon=Dez&year=1999&hour=18h&min=5m&sec=30s", {24, 12, 1999, 18, 5, 30}},
        {"M\xE4rz, URL-encoded", "day=1.&mon=M%E4rz&year=1995&hour=0h&min=0m&sec=0s", {1, 3, 1995, 0, 0, 0}},
        {"Mar", "day=31.&mon=Mar&year=1995&hour=23h&min=59m&sec=59s", {31, 3, 1995, 23, 59, 59}},
        {"12. through the number", "day=1.&mon=12.&year=1995&hour=0h&min=0m&sec=0s", {1, 12, 1995, 0, 0, 0}},
        {"fractional day", "day=15.5&mon=6.&year=1996&hour=0&min=0&sec=0", {15, 6, 1996, 12, 0, 0}},
        {"seconds are whole", "day=2&mon=3&year=1997&hour=4&min=5&sec=6.9s", {2, 3, 1997, 4, 5, 6}},
        {"'+' is a blank before a number", "day=+2&mon=+3&year=+1997&hour=+4&min=+5&sec=+6", {2, 3, 1997, 4, 5, 6}},
        {"time beyond the day moves on", "day=31&mon=12&year=1999&hour=24&min=0&sec=1", {1, 1, 2000, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlushLog fresh;
        std::ostream stream(&fresh);
        nuk::html writer(stream);
        writer.add_form(c.form);
        const Date D = writer.date("", false);
        const Shown& e = c.expected;
        // J1900() counts in days, so 1e-9 is less than a tenth of a millisecond, enough for
        // rounding but far too little to hide a wrong second.
        EXPECT_NEAR(D.J1900(), Date(e.year, e.mon, e.day, e.hour, e.min, e.sec).J1900(), 1e-9);
        EXPECT_EQ(fresh.text, date_form("", false, e));
    }
}

TEST_F(Form, FractionalDayShowsTheFifteenthAtNoon)
{
    // The half day is carried into the hour: 0 h submitted with day 15.5 shows as day 15 and 12h.
    page.add_form("t.day=15.5&t.mon=6&t.year=1996&t.hour=0&t.min=0&t.sec=0");
    page.date("t.", false);
    EXPECT_EQ(html(), date_form("t.", false, {15, 6, 1996, 12, 0, 0}));
}

// Markup in a submitted value is never written: unreadable values fall back to the
// current time, names are never echoed.
TEST_F(Form, HostileDateValuesNeverReachThePage)
{
    // Decodes to a closing quote and bracket followed by a script element, which would end the
    // VALUE attribute if it were copied into the field.
    const std::string evil = "%22%3E%3Cscript%3Ealert(1)%3C/script%3E";
    std::string form;
    for (const char* key : {"day", "mon", "year", "hour", "min", "sec"}) form += std::string("t.") + key + "=" + evil + "&";
    // The loop leaves a trailing separator, so this extra field with markup in its name can be
    // appended directly.
    form += "t.day%22%3E%3Cscript%3E=1";
    page.add_form(form.c_str());
    const std::time_t clock_before = std::time(nullptr);
    const Date before = now();
    const Date D = page.date("t.", false);
    const Date after = now();
    const std::time_t clock_after = std::time(nullptr);
    EXPECT_EQ(html().find("script"), std::string::npos);
    expect_current_form(html(), "t.", false, clock_before, clock_after);
    // All six are present and none is a number: every part falls back to now.
    EXPECT_GE(D.J1900(), before.J1900() - 1e-8);
    // The date is put together from separate parts, so the bounds get a slack of 1e-8 days, just
    // under a millisecond.
    EXPECT_LE(D.J1900(), after.J1900() + 1e-8);
}

// Numbers far outside any calendar still give a form of six plain numbers.
TEST_F(Form, HugeDateNumbersStayNumbers)
{
    // These values exceed a 32-bit integer or, for 1e300 and 1e20, even a 64-bit one; the month is
    // merely negative. What date results is left open.
    page.add_form("t.day=1e300&t.mon=-7&t.year=99999999999&t.hour=99999999999&t.min=-99999999999&t.sec=1e20");
    page.date("t.", false);
    // Accepts an optional minus, digits and at most one suffix, so an exponent, a decimal
    // fraction, \"nan\" or \"inf\" in a field would not match and the count would fall below 6.
    const std::regex number_field("<INPUT TYPE=TEXT NAME=\"t\\.[a-z]+\" VALUE=\"-?[0-9]+[.hms]?\" SIZE=[58] ARIA-LABEL=\"[A-Za-z]+\">\n");
    const std::ptrdiff_t fields =
        std::distance(std::sregex_iterator(html().begin(), html().end(), number_field), std::sregex_iterator());
    EXPECT_EQ(fields, 6) << html();
}

// Unreadable day, readable time: today at the time given, not shifted by the time of day.
TEST_F(Form, UnreadableDayFallsBackToTodaysNumber)
{
    // If the fallback day kept its fraction, a run at noon would give 18:30 instead of 6:30.
    page.add_form("t.day=x&t.mon=x&t.year=x&t.hour=6&t.min=30&t.sec=0");
    const Date before = now();
    const Date D = page.date("t.", false);
    const Date after = now();
    // The expected day is taken from the reading before the call, so it is valid only if the day
    // is still the same afterwards.
    if (Tag(before) != Tag(after)) GTEST_SKIP() << "midnight passed during the call";
    // 6 h 30 min is 6.5 / 24, about 0.2708 days after the start of today.
    EXPECT_NEAR(D.J1900(), Tag(before).J1900() + 6.5 / 24, 1e-8);
}

// Expected output of input_koord: the label and three fields of each angle, named after
// the label and its part (parts: "hours" first for a right ascension, German for lang de).
using part_names = std::array<std::string, 3>;
const part_names degree_parts{"degrees", "minutes", "seconds"};
const part_names hour_parts{"hours", "minutes", "seconds"};

// Builds one angle as three fields. The names end in deg, min and sec even for a right ascension
// in hours; just the spoken label in parts changes.
std::string angle_fields(const std::string& label, const std::string& prefix, const std::string& angle,
                         const std::string& d, const std::string& m, const std::string& s,
                         const part_names& parts = degree_parts)
{
    const std::string input = "<INPUT TYPE=TEXT SIZE=5 NAME=" + prefix + angle;
    // Starts with the quote that closes VALUE, so it has to follow the number directly.
    const std::string named = "\" ARIA-LABEL=\"" + label + ", ";
    return "<B>" + label + ": </B> " + input + "deg VALUE=\"" + d + named + parts[0] + "\">" + input + "min VALUE=\"" +
           m + named + parts[1] + "\">" + input + "sec VALUE=\"" + s + named + parts[2] + "\">";
}

TEST_F(Form, CoordinateInputLiteral)
{
    // The minus stands before the whole sum, so -5 23 28 means 5 deg 23 min 28 s south; the sign
    // appears on the first field alone.
    radec pos(hour_to_rad(5 + 35.0 / 60 + 17.3 / 3600), -deg_to_rad(5 + 23.0 / 60 + 28.0 / 3600));
    page.input_koord(pos, "p.", "<BR>", "");
    EXPECT_EQ(html(), "<B>Rectascension: </B> <INPUT TYPE=TEXT SIZE=5 NAME=p.phi.deg VALUE=\"5\" "
                      "ARIA-LABEL=\"Rectascension, hours\">"
                      "<INPUT TYPE=TEXT SIZE=5 NAME=p.phi.min VALUE=\"35\" ARIA-LABEL=\"Rectascension, minutes\">"
                      "<INPUT TYPE=TEXT SIZE=5 NAME=p.phi.sec VALUE=\"17.3\" ARIA-LABEL=\"Rectascension, seconds\"><BR>"
                      "<B>Declination: </B> <INPUT TYPE=TEXT SIZE=5 NAME=p.theta.deg VALUE=\"-5\" "
                      "ARIA-LABEL=\"Declination, degrees\">"
                      "<INPUT TYPE=TEXT SIZE=5 NAME=p.theta.min VALUE=\"23\" ARIA-LABEL=\"Declination, minutes\">"
                      "<INPUT TYPE=TEXT SIZE=5 NAME=p.theta.sec VALUE=\"28\" ARIA-LABEL=\"Declination, seconds\">");
    // Unlike the date form, the coordinate fields contain no line end and must not flush.
    EXPECT_TRUE(log.flushed_at.empty());
}

TEST_F(Form, CoordinateInput)
{
    const radec orion(hour_to_rad(5 + 35.0 / 60 + 17.3 / 3600), -deg_to_rad(5 + 23.0 / 60 + 28.0 / 3600));
    // One row gives the angles before the call, the request, the six texts shown and the angles
    // afterwards. Without a complete set of six values the start angles stay. With one, the
    // submitted parts are shown as sent, without a new split: 23 -30 0 stays so on the page, while
    // a minus on any part makes the whole angle negative, -(23 + 30 / 60) = -23.5 and not 22.5.
    struct Case {
        const char* name;
        koord start; // angles of the frame below
        bool hours;  // a radec, else an altazimuth
        int language;
        const char* form;
        const char* fields[6];
        double phi, theta; // [rad] afterwards
    } cases[] = {
        {"radec, English", orion, true, 0, "", {"5", "35", "17.3", "-5", "23", "28"}, orion.phi, orion.theta},
        {"radec, German", orion, true, 1, "", {"5", "35", "17.3", "-5", "23", "28"}, orion.phi, orion.theta},
        {"azimuth pi/2 in degrees", koord(pi / 2, 0), false, 0, "", {"90", "0", "0", "0", "0", "0"}, pi / 2, 0},
        {"submitted radec", orion, true, 0,
         "p.phi.deg=6&p.phi.min=0&p.phi.sec=0&p.theta.deg=10&p.theta.min=30&p.theta.sec=0",
         {"6", "0", "0", "10", "30", "0"}, pi / 2, deg_to_rad(10.5)},
        {"negative angle, sign on the first field", koord(0, deg_to_rad(-23.5)), false, 0, "",
         {"0", "0", "0", "-23", "30", "0"}, 0, deg_to_rad(-23.5)},
        {"-23 30 0 reads back", koord(0, 0), false, 0,
         "p.phi.deg=0&p.phi.min=0&p.phi.sec=0&p.theta.deg=-23&p.theta.min=30&p.theta.sec=0",
         {"0", "0", "0", "-23", "30", "0"}, 0, deg_to_rad(-23.5)},
        {"23 -30 0 reads as -23.5", koord(0, 0), false, 0,
         "p.phi.deg=0&p.phi.min=0&p.phi.sec=0&p.theta.deg=23&p.theta.min=-30&p.theta.sec=0",
         {"0", "0", "0", "23", "-30", "0"}, 0, deg_to_rad(-23.5)},
        {"only five values", koord(pi / 2, 0), false, 0,
         "p.phi.deg=1&p.phi.min=2&p.phi.sec=3&p.theta.deg=4&p.theta.min=5", {"90", "0", "0", "0", "0", "0"},
         pi / 2, 0},
        {"another prefix", koord(pi / 2, 0), false, 0,
         "q.phi.deg=1&q.phi.min=2&q.phi.sec=3&q.theta.deg=4&q.theta.min=5&q.theta.sec=6",
         {"90", "0", "0", "0", "0", "0"}, pi / 2, 0},
        {"-10 deg stays unreduced", koord(0, 0), false, 0,
         "p.phi.deg=-10&p.phi.min=0&p.phi.sec=0&p.theta.deg=0&p.theta.min=0&p.theta.sec=0",
         {"-10", "0", "0", "0", "0", "0"}, deg_to_rad(-10), 0},
        {"unit suffixes and fractions", koord(0, 0), true, 0,
         "p.phi.deg=12h&p.phi.min=30.5m&p.phi.sec=0s&p.theta.deg=1.25%B0&p.theta.min=0'&p.theta.sec=0%22",
         {"12", "30.5", "0", "1.25", "0", "0"}, hour_to_rad(12 + 30.5 / 60), deg_to_rad(1.25)},
        {"a rounding remainder in the seconds shown as 0", koord(0, deg_to_rad(-5.4)), false, 0, "",
         {"0", "0", "0", "-5", "24", "0"}, 0, deg_to_rad(-5.4)},
        {"negative zero shown", koord(0, deg_to_rad(-0.5)), false, 0, "", {"0", "0", "0", "-0", "30", "0"}, 0,
         deg_to_rad(-0.5)},
        {"negative zero read back keeps its sign", koord(0, 0), false, 0,
         "p.phi.deg=-0&p.phi.min=30&p.phi.sec=0&p.theta.deg=-0&p.theta.min=30&p.theta.sec=0",
         {"-0", "30", "0", "-0", "30", "0"}, deg_to_rad(-0.5), deg_to_rad(-0.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the labels are read below, since they depend on the language.
        lang::id = c.language;
        FlushLog fresh;
        std::ostream stream(&fresh);
        nuk::html writer(stream);
        writer.add_form(c.form);
        radec rd(c.start.phi, c.start.theta);
        altazimuth aa(c.start.phi, c.start.theta);
        // The cast gives both branches the common type koord&; the conditional would not compile
        // on two unrelated frame types. The reference lets input_koord change the object itself,
        // which the checks below then read.
        koord& var = c.hours ? static_cast<koord&>(rd) : aa;
        writer.input_koord(var, "p.", "|", "#");
        const char* const* f = c.fields;
        // The expected labels come from the frame itself, so this test covers their placement;
        // their wording is pinned by CoordinateInputLiteral and CoordinateLabelsFollowTheLanguage.
        const std::string labels[2] = {var.names()[1].Text(), var.names()[2].Text()};
        const bool de = c.language == 1;
        const part_names theta_parts = de ? part_names{"Grad", "Minuten", "Sekunden"} : degree_parts;
        part_names phi_parts = c.hours ? hour_parts : degree_parts;
        if (de) phi_parts = {c.hours ? "Stunden" : "Grad", "Minuten", "Sekunden"};
        EXPECT_EQ(fresh.text, angle_fields(labels[0], "p.", "phi.", f[0], f[1], f[2], phi_parts) + "|" +
                                  angle_fields(labels[1], "p.", "theta.", f[3], f[4], f[5], theta_parts) + "#");
        EXPECT_NEAR(var.phi, c.phi, 1e-12);
        EXPECT_NEAR(var.theta, c.theta, 1e-12);
        // The tolerance above would accept -0.0 or a tiny negative value for 0, so the sign is
        // compared separately.
        EXPECT_EQ(std::signbit(var.theta), std::signbit(c.theta));
    }
}

// A page's coordinate fields, sent back as they stand, give the angle they showed. The
// split can leave seconds a hair below zero after carrying into the minutes (5.5 h came
// back as 5 30 -3.2e-12), which read back would turn the whole angle negative.
TEST_F(Form, CoordinateFieldsSentBackUnchangedKeepTheAngle)
{
    // The cases sit near carries and sign changes: 23.999999 h is 23 59 59.9964, and -0.5 deg has
    // its sign on a zero degree field.
    struct Case {
        double ra_hours, dec_degrees;
    } cases[] = {{5.5, 5.4}, {5.5, -5.4}, {23.999999, 0.75}, {0.1, 89.9}, {12.25, -0.5}, {17.3, 33.3333}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ra_hours << " h, " << c.dec_degrees << " deg");
        std::ostringstream shown;
        nuk::html first(shown);
        radec pos(hour_to_rad(c.ra_hours), deg_to_rad(c.dec_degrees));
        first.input_koord(pos, "p.", "", "");

        // Captures name and value of each field; the name is unquoted in the markup and ends at
        // the blank.
        const std::regex field("NAME=(p\\.[a-z.]+) VALUE=\"([^\"]*)\"");
        std::string form;
        // The regex iterators point into this string, so it needs a name; a temporary from str()
        // would be gone after the statement.
        const std::string page_text = shown.str();
        for (auto it = std::sregex_iterator(page_text.begin(), page_text.end(), field); it != std::sregex_iterator(); ++it)
            form += (form.empty() ? "" : "&") + (*it)[1].str() + "=" + (*it)[2].str();

        std::ostringstream sink;
        nuk::html second(sink);
        second.add_form(form.c_str());
        // Starts at zero, which no case uses, so a submission that was ignored cannot pass.
        radec back(0, 0);
        second.input_koord(back, "p.", "", "");
        // 1e-9 rad is about 0.0002 arcsec, the room left for writing the seconds as decimal text.
        EXPECT_NEAR(back.ra(), pos.ra(), 1e-9) << form;
        EXPECT_NEAR(back.dec(), pos.dec(), 1e-9) << form;
        // A plain \"-0\" is legitimate, as for -0.5 deg, so the search includes the decimal point
        // that betrays a tiny negative remainder.
        EXPECT_EQ(page_text.find("VALUE=\"-0.0"), std::string::npos) << page_text;
    }
}

TEST_F(Form, CoordinateLabelsFollowTheLanguage)
{
    lang::id = 1;
    radec pos(0, 0);
    page.input_koord(pos, "p.", "", "");
    // Position 0 also shows that nothing is written before the first label.
    EXPECT_EQ(html().find("<B>Rektaszension: </B>"), 0u);
    EXPECT_NE(html().find("<B>Deklination: </B>"), std::string::npos);
}

TEST_F(Form, HostileCoordinateValuesNeverReachThePage)
{
    // The C library's number parsing accepts nan and inf and turns 1e999 into infinity, so a
    // finite result has to be demanded as well as a readable one.
    page.add_form("p.phi.deg=%22%3E%3Cscript%3E&p.phi.min=nan&p.phi.sec=1e999&p.theta.deg=inf"
                  "&p.theta.min=%3C/B%3E&p.theta.sec=--5&p.phi.deg%3Cscript%3E=1");
    altazimuth pos(pi / 2, deg_to_rad(-0.5));
    page.input_koord(pos, "p.", "", "");
    EXPECT_EQ(html().find("script"), std::string::npos);
    EXPECT_EQ(html(), angle_fields("Azimuth", "p.", "phi.", "90", "0", "0") +
                          angle_fields("Altitude", "p.", "theta.", "-0", "30", "0"));
    // All six are present but none is a number: the parts shown are kept.
    EXPECT_NEAR(pos.phi, pi / 2, 1e-12);
    EXPECT_NEAR(pos.theta, deg_to_rad(-0.5), 1e-12);
}

// A null prefix reads and names the fields without one; null texts after the angles
// write nothing.
TEST_F(Form, NullPrefixAndTextsReadAsEmpty)
{
    page.add_form("day=24.&mon=12.&year=1999&hour=18&min=5&sec=30&phi.deg=6&phi.min=0&phi.sec=0"
                  "&theta.deg=10&theta.min=30&theta.sec=0");
    const Date D = page.date(nullptr, false);
    EXPECT_EQ(html(), date_form("", false, Shown{24, 12, 1999, 18, 5, 30}));
    EXPECT_NEAR(D.J1900(), Date(1999, 12, 24.0, 18, 5, 30).J1900(), 1e-9);

    // Drops the date form so that html() holds the coordinate fields alone. The flush positions
    // stay behind and no longer match the text.
    log.text.clear();
    radec pos(0, 0);
    page.input_koord(pos, nullptr, nullptr, nullptr);
    EXPECT_EQ(html(), angle_fields("Rectascension", "", "phi.", "6", "0", "0", hour_parts) +
                          angle_fields("Declination", "", "theta.", "10", "30", "0"));
    EXPECT_NEAR(pos.ra(), pi / 2, 1e-12);
    EXPECT_NEAR(pos.dec(), deg_to_rad(10.5), 1e-12);
}

// The caller's stream settings neither change the numbers nor get lost.
TEST_F(Form, StreamSettingsAreKept)
{
    // If these settings got through, 24 would appear as 18 in hex, with a plus sign on decimal
    // numbers, and 17.3 as 17.30.
    out << std::hex << std::fixed << std::setprecision(2) << std::showpos;
    const std::ios_base::fmtflags flags = out.flags();
    page.add_form(christmas_eve);
    page.date("t.", false);
    radec pos(hour_to_rad(5 + 35.0 / 60 + 17.3 / 3600), 0);
    page.input_koord(pos, "p.", "", "");
    EXPECT_EQ(html(), date_form("t.", false, {24, 12, 1999, 18, 5, 30}) +
                          angle_fields("Rectascension", "p.", "phi.", "5", "35", "17.3", hour_parts) +
                          angle_fields("Declination", "p.", "theta.", "0", "0", "0"));
    // The writer has to restore what it changed, or avoid changing the caller's stream at all.
    EXPECT_EQ(out.flags(), flags);
    EXPECT_EQ(out.precision(), 2);
}

// A decimal comma and thousands grouping, as a German locale has them.
class comma_numbers : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The octal escape is the character with value 3, meaning groups of three digits; the digit
    // \"3\" would mean groups of 51.
    std::string do_grouping() const override { return "\3"; }
};

// The caller's locale changes no number: "1.999" would read back as the year 1 and
// "17,3" as 17 seconds.
TEST_F(Form, StreamLocaleIsKeptOutOfTheNumbers)
{
    // The locale takes ownership of the facet and deletes it with its last copy, so there is no
    // matching delete here.
    const std::locale german(std::locale::classic(), new comma_numbers);
    out.imbue(german);
    page.add_form(christmas_eve);
    page.date("t.", false);
    radec pos(hour_to_rad(5 + 35.0 / 60 + 17.3 / 3600), 0);
    page.input_koord(pos, "p.", "", "");
    EXPECT_EQ(html(), date_form("t.", false, {24, 12, 1999, 18, 5, 30}) +
                          angle_fields("Rectascension", "p.", "phi.", "5", "35", "17.3", hour_parts) +
                          angle_fields("Declination", "p.", "theta.", "0", "0", "0"));
    // An unnamed locale equals just itself and its copies, so this shows that the caller's own
    // locale is still in place.
    EXPECT_EQ(out.getloc(), german);
}

} // namespace
