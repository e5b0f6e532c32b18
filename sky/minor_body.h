// Comets and asteroids from the Minor Planet Center's orbital elements: reading its two
// formats, their orbits and their magnitudes (sky/minor_target.h makes them targets).
//
// Formats (fixed columns, as the MPC documents them): MPCORB ("Export Format for
// Minor-Planet Orbits": packed designation, H, G, packed epoch, M, argument of perihelion,
// node, inclination, e, n, a, ..., readable designation in columns 167-194) and the comet
// format of CometEls.txt ("Orbital Elements of Comets": number, orbit type, packed
// provisional designation, perihelion time [TT], q, e, argument of perihelion, node,
// inclination, epoch, H, slope k, designation and name in columns 103-158). Angles are on
// the mean ecliptic and equinox of J2000.
//
// Model: two-body motion about the Sun from the osculating elements (sky/two_body.h); the
// planets' perturbations are neglected, so the error grows with the time from the
// elements' epoch. For Ceres, Pallas, Juno and Vesta it is under 0.015' (1") 30 days from
// the epoch and 0.2' to 2' a year from it, growing about as the square of the time at
// first: measured against the same bodies integrated with the pull of the eight planets
// (VSOP87 places, Runge-Kutta steps of 2 d) from the state the elements give, as seen from
// the Earth (tests/sky/minor_body_test, NeglectedPlanets...). For places within 10" take
// elements whose epoch is within a few months of the instant; the MPC issues new ones
// every 200 days. Comets also feel the push of their own outgassing, which no elements
// here describe. Epochs and perihelion times are taken on TDB, within 2 ms of TT.
#pragma once

#include <nuk/export.h>
#include <sky/target.h>
#include <sky/two_body.h>

#include <string>
#include <string_view>
#include <vector>

namespace Astro {

struct minor_body {
    target_kind kind = target_kind::asteroid; // asteroid or comet
    std::string designation; // unpacked: "1", "2020 AB1", "1P", "C/2020 F3"
    std::string readable;    // as the file has it: "(1) Ceres", "C/2020 F3 (NEOWISE)", "1P/Halley"
    std::string name;        // the name in it, "Ceres", "NEOWISE", "Halley"; may be empty
    conic_elements elements; // heliocentric, mean ecliptic and equinox of J2000
    double epoch = 0;        // [d] TT Julian date of osculation
    double h = 0;            // absolute magnitude H; NaN where the file has none
    double slope = 0;        // G for an asteroid, k for a comet; NaN where the file has none
};

// One line read: the body, or where and why the line failed.
struct minor_body_line {
    minor_body body;
    int column = 0;    // first column (from 1) of the field at fault; 0 for a good line
    std::string error; // empty for a good line
};

// A line of MPCORB, or of the comet format.
ASTRO_API minor_body_line read_mpcorb_line(std::string_view line);
ASTRO_API minor_body_line read_comet_line(std::string_view line);

// A bad line of a file.
struct minor_body_error {
    int line;    // from 1
    int column;  // from 1
    std::string message;
};

struct minor_body_file {
    std::vector<minor_body> bodies;
    std::vector<minor_body_error> errors;
};

// A file of either format, told apart by its first data line (an MPCORB epoch in columns
// 21-25, or a comet's orbit type in column 5 and perihelion year in 15-18). An MPCORB
// header, everything up to a line of dashes, is skipped, and so are blank lines; each
// other line is read, and a bad one is reported while the rest still load.
ASTRO_API minor_body_file read_minor_bodies(std::string_view text);
// "line 3, column 27: ...".
ASTRO_API std::string error_text(const minor_body_error& e);

// The lower-case key of the body as a target: its name where it has one ("ceres",
// "neowise", "halley"), else its designation ("2020 ab1", "c/2019 y4").
ASTRO_API std::string minor_body_key(const minor_body& b);
// Whether text (any case) names the body: its designation, its readable designation or
// its name ("1", "ceres", "(1) Ceres", "1P/Halley", "1p", "C/2020 F3", "neowise").
ASTRO_API bool minor_body_named(const minor_body& b, std::string_view text);

// The conic of the elements.
ASTRO_API conic minor_body_conic(const minor_body& b);
// The apparent visual magnitude at heliocentric distance r [AU], geocentric (or
// topocentric) distance delta [AU] and phase angle [rad]. Asteroids: the IAU H, G system
// (Bowell et al. 1989, in Asteroids II), m = H + 5 log10(r delta) - 2.5 log10((1 - G) phi1
// + G phi2), phi_i = exp(-A_i tan(phase / 2)^B_i), A = 3.33, 1.87, B = 0.63, 1.22; good to
// some 0.1 mag below 120 deg phase. Comets: m = H + 5 log10(delta) + 2.5 k log10(r), the
// file's total magnitude H and slope k; comets stray from it by magnitudes. NaN without H.
ASTRO_API double minor_body_magnitude(const minor_body& b, double r, double delta, double phase);

} // namespace Astro
