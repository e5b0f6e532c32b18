// The planets' and the Moon's series outside the dates they evaluate, 20,000 years on
// each side of J2000: six NaNs, never numbers that only look like coordinates (Mars at
// JD 1e12 had a latitude of -6e23 rad); inside, at the edges, finite values.
#include <planets/moon.h>
#include <planets/vsop87.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace Astro;

constexpr double jd_j2000 = 2451545.0;
// 7,305,000 days, a whole number that a double holds exactly, so the edge dates carry no rounding.
constexpr double edge = 20000 * 365.25; // [d] 20,000 Julian years
const double infinity = std::numeric_limits<double>::infinity();

struct Case {
    const char* what;
    double jd; // TDB
    // True asks for finite values, false for NaN.
    bool evaluated;
};
// The edges themselves still count as inside; one day further must already give NaN. The huge,
// infinite and NaN dates check that no such input slips past the range test.
const Case cases[] = {
    {"J2000", jd_j2000, true},
    {"just inside the last day", jd_j2000 + edge, true},
    {"just inside the first day", jd_j2000 - edge, true},
    {"a day past the last", jd_j2000 + edge + 1, false},
    {"a day before the first", jd_j2000 - edge - 1, false},
    {"JD 1e10", 1e10, false},
    {"JD 1e12", 1e12, false},
    {"JD 1e300", 1e300, false},
    {"JD -1e300", -1e300, false},
    {"infinity", infinity, false},
    {"NaN", std::nan(""), false},
};

// NaN never equals itself, so isnan is used in place of a comparison. EXPECT lets one call report
// each bad slot of the six.
void expect_span(const double v[6], const Case& c, const std::string& body)
{
    for (int i = 0; i < 6; ++i) {
        if (c.evaluated) {
            EXPECT_TRUE(std::isfinite(v[i])) << body << " at " << c.what << ", value " << i << ": " << v[i];
        } else {
            EXPECT_TRUE(std::isnan(v[i])) << body << " at " << c.what << ", value " << i << ": " << v[i];
        }
    }
}

TEST(SeriesSpan, PlanetsAreNanBeyondTwentyThousandYears)
{
    const vsop87* const records[] = {&MERCURY_DATA_2, &VENUS_DATA_2,  &EARTH_DATA_2,  &MARS_DATA_2,
                                     &JUPITER_DATA_2, &SATURN_DATA_2, &URANUS_DATA_2, &NEPTUNE_DATA_2};
    for (const vsop87* record : records)
        for (const Case& c : cases)
            for (double prec : {0.0, 1e-6}) {
                // Left unset on purpose of the check: eval has to write all six values, also for a
                // date it refuses.
                double r[6];
                // 1.5 January 2000 is JD 2451545.0, so adding the offset from it gives the date of
                // the case; an infinite or NaN offset passes into the Date as well.
                record->eval(Date(2000, Jan, 1.5) + (c.jd - jd_j2000), r, prec);
                expect_span(r, c, "planet " + std::to_string(record->planet) + ", prec " + std::to_string(prec));
            }
}

TEST(SeriesSpan, MoonIsNanBeyondTwentyThousandYears)
{
    for (elp_fit fit : {elp_fit::de405, elp_fit::llr})
        for (const Case& c : cases) {
            double xyz[6];
            // Takes the Julian date as a plain number, with no Date in between, and is tried with
            // both fits.
            moon_elp(c.jd, xyz, fit);
            expect_span(xyz, c, fit == elp_fit::llr ? "Moon (LLR)" : "Moon (DE405)");
        }
    for (const Case& c : cases) {
        // The same limits seen through the Date interface. Here only finite or not is checked, for
        // distance and both angles.
        const geo_spherical p = MOON2000(Date(2000, Jan, 1.5) + (c.jd - jd_j2000), 0);
        for (double v : {p.r, p.phi, p.theta}) EXPECT_EQ(std::isfinite(v), c.evaluated) << "MOON2000 at " << c.what;
    }
}

} // namespace
