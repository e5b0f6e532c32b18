// Where the labels of the sky chart go: beside their dots, none over another and each
// inside the disc of the sky, where its light text stands on the dark ground.
#pragma once

#include <skyview/skychart.h>

#include <optional>
#include <string>
#include <vector>

namespace Astro {

// [SVG units] a rectangle, y growing downwards.
struct label_box {
    double left, top, right, bottom;
};

// Whether the two boxes share more than an edge.
bool boxes_overlap(const label_box& a, const label_box& b);

// [SVG units] the box a line of text takes in a sans-serif font of that size, from the
// start of its baseline at (x, y): a width per character of a wide font (0.75 em) and the
// font's height above and below the baseline, so that a browser's text fits inside it.
label_box text_box(double x, double y, double font_size, const std::string& text);

// A label to place beside its dot.
struct label_request {
    chart_point dot;      // [SVG units] the dot's centre
    double clearance;     // [SVG units] the dot's radius: the label keeps this far from the centre
    double font_size;     // [SVG units]
    std::string text;     // UTF-8
};

// Where a placed label's text starts: its baseline (text-anchor start), and its box.
struct placed_label {
    double x, y; // [SVG units]
    label_box box;
};

// Places the labels greedily in the order given (the most important first): each at the
// first of eight spots around its dot (right, a line higher, a line lower, the same on the
// left, then above and below) whose box lies inside the disc of that radius about centre
// and overlaps neither the boxes taken (other dots) nor the labels placed before it. A
// label with no such spot is left out (none).
std::vector<std::optional<placed_label>> place_labels(const std::vector<label_request>& labels,
                                                      std::vector<label_box> taken, const chart_point& centre,
                                                      double radius);

} // namespace Astro
