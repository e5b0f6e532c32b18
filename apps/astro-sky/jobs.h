// The jobs of astro-sky, each writing its records in the chosen format.
#pragma once

#include "apps/astro-sky/settings.h"
#include <skyview/output.h>

#include <string>

namespace Astro {

// The chart file could not be written, with the errno.
struct chart_error {
    std::string path;
    int code;
};

// The bodies at one instant, with the rise, transit and set of the local day; the chart
// of the sky into s.chart_file when it is given (throws chart_error).
void now_job(const settings& s, output& out);
// One row per step for one body, streamed.
void ephemeris_job(const settings& s, output& out);
// The events of the local days, sorted.
void events_job(const settings& s, output& out);
// Tonight, civil dusk to civil dawn: for each target up at dusk or not, its rise, transit
// and set in the night, its best time and altitude; the Moon's phase.
void tonight_job(const settings& s, output& out);

} // namespace Astro
