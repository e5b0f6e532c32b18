// Eclipses and transits against Espenak's catalogues 1701-2000 (tests/data, made from
// ../shared/eclipses by tools/espenak_eclipses.py), and the local circumstances.
#include <sky/eclipse.h>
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
    const int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045 - 0.5;
}

// [d] "YYYY-MM-DD" and "hh:mm[:ss]" as a Julian date.
double jd_of(const std::string& day, const std::string& time)
{
    const double h = std::stod(time.substr(0, 2)), m = std::stod(time.substr(3, 2));
    const double s = time.size() > 5 ? std::stod(time.substr(6, 2)) : 0;
    return gregorian_jd(std::stoi(day.substr(0, 4)), std::stoi(day.substr(5, 2)), std::stoi(day.substr(8, 2))) +
           (h + m / 60 + s / 3600) / 24;
}

struct catalogue {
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

double number_or_nan(const std::string& s) { return s == "-" ? NAN : std::stod(s); }

const catalogue& espenak()
{
    static const catalogue c = [] {
        catalogue c;
        std::ifstream in(ASTRO_TEST_DATA "/espenak_eclipses.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream f(line);
            std::string tag, day, time, kind;
            f >> tag >> day;
            if (tag == "S") {
                std::string fields[8];
                f >> time >> kind;
                for (std::string& x : fields) f >> x;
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
    const double c = std::sin(lat1) * std::sin(lat2) + std::cos(lat1) * std::cos(lat2) * std::cos(lon1 - lon2);
    return 6371.0 * std::acos(std::clamp(c, -1.0, 1.0));
}

// The largest deviation seen, and where.
struct worst {
    double value = 0;
    std::string where;
    void see(double v, const std::string& day)
    {
        if (std::fabs(v) > value) {
            value = std::fabs(v);
            where = day;
        }
    }
};

TEST(Eclipses, SolarOnesOfEspenaksCatalogue)
{
    const auto& rows = espenak().solar;
    ASSERT_EQ(rows.size(), 721u) << "tests/data/espenak_eclipses.txt is incomplete";
    const std::vector<solar_eclipse> ours = solar_eclipses(from_1701, to_2001);
    EXPECT_EQ(ours.size(), rows.size()) << "every catalogued eclipse and none extra";
    worst time, magnitude, gamma, place, altitude, width, duration;
    for (const auto& row : rows) {
        const auto match = std::find_if(ours.begin(), ours.end(), [&](const solar_eclipse& e) { return std::fabs(e.greatest.tt - row.td) < 0.5; });
        if (match == ours.end()) {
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
        EXPECT_EQ(std::isnan(e.path_width_km), std::isnan(row.width)) << row.day;
        time.see(dt, row.day);
        magnitude.see(e.magnitude - row.magnitude, row.day);
        gamma.see(e.gamma - row.gamma, row.day);
        place.see(km, row.day);
        altitude.see(e.sun_altitude / deg - row.altitude, row.day);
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
    const std::vector<lunar_eclipse> ours = lunar_eclipses(from_1701, to_2001, shadow_rule::chauvenet);
    EXPECT_EQ(ours.size(), rows.size()) << "every catalogued eclipse and none extra";
    worst time, penumbral, umbral, gamma;
    for (const auto& row : rows) {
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
        const auto match = std::find_if(ours.begin(), ours.end(), [&](const transit& t) { return t.kind == kind && std::fabs(t.greatest.ut - day - 0.5) < 1; });
        if (match == ours.end()) {
            ADD_FAILURE() << row.day << ": not found";
            continue;
        }
        eclipse_instant found[5] = {match->c1, match->c2, match->greatest, match->c3, match->c4};
        // Where the catalogue prints one minute for I and II and for III and IV (1891 May 10,
        // ingress and egress of five minutes), it gives their middle.
        if (row.times[0] == row.times[1] && row.times[3] == row.times[4] && found[1].valid() && found[3].valid()) {
            found[0].ut = found[1].ut = (found[0].ut + found[1].ut) / 2;
            found[3].ut = found[4].ut = (found[3].ut + found[4].ut) / 2;
        }
        for (int i = 0; i < 5; ++i) {
            const std::string& listed = row.times[i];
            EXPECT_EQ(listed == "-", !found[i].valid()) << row.day << " contact " << i;
            if (listed == "-" || !found[i].valid()) continue;
            // The catalogue gives hours and minutes; a contact may fall on the next day.
            const double at = jd_of(row.day, listed);
            const double dt = std::remainder(found[i].ut - at, 1.0) * 86400;
            EXPECT_LT(std::fabs(dt), 60) << row.day << " contact " << i;
            contact.see(dt, row.day);
        }
        const double arcsec = match->least_separation / deg * 3600;
        EXPECT_NEAR(arcsec, row.separation, 2) << row.day;
        separation.see(arcsec - row.separation, row.day);
    }
    std::cout << "transits, largest deviations from the catalogue: contact " << contact.value << " s ("
              << contact.where << "), least separation " << separation.value << " arcsec (" << separation.where
              << ")\n";
}

} // namespace
