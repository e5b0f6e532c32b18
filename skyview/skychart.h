// The observer's sky as a small SVG picture: a polar azimuth-altitude chart with the
// zenith in the centre and the horizon as its rim, for a web page or a file.
#pragma once

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace Astro {

// What a mark stands for; it picks the mark's shape.
enum class mark_kind { sun, moon, planet, target };

struct chart_mark {
    double azimuth;    // [rad] from north through east
    double altitude;   // [rad] above the horizon; marks below it are left out
    std::string label; // UTF-8, written escaped
    mark_kind kind;
    double lit = 1;    // the Moon's illuminated fraction, 0 new to 1 full
    // [rad] the Moon's bright limb: the direction from its centre to the middle of the lit
    // edge, from the direction to the zenith counterclockwise as seen from the ground
    // (towards smaller azimuth), as position angles are counted from north through east.
    // The position angle of the bright limb less the parallactic angle.
    double limb = 0;
    double magnitude = NAN; // V of a planet: the brighter, the larger its dot; NaN the middle size
};

// A star of the background: a dot whose size grows with its brightness, labelled where
// label is not empty.
struct chart_star {
    double azimuth;    // [rad] from north through east
    double altitude;   // [rad] above the horizon; stars below it are left out
    double magnitude;  // V
    std::string label; // UTF-8, written escaped
};

// [SVG units] the radius of a star's dot: 3.2 at V = -1.5 down to 0.5 at V = 4.5 and fainter.
double star_dot_radius(double magnitude);

// The chart's geometry in SVG user units (the picture is chart_size wide and high).
constexpr double chart_size = 320;
constexpr double chart_centre = 160;
constexpr double chart_radius = 140; // of the horizon

struct chart_point {
    double x, y; // [SVG units] y grows downwards
};

// Where a direction falls on the chart: the distance from the centre grows with the
// zenith distance (equidistant), north up, east to the left as the sky is seen from below.
chart_point chart_position(double azimuth, double altitude);

// Writes the chart: horizon circle, altitude rings every 30 deg, N E S W, the stars above
// the horizon as dots in one <g class="stars"> (a bare <circle> each, some 30 bytes, with
// a <text> where labelled), and over them the marks above the horizon, each a
// <g class="mark ..."> holding a <title> with its label. The visible labels, the marks'
// first, then the stars' brightest first, stand beside their dots inside the horizon where
// none covers another or a mark's dot (skyview/chart_labels.h); one with no room is left
// out, its mark keeping the title. title is the SVG's accessible name (UTF-8, escaped).
void write_sky_chart(std::ostream& out, const std::vector<chart_mark>& marks, const std::string& title,
                     const std::vector<chart_star>& stars = {});

} // namespace Astro
