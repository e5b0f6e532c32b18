#include <astro/riset.h>

#include <cmath>
#include <gtest/gtest.h>

using namespace Astro;

namespace {

enum class Outcome { times, circumpolar, never_rises, no_computation };

Outcome outcome(const Riset& r)
{
    EXPECT_LE(r.circumpolar + r.never_rises + r.no_computation, 1) << "more than one flag";
    if (r.circumpolar) return Outcome::circumpolar;
    if (r.never_rises) return Outcome::never_rises;
    if (r.no_computation) return Outcome::no_computation;
    return Outcome::times;
}

// At the geometric horizon the semi-diurnal arc H0 is the closed form
// cos H0 = -tan(latitude) tan(declination), and the times are ra -+ H0.
TEST(Riset, RiseAndSetAtTheGeometricHorizon)
{
    struct Case {
        const char* name;
        double latit_deg, ra_deg, dec_deg;
        double rise, set; // [h]
        const char* source;
    } const cases[] = {
        {"45 N, dec +20", 45, 0, 20, 16.57705180678856, 7.422948193211441,
         "H0 = acos(-tan 45 tan 20) = 111.3442229 deg = 7.4229482 h"},
        {"equator, set past 24 h", 0, 300, 10, 14, 2, "H0 = 90 deg on the equator; 20 h -+ 6 h"},
        {"40 S, dec -10", -40, 90, -10, 23.432767549110263, 12.567232450890263,
         "H0 = acos(-tan(-40) tan(-10)) = 98.5084868 deg = 6.5672325 h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Riset r(radec(deg_to_rad(c.ra_deg), deg_to_rad(c.dec_deg)), 0,
                      geoastronomic(0.3, deg_to_rad(c.latit_deg)));
        ASSERT_EQ(outcome(r), Outcome::times);
        EXPECT_NEAR(r.rise.hours, c.rise, 1e-6) << c.source;
        EXPECT_NEAR(r.set.hours, c.set, 1e-6) << c.source;
        EXPECT_EQ(static_cast<const char*>(r), nullptr);
    }
}

// The shift moves the crossing to first order along the parallactic angle, so at the
// computed times the altitude is the shifted horizon only to within
// (1 - cos dec) |shift| (the limit stated in astro/riset.h; worst on the equator), and
// exactly for no shift. The altitude is computed by the horizon conversion at the
// computed local sidereal times.
TEST(Riset, AltitudeAtTheComputedTimesIsTheShiftedHorizon)
{
    const double shifts_arcmin[] = {0, 34, 50, -34, -50, 120};
    for (double shift_arcmin : shifts_arcmin)
        for (double latit = -70; latit <= 70; latit += 2.5)
            for (double dec = -75; dec <= 75; dec += 2.5) {
                const double shift = deg_to_rad(shift_arcmin / 60);
                const radec pos(2.1, deg_to_rad(dec));
                const geoastronomic wo(-0.4, deg_to_rad(latit));
                const Riset r(pos, shift, wo);
                if (outcome(r) != Outcome::times) continue;
                const double limit = (1 - std::cos(pos.dec())) * std::fabs(shift) + 0.01 * std::fabs(shift) + 1e-12;
                const Time times[] = {r.rise, r.set};
                for (int i = 0; i < 2; ++i) {
                    const altazimuth horizon(pos, hour_to_rad(times[i].hours), wo);
                    ASSERT_NEAR(horizon.altitude(), -shift, limit)
                        << "shift " << shift_arcmin << "', latitude " << latit << ", dec " << dec
                        << (i ? ", set" : ", rise");
                }
            }
}

// Each case of no crossing sets exactly its flag, leaves both times at 0 and reads in
// both languages.
class RisetText : public ::testing::Test {
protected:
    void TearDown() override { lang::id = 0; }
};

TEST_F(RisetText, FlagsTimesAndMessages)
{
    struct Case {
        const char* name;
        double latit_deg, dec_deg;
        Outcome want;
        const char* english;
        const char* german;
    } const cases[] = {
        {"circumpolar", 45, 50, Outcome::circumpolar, "circumpolar", "zirkumpolar"},
        {"never rises", 45, -50, Outcome::never_rises, "never rises", "nicht sichtbar"},
        {"observer at the north pole", 90, 20, Outcome::no_computation, "can't compute", "nicht feststellbar"},
        {"observer at the south pole", -90, 20, Outcome::no_computation, "can't compute", "nicht feststellbar"},
        {"position at the north pole", 45, 90, Outcome::no_computation, "can't compute", "nicht feststellbar"},
        {"position at the south pole", 45, -90, Outcome::no_computation, "can't compute", "nicht feststellbar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Riset r(radec(1.0, deg_to_rad(c.dec_deg)), 0, geoastronomic(0, deg_to_rad(c.latit_deg)));
        EXPECT_EQ(outcome(r), c.want);
        EXPECT_EQ(r.rise.hours, 0);
        EXPECT_EQ(r.set.hours, 0);
        lang::id = 0;
        EXPECT_STREQ(static_cast<const char*>(r), c.english);
        lang::id = 1;
        EXPECT_STREQ(static_cast<const char*>(r), c.german);
        lang::id = 0;
    }
}

// The UT conversions land where the observer's local sidereal time equals the times.
TEST(Riset, UniversalTimesOfRiseAndSet)
{
    struct Case {
        const char* name;
        double longitude_deg; // positive west
    } const cases[] = {{"Greenwich", 0}, {"east of Greenwich", -13.4}, {"west of Greenwich", 118.2}};
    const Date day(2024, Mar, 20.75);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const geoastronomic wo(deg_to_rad(c.longitude_deg), deg_to_rad(45));
        const Riset r(radec(deg_to_rad(100), deg_to_rad(20)), 0, wo);
        ASSERT_EQ(outcome(r), Outcome::times);
        const Time at[] = {r.UT_rise(day, wo), r.UT_set(day, wo)};
        const Time want[] = {r.rise, r.set};
        for (int i = 0; i < 2; ++i) {
            EXPECT_GE(at[i].hours, 0);
            EXPECT_LT(at[i].hours, 24);
            const Time lst = LST(Tag(day) + at[i], wo);
            EXPECT_NEAR(std::remainder(lst.hours - want[i].hours, 24), 0, 1e-5) << (i ? "set" : "rise");
        }
    }
}

} // namespace
