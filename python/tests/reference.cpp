// The library's own answers for the Python tests: one command a line on standard input, one
// line of hexadecimal floats (exact) on standard output.
//   instant Y M D h m s dut1 delta_t   utc tai tt tdb ut1 delta_t delta_t_uncertainty ("nan": none)
//   delta_t JD                         delta_t_jd delta_t_uncertainty_jd
//   vsop87 PLANET JD PREC              the six values of eval, PLANET 0 (Mercury) ... 7 (Neptune)
//   moon JD FIT PREC                   the six values of moon_elp, FIT 0 (DE405) or 1 (LLR)
//   place BODY Y M D h m s LAT LON HEIGHT PRESSURE TEMPERATURE SERIES
//       astrometric ra dec, apparent ra dec, distance, elongation, phase angle, illuminated,
//       semidiameter, topocentric ra dec, azimuth, altitude, refracted altitude: target_place
//       at utc_instant, angles [rad] as the library gives them, LAT and LON [deg], SERIES a or b;
//       BODY a body's key or a star's (star_by_key)
//   events BODY Y M D h m s Y M D h m s LAT LON HEIGHT
//       kind jd_utc azimuth altitude for each event of find_events (twilights for the Sun),
//       or for BODY "none" those of find_phases and then of find_seasons
#include <planets/moon.h>
#include <planets/vsop87.h>
#include <sky/events.h>
#include <sky/place.h>
#include <sky/star.h>
#include <sky/timescale.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace Astro;

namespace {

const vsop87* const planets[] = {&MERCURY_DATA_2, &VENUS_DATA_2,  &EARTH_DATA_2,  &MARS_DATA_2,
                                 &JUPITER_DATA_2, &SATURN_DATA_2, &URANUS_DATA_2, &NEPTUNE_DATA_2};

void print(const std::vector<double>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) std::printf(i ? " %a" : "%a", values[i]);
    std::printf("\n");
}

// A number as strtod reads it, "nan" included.
double number(std::istream& in)
{
    std::string word;
    in >> word;
    return std::strtod(word.c_str(), nullptr);
}

Date read_date(std::istream& in)
{
    long year, hour;
    int month, day, minute;
    in >> year >> month >> day >> hour >> minute;
    return Date(year, static_cast<unsigned char>(month), day, hour, minute, number(in));
}

observer read_observer(std::istream& in)
{
    observer o;
    o.latitude = deg_to_rad(number(in));
    o.longitude = deg_to_rad(number(in));
    o.height = number(in);
    return o;
}

} // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "instant") {
            long year, hour;
            int month, day, minute;
            in >> year >> month >> day >> hour >> minute;
            const double second = number(in);
            time_overrides given;
            given.dut1 = number(in);
            given.delta_t = number(in);
            const instant t = utc_instant(Date(year, static_cast<unsigned char>(month), day, hour, minute, second), given);
            print({t.utc, t.tai, t.tt, t.tdb, t.ut1, t.delta_t, t.delta_t_uncertainty});
        } else if (command == "delta_t") {
            const double jd = number(in);
            print({delta_t_jd(jd), delta_t_uncertainty_jd(jd)});
        } else if (command == "vsop87") {
            int planet;
            in >> planet;
            const double jd = number(in), prec = number(in);
            double r[6];
            planets[planet]->eval(jd_date(jd), r, prec);
            print({r, r + 6});
        } else if (command == "moon") {
            const double jd = number(in);
            int fit;
            in >> fit;
            double r[6];
            moon_elp(jd, r, fit ? elp_fit::llr : elp_fit::de405, number(in));
            print({r, r + 6});
        } else if (command == "place") {
            std::string key, series;
            in >> key;
            const Date utc = read_date(in);
            observer o = read_observer(in);
            o.pressure = number(in);
            o.temperature = number(in);
            in >> series;
            const epoch e = make_epoch(utc_instant(utc), series == "b" ? nutation_series::iau2000b : nutation_series::iau2000a);
            const auto b = body_from_key(key);
            const place p = target_place(b ? body_target(*b) : star_target(*star_by_key(key).found), e, o);
            print({p.astrometric.ra(), p.astrometric.dec(), p.apparent.ra(), p.apparent.dec(), p.distance,
                   p.elongation, p.phase_angle, p.illuminated, p.semidiameter, p.topocentric.ra(), p.topocentric.dec(),
                   p.horizon.azimuth(), p.horizon.altitude(), p.refracted_altitude});
        } else if (command == "events") {
            std::string key;
            in >> key;
            const instant from = utc_instant(read_date(in)), to = utc_instant(read_date(in));
            const observer o = read_observer(in);
            std::vector<event> found;
            if (key == "none") {
                found = find_phases(from, to);
                const std::vector<event> seasons = find_seasons(from, to);
                found.insert(found.end(), seasons.begin(), seasons.end());
            } else {
                event_options options;
                options.twilight = key == "sun";
                found = find_events(*body_from_key(key), o, from, to, options).events;
            }
            std::vector<double> values;
            for (const event& e : found)
                values.insert(values.end(), {static_cast<double>(e.kind), e.jd_utc, e.azimuth, e.altitude});
            print(values);
        } else {
            std::fprintf(stderr, "unknown command: %s\n", line.c_str());
            return 2;
        }
    }
    std::fflush(stdout);
    return std::ferror(stdout) ? 1 : 0;
}
