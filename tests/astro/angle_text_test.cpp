// Angle text: degrees and hours with minutes and seconds, labelled positions, and
// reading angles with unit marks.
#include <astro/astro.h>

#include <gtest/gtest.h>
#include <nuk/math.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

namespace {

using namespace Astro;

using nuk::two_pi;

// The degree sign comes out as the single ISO 8859-1 byte B0, so the expected texts are not UTF-8
// and their sizes count it as one character.
std::string deg_text(double d)
{
    std::ostringstream s;
    degminsec(s, d);
    return s.str();
}

std::string hour_text(double d)
{
    std::ostringstream s;
    hrminsec(s, d);
    return s.str();
}

// For a const koord& K is koord itself, whatever frame the object has, so the frame's labels in
// the output must come from the object's dynamic type.
template <class K> std::string koord_text(const K& k)
{
    std::ostringstream s;
    s << k;
    return s.str();
}

// The parts are added without regard to sign, so a negative angle is written by negating the
// whole: deg(-12, 30, 0) would be -11.5 degrees, not -12.5.
double deg(double d, double m, double s) { return deg_to_rad(d + m / 60 + s / 3600); }
// An hour is 15 degrees, so the same digits give an angle 15 times larger than deg does; this is
// how the scan cases tell 15s from 15\".
double hrs(double h, double m, double s) { return hour_to_rad(h + m / 60 + s / 3600); }

TEST(AngleText, DegreesAndHours)
{
    // 0.5 rad is 28.6479 degrees: 28, then 0.6479 * 60 = 38.873 minutes, then 52.4 seconds.
    // Divided by 15 it is 1.90986 hours, which prints as 01h 54m 35.5s.
    struct Case {
        const char* name;
        double rad;
        const char* degrees;
        const char* hours;
    } cases[] = {
        {"0.5", 0.5, "+28\xB0 38' 52.4\"", "+01h 54m 35.5s"},
        {"-0.5", -0.5, "-28\xB0 38' 52.4\"", "-01h 54m 35.5s"},
        {"1.0", 1.0, "+57\xB0 17' 44.8\"", "+03h 49m 11.0s"},
        {"0.0", 0.0, "+00\xB0 00' 00.0\"", "+00h 00m 00.0s"},
        {"12.5 deg", deg_to_rad(12.5), "+12\xB0 30' 00.0\"", "+00h 50m 00.0s"},
        {"123.456 deg", deg_to_rad(123.456), "+123\xB0 27' 21.6\"", "+08h 13m 49.4s"},
        {"negative zero prints +", -0.0, "+00\xB0 00' 00.0\"", "+00h 00m 00.0s"},
        {"between -1 and 0 keeps -", -deg_to_rad(0.5), "-00\xB0 30' 00.0\"", "-00h 02m 00.0s"},
        {"2 pi is not reduced", two_pi, "+360\xB0 00' 00.0\"", "+24h 00m 00.0s"},
        {"-2 pi", -two_pi, "-360\xB0 00' 00.0\"", "-24h 00m 00.0s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deg_text(c.rad), c.degrees);
        EXPECT_EQ(hour_text(c.rad), c.hours);
    }
}

TEST(AngleText, SecondsRoundToTenthsAndCarry)
{
    // The cases sit on both sides of each rounding edge. 59.94 s stays at 59.9, while 59.96 s
    // rounds to 60.0 and must show as the next minute with 00.0; at 59 minutes the carry goes on
    // into the degrees. 9.94 and 9.96 s check that the leading zero is decided by the rounded
    // value, 09.9 against 10.0.
    struct Case {
        const char* name;
        double rad;
        const char* text;
    } degree_cases[] = {
        {"9.96 s rounds to 10.0, first format", deg(5, 7, 9.96), "+05\xB0 07' 10.0\""},
        {"9.94 s stays below ten", deg(5, 7, 9.94), "+05\xB0 07' 09.9\""},
        {"0.04 s", deg(5, 7, 0.04), "+05\xB0 07' 00.0\""},
        {"split carries 59.9995 s", deg(5, 7, 59.9995), "+05\xB0 08' 00.0\""},
        {"rounding up to 60.0 s carries", deg(5, 7, 59.96), "+05\xB0 08' 00.0\""},
        {"the carry runs into the degrees", deg(5, 59, 59.96), "+06\xB0 00' 00.0\""},
        {"negative carry", -deg(5, 59, 59.96), "-06\xB0 00' 00.0\""},
        {"59.94 s stays", deg(5, 7, 59.94), "+05\xB0 07' 59.9\""},
    };
    for (const Case& c : degree_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(deg_text(c.rad), c.text);
    }
    const Case hour_cases[] = {
        {"9.96 s", hrs(2, 7, 9.96), "+02h 07m 10.0s"},
        {"9.94 s", hrs(2, 7, 9.94), "+02h 07m 09.9s"},
        {"60 s carry into the hours", hrs(1, 59, 59.96), "+02h 00m 00.0s"},
        {"split carry", hrs(1, 59, 59.9999), "+02h 00m 00.0s"},
    };
    for (const Case& c : hour_cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hour_text(c.rad), c.text);
    }
}

// Integer parts that do not fit an int print clamped, NaN as -2147483648, without
// undefined behaviour and within the 31 characters of the buffer.
TEST(AngleText, NonFiniteAndHugeAnglesStayBounded)
{
    // The sign is printed apart from the number, so NaN and inf show as + followed by -2147483648
    // and -inf shows two minus signs. A finite huge angle clamps to 2147483647 with zero minutes
    // and seconds. DBL_MAX is finite in radians but overflows when scaled to either unit.
    struct Case {
        const char* name;
        double rad;
        const char* degrees;
        const char* hours;
    } cases[] = {
        {"NaN", std::nan(""), "+-2147483648\xB0 -2147483648' nan\"", "+-2147483648h -2147483648m nans"},
        {"-NaN", -std::nan(""), "+-2147483648\xB0 -2147483648' nan\"", "+-2147483648h -2147483648m nans"},
        {"inf", INFINITY, "+-2147483648\xB0 -2147483648' inf\"", "+-2147483648h -2147483648m infs"},
        {"-inf", -INFINITY, "--2147483648\xB0 -2147483648' inf\"", "--2147483648h -2147483648m infs"},
        {"1e300", 1e300, "+2147483647\xB0 00' 00.0\"", "+2147483647h 00m 00.0s"},
        {"-1e300", -1e300, "-2147483647\xB0 00' 00.0\"", "-2147483647h 00m 00.0s"},
        {"DBL_MAX overflows to inf in degrees", DBL_MAX, "+-2147483648\xB0 -2147483648' inf\"",
         "+-2147483648h -2147483648m infs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string d = deg_text(c.rad), h = hour_text(c.rad);
        EXPECT_EQ(d, c.degrees);
        EXPECT_EQ(h, c.hours);
        // The NaN and inf texts reach this limit exactly: sign 1, number 11, mark 1, blank 1,
        // number 11, mark 1, blank 1, nan or inf 3, mark 1, together 31. One more character in the
        // format would break it.
        EXPECT_LE(d.size(), 31u);
        EXPECT_LE(h.size(), 31u);
    }
}

// Resets the process-wide switches a test changes.
class Labelled : public ::testing::Test {
protected:
    // The fixture is destroyed after its test even when an expectation failed, so later tests in
    // the process start with language 0 and names on again.
    ~Labelled() override
    {
        lang::id = 0;
        koord::names_on();
    }
};

TEST_F(Labelled, PositionsWithAndWithoutNames)
{
    struct Case {
        const char* name;
        // A reference, because a koord held by value would slice off the frame; the objects are
        // locals declared ahead of the table and outlive it.
        const koord& pos;
        int language;
        bool names;
        const char* text;
    };
    const radec rd(1.0, 0.5);
    const geo_ecliptic ecl(deg_to_rad(123.456), -0.5);
    const hadec ha(0.5, -0.5);
    const koord base(0.5, 1.0);
    const geodesic place(-0.5, 0.5);
    const Case cases[] = {
        {"radec", rd, 0, true, "Rectascension  +03h 49m 11.0s  Declination  +28\xB0 38' 52.4\""},
        {"radec, names off", rd, 0, false, "+03h 49m 11.0s+28\xB0 38' 52.4\""},
        {"radec, German", rd, 1, true, "Rektaszension  +03h 49m 11.0s  Deklination  +28\xB0 38' 52.4\""},
        {"radec, German, names off", rd, 1, false, "+03h 49m 11.0s+28\xB0 38' 52.4\""},
        {"geo_ecliptic", ecl, 0, true,
         "Geoecliptic: Longitude  +123\xB0 27' 21.6\"  Latitude  -28\xB0 38' 52.4\""},
        {"geo_ecliptic, German", ecl, 1, true,
         "Geoekliptisch: Longitude  +123\xB0 27' 21.6\"  Latitude  -28\xB0 38' 52.4\""},
        {"geo_ecliptic, names off", ecl, 0, false, "+123\xB0 27' 21.6\"-28\xB0 38' 52.4\""},
        {"hadec in hours", ha, 0, true, "Hour angle  +01h 54m 35.5s  Declination  -28\xB0 38' 52.4\""},
        {"koord base: no frame name", base, 0, true, "phi  +28\xB0 38' 52.4\"  theta  +57\xB0 17' 44.8\""},
        {"koord base, German: empty labels", base, 1, true, "  +28\xB0 38' 52.4\"    +57\xB0 17' 44.8\""},
        {"geodesic, German", place, 1, true,
         "Geod\xE4tisch: L\xE4nge  -28\xB0 38' 52.4\"  Breite  +28\xB0 38' 52.4\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both switches are set for every case, so no case depends on the one before it.
        lang::id = c.language;
        c.names ? koord::names_on() : koord::names_off();
        EXPECT_EQ(koord_text(c.pos), c.text);
    }
}

// The returned position for each text, as an offset into it.
TEST(ScanKoord, ValuesAndEndPositions)
{
    // Literals are split after a hexadecimal escape where a digit follows, since the digit would
    // join the escape. A sign counts as consumed even with no number after it, so -x ends at 1 but
    // abc at 0. A fraction in the degrees ends the text: 12.5 degrees followed by 30' stops at 5,
    // while 12.0d30' reads on to 8.
    struct Case {
        const char* text;
        double value;
        std::size_t end;
    } cases[] = {
        {"12h30m15.5s", hrs(12, 30, 15.5), 11},
        {"12h 30m 15.5s", hrs(12, 30, 15.5), 13},
        {"-12\xB0" "30'15.5\"", -deg(12, 30, 15.5), 12},
        {"+12\xB0" "30'15.5\"", deg(12, 30, 15.5), 12},
        {"12.5h", 3.2724923474893677, 5},
        {"12h15s", hrs(12, 0, 15), 6},
        {"12\xB0" "15\"", deg(12, 0, 15), 6},
        {"12.0d30'", deg(12, 30, 0), 8},
        {"30m15s", hrs(0, 30, 15), 6},
        {"30.9'", deg(0, 30, 0), 5},
        {"1.5", 1.5, 3},
        {"-1.5", -1.5, 4},
        {"abc", 0, 0},
        {"-x", 0, 1},
        {"", 0, 0},
        {"-", 0, 1},
        {"  7.5", 7.5, 5},
        {"15s", hrs(0, 0, 15), 3},
        {"15\"", deg(0, 0, 15), 3},
        {"5H", hrs(5, 0, 0), 2},
        {"5M7S", hrs(0, 5, 7), 4},
        {"5D", deg(5, 0, 0), 2},
        {"5G3'", deg(5, 3, 0), 4},
        {"5g3'2\"", deg(5, 3, 2), 6},
        {"5\xF8" "3'2\"", deg(5, 3, 2), 6},
        {"5\xB0" "3'2\"", deg(5, 3, 2), 6},
        {"12.5\xB0" "30'", deg(12.5, 0, 0), 5},
        // Forms that end early stop right after the last mark consumed.
        {"12h30", hrs(12, 0, 0), 3},
        {"12h30x", hrs(12, 0, 0), 3},
        {"12\xB0" "30", deg(12, 0, 0), 3},
        {"12h30m15", hrs(12, 30, 0), 6},
        {"12\xB0" "30'15", deg(12, 30, 0), 6},
        {"12\xB0" "30'15s", deg(12, 30, 0), 6},
        {"30'x", deg(0, 30, 0), 3},
        {"12h30'", hrs(12, 0, 0), 3},
        // Text that ends right after a number or a mark.
        {"12", 12, 2},
        {"12h", hrs(12, 0, 0), 3},
        {"12\xB0", deg(12, 0, 0), 3},
        {"12h30m", hrs(12, 30, 0), 6},
        {"30'", deg(0, 30, 0), 3},
        {"12\xB0" "30'", deg(12, 30, 0), 6},
        {"-12h", -hrs(12, 0, 0), 4},
        // Numbers are decimal: no infinity, NaN or hexadecimal text in any position.
        {"inf", 0, 0},
        {"-nan\xB0", 0, 1},
        {"0x10h", 0, 1},
        {"5hinfs", hrs(5, 0, 0), 2},
        {"5h0x10s", hrs(5, 0, 0), 2},
        {"5\xB0" "30'nan\"", deg(5, 30, 0), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("text ") + c.text);
        // A value no case expects, so a scan that finds no number must be seen to store 0 and not
        // leave the variable alone.
        double d = -99;
        const char* end = scan_koord(c.text, d);
        // Fatal, because the subtraction below has no meaning for a null pointer.
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.end);
        // Doubles near 3 lie 4.4e-16 apart, so the sums of hours, minutes and seconds may differ
        // by two steps at most. At 12 the steps are wider than the tolerance and the match must be
        // exact.
        EXPECT_NEAR(d, c.value, 1e-15);
    }
}

TEST(ScanKoord, NullTextLeavesTheValue)
{
    // Null differs from empty text, which stores 0.
    double d = 42;
    EXPECT_EQ(scan_koord(nullptr, d), nullptr);
    EXPECT_EQ(d, 42);
}

// Every prefix of these texts is scanned from a heap copy just large enough for it, so a
// read past the NUL shows under the address sanitizer.
TEST(ScanKoord, NeverReadsPastTheTerminator)
{
    // Besides ordinary angles these hold exponents, inf, nan and hexadecimal forms, whose prefixes
    // cut a number at its most awkward places, such as 1e or -0x.
    const char* texts[] = {"12h30m15.5s", "-12\xB0" "30'15.5\"", "5g3'2\"", "12.5h", "30.9'", "+x", "1e5h3m",
                           "inf\xB0" "1'", "nanh", "-0x1p3h2m"};
    for (const char* text : texts) {
        const std::size_t n = std::strlen(text);
        // Runs from the empty text to the whole one, both included.
        for (std::size_t len = 0; len <= n; ++len) {
            SCOPED_TRACE(std::string(text, len));
            char* copy = new char[len + 1];
            std::memcpy(copy, text, len);
            copy[len] = '\0';
            double d = 0;
            const char* end = scan_koord(copy, d);
            // These expectations are not fatal, so the copy is still deleted when one fails.
            EXPECT_GE(end, copy);
            EXPECT_LE(end, copy + len);
            delete[] copy;
        }
    }
}

TEST(ScanKoord, ReadsBackWhatIsPrinted)
{
    // -0.5 degrees prints as -00 degrees 30', where the minus stands before a zero and must still
    // make the result negative.
    const double angles[] = {0.5, -0.5, 1.0, deg_to_rad(123.456), -deg_to_rad(0.5)};
    for (double a : angles) {
        SCOPED_TRACE(a);
        for (const std::string& text : {deg_text(a), hour_text(a)}) {
            SCOPED_TRACE(text);
            double d = 0;
            const char* end = scan_koord(text.c_str(), d);
            EXPECT_EQ(end, text.c_str() + text.size());
            // Printing rounds to a tenth of a second, so up to 0.05 s is lost. That much time is
            // 0.75 seconds of arc, which also covers the degree text with its smaller loss of
            // 0.05.
            EXPECT_NEAR(d, a, hrs(0, 0, 0.05));
        }
    }
}

} // namespace
