// The places of some targets over a few days, interpolated from exact places at a few
// instants: cheap enough to evaluate at every step of an event search.
//
// What is interpolated is smooth: the geocentric apparent position of each body (true
// equator and equinox of date, [AU]), the apparent sidereal time less the Earth rotation
// angle, UT1 - TT, the true obliquity and the Earth's barycentric velocity of date, by
// Chebyshev series on Chebyshev nodes (the Moon over 16 days within 10 m, 0.005"). The
// observer's place on the turning Earth is then taken exactly at each instant: the
// Earth's aberration taken off, the parallax, the light-time from the site and the
// aberration of the site's whole velocity as vectors, which leaves the topocentric places
// within 0.005" of body_place (0.015" for the Moon, whose own motion over the 0.02 s of
// light-time from the site is left out).
#pragma once

#include <nuk/export.h>
#include <sky/body.h>
#include <sky/observer.h>
#include <sky/place.h>
#include <sky/target.h>
#include <sky/timescale.h>

#include <vector>

namespace Astro {

// Where the observer stands, for repeated use.
struct site {
    double r[3];                // [AU] geocentric, terrestrial frame (WGS84, polar motion left out)
    double latitude, longitude; // [rad] geodetic, east positive
    double east[3], north[3], up[3]; // the local horizon, terrestrial frame
};
ASTRO_API site make_site(const observer& o);

// A body seen from a site, airless.
struct sight {
    double altitude;      // [rad] of the centre
    double azimuth;       // [rad] from north through east, in [0, 2pi)
    double hour_angle;    // [rad] positive west, in [-pi, pi)
    double semidiameter;  // [rad] topocentric
};

class ASTRO_API motion {
public:
    // The targets between the TT Julian dates tt0 and tt1 [d], at most max_span apart.
    // Their geocentric places must be smooth over days: not Earth satellites.
    motion(std::vector<target> targets, double tt0, double tt1, const time_overrides& times = {},
           nutation_series series = nutation_series::iau2000b);
    // The same for some of the nine bodies.
    motion(const std::vector<body>& bodies, double tt0, double tt1, const time_overrides& times = {},
           nutation_series series = nutation_series::iau2000b);
    static constexpr double max_span = 16; // [d]
    static constexpr int most_nodes = 16;   // nodes and coefficients per series, at most

    double start() const { return a; }
    double end() const { return b; }
    const std::vector<target>& targets() const { return which; }

    // [d] UT1 at tt.
    double ut1(double tt) const;
    // [rad] Greenwich apparent sidereal time at tt.
    double gast(double tt) const;
    // [rad] true obliquity of the ecliptic at tt.
    double obliquity(double tt) const;
    // [AU] the geocentric apparent position of the i-th target at tt, of date.
    void apparent(std::size_t i, double tt, double out[3]) const;
    // [rad] its apparent geocentric longitude on the true ecliptic of date, in [0, 2pi).
    double ecliptic_longitude(std::size_t i, double tt) const;
    // The i-th body seen from s at tt.
    sight seen_from(std::size_t i, double tt, const site& s) const;
    // The same, as the components of its direction on the site's east, north and up and
    // its distance [AU]: what the searches need, without the angles.
    void local_direction(std::size_t i, double tt, const site& s, double enu[3], double& distance) const;

private:
    std::vector<target> which;
    double a, b;
    int n;                       // nodes and coefficients per series
    std::vector<double> coefficients; // series after series: UT1 - TT, GAST - ERA, obliquity, then x, y, z of each body
    void basis(double tt, double t[]) const;                  // the n polynomials at tt
    // The k-th series from them.
    double series(std::size_t k, const double t[]) const
    {
        const double* c = &coefficients[k * static_cast<std::size_t>(n)];
        double sum = 0;
        for (int j = n - 1; j >= 0; --j) sum += c[j] * t[j];
        return sum;
    }
    double gast(double tt, const double t[]) const;
    double turned(double tt, const double t[]) const;          // [rad] GAST, not reduced to a turn
    double ut1_mid = 0, era_mid = 0; // [d] UT1 and [rad] the Earth rotation angle at the middle
};

} // namespace Astro
