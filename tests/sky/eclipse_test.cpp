// Eclipses and transits against Espenak's catalogues 1701-2000 (tests/data, made from
// ../shared/eclipses by tools/espenak_eclipses.py), and the local circumstances.
#include <sky/eclipse.h>
#include <sky/place.h>
#include <sky/timescale.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Astro;

constexpr double deg = 0.017453292519943295;
constexpr double from_1701 = 2342338.0; // 1701-01-01 [TT JD], about
constexpr double to_2001 = 2451910.5;   // 2001-01-01

// [d] the Julian date of a Gregorian day at 0h (Fliegel and van Flandern).
double gregorian_jd(int y, int m, int d)
{
    // January and February count as months 10 and 11 of the year before, so that a leap day falls
    // at the end of the counted year. For 2000-01-01, a = 1, yy = 6799 and mm = 10.
    const int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
    // The integer divisions are part of the formula: (153 * mm + 2) / 5 gives the days before
    // month mm, 0, 31, 61 and so on from March. For 2000-01-01 the integers add up to 2451545, and
    // the final -0.5 moves from noon back to 0h, 2451544.5.
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045 - 0.5;
}

// [d] "YYYY-MM-DD" and "hh:mm[:ss]" as a Julian date.
double jd_of(const std::string& day, const std::string& time)
{
    // The fields are cut at fixed columns, so hours and minutes need two digits each. A "-" for a
    // missing time makes std::stod throw; callers have to sort it out first.
    const double h = std::stod(time.substr(0, 2)), m = std::stod(time.substr(3, 2));
    // A time of five characters, "hh:mm", has no seconds and counts as the full minute.
    const double s = time.size() > 5 ? std::stod(time.substr(6, 2)) : 0;
    return gregorian_jd(std::stoi(day.substr(0, 4)), std::stoi(day.substr(5, 2)), std::stoi(day.substr(8, 2))) +
           (h + m / 60 + s / 3600) / 24;
}

// The catalogue as read, in its own units: angles in degrees, path widths in km, durations in
// seconds, instants as Julian dates. The tests convert to or from the radians of the search
// results when they compare.
struct catalogue {
    // td is in the uniform scale and is compared with greatest.tt, while the lunar rows below hold
    // UT. Width and duration are NaN where the catalogue has "-".
    struct solar_row {
        std::string day;
        double td, gamma, magnitude, latitude, longitude, altitude, width, duration;
        char kind;
    };
    struct lunar_row {
        std::string day;
        double ut, gamma, penumbral, umbral;
        char kind;
    };
    // The times stay text because the test needs what was printed: "-" for a contact that does not
    // occur, and equal strings where two contacts share a minute. They belong to the date in day,
    // even if the contact falls after midnight.
    struct transit_row {
        std::string day;
        char planet;
        std::string times[5]; // I, II, greatest, III, IV
        double separation;    // [arcsec]
    };
    std::vector<solar_row> solar;
    std::vector<lunar_row> lunar;
    std::vector<transit_row> transits;
};

// Used for the two columns that may be empty, path width and central duration. The other numeric
// columns of a solar row go straight to std::stod, which throws on "-".
double number_or_nan(const std::string& s) { return s == "-" ? NAN : std::stod(s); }

const catalogue& espenak()
{
    // Read once, at the first call, and then shared by the three catalogue tests through a const
    // reference. If the file cannot be opened the loop ends at once and the tables stay empty,
    // which the row counts asserted in the tests turn into a failure.
    static const catalogue c = [] {
        catalogue c;
        std::ifstream in(ASTRO_TEST_DATA "/espenak_eclipses.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream f(line);
            std::string tag, day, time, kind;
            f >> tag >> day;
            // The first word of a line picks its layout: S for solar, L for lunar, and anything
            // else is a transit whose first letter names the planet.
            if (tag == "S") {
                std::string fields[8];
                f >> time >> kind;
                for (std::string& x : fields) f >> x;
                // The braces fill solar_row by position, so the order here has to follow the order
                // of its members: after the instant come gamma, magnitude, latitude, longitude,
                // altitude, width and duration. Of the kind only its first letter is kept, as
                // letter_of returns a single one.
                c.solar.push_back({day, jd_of(day, time), std::stod(fields[0]), std::stod(fields[1]),
                                   std::stod(fields[2]), std::stod(fields[3]), std::stod(fields[4]),
                                   number_or_nan(fields[5]), number_or_nan(fields[6]), kind[0]});
            } else if (tag == "L") {
                double gamma, pen, umb;
                f >> time >> kind >> gamma >> pen >> umb;
                c.lunar.push_back({day, jd_of(day, time), gamma, pen, umb, kind[0]});
            } else {
                catalogue::transit_row t{day, tag[0], {}, 0};
                for (std::string& x : t.times) f >> x;
                f >> t.separation;
                c.transits.push_back(t);
            }
        }
        return c;
    }();
    return c;
}

// The catalogue's letter of a kind.
char letter_of(eclipse_kind k)
{
    // Lunar and solar kinds share P and T, which is enough because each test compares within one
    // table. A kind without a letter here, such as a transit, gives '?', and the comparison then
    // fails visibly.
    switch (k) {
    case eclipse_kind::lunar_penumbral: return 'N';
    case eclipse_kind::lunar_partial:
    case eclipse_kind::solar_partial: return 'P';
    case eclipse_kind::lunar_total:
    case eclipse_kind::solar_total: return 'T';
    case eclipse_kind::solar_annular: return 'A';
    case eclipse_kind::solar_hybrid: return 'H';
    default: return '?';
    }
}

// [km] between two places on a sphere of the Earth's mean radius.
double distance_km(double lat1, double lon1, double lat2, double lon2)
{
    // The cosine rule on the sphere, angles in radians. For nearly equal places rounding can push
    // c just above 1, where acos gives NaN; the clamp makes that a distance of 0. Close to 1 the
    // result is coarse by about 0.1 km, far below the 50 km tested.
    const double c = std::sin(lat1) * std::sin(lat2) + std::cos(lat1) * std::cos(lat2) * std::cos(lon1 - lon2);
    return 6371.0 * std::acos(std::clamp(c, -1.0, 1.0));
}

// The largest deviation seen, and where.
struct worst {
    double value = 0;
    std::string where;
    void see(double v, const std::string& day)
    {
        // Keeps the absolute value, so the sign of the deviation is lost, and the first of equal
        // ones. A NaN compares false and leaves the record unchanged. This only collects figures
        // for the printed summary; the EXPECT lines decide about failure.
        if (std::fabs(v) > value) {
            value = std::fabs(v);
            where = day;
        }
    }
};

TEST(Eclipses, SolarOnesOfEspenaksCatalogue)
{
    const auto& rows = espenak().solar;
    // Stops the test here if rows are missing, since the loop over the rows would otherwise check
    // fewer eclipses, or none, without saying so.
    ASSERT_EQ(rows.size(), 721u) << "tests/data/espenak_eclipses.txt is incomplete";
    const std::vector<solar_eclipse> ours = solar_eclipses(from_1701, to_2001);
    // Together with the loop this gives a one-to-one match: solar eclipses are weeks apart, so one
    // found eclipse cannot serve two rows, and equal counts with every row matched leave no extra
    // one.
    EXPECT_EQ(ours.size(), rows.size()) << "every catalogued eclipse and none extra";
    worst time, magnitude, gamma, place, altitude, width, duration;
    for (const auto& row : rows) {
        // Half a day is wide enough to find the eclipse even if its time is badly off, so that an
        // error in time is reported as such by the 20 s check and not as a missing eclipse.
        const auto match = std::find_if(ours.begin(), ours.end(), [&](const solar_eclipse& e) { return std::fabs(e.greatest.tt - row.td) < 0.5; });
        if (match == ours.end()) {
            // Records the failure and goes on with the next row; match must not be dereferenced
            // when nothing was found.
            ADD_FAILURE() << row.day << ": not found";
            continue;
        }
        const solar_eclipse& e = *match;
        EXPECT_EQ(letter_of(e.kind), row.kind) << row.day << " gamma " << row.gamma;
        const double dt = (e.greatest.tt - row.td) * 86400;
        EXPECT_LT(std::fabs(dt), 20) << row.day;
        EXPECT_NEAR(e.magnitude, row.magnitude, 0.005) << row.day;
        EXPECT_NEAR(e.gamma, row.gamma, 0.005) << row.day;
        const double km = distance_km(e.latitude, e.longitude, row.latitude * deg, row.longitude * deg);
        EXPECT_LT(km, 50) << row.day;
        EXPECT_NEAR(e.sun_altitude / deg, row.altitude, 1.5) << row.day;
        // Both must agree on whether there is a path width at all, before the values are compared
        // below.
        EXPECT_EQ(std::isnan(e.path_width_km), std::isnan(row.width)) << row.day;
        time.see(dt, row.day);
        magnitude.see(e.magnitude - row.magnitude, row.day);
        gamma.see(e.gamma - row.gamma, row.day);
        place.see(km, row.day);
        altitude.see(e.sun_altitude / deg - row.altitude, row.day);
        // A NaN is not equal to itself, so the comparison runs just where both sides have a width.
        // The tolerance is 10% but at least 5 km: a path of 200 km may differ by 20 km, one of 30
        // km by 5 km.
        if (row.width == row.width && e.path_width_km == e.path_width_km) {
            // Wide oblique paths (1932 Mar 07) measure up to 10% wider than the catalogue.
            EXPECT_NEAR(e.path_width_km, row.width, std::max(5.0, 0.1 * row.width)) << row.day;
            width.see(e.path_width_km - row.width, row.day);
        }
        if (row.duration == row.duration && e.central_duration == e.central_duration) {
            EXPECT_NEAR(e.central_duration, row.duration, 3) << row.day;
            duration.see(e.central_duration - row.duration, row.day);
        }
    }
    // Printed on success too, to show how much of each tolerance is used when the search or its
    // fits are changed.
    std::cout << "solar, largest deviations from the catalogue: greatest " << time.value << " s (" << time.where
              << "), magnitude " << magnitude.value << " (" << magnitude.where << "), gamma " << gamma.value << " ("
              << gamma.where << "), place " << place.value << " km (" << place.where << "), Sun's altitude "
              << altitude.value << " deg, path width " << width.value << " km (" << width.where
              << "), central duration " << duration.value << " s (" << duration.where << ")\n";
}

TEST(Eclipses, LunarOnesOfEspenaksCatalogue)
{
    const auto& rows = espenak().lunar;
    ASSERT_EQ(rows.size(), 741u) << "tests/data/espenak_eclipses.txt is incomplete";
    // The shadow rule has to be the catalogue's own. The default rule gives penumbral magnitudes
    // about 0.025 smaller, five times the tolerance of 0.005 below.
    const std::vector<lunar_eclipse> ours = lunar_eclipses(from_1701, to_2001, shadow_rule::chauvenet);
    EXPECT_EQ(ours.size(), rows.size()) << "every catalogued eclipse and none extra";
    worst time, penumbral, umbral, gamma;
    for (const auto& row : rows) {
        // Matched in UT, the scale in which the lunar rows give their times, unlike the solar
        // ones.
        const auto match = std::find_if(ours.begin(), ours.end(), [&](const lunar_eclipse& e) { return std::fabs(e.greatest.ut - row.ut) < 0.5; });
        if (match == ours.end()) {
            ADD_FAILURE() << row.day << ": not found";
            continue;
        }
        const lunar_eclipse& e = *match;
        EXPECT_EQ(letter_of(e.kind), row.kind) << row.day;
        // The catalogue's minute rounding and its own Delta T, within 60 s.
        const double dt = (e.greatest.ut - row.ut) * 86400;
        EXPECT_LT(std::fabs(dt), 60) << row.day;
        EXPECT_NEAR(e.penumbral_magnitude, row.penumbral, 0.005) << row.day;
        EXPECT_NEAR(e.umbral_magnitude, row.umbral, 0.005) << row.day;
        EXPECT_NEAR(e.gamma, row.gamma, 0.005) << row.day;
        time.see(dt, row.day);
        penumbral.see(e.penumbral_magnitude - row.penumbral, row.day);
        umbral.see(e.umbral_magnitude - row.umbral, row.day);
        gamma.see(e.gamma - row.gamma, row.day);
    }
    std::cout << "lunar, largest deviations from the catalogue: greatest " << time.value << " s (" << time.where
              << "), penumbral magnitude " << penumbral.value << " (" << penumbral.where << "), umbral magnitude "
              << umbral.value << " (" << umbral.where << "), gamma " << gamma.value << " (" << gamma.where << ")\n";
}

TEST(Eclipses, TransitsOfEspenaksCatalogue)
{
    const auto& rows = espenak().transits;
    ASSERT_EQ(rows.size(), 45u) << "tests/data/espenak_eclipses.txt is incomplete";
    const std::vector<transit> ours = transits(from_1701, to_2001);
    EXPECT_EQ(ours.size(), rows.size()) << "every catalogued transit and none extra";
    worst contact, separation;
    for (const auto& row : rows) {
        const double day = jd_of(row.day, "00:00");
        const eclipse_kind kind = row.planet == 'M' ? eclipse_kind::transit_mercury : eclipse_kind::transit_venus;
        // The row gives a date without a time for the match, so the greatest transit may lie
        // within a day of its noon: from 12h of the day before to 12h of the day after. The planet
        // must agree as well.
        const auto match = std::find_if(ours.begin(), ours.end(), [&](const transit& t) { return t.kind == kind && std::fabs(t.greatest.ut - day - 0.5) < 1; });
        if (match == ours.end()) {
            ADD_FAILURE() << row.day << ": not found";
            continue;
        }
        // A copy in the order of row.times, because the averaging below changes the instants.
        eclipse_instant found[5] = {match->c1, match->c2, match->greatest, match->c3, match->c4};
        // Where the catalogue prints one minute for I and II and for III and IV (1891 May 10,
        // ingress and egress of five minutes), it gives their middle.
        if (row.times[0] == row.times[1] && row.times[3] == row.times[4] && found[1].valid() && found[3].valid()) {
            // Both contacts of a pair take the mean, to be compared with the one printed minute.
            // Contacts at 2:21 and 2:26, for example, both become 2:23.5. Only ut is changed, the
            // field compared below.
            found[0].ut = found[1].ut = (found[0].ut + found[1].ut) / 2;
            found[3].ut = found[4].ut = (found[3].ut + found[4].ut) / 2;
        }
        for (int i = 0; i < 5; ++i) {
            const std::string& listed = row.times[i];
            // A contact missing in the catalogue must be missing in the search too, and the other
            // way round; in a grazing transit the planet never stands wholly on the disk, and II
            // and III do not exist.
            EXPECT_EQ(listed == "-", !found[i].valid()) << row.day << " contact " << i;
            if (listed == "-" || !found[i].valid()) continue;
            // The catalogue gives hours and minutes; a contact may fall on the next day.
            const double at = jd_of(row.day, listed);
            // The listed time is put on the row's date, so a contact after midnight seems a whole
            // day late. The remainder takes out whole days: a difference of 1.0001 d becomes
            // 0.0001 d, or 8.6 s.
            const double dt = std::remainder(found[i].ut - at, 1.0) * 86400;
            EXPECT_LT(std::fabs(dt), 60) << row.day << " contact " << i;
            contact.see(dt, row.day);
        }
        // From radians to arcseconds, the unit of the catalogue.
        const double arcsec = match->least_separation / deg * 3600;
        EXPECT_NEAR(arcsec, row.separation, 2) << row.day;
        separation.see(arcsec - row.separation, row.day);
    }
    std::cout << "transits, largest deviations from the catalogue: contact " << contact.value << " s ("
              << contact.where << "), least separation " << separation.value << " arcsec (" << separation.where
              << ")\n";
}

} // namespace

namespace {

// Takes degrees and stores radians, at height 0. The latitude is not checked, which lets a test
// build an impossible observer.
observer at(double latitude_deg, double longitude_deg)
{
    observer o;
    o.latitude = latitude_deg * deg;
    o.longitude = longitude_deg * deg;
    o.height = 0;
    return o;
}

// The window must hold exactly one eclipse. The check is an EXPECT because an ASSERT cannot be
// used in a function that returns a value; on an empty result a default eclipse is returned, so
// front() is not called on an empty vector.
solar_eclipse only_solar(double from, double to)
{
    const std::vector<solar_eclipse> found = solar_eclipses(from, to);
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? solar_eclipse{} : found.front();
}

// Seen from the place of greatest eclipse, an eclipse is what the global circumstances say.
TEST(LocalSolarEclipse, AtThePlaceOfGreatestEclipse)
{
    struct Case {
        const char* name;
        double from, to; // [TT JD] a window holding the eclipse
    };
    const Case cases[] = {
        {"total 2026-08-12", 2461264.5, 2461265.5},
        {"annular 2024-10-02", 2460585.5, 2460586.5},
        {"hybrid 2023-04-20", 2460054.5, 2460055.5},
        {"partial 2025-03-29", 2460763.5, 2460764.5},
    };
    for (const Case& c : cases) {
        const solar_eclipse e = only_solar(c.from, c.to);
        const local_solar_eclipse l = local_circumstances(e, at(e.latitude / deg, e.longitude / deg));
        // Central here means total, annular or hybrid: the kinds that have second and third
        // contacts at this place. It also selects the tighter tolerances.
        const bool central = e.kind != eclipse_kind::solar_partial;
        // A hybrid eclipse is total along part of its path and annular elsewhere; at the place of
        // greatest eclipse it is seen as total.
        EXPECT_EQ(l.kind, e.kind == eclipse_kind::solar_hybrid ? eclipse_kind::solar_total : e.kind) << c.name;
        // The tolerances are in days: 2 minutes for a central eclipse, 30 minutes for a partial
        // one.
        EXPECT_NEAR(l.greatest.when.tt, e.greatest.tt, central ? 2 / 1440.0 : 30 / 1440.0) << c.name;
        EXPECT_NEAR(l.magnitude, e.magnitude, central ? 1e-4 : 0.01) << c.name;
        EXPECT_NEAR(l.greatest.altitude, e.sun_altitude, 0.2 * deg) << c.name;
        EXPECT_FALSE(l.kind_uncertain) << c.name;
        // An ASSERT, since the order of the contacts below means nothing with an invalid instant.
        ASSERT_TRUE(l.c1.when.valid() && l.c4.when.valid()) << c.name;
        EXPECT_LT(l.c1.when.tt, l.greatest.when.tt) << c.name;
        EXPECT_LT(l.greatest.when.tt, l.c4.when.tt) << c.name;
        EXPECT_EQ(l.c2.when.valid(), central) << c.name;
        EXPECT_EQ(l.c3.when.valid(), central) << c.name;
        if (central) {
            // The time between second and third contact, from the local search, must reproduce the
            // duration of the global circumstances to half a second.
            EXPECT_NEAR((l.c3.when.tt - l.c2.when.tt) * 86400, e.central_duration, 0.5) << c.name;
            EXPECT_LT(l.c2.when.tt, l.greatest.when.tt) << c.name;
            EXPECT_LT(l.greatest.when.tt, l.c3.when.tt) << c.name;
        }
        EXPECT_GT(l.obscuration, 0) << c.name;
        EXPECT_LE(l.obscuration, 1) << c.name;
    }
}

// The total eclipse of 2026 August 12 from places in and out of its path, with the Sun low
// in Spain: totality near sunset, the last contact after it.
TEST(LocalSolarEclipse, TheTotalEclipseOf2026FromSeveralPlaces)
{
    const solar_eclipse e = only_solar(2461264.5, 2461265.5);
    EXPECT_EQ(e.kind, eclipse_kind::solar_total);
    struct Case {
        const char* name;
        double latitude, longitude; // [deg]
        eclipse_kind kind;
        bool c4_above_horizon; // in Spain the Sun sets before the eclipse ends
    };
    const Case cases[] = {
        {"Burgos (in the path)", 42.34, -3.70, eclipse_kind::solar_total, false},
        {"Valencia (in the path)", 39.47, -0.38, eclipse_kind::solar_total, false},
        {"Reykjavik (in the path, the Sun higher)", 64.15, -21.94, eclipse_kind::solar_total, true},
        {"Lisbon (south of the path)", 38.72, -9.14, eclipse_kind::solar_partial, false},
        {"Sydney (night)", -33.87, 151.21, eclipse_kind::none, false},
    };
    for (const Case& c : cases) {
        const local_solar_eclipse l = local_circumstances(e, at(c.latitude, c.longitude));
        EXPECT_EQ(l.kind, c.kind) << c.name;
        // Without an eclipse at the place there are no contacts to look at.
        if (c.kind == eclipse_kind::none) continue;
        EXPECT_TRUE(l.c1.above_horizon) << c.name;
        // The last contact is asked for at the places of totality: below the horizon in Spain,
        // above it in Reykjavik.
        if (c.kind == eclipse_kind::solar_total) {
            EXPECT_EQ(l.c4.above_horizon, c.c4_above_horizon) << c.name << " altitude " << l.c4.altitude / deg;
        }
        // Checked in both directions: a magnitude of 1 or more where the eclipse is total, and
        // below 1 where it is partial.
        EXPECT_EQ(l.magnitude >= 1, c.kind == eclipse_kind::solar_total) << c.name;
    }
    // No place has latitude 95 degrees; the answer has to be no eclipse.
    observer nowhere = at(95, 0);
    EXPECT_EQ(local_circumstances(e, nowhere).kind, eclipse_kind::none);
}

// With Delta T's uncertainty of an eclipse of the second millennium BC (over ten minutes,
// some degrees of the Earth's turn) the place of greatest eclipse may have been outside the
// path, unless the path runs east and west; in 2026 it cannot have been.
TEST(LocalSolarEclipse, WhetherThePlaceCouldHaveBeenOutsideThePath)
{
    int uncertain = 0, central = 0;
    for (const solar_eclipse& old : solar_eclipses(1173170.0, 1176822.0)) { // -1500 to -1490
        // A partial eclipse has no central path that the place could lie outside of.
        if (old.kind == eclipse_kind::solar_partial) continue;
        ++central;
        EXPECT_GT(old.delta_t_uncertainty, 600);
        // The Earth turns 15 degrees an hour, so an error of Delta T moves the path in longitude:
        // 600 s are a sixth of an hour, or 2.5 degrees.
        EXPECT_NEAR(old.longitude_uncertainty, old.delta_t_uncertainty / 3600 * 15 * deg, 1e-12);
        if (local_circumstances(old, at(old.latitude / deg, old.longitude / deg)).kind_uncertain) ++uncertain;
    }
    // Makes sure that the share tested next rests on a fair number of eclipses. More than half
    // must be uncertain, not all, because of the paths that run east and west.
    EXPECT_GT(central, 10);
    EXPECT_GT(uncertain, central / 2);

    const solar_eclipse now = only_solar(2461264.5, 2461265.5);
    EXPECT_LT(now.delta_t_uncertainty, 5);
    EXPECT_FALSE(local_circumstances(now, at(now.latitude / deg, now.longitude / deg)).kind_uncertain);
}

// The Moon at the zenith at greatest eclipse for the place under it, and below the
// horizon on the other side of the Earth.
TEST(LocalLunarEclipse, TheMoonAboveAndBelowTheHorizon)
{
    const std::vector<lunar_eclipse> found = lunar_eclipses(2462136.5, 2462137.5); // 2028-12-31
    ASSERT_EQ(found.size(), 1u);
    const lunar_eclipse& e = found.front();
    EXPECT_EQ(e.kind, eclipse_kind::lunar_total);
    const local_lunar_eclipse under = local_circumstances(e, at(e.latitude / deg, e.longitude / deg));
    // The limit is 2 degrees short of the zenith, so the place need not have the Moon exactly
    // overhead.
    EXPECT_GT(under.greatest.altitude, 88 * deg);
    EXPECT_TRUE(under.u2.above_horizon && under.u3.above_horizon);
    // The antipode: latitude with its sign changed, longitude half a turn on. The sum may pass 180
    // degrees and is handed over as it is.
    const local_lunar_eclipse opposite = local_circumstances(e, at(-e.latitude / deg, e.longitude / deg + 180));
    EXPECT_LT(opposite.greatest.altitude, -88 * deg);
    // The first and last contacts are the farthest in time from the greatest eclipse, when the
    // Moon has moved most from the nadir.
    EXPECT_FALSE(opposite.p1.above_horizon || opposite.p4.above_horizon);
    // Contacts are events at the Moon, so they have valid instants here even though none can be
    // seen from this side of the Earth.
    for (const contact_sky& c : {under.p1, under.u1, under.u2, under.greatest, under.u3, under.u4, under.p4})
        EXPECT_TRUE(c.when.valid());
}

// Seen from the ground the Sun's and the planet's parallaxes shift a transit by minutes.
TEST(LocalTransit, ParallaxShiftsTheContactsByMinutes)
{
    const std::vector<transit> found = transits(2456084.5, 2456085.5); // Venus, 2012-06-06
    ASSERT_EQ(found.size(), 1u);
    const transit& t = found.front();
    EXPECT_EQ(t.kind, eclipse_kind::transit_venus);
    const local_transit l = local_circumstances(t, at(-33.87, 151.21)); // Sydney
    const eclipse_instant geocentric[4] = {t.c1, t.c2, t.c3, t.c4};
    const contact_sky seen[4] = {l.c1, l.c2, l.c3, l.c4};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(seen[i].when.valid()) << "contact " << i + 1;
        // The lower limit shows that parallax is applied at all: local contacts merely copied from
        // the geocentric ones would differ by 0. The upper one, 10 minutes, catches a gross error.
        // Both sides are in TT, so Delta T does not enter.
        EXPECT_GT(std::fabs(seen[i].when.tt - geocentric[i].tt) * 1440, 0.5) << "contact " << i + 1;
        EXPECT_LT(std::fabs(seen[i].when.tt - geocentric[i].tt) * 1440, 10) << "contact " << i + 1;
        EXPECT_TRUE(seen[i].above_horizon) << "contact " << i + 1;
    }
    EXPECT_LT(std::fabs(l.least_separation - t.least_separation), 40 * deg / 3600);
}

// Empty, reversed and infinite windows find nothing; an impossible observer sees nothing.
TEST(Eclipses, WindowsThatHoldNothing)
{
    struct Case {
        const char* name;
        double from, to;
    };
    // The infinite window has a valid start, so the search must refuse it before stepping through
    // it, or it would not end.
    const Case cases[] = {{"empty", 2461264.5, 2461264.5}, {"reversed", 2461265.5, 2461264.5},
                          {"infinite", 2461264.5, INFINITY}, {"NaN", NAN, 2461265.5}};
    for (const Case& c : cases) {
        EXPECT_TRUE(solar_eclipses(c.from, c.to).empty()) << c.name;
        EXPECT_TRUE(lunar_eclipses(c.from, c.to).empty()) << c.name;
        EXPECT_TRUE(transits(c.from, c.to).empty()) << c.name;
    }
}

// The two rules for the Earth's shadow: Chauvenet's 2% is larger than Danjon's 1/85, by
// about 0.025 in penumbral and 0.005 in umbral magnitude (the 2008 catalogue follows it).
TEST(Eclipses, DanjonAndChauvenet)
{
    // No rule is given here, so this is the default. front() relies on the window holding an
    // eclipse, the one of 2028-12-31 used above.
    const lunar_eclipse d = lunar_eclipses(2462136.5, 2462137.5).front();
    const lunar_eclipse c = lunar_eclipses(2462136.5, 2462137.5, shadow_rule::chauvenet).front();
    EXPECT_NEAR(c.penumbral_magnitude - d.penumbral_magnitude, 0.025, 0.004);
    EXPECT_NEAR(c.umbral_magnitude - d.umbral_magnitude, 0.005, 0.002);
    // The larger shadow is entered earlier, while the instant of least distance from its axis does
    // not depend on its size: the limit of 1e-6 d below is about 0.09 s.
    EXPECT_LT(c.p1.tt, d.p1.tt);
    EXPECT_NEAR(c.greatest.tt, d.greatest.tt, 1e-6);
}

} // namespace

namespace {

// [rad] the angle between two directions given by azimuth and altitude.
double apart(double az1, double alt1, double az2, double alt2)
{
    // The true angle on the sky, rather than differences of azimuth and altitude: near the zenith
    // a tiny shift can change the azimuth by many degrees. Rounding of c near 1 costs about 0.003
    // arcsec, small against the 1 arcsec tested.
    const double c = std::sin(alt1) * std::sin(alt2) + std::cos(alt1) * std::cos(alt2) * std::cos(az1 - az2);
    return std::acos(std::clamp(c, -1.0, 1.0));
}

} // namespace

// Where the observer sees the Sun or the Moon at each contact, from the search's fits,
// agrees with the full reduction of body_place at that instant, for eclipses inside and
// outside the years of the stored fits and observers north, south and near the pole.
TEST(LocalEclipses, TheSkyAtTheContactsAsTheFullPlaces)
{
    struct Case {
        const char* name;
        double from, to;             // [TT JD] a window holding one eclipse of the kind
        bool solar;
        double latitude, longitude;  // [deg]
    };
    const Case cases[] = {
        {"lunar 2000-01-21 from Vienna", 2451564.5, 2451565.5, false, 48.2, 16.3},
        {"lunar 2028-12-31 from Sydney", 2462136.5, 2462137.5, false, -33.87, 151.21},
        {"lunar 2028-12-31 near the pole", 2462136.5, 2462137.5, false, 89.5, -40},
        {"lunar 1910-11-17 from Quito (before the stored years)", 2418992.5, 2418993.5, false, -0.2, -78.5},
        {"solar 2026-08-12 from Reykjavik", 2461264.5, 2461265.5, true, 64.15, -21.94},
        {"solar 2026-08-12 from Burgos", 2461264.5, 2461265.5, true, 42.34, -3.70},
        {"solar 1927-06-29 from Giggleswick (before the stored years)", 2425060.5, 2425061.5, true, 54.07, -2.29},
    };
    for (const Case& c : cases) {
        const observer o = at(c.latitude, c.longitude);
        std::vector<contact_sky> seen;
        if (c.solar) {
            const local_solar_eclipse l = local_circumstances(only_solar(c.from, c.to), o);
            ASSERT_NE(l.kind, eclipse_kind::none) << c.name;
            seen = {l.c1, l.c2, l.greatest, l.c3, l.c4};
        } else {
            const std::vector<lunar_eclipse> found = lunar_eclipses(c.from, c.to);
            ASSERT_EQ(found.size(), 1u) << c.name;
            const local_lunar_eclipse l = local_circumstances(found.front(), o);
            seen = {l.p1, l.u1, l.u2, l.greatest, l.u3, l.u4, l.p4};
        }
        int compared = 0;
        for (const contact_sky& s : seen) {
            // A partial eclipse has no inner contacts, and these stay in the list as invalid
            // instants.
            if (!s.when.valid()) continue;
            ++compared;
            // The second, independent way to the same place: everything is computed anew from the
            // TT of the contact alone, so an error in the Earth's rotation used by the search
            // would show as well.
            const place p = body_place(c.solar ? body::sun : body::moon, make_epoch(tt_instant(s.when.tt)), o);
            const double off = apart(s.azimuth, s.altitude, p.horizon.azimuth(), p.horizon.altitude());
            EXPECT_LT(off, 1.0 * deg / 3600) << c.name << " at TT JD " << s.when.tt;
            // The horizon is the geometric one: the flag is compared with the altitude before
            // refraction, not with refracted_altitude.
            EXPECT_EQ(s.above_horizon, p.horizon.altitude() > 0) << c.name << " at TT JD " << s.when.tt;
            // Azimuths must come reduced to one turn, from 0 up to but not including 2 pi; the
            // angle from apart would not notice a whole turn too many.
            EXPECT_GE(s.azimuth, 0) << c.name;
            EXPECT_LT(s.azimuth, 2 * M_PI) << c.name;
        }
        // Guards against a test that passes because every contact was skipped. Even a partial
        // eclipse has three valid instants: first contact, greatest and last contact.
        EXPECT_GE(compared, 3) << c.name;
    }
}
