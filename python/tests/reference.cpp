// The library's own answers for the Python tests: one command a line on standard input, one
// line of hexadecimal floats (exact) on standard output.
//   instant Y M D h m s dut1 delta_t   utc tai tt tdb ut1 delta_t delta_t_uncertainty ("nan": none)
//   delta_t JD                         delta_t_jd delta_t_uncertainty_jd
//   vsop87 PLANET JD PREC              the six values of eval, PLANET 0 (Mercury) ... 7 (Neptune)
#include <planets/vsop87.h>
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
        } else {
            std::fprintf(stderr, "unknown command: %s\n", line.c_str());
            return 2;
        }
    }
    std::fflush(stdout);
    return std::ferror(stdout) ? 1 : 0;
}
