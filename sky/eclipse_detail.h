// The stored fits of the syzygies near a node (sky/tmp/eclipse_fits.cpp), for sky/eclipse
// and its generator tools/eclipse_fit_tables alone.
//
// The eclipse search fits the Moon's and the Sun's apparent vectors and the sidereal time
// around each full and new Moon near a node: 4 full reductions each, most of the cost of a
// search. For the lunations of the years 1950 to 2100 those fits are stored, bit for bit
// as the search makes them, so that a search there evaluates the series not at all.
#pragma once


#include <cstddef>
#include <vector>

namespace Astro {
namespace eclipse_detail {

// The Chebyshev coefficients (degree 3) of the apparent vectors, true equator and
// equinox of date [Earth radii], of the Moon and the Sun, and of the Greenwich apparent
// sidereal time [rad], over the syzygy's fitted span, as the search fits them.
struct syzygy_fit {
    double lunation;   // Meeus's k: an integer for a new Moon, +0.5 for a full Moon
    double moon[3][4], sun[3][4], gast[4];
};

// The stored fits, by increasing lunation: every syzygy near a node that the search
// would fit from 1950 to 2100.
extern const syzygy_fit stored_fits[];
extern const std::size_t stored_fit_count;

// The fits of every syzygy near a node in [first, last] computed afresh from the
// series, which the stored ones must equal.
std::vector<syzygy_fit> fresh_syzygy_fits(double first, double last);

} // namespace eclipse_detail
} // namespace Astro
