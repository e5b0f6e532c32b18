// Uses the installed headers and all three libraries: a labelled frame and a planet.
#include <astro/koord.h>
#include <planets/planets.h>

#include <iostream>

int main()
{
    const Astro::radec pos(1.0, 0.5);
    const Astro::Date j2000(2000, 1, 1.5);
    const auto earth = Astro::EARTH2000(j2000, 0);
    std::cout << pos.names()[1].Text() << ' ' << Astro::Planet_names[2].Text() << ' ' << earth.r << '\n';
    return earth.r > 0.98 && earth.r < 0.99 ? 0 : 1;
}
