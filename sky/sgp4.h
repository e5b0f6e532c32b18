// The SGP4/SDP4 propagator of an Earth satellite's mean elements.
//
// Model: Vallado, Crawford, Hujsak and Kelso, "Revisiting Spacetrack Report #3",
// AIAA 2006-6753, in its improved mode with the WGS-72 constants: SGP4 for periods below
// 225 min, SDP4 (lunar-solar periodics and secular terms, the 12 h and 24 h resonances)
// above. It reproduces the paper's verification output to 1e-8 km and 1e-9 km/s.
// Accuracy is that of the element sets themselves: about 1 km at epoch for a low orbit,
// growing by a few km per day.
//
// Output is on the TEME axes (true equator, mean equinox of date) of the instant. The
// propagator holds no state between calls: one model may serve many threads, and each
// instant gives what a fresh computation gives.
#pragma once

#include <nuk/export.h>

namespace Astro {

// Why a propagation has no state; the numbers of the reference implementation.
enum class sgp4_error {
    none = 0,
    eccentricity = 1,           // mean eccentricity outside [-0.001, 1)
    mean_motion = 2,            // mean motion not positive
    perturbed_eccentricity = 3, // eccentricity with the lunar-solar periodics outside [0, 1]
    semi_latus_rectum = 4,      // negative semi-latus rectum
    decayed = 6                 // the satellite is below the Earth's surface
};
// "eccentricity out of range", ... ; "" for none.
ASTRO_API const char* sgp4_error_text(sgp4_error e);

// The mean elements SGP4 starts from, as an element set gives them (TLE or OMM).
struct sgp4_elements {
    double epoch;               // [d] UTC Julian date of the elements
    double mean_motion;         // [rev/d] Kozai mean motion
    double eccentricity;
    double inclination;         // [deg]
    double ascending_node;      // [deg] right ascension of the ascending node
    double argument_of_perigee; // [deg]
    double mean_anomaly;        // [deg]
    double bstar;               // [1/earth radii] drag term
};

struct sgp4_state {
    double position[3] = {0, 0, 0}; // [km] TEME
    double velocity[3] = {0, 0, 0}; // [km/s] TEME
    sgp4_error error = sgp4_error::none; // where not none, position and velocity are NaN
};

// [rad] Greenwich mean sidereal time (IAU 1982) at the UT1 Julian date [d], in [0, 2pi):
// the angle SGP4's resonance terms and TEME -> Earth-fixed use.
ASTRO_API double gmst1982(double jd_ut1);

class ASTRO_API sgp4_model {
public:
    explicit sgp4_model(const sgp4_elements& elements);

    // The state at minutes since the elements' epoch [min].
    sgp4_state at(double minutes) const;
    // The error of the elements themselves (found at epoch), none when they propagate.
    sgp4_error init_error() const { return error_; }
    bool deep_space() const { return deep_; }
    double epoch() const { return epoch_jd_; }
    // [min] the period of the recovered (Brouwer) mean motion.
    double period() const;

private:
    void init_deep_space(double epoch_1950);
    void deep_secular(double t, double& em, double& argpm, double& inclm, double& mm,
                      double& nodem, double& nm) const;
    void deep_periodic(double t, double& ep, double& inclp, double& nodep, double& argpp, double& mp) const;

    double epoch_jd_;
    sgp4_error error_ = sgp4_error::none;
    bool deep_ = false, simple_ = false;
    // Mean elements [rad], [rad/min], recovered mean motion.
    double bstar, ecco, argpo, inclo, mo, no, nodeo;
    // Near-Earth coefficients.
    double aycof, con41, cc1, cc4, cc5, d2, d3, d4, delmo, eta, argpdot, omgcof, sinmao,
        t2cof, t3cof, t4cof, t5cof, x1mth2, x7thm1, mdot, nodedot, xlcof, xmcof, nodecf, gsto;
    // Deep-space coefficients.
    int irez = 0;
    double d2201, d2211, d3210, d3222, d4410, d4422, d5220, d5232, d5421, d5433, dedt, del1,
        del2, del3, didt, dmdt, dnodt, domdt, e3, ee2, se2, se3, sgh2, sgh3, sgh4, sh2, sh3,
        si2, si3, sl2, sl3, sl4, xfact, xgh2, xgh3, xgh4, xh2, xh3, xi2, xi3, xl2, xl3, xl4,
        xlamo, zmol, zmos;
};

} // namespace Astro
