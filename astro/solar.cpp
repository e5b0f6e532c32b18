#include <astro/astro.h>

// Parallax of a position with distance.

#include <astro/parallaxe_detail.h>

namespace Astro {

hadec parallaxe(const spherical<hadec>& truepos, const geocentric& topozentrum, double ht)
{
    thread_local detail::observer_cache observer;
    return detail::topocentric(truepos, truepos.r / Erdradius_km, observer.get(topozentrum.Latitude(), ht));
}

} // namespace Astro
