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

TEST(Riset, RiseAndSetWithHorizonShifts)
{
    struct Case {
        const char* name;
        double latit_deg, ra_deg, dec_deg, altitude; // altitude [rad]
        double rise, set;                            // [h]
    } const cases[] = {
        {"geometric horizon", 45, 0, 20, 0, 16.57705180678856, 7.422948193211441},
        {"raised by 34'", 45, 0, 20, 0.009890199094634533, 16.517450539965154, 7.482549460034847},
        {"lowered by 0.8333 deg", 45, 0, 20, -0.014543828656868749, 16.664138229661543, 7.3358617703384565},
        {"equator, set past 24 h", 0, 300, 10, 0, 14, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Riset r(radec(deg_to_rad(c.ra_deg), deg_to_rad(c.dec_deg)), c.altitude,
                      geoastronomic(0.3, deg_to_rad(c.latit_deg)));
        ASSERT_EQ(outcome(r), Outcome::times);
        EXPECT_NEAR(r.rise.hours, c.rise, 1e-9);
        EXPECT_NEAR(r.set.hours, c.set, 1e-9);
        EXPECT_EQ(static_cast<const char*>(r), nullptr);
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
