// The page's table of the next eclipses and transits seen from its place.
#pragma once

#include <web/page.h>

#include <astro/time.h>
#include <sky/observer.h>

namespace Astro {

// The next eclipses of the Sun and the Moon and transits of Mercury and Venus after utc
// (within five years, at most count of them) of which something is above the observer's
// horizon: the kind, the local greatest eclipse in the zone (UTC where it is null), its
// magnitude and the altitude of the Sun or the Moon then. Labels in the language of lang::id.
page_table next_eclipses_table(const Date& utc, const observer& o, int count = 5,
                               const date::time_zone* zone = nullptr);

} // namespace Astro
