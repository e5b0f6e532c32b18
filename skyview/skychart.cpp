#include <skyview/skychart.h>

#include <skyview/markup.h>

#include <nuk/lang.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Astro {

namespace {

constexpr double half_pi = 1.5707963267948966;

// A coordinate to 0.1 unit, which is finer than a screen pixel of the chart.
std::string num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", std::fabs(v) < 0.05 ? 0.0 : v);
    return buf;
}

// [deg] the SVG rotation (clockwise, y down) that turns +x into the screen direction of
// the bright limb at the mark.
double limb_rotation(double azimuth, double limb)
{
    // At the mark the zenith lies towards the centre, and smaller azimuth a right angle
    // from it, counterclockwise on the screen: the chart is the sky seen from the ground.
    const double ux = std::sin(azimuth), uy = std::cos(azimuth);  // towards the zenith
    const double ex = std::cos(azimuth), ey = -std::sin(azimuth); // towards smaller azimuth
    const double dx = std::cos(limb) * ux + std::sin(limb) * ex;
    const double dy = std::cos(limb) * uy + std::sin(limb) * ey;
    return std::atan2(dy, dx) * 57.29577951308232;
}

// The lit part of a disc of radius r whose bright limb points along +x: the limb's half
// circle, closed by the terminator, a half ellipse of half-width r |1 - 2 lit| that bulges
// towards the limb for a crescent and away from it when gibbous.
std::string lit_path(double r, double lit)
{
    const double k = std::clamp(lit, 0.0, 1.0);
    const double rx = r * std::fabs(1 - 2 * k);
    return "M0,-" + num(r) + "A" + num(r) + "," + num(r) + " 0 0 1 0," + num(r) + "A" + num(rx) + "," + num(r) +
           " 0 0 " + (k > 0.5 ? "1" : "0") + " 0,-" + num(r) + "Z";
}

// [SVG units] a planet's dot: 3.5 at magnitude 2, half a unit larger per magnitude
// brighter, from 1.5 (Neptune, 7.8) to 6.5 (Venus, -4.9); 3.5 where it is unknown.
double planet_radius(double magnitude)
{
    if (!std::isfinite(magnitude)) return 3.5;
    return std::clamp(4.5 - 0.5 * magnitude, 1.5, 6.5);
}

const char* kind_name(mark_kind kind)
{
    switch (kind) {
    case mark_kind::sun: return "sun";
    case mark_kind::moon: return "moon";
    case mark_kind::planet: return "planet";
    case mark_kind::target: return "target";
    }
    return "planet";
}

void write_mark(std::ostream& out, const chart_mark& m)
{
    const chart_point p = chart_position(m.azimuth, m.altitude);
    const std::string label = escape_markup(m.label);
    const std::string at = "translate(" + num(p.x) + " " + num(p.y) + ")";
    double r = 3.5; // [SVG units] the radius of the mark
    out << "<g class=\"mark " << kind_name(m.kind) << "\" transform=\"" << at << "\"><title>" << label << "</title>";
    switch (m.kind) {
    case mark_kind::sun:
        r = 7;
        out << "<circle r=\"7\" fill=\"#fc0\" stroke=\"#c60\"/>";
        break;
    case mark_kind::moon:
        r = 7;
        out << "<circle r=\"7\" fill=\"#456\" stroke=\"#999\"/><path fill=\"#eee\" transform=\"rotate("
            << num(limb_rotation(m.azimuth, m.limb)) << ")\" d=\"" << lit_path(7, m.lit) << "\"/>";
        break;
    case mark_kind::planet:
        r = planet_radius(m.magnitude);
        out << "<circle r=\"" << num(r) << "\" fill=\"#9cf\"/>";
        break;
    case mark_kind::target:
        r = 5;
        out << "<circle r=\"5\" fill=\"none\" stroke=\"#f66\" stroke-width=\"1.5\"/>";
        break;
    }
    out << "<text x=\"" << num(r + 2) << "\" y=\"-" << num(r + 1) << "\">" << label << "</text></g>\n";
}

} // namespace

double star_dot_radius(double magnitude) { return std::clamp(2.75 - 0.45 * magnitude, 0.5, 3.2); }

chart_point chart_position(double azimuth, double altitude)
{
    const double r = chart_radius * (half_pi - altitude) / half_pi;
    return {chart_centre - r * std::sin(azimuth), chart_centre - r * std::cos(azimuth)};
}

void write_sky_chart(std::ostream& out, const std::vector<chart_mark>& marks, const std::string& title,
                     const std::vector<chart_star>& stars)
{
    const lang north("N", "N", nullptr), east("E", "O", nullptr), south("S", "S", nullptr), west("W", "W", nullptr);
    const std::string c = num(chart_centre);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << num(chart_size) << " " << num(chart_size)
        << "\" width=\"" << num(chart_size) << "\" height=\"" << num(chart_size) << "\" role=\"img\" class=\"chart\">"
        << "<title>" << escape_markup(title) << "</title>\n"
        << "<circle cx=\"" << c << "\" cy=\"" << c << "\" r=\"" << num(chart_radius)
        << "\" fill=\"#013\" stroke=\"#678\"/>\n";
    for (int ring = 30; ring < 90; ring += 30)
        out << "<circle cx=\"" << c << "\" cy=\"" << c << "\" r=\"" << num(chart_radius * (90 - ring) / 90)
            << "\" fill=\"none\" stroke=\"#345\" stroke-dasharray=\"2 3\"/>\n";
    struct compass {
        const lang& name;
        double azimuth; // [rad]
    } const points[] = {{north, 0}, {east, half_pi}, {south, 2 * half_pi}, {west, 3 * half_pi}};
    out << "<g class=\"compass\" font-size=\"12\" text-anchor=\"middle\" dominant-baseline=\"central\">";
    for (const compass& p : points) {
        const chart_point at = chart_position(p.azimuth, -10.0 / 140 * half_pi); // just outside the rim
        out << "<text x=\"" << num(at.x) << "\" y=\"" << num(at.y) << "\">" << escape_markup(p.name.Text())
            << "</text>";
    }
    out << "</g>\n<g class=\"stars\" font-size=\"8\" fill=\"#eef\">\n";
    for (const chart_star& s : stars) {
        if (!(s.altitude >= 0 && s.altitude <= half_pi && std::isfinite(s.azimuth))) continue;
        const chart_point p = chart_position(s.azimuth, s.altitude);
        const double r = star_dot_radius(s.magnitude);
        out << "<circle cx=\"" << num(p.x) << "\" cy=\"" << num(p.y) << "\" r=\"" << num(r) << "\"/>";
        if (!s.label.empty())
            out << "<text x=\"" << num(p.x + r + 1.5) << "\" y=\"" << num(p.y + 3) << "\">" << escape_markup(s.label)
                << "</text>";
        out << "\n";
    }
    out << "</g>\n<g font-size=\"10\" fill=\"#cde\">\n";
    for (const chart_mark& m : marks)
        if (m.altitude >= 0 && std::isfinite(m.azimuth) && m.altitude <= half_pi) write_mark(out, m);
    out << "</g></svg>\n";
}

} // namespace Astro
