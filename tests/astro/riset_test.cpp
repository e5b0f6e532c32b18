#include <astro/riset.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>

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
        EXPECT_TRUE(!r);
    }
}

// Transit lies midway between rise and set: at the right ascension, across 0 h too.
TEST(Riset, TransitAtTheRightAscension)
{
    struct Case {
        const char* name;
        double latit_deg, ra_deg, dec_deg, altitude; // altitude [rad]
    } const cases[] = {
        {"rise before 24 h, set after", 45, 0, 20, 0},
        {"raised horizon", 45, 0, 20, 0.009890199094634533},
        {"equator, set past 24 h", 0, 300, 10, 0},
        {"south, long arc", -30, 100, -50, -0.014543828656868749},
        {"short arc", 60, 200, -25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Riset r(radec(deg_to_rad(c.ra_deg), deg_to_rad(c.dec_deg)), c.altitude,
                      geoastronomic(0, deg_to_rad(c.latit_deg)));
        ASSERT_EQ(outcome(r), Outcome::times);
        EXPECT_NEAR(std::remainder(r.kulm().hours - c.ra_deg / 15, 24), 0, 1e-9);
        EXPECT_GE(r.kulm().hours, 0);
        EXPECT_LT(r.kulm().hours, 24);
    }
    const Riset up(radec(1.0, deg_to_rad(50)), 0, geoastronomic(0, deg_to_rad(45)));
    EXPECT_EQ(up.kulm().hours, 0) << "circumpolar: no times";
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
        EXPECT_FALSE(!r);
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
        const Time at[] = {r.UT_rise(day, wo), r.UT_set(day, wo), r.UT_kulm(day, wo)};
        const Time want[] = {r.rise, r.set, r.kulm()};
        const char* what[] = {"rise", "set", "transit"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(at[i].hours, 0);
            EXPECT_LT(at[i].hours, 24);
            const Time lst = LST(Tag(day) + at[i], wo);
            EXPECT_NEAR(std::remainder(lst.hours - want[i].hours, 24), 0, 1e-5) << what[i];
        }
    }
}

// Runs a test in a given time zone of the process and restores the caller's afterwards.
class RisetZone : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        had_tz = tz != nullptr;
        if (had_tz) old_tz = tz;
    }
    void TearDown() override
    {
        if (had_tz)
            setenv("TZ", old_tz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void zone(const char* name)
    {
        setenv("TZ", name, 1);
        tzset();
    }

private:
    bool had_tz = false;
    std::string old_tz;
};

// The local times are those of the event on the local day: read back as UT with the
// zone's published offset (which changes within the day on the changeover days), the
// local sidereal time is the event's, the instant lies in the local day, and one
// sidereal day earlier falls before the local midnight (so it is the first).
TEST_F(RisetZone, LocalTimesInTheProcessZone)
{
    struct Case {
        const char* name;
        const char* zone;
        long year;
        int month, day;
        double midnight_offset;           // [h] zone offset at the local midnight
        double hours;                     // [h] length of the local day
        double lon_east, lat, ra_h, dec;  // [deg], except ra [h]
        double offset[3];                 // [h] zone offset at rise, set, transit
    } const cases[] = {
        {"Vienna, winter", "Europe/Vienna", 2024, 1, 15, 1, 24, 16.3383, 48.2, 6, 20, {1, 1, 1}},
        {"Vienna, summer", "Europe/Vienna", 2024, 7, 15, 2, 24, 16.3383, 48.2, 6, 20, {2, 2, 2}},
        {"New York, winter", "America/New_York", 2024, 1, 15, -5, 24, -74.0, 40.7, 3, -10, {-5, -5, -5}},
        {"Kolkata, half hour", "Asia/Kolkata", 2024, 5, 1, 5.5, 24, 88.4, 22.6, 14, 5, {5.5, 5.5, 5.5}},
        {"Sydney, summer time in January", "Australia/Sydney", 2024, 1, 10, 11, 24, 151.2, -33.9, 10, -40, {11, 11, 11}},
        // Clocks go forward at 1:00 UT: the rise (0:33 CET) comes before, set and transit after.
        {"Vienna, spring forward", "Europe/Vienna", 2024, 3, 31, 1, 23, 16.3383, 48.2, 22.95, 36.5, {1, 2, 2}},
        // Clocks go back at 1:00 UT: the transit (1:31 CEST) comes before, rise and set after.
        {"Vienna, fall back", "Europe/Vienna", 2024, 10, 27, 2, 25, 16.3383, 48.2, 3, 30, {1, 1, 2}},
    };
    const char* what[] = {"rise", "set", "transit"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zone(c.zone);
        const geoastronomic wo(deg_to_rad(-c.lon_east), deg_to_rad(c.lat));
        const Riset r(radec(hour_to_rad(c.ra_h), deg_to_rad(c.dec)), 0, wo);
        ASSERT_EQ(outcome(r), Outcome::times);
        const Date day(c.year, static_cast<unsigned char>(c.month), c.day);
        const Date noon = day + 0.5; // any time of that local day names the same day
        const Time local[] = {r.LT_TZ_rise(noon, wo), r.LT_TZ_set(noon, wo), r.LT_TZ_kulm(noon, wo)};
        const Time lst[] = {r.rise, r.set, r.kulm()};
        const Date midnight = day - c.midnight_offset / 24;
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(what[i]);
            EXPECT_GE(local[i].hours, 0);
            EXPECT_LT(local[i].hours, 24);
            const Date ut = day + (local[i].hours - c.offset[i]) / 24;
            EXPECT_NEAR(std::remainder(LST(ut, wo).hours - lst[i].hours, 24), 0, 1e-5);
            EXPECT_GE(ut - midnight, 0);
            EXPECT_LT(ut - midnight, c.hours / 24);
            EXPECT_LT(ut - sidrate, midnight);
        }
    }
}

} // namespace
