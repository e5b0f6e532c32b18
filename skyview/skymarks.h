// The chart's marks for the sky library's places: the Sun, the Moon with its phase and
// the planets, where the observer sees them, and the bright stars behind them.
#pragma once

#include <skyview/skychart.h>

#include <skyview/records.h>

#include <sky/observer.h>
#include <sky/place.h>

#include <string>
#include <vector>

namespace Astro {

// One mark per place, labelled with the body's name in the current language (UTF-8), at
// the topocentric azimuth and the refracted altitude. The Moon's bright limb (bright_limb
// of sky/place.h) is turned by sun, or else by the Sun among the places; with neither the
// Moon is drawn lit towards the zenith.
std::vector<chart_mark> body_marks(const std::vector<place>& places, const observer& o,
                                   const place* sun = nullptr);

// The same for the rows of the body table, each dot sized by the row's magnitude.
std::vector<chart_mark> body_marks(const std::vector<body_row>& rows, const observer& o, const place* sun = nullptr);

// The catalogue's stars down to V = faintest above the horizon for the chart, at the
// azimuth and refracted altitude seen from o at epoch e (star_sky_places), the named stars
// brighter than V = named labelled with their names (the German ones where lang::id asks,
// "Beteigeuze").
std::vector<chart_star> star_marks(const epoch& e, const observer& o, double faintest = 4.5, double named = 1.5);

// The chart's title in the current language, UTF-8: astro-form's chart and
// write_sky_chart(file, body_marks(places, o), sky_chart_title()) for a file.
std::string sky_chart_title();

} // namespace Astro
