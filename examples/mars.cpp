// Where Mars stands in the sky of Vienna at an instant, printed with labels.
#include <astro/astro.h>
#include <planets/planets.h>

#include <iostream>

int main()
{
    using namespace Astro;
    const Date wann(2024, 3, 20.0, 21, 0, 0);                         // 2024 March 20, 21:00 UT
    const Date j2000(2000, 1, 1.5);
    const geoastronomic wo(deg_to_rad(-16.3383), deg_to_rad(48.2317)); // longitude positive west

    // Heliocentric positions on the J2000 ecliptic [AU], and the direction from the Earth.
    const geo_ecliptic seen(MARS2000(wann, 0), EARTH2000(wann, 0));

    // Onto the mean equator of J2000 (the plain rotation by the mean obliquity of J2000),
    // then precessed to the equinox of date.
    const radec of_date = precess(wann, mean_equator2000(seen), j2000);

    // Hour angle from the local sidereal time, the horizon for the observer, refraction.
    altazimuth where(of_date, wann, wo);
    where.altitude() = refract(where.altitude(), 1010, 10);

    std::cout << of_date << '\n' << where << '\n';
    lang::id = 1; // German labels
    std::cout << of_date << '\n';
}
