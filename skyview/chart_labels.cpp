#include <skyview/chart_labels.h>

#include <skyview/input.h>

#include <algorithm>

namespace Astro {

namespace {

constexpr double char_width = 0.75; // [em] wider than most letters of a sans-serif font
constexpr double ascent = 0.95;    // [em] above the baseline
constexpr double descent = 0.3;    // [em] below it
constexpr double gap = 1.5;        // [SVG units] between a dot and its label

// Characters, not bytes, of UTF-8 text; a byte that starts none counts as one.
std::size_t characters(const std::string& text)
{
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size(); ++n) {
        unsigned long code = 0;
        const std::size_t length = utf8_character(text, pos, code);
        pos += length == 0 ? 1 : length;
    }
    return n;
}

// Whether the box's corners, and so all of it, lie in the disc.
bool inside(const label_box& b, const chart_point& centre, double radius)
{
    const double dx = std::max(centre.x - b.left, b.right - centre.x);
    const double dy = std::max(centre.y - b.top, b.bottom - centre.y);
    return dx * dx + dy * dy <= radius * radius;
}

} // namespace

bool boxes_overlap(const label_box& a, const label_box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

label_box text_box(double x, double y, double font_size, const std::string& text)
{
    return {x, y - ascent * font_size, x + char_width * font_size * static_cast<double>(characters(text)),
            y + descent * font_size};
}

std::vector<std::optional<placed_label>> place_labels(const std::vector<label_request>& labels,
                                                      std::vector<label_box> taken, const chart_point& centre,
                                                      double radius)
{
    // The directions from the dot, as signs of x and y.
    static const int spots[][2] = {{1, 0}, {1, -1}, {1, 1}, {-1, 0}, {-1, -1}, {-1, 1}, {0, -1}, {0, 1}};
    std::vector<std::optional<placed_label>> placed;
    for (const label_request& l : labels) {
        const label_box shape = text_box(0, 0, l.font_size, l.text);
        const double w = shape.right - shape.left, h = shape.bottom - shape.top;
        const double near = l.clearance + gap;
        std::optional<placed_label> found;
        for (const auto& s : spots) {
            const double left = s[0] > 0 ? l.dot.x + near : s[0] < 0 ? l.dot.x - near - w : l.dot.x - w / 2;
            // Beside the dot a line up or down from the middle one; above and below clear of the dot.
            const double top = s[0] != 0 ? l.dot.y - h / 2 + s[1] * h : s[1] > 0 ? l.dot.y + near : l.dot.y - near - h;
            const placed_label candidate{left, top - shape.top, {left, top, left + w, top + h}};
            if (!inside(candidate.box, centre, radius)) continue;
            bool free = true;
            for (const label_box& t : taken) free = free && !boxes_overlap(candidate.box, t);
            if (!free) continue;
            found = candidate;
            taken.push_back(candidate.box);
            break;
        }
        placed.push_back(found);
    }
    return placed;
}

} // namespace Astro
