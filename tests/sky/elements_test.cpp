// Element sets: the fixed columns and checksums of TLE, OMM in CSV and XML, and bad input
// reported with its line and column while the other sets still load.
#include <sky/elements.h>

#include <gtest/gtest.h>

#include "text_file.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

using namespace Astro;

namespace {

// The Vanguard 1 set of 2020 in the three forms (../shared/satellites/sample_omm.*; the TLE
// written from the same numbers).
const char* const vanguard_csv =
    "OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,MEAN_ANOMALY,"
    "EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT\n"
    "VANGUARD 1,1958-002B,2020-10-13T04:52:48.472320,10.84869164,.1845686,34.2443,225.5254,162.2516,205.2356,0,U,5,999,"
    "21814,-.22483E-4,-1.6E-7,0\n";

// The line with its checksum digit computed (for lines made up here).
std::string with_checksum(std::string l)
{
    // Over columns 1-68 a digit counts as its value, a minus as 1 and letters, points, plus signs
    // and blanks as 0. The line must already have 69 characters, because the digit in column 69 is
    // overwritten, not appended.
    int sum = 0;
    for (int i = 0; i < 68; ++i) sum += std::isdigit(static_cast<unsigned char>(l[i])) ? l[i] - '0' : l[i] == '-';
    l[68] = char('0' + sum % 10);
    return l;
}

const char* const iss_1 = "1 25544U 98067A   24130.36689744  .00016024  00000+0  27777-3 0  9992";
const char* const iss_2 = "2 25544  51.6381 147.8590 0003466 150.4670 338.5502 15.51043222452521";

} // namespace

// Each expected value is written out from the columns of the ISS lines, so a field read one column
// off shows up as a wrong number. The blanks padding the name must not end up in it.
TEST(Elements, FixedColumnsOfATwoLineSet)
{
    element_read r = read_tle(std::string("ISS (ZARYA)             \n") + iss_1 + "\n" + iss_2 + "\n");
    ASSERT_EQ(r.sets.size(), 1u);
    ASSERT_TRUE(r.errors.empty());
    const element_set& e = r.sets[0];
    EXPECT_EQ(e.name, "ISS (ZARYA)");
    EXPECT_EQ(e.norad, 25544);
    EXPECT_EQ(e.designator, "98067A");
    EXPECT_EQ(e.classification, 'U');
    // 2024 day 130.36689744 = 2024-05-09 08:48:19.94 UTC
    EXPECT_NEAR(e.epoch, 2460439.5 + 0.36689744, 1e-9);
    // Three fields have no written decimal point. The eccentricity 0003466 means 0.0003466, and
    // 27777-3 in the bstar field means 0.27777e-3, with the sign and digit at the end as a power
    // of ten. The second derivative, 00000+0, is a plain zero in the same form.
    EXPECT_DOUBLE_EQ(e.mean_motion_dot, 0.00016024);
    EXPECT_DOUBLE_EQ(e.mean_motion_ddot, 0);
    EXPECT_DOUBLE_EQ(e.bstar, 0.27777e-3);
    EXPECT_DOUBLE_EQ(e.inclination, 51.6381);
    EXPECT_DOUBLE_EQ(e.ascending_node, 147.859);
    EXPECT_DOUBLE_EQ(e.eccentricity, 0.0003466);
    EXPECT_DOUBLE_EQ(e.argument_of_perigee, 150.467);
    EXPECT_DOUBLE_EQ(e.mean_anomaly, 338.5502);
    EXPECT_DOUBLE_EQ(e.mean_motion, 15.51043222);
    EXPECT_EQ(e.revolution, 45252);
    EXPECT_EQ(e.element_number, 999);
}

TEST(Elements, EpochYearsAndCatalogueNumbers)
{
    // The epoch has a two-digit year and a day count that starts at 1: 56001.5 is noon on 1
    // January 2056, JD 2471998.5 + 0.5 = 2471999.0. An Alpha-5 number is the letter's value times
    // 10000 plus the four digits, so J2345 gives 180000 + 2345 = 182345.
    struct Case {
        const char* line1;
        const char* line2;
        double epoch;  // [d] UTC JD
        int norad;
    };
    const Case cases[] = {
        // 57 is 1957, 56 is 2056; day 1.0 is January 1 0h.
        {"1 00001U 57001A   57001.00000000  .00000000  00000-0  00000-0 0    07",
         "2 00001  65.0000 100.0000 0010000 100.0000 100.0000 15.00000000    01", 2435839.5, 1},
        {"1 00001U 57001A   56001.50000000  .00000000  00000-0  00000-0 0    01",
         "2 00001  65.0000 100.0000 0010000 100.0000 100.0000 15.00000000    01", 2471999.0, 1},
        // Alpha-5: A = 10, J = 18 (I is skipped), Z = 33.
        {"1 A0001U 57001A   57001.00000000  .00000000  00000-0  00000-0 0    07",
         "2 A0001  65.0000 100.0000 0010000 100.0000 100.0000 15.00000000    01", 2435839.5, 100001},
        {"1 J2345U 57001A   57001.00000000  .00000000  00000-0  00000-0 0    01",
         "2 J2345  65.0000 100.0000 0010000 100.0000 100.0000 15.00000000    05", 2435839.5, 182345},
    };
    for (const Case& c : cases) {
        // The checksums are recomputed here, so the last digit typed in the cases has no effect
        // and a line can be edited freely. It must keep its 69 columns, though.
        element_read r = read_tle(with_checksum(c.line1), with_checksum(c.line2), "");
        ASSERT_EQ(r.sets.size(), 1u) << c.line1 << ": " << (r.errors.empty() ? "" : element_error_text(r.errors[0]));
        EXPECT_NEAR(r.sets[0].epoch, c.epoch, 1e-9) << c.line1;
        EXPECT_EQ(r.sets[0].norad, c.norad) << c.line1;
    }
}

// The damaged set stands between two good ones, which shows that the reader finds its place again
// after an error. The name FIRST marks the leading set, so that it can be told from the trailing
// one with the same elements.
TEST(Elements, BadSetsAreReportedWithLineAndColumnAndTheOthersLoad)
{
    struct Case {
        const char* name;
        std::string bad;      // replaces the middle set's two lines
        int line, column;     // of the error, in the whole text
        const char* message;  // part of it
    };
    std::string l1 = iss_1, l2 = iss_2;
    // Takes the column counted from 1, as in the format and in the reported errors, and changes a
    // copy, so l1 and l2 stay intact for the other cases.
    auto with = [](std::string l, size_t column, char c) {
        l[column - 1] = c;
        return l;
    };
    const Case cases[] = {
        {"wrong checksum", with(l1, 69, '3') + "\n" + l2, 4, 69, "checksum is 2, line gives 3"},
        {"short line", l1 + "\n" + l2.substr(0, 60), 5, 61, "60 characters"},
        {"letter in the inclination", l1 + "\n" + with_checksum(with(l2, 11, 'x')), 5, 11, "columns 9-16"},
        {"letter in the epoch", with_checksum(with(l1, 25, 'O')) + "\n" + l2, 4, 25, "columns 21-32"},
        {"letter in bstar's exponent", with_checksum(with(l1, 61, 'q')) + "\n" + l2, 4, 61, "exponent"},
        {"catalogue numbers differ", l1 + "\n" + with_checksum(with(l2, 7, '5')), 5, 3, "differs"},
        {"line 2 missing", l1 + "\nISS", 5, 1, "line 2"},
        {"no line 1", l2 + "\nX", 4, 1, "without line 1"},
        {"line numbers swapped", with_checksum(with(l1, 1, '2')) + "\n" + l2, 4, 1, "without line 1"},
    };
    for (const Case& c : cases) {
        std::string text = "FIRST\n" + l1 + "\n" + l2 + "\n" + c.bad + "\n" + l1 + "\n" + l2 + "\n";
        element_read r = read_tle(text);
        ASSERT_FALSE(r.errors.empty()) << c.name;
        const element_error& e = r.errors[0];
        EXPECT_EQ(e.line, c.line) << c.name << ": " << element_error_text(e);
        EXPECT_EQ(e.column, c.column) << c.name << ": " << element_error_text(e);
        EXPECT_NE(e.message.find(c.message), std::string::npos) << c.name << ": " << element_error_text(e);
        // The sets before and after still load.
        ASSERT_GE(r.sets.size(), 2u) << c.name;
        EXPECT_EQ(r.sets.front().name, "FIRST") << c.name;
        EXPECT_EQ(r.sets.back().norad, 25544) << c.name;
    }
}

TEST(Elements, OmmInCsvAndXmlGiveTheSameSet)
{
    std::string dir = ASTRO_SHARED_SATELLITES;
    std::string xml = read_file(dir + "/sample_omm.xml"), csv = read_file(dir + "/sample_omm.csv");
    if (xml.empty() || csv.empty()) GTEST_SKIP() << "no " << dir << "/sample_omm.*";
    // read_elements is given no format and has to tell CSV from XML by the text itself, while
    // read_omm_csv is called directly on the built-in copy. All three must give the same numbers.
    element_read a = read_elements(csv), b = read_elements(xml), c = read_omm_csv(vanguard_csv);
    ASSERT_EQ(a.sets.size(), 1u);
    ASSERT_EQ(b.sets.size(), 1u) << (b.errors.empty() ? "" : element_error_text(b.errors[0]));
    ASSERT_EQ(c.sets.size(), 1u);
    // The designator is expected in the long form of the OMM, 1958-002B, not in the short form of
    // a TLE such as 98067A. The epoch is compared within 1e-9 d, about 0.09 ms, because doubles
    // near JD 2459135 are some 0.04 ms apart.
    for (const element_read* r : {&a, &b, &c}) {
        const element_set& e = r->sets[0];
        EXPECT_EQ(e.name, "VANGUARD 1");
        EXPECT_EQ(e.designator, "1958-002B");
        EXPECT_EQ(e.norad, 5);
        EXPECT_EQ(e.element_number, 999);
        EXPECT_EQ(e.revolution, 21814);
        // 2020-10-13T04:52:48.472320
        EXPECT_NEAR(e.epoch, 2459135.5 + (4 * 3600 + 52 * 60 + 48.47232) / 86400, 1e-9);
        EXPECT_DOUBLE_EQ(e.mean_motion, 10.84869164);
        EXPECT_DOUBLE_EQ(e.eccentricity, 0.1845686);
        EXPECT_DOUBLE_EQ(e.inclination, 34.2443);
        EXPECT_DOUBLE_EQ(e.ascending_node, 225.5254);
        EXPECT_DOUBLE_EQ(e.argument_of_perigee, 162.2516);
        EXPECT_DOUBLE_EQ(e.mean_anomaly, 205.2356);
        EXPECT_DOUBLE_EQ(e.bstar, -0.22483e-4);
        EXPECT_DOUBLE_EQ(e.mean_motion_dot, -1.6e-7);
    }
}

TEST(Elements, BadOmmRecordsAreReportedAndTheOthersLoad)
{
    // The header keeps its newline and so does the data row, so the parts can be joined without
    // separators.
    std::string header = std::string(vanguard_csv).substr(0, std::string(vanguard_csv).find('\n') + 1);
    std::string good = std::string(vanguard_csv).substr(header.size());
    // The text to replace must occur in the row, or std::string::replace throws. The commas in the
    // patterns tie them to a whole field: a bare 5 would be found first in the object's
    // designator.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string row = good;
        row.replace(row.find(from), from.size(), to);
        return row;
    };
    struct Case {
        const char* name;
        std::string row;
        int column;
        const char* message;
    };
    // Columns count from 1 in the row. The epoch starts at 22, the mean motion at 49 and the
    // eccentricity at 61, so the x in 10.8x869164 is at 53. A value that is readable but out of
    // range is reported at the start of its field, and a wrong number of fields, 16 instead of 17,
    // at column 0.
    const Case cases[] = {
        {"eccentricity 1", replace(",.1845686,", ",1.0,"), 61, "eccentricity"},
        {"negative eccentricity", replace(",.1845686,", ",-0.1,"), 61, "eccentricity"},
        {"letters in the mean motion", replace("10.84869164", "10.8x869164"), 53, "MEAN_MOTION"},
        {"not a date", replace("2020-10-13T", "2020-13-13T"), 22, "EPOCH"},
        {"a field short", replace(",U,", ","), 0, "fields"},
        {"catalogue number not a count", replace(",U,5,", ",U,1e121,"), 109, "NORAD_CAT_ID"},
    };
    for (const Case& c : cases) {
        element_read r = read_omm_csv(header + good + c.row + good);
        ASSERT_EQ(r.errors.size(), 1u) << c.name;
        EXPECT_EQ(r.errors[0].line, 3) << c.name;
        EXPECT_EQ(r.errors[0].column, c.column) << c.name << ": " << element_error_text(r.errors[0]);
        EXPECT_NE(r.errors[0].message.find(c.message), std::string::npos) << c.name << ": " << element_error_text(r.errors[0]);
        EXPECT_EQ(r.sets.size(), 2u) << c.name;
    }

    const std::string xml_set = "<omm><body><segment><metadata><OBJECT_NAME>X</OBJECT_NAME></metadata><data><meanElements>"
                                "<EPOCH>2020-10-13T04:52:48</EPOCH><MEAN_MOTION>10.8</MEAN_MOTION>"
                                "<ECCENTRICITY>ECC</ECCENTRICITY><INCLINATION>34</INCLINATION><RA_OF_ASC_NODE>225</RA_OF_ASC_NODE>"
                                "<ARG_OF_PERICENTER>162</ARG_OF_PERICENTER><MEAN_ANOMALY>205</MEAN_ANOMALY></meanElements>"
                                "<tleParameters><NORAD_CAT_ID>5</NORAD_CAT_ID><BSTAR>0</BSTAR></tleParameters></data></segment></body></omm>\n";
    // The pattern includes the < so that it matches the placeholder and not the start of the
    // ECCENTRICITY tag. Only the three letters are replaced, which leaves the closing tag whole.
    auto xml_with = [&](const std::string& ecc) {
        std::string s = xml_set;
        s.replace(s.find("ECC<"), 3, ecc);
        return s;
    };
    element_read x = read_omm_xml("<ndm>\n" + xml_with("0.1") + xml_with("1.5") + xml_with("0.2") + "</ndm>\n");
    ASSERT_EQ(x.errors.size(), 1u);
    EXPECT_EQ(x.errors[0].line, 3) << element_error_text(x.errors[0]);
    EXPECT_NE(x.errors[0].message.find("eccentricity"), std::string::npos);
    EXPECT_EQ(x.sets.size(), 2u);
    element_read broken = read_omm_xml("<ndm>\n<omm><body>\n</ndm>");
    ASSERT_EQ(broken.errors.size(), 1u);
    EXPECT_EQ(broken.errors[0].line, 3) << element_error_text(broken.errors[0]);
    EXPECT_TRUE(broken.sets.empty());
}

TEST(Elements, AllStationsLoad)
{
    std::string text = read_file(std::string(ASTRO_SHARED_SATELLITES) + "/stations.tle");
    if (text.empty()) GTEST_SKIP() << "no ../shared/satellites/stations.tle";
    element_read r = read_elements(text);
    // The message is evaluated only when the check fails, so at(0) is not reached with an empty
    // list.
    EXPECT_TRUE(r.errors.empty()) << element_error_text(r.errors.at(0));
    EXPECT_EQ(r.sets.size(), 27u);
    EXPECT_EQ(r.sets[0].name, "ISS (ZARYA)");
}

TEST(Elements, IsoDates)
{
    struct Case {
        const char* text;
        double jd;  // NaN for none
    };
    // Times with and without Z are both UTC, and a date alone means 0h, half a day before the noon
    // of JD 2451545.0. Impossible days, hour 24, trailing text and dates without dashes must give
    // NaN.
    const Case cases[] = {
        {"2000-01-01T12:00:00", 2451545.0},
        {"2000-01-01T12:00:00Z", 2451545.0},
        {"2000-01-01T12:00:00.5", 2451545.0 + 0.5 / 86400},
        {"2024-02-29T00:00", 2460369.5},
        {"2000-01-01", 2451544.5},
        {"2000-02-30T00:00:00", NAN},
        {"2000-01-01T24:00:00", NAN},
        {"2000-01-01T12:00:00 junk", NAN},
        {"20000101", NAN},
        {"", NAN},
    };
    for (const Case& c : cases) {
        double jd = iso_utc_jd(c.text);
        // NaN needs its own branch, because a comparison with it is false even when both sides are
        // NaN.
        if (std::isnan(c.jd)) EXPECT_TRUE(std::isnan(jd)) << c.text;
        else EXPECT_NEAR(jd, c.jd, 1e-9) << c.text;
    }
}
