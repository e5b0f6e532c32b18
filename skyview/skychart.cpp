#include <skyview/skychart.h>

#include <skyview/chart_labels.h>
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

// [SVG units] the radius of a mark's disc or ring.
double mark_radius(const chart_mark& m)
{
    switch (m.kind) {
    case mark_kind::sun:
    case mark_kind::moon: return 7;
    case mark_kind::planet: return planet_radius(m.magnitude);
    case mark_kind::target: return 5;
    }
    return 3.5;
}

// The mark at p with its label where one was placed (in the group's own coordinates).
void write_mark(std::ostream& out, const chart_mark& m, const chart_point& p, const std::optional<placed_label>& text)
{
    const std::string label = escape_markup(m.label);
    const std::string at = "translate(" + num(p.x) + " " + num(p.y) + ")";
    const double r = mark_radius(m);
    out << "<g class=\"mark " << kind_name(m.kind) << "\" transform=\"" << at << "\"><title>" << label << "</title>";
    switch (m.kind) {
    case mark_kind::sun: out << "<circle r=\"" << num(r) << "\" fill=\"#fc0\" stroke=\"#c60\"/>"; break;
    case mark_kind::moon:
        out << "<circle r=\"" << num(r) << "\" fill=\"#456\" stroke=\"#999\"/><path fill=\"#eee\" transform=\"rotate("
            << num(limb_rotation(m.azimuth, m.limb)) << ")\" d=\"" << lit_path(r, m.lit) << "\"/>";
        break;
    case mark_kind::planet: out << "<circle r=\"" << num(r) << "\" fill=\"#9cf\"/>"; break;
    case mark_kind::target:
        out << "<circle r=\"" << num(r) << "\" fill=\"none\" stroke=\"#f66\" stroke-width=\"1.5\"/>";
        break;
    }
    if (text) out << "<text x=\"" << num(text->x - p.x) << "\" y=\"" << num(text->y - p.y) << "\">" << label << "</text>";
    out << "</g>\n";
}

bool above_horizon(double azimuth, double altitude)
{
    return altitude >= 0 && altitude <= half_pi && std::isfinite(azimuth);
}

constexpr double mark_font = 10;    // [SVG units] of the marks' labels
constexpr double star_font = 8;     // [SVG units] of the stars' names
constexpr double compass_font = 12; // [SVG units]

// The labels of the marks above the horizon (in their order), then of the labelled stars
// above it, brightest first, placed inside the horizon so that none covers another or a
// mark's dot.
std::vector<std::optional<placed_label>> chart_labels(const std::vector<const chart_mark*>& marks,
                                                      const std::vector<const chart_star*>& named)
{
    std::vector<label_box> taken;
    std::vector<label_request> requests;
    for (const chart_mark* m : marks) {
        const chart_point p = chart_position(m->azimuth, m->altitude);
        const double r = mark_radius(*m);
        taken.push_back({p.x - r, p.y - r, p.x + r, p.y + r});
        requests.push_back({p, r, mark_font, m->label});
    }
    for (const chart_star* s : named)
        requests.push_back({chart_position(s->azimuth, s->altitude), star_dot_radius(s->magnitude), star_font, s->label});
    return place_labels(requests, taken, {chart_centre, chart_centre}, chart_radius);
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
    out << "<g class=\"compass\" font-size=\"" << num(compass_font)
        << "\" text-anchor=\"middle\" dominant-baseline=\"central\">";
    for (const compass& p : points) {
        const chart_point at = chart_position(p.azimuth, -10.0 / 140 * half_pi); // just outside the rim
        out << "<text x=\"" << num(at.x) << "\" y=\"" << num(at.y) << "\">" << escape_markup(p.name.Text())
            << "</text>";
    }
    std::vector<const chart_mark*> shown;
    for (const chart_mark& m : marks)
        if (above_horizon(m.azimuth, m.altitude)) shown.push_back(&m);
    std::vector<const chart_star*> named;
    for (const chart_star& s : stars)
        if (above_horizon(s.azimuth, s.altitude) && !s.label.empty()) named.push_back(&s);
    std::stable_sort(named.begin(), named.end(),
                     [](const chart_star* a, const chart_star* b) { return a->magnitude < b->magnitude; });
    const std::vector<std::optional<placed_label>> labels = chart_labels(shown, named);

    out << "</g>\n<g class=\"stars\" font-size=\"" << num(star_font) << "\" fill=\"#eef\">\n";
    for (const chart_star& s : stars) {
        if (!above_horizon(s.azimuth, s.altitude)) continue;
        const chart_point p = chart_position(s.azimuth, s.altitude);
        out << "<circle cx=\"" << num(p.x) << "\" cy=\"" << num(p.y) << "\" r=\"" << num(star_dot_radius(s.magnitude))
            << "\"/>\n";
    }
    for (std::size_t i = 0; i < named.size(); ++i)
        if (const auto& l = labels[shown.size() + i])
            out << "<text x=\"" << num(l->x) << "\" y=\"" << num(l->y) << "\">" << escape_markup(named[i]->label)
                << "</text>\n";
    out << "</g>\n<g font-size=\"" << num(mark_font) << "\" fill=\"#cde\">\n";
    for (std::size_t i = 0; i < shown.size(); ++i)
        write_mark(out, *shown[i], chart_position(shown[i]->azimuth, shown[i]->altitude), labels[i]);
    out << "</g></svg>\n";
}

} // namespace Astro
