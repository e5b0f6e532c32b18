// Prints one position with its frame labels, in English and in German.
#include <astro/astro.h>

#include <iostream>

int main()
{
    const Astro::radec pos(Astro::hour_to_rad(5.5), Astro::deg_to_rad(-5.4));
    const Astro::geoastronomic place(Astro::deg_to_rad(-16.37), Astro::deg_to_rad(48.21));
    for (int language : {0, 1}) {
        lang::id = language;
        const lang* n = pos.names();
        std::cout << n[1].Text() << ": " << Astro::rad_to_hour(pos.ra()) << " h, " << n[2].Text()
                  << ": " << Astro::rad_to_deg(pos.dec()) << " deg; " << place.names()[0].Text() << '\n';
    }
}
