// Uses the installed headers and all four libraries: a labelled frame, a planet and a
// leap-second count.
#include <astro/koord.h>
#include <planets/planets.h>
#include <sky/timescale.h>

#include <iostream>

int main()
{
    const Astro::radec pos(1.0, 0.5);
    const Astro::Date j2000(2000, 1, 1.5);
    const auto earth = Astro::EARTH2000(j2000, 0);
    const double leap = Astro::tai_minus_utc(2457755.0); // 2017 January 1, 12h UTC
    std::cout << pos.names()[1].Text() << ' ' << Astro::Planet_names[2].Text() << ' ' << earth.r
              << " TAI-UTC " << leap << '\n';
    return earth.r > 0.98 && earth.r < 0.99 && leap == 37 ? 0 : 1;
}
