// The eclipses job of astro-sky: the eclipses and transits of a window, with what the
// observer sees of each.
#pragma once

#include "apps/astro-sky/settings.h"
#include <skyview/output.h>

namespace Astro {

// Every eclipse and transit of the kinds chosen with greatest eclipse from s.from to s.to
// (UTC, both included), in the format chosen.
void eclipses_job(const settings& s, output& out);

} // namespace Astro
