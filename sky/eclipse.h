// Eclipses of the Sun and the Moon and transits of Mercury and Venus: when they happen, how
// deep they are, where on the Earth, what an observer sees, and how uncertain their UT is.
//
// Model: everything is built on the library's geocentric apparent places of the Sun and the
// Moon (VSOP87B, ELP/MPP02, sky/place.h) or of the planet. Around each candidate syzygy the
// apparent vectors (true equator and equinox of date) are sampled at four Chebyshev nodes
// over +-0.3 d and fitted by cubic polynomials (error under 0.1 km for the Moon),
// and the Earth's rotation angle likewise; every quantity below is computed from these fits,
// the observer's view of the Sun and the Moon at the contacts too (within 1" of
// body_place: no diurnal aberration). The fits of the syzygies of 1950 to 2100 are stored
// (sky/eclipse_detail.h), bit for bit as made here, so that a search in those years costs no
// series; elsewhere the last few fitted are kept on each thread for the local circumstances.
// - Solar eclipses use Besselian elements formed from the fitted vectors: the shadow axis
//   joins the apparent Moon and Sun; x, y, the axis direction (a, d), the half-angles f1, f2
//   and the radii l1, l2 of the penumbra and umbra on the fundamental plane. The Moon is a
//   sphere of k = 0.2724880 Earth radii for the penumbra and 0.2722810 for the umbra (its
//   mean minimum radius, the valleys of the limb); no limb profile, so contacts near the
//   path's edges and second and third contacts can be off by a few seconds. The Sun's
//   radius is 959.63" at 1 AU. The Earth is the WGS84 ellipsoid.
// - Lunar eclipses: the Moon's apparent centre against the point opposite the apparent Sun.
//   The Earth's shadow is enlarged by Danjon's rule (the Earth's radius by 1/85 for its
//   atmosphere; with the mean flattening, 1.01 times the Moon's parallax): penumbral radius
//   1.01 pi_M + s_S + pi_S, umbral radius 1.01 pi_M - s_S + pi_S (pi_M, pi_S parallaxes,
//   s_S the Sun's semidiameter), as the Five Millennium Canon does; Chauvenet's 2% of older
//   catalogues on request (shadow_rule).
// - Transits: the apparent centres of the planet and the Sun; contacts where their distance
//   is the sum (I, IV) or difference (II, III) of the semidiameters.
//
// Accuracy against Espenak's catalogues 1701-2000 (tests/sky/eclipse_test.cpp): every
// eclipse found and none extra, the same kind (hybrids included); solar greatest eclipse
// within 1 s (TD), magnitude and gamma within 0.0001, the place of greatest eclipse within
// 25 km, central duration within 1 s, path width within 10% (wide oblique paths measure
// wider); lunar greatest eclipse within 35 s of their UT to the minute, magnitudes within
// 0.0015 with shadow_rule::chauvenet (those catalogues of 2008 enlarge the shadow by 2%;
// Danjon's rule, the default and the later canon's, gives penumbral magnitudes about 0.025
// and umbral ones 0.005 smaller); transit contacts within 35 s of their minutes.
//
// Time: instants are TT Julian dates [d]; their UT follows from the library's Delta T
// (sky/timescale.h). The UT of a historical eclipse is only as good as Delta T: each result
// carries delta_t_uncertainty at its instant, and a central solar eclipse the longitude
// uncertainty of its path, 15 degrees per hour of it (the Earth turns under the shadow).
//
// The Moon's tidal acceleration: ELP/MPP02's secular terms carry the lunar laser ranging
// value, about -25.86"/cy^2 (Chapront, Chapront-Touze and Francou 2002), and the DE405/DE406
// fit used here adds -0.037"/cy^2 to the quadratic term of the mean longitude (its fitted
// constant dW1(2)), about -25.93"/cy^2 in all; the Delta T curves of Stephenson, Morrison
// and Hohenkerk assume -25.82"/cy^2. Delta T reconciles a lunar ephemeris with another
// acceleration by -0.91 (n_dot + 25.82) T^2 s (T Julian centuries from 2000): here about
// +0.1 T^2 s, 2 s in 1600, 10 s in 1000, 40 s in the year 0, each inside Delta T's own
// uncertainty (2, 20 and 60 s), so it is not applied and the UT uncertainties given stand
// for both. Before 1600 the UT of an eclipse and the longitude of its path are set by
// Delta T alone: minutes and degrees before the year -1000.
//
// Range: wherever the Sun and Moon theories hold (-3000 ... +3000; far beyond, where the
// theories drift from the mean lunations that seed the search, eclipses are missed); windows are half-open
// [from, to) in TT; an empty, reversed or infinite window gives nothing. Nothing throws.
#pragma once

#include <nuk/export.h>
#include <sky/observer.h>

#include <cmath>
#include <vector>

namespace Astro {

enum class eclipse_kind {
    lunar_penumbral, lunar_partial, lunar_total,
    solar_partial, solar_annular, solar_total, solar_hybrid,
    transit_mercury, transit_venus,
    none // not seen from the place asked about
};
// "lunar-penumbral", "lunar-partial", ... "solar-hybrid", "transit-mercury", "transit-venus", "none".
ASTRO_API const char* eclipse_kind_key(eclipse_kind k);

// Which kinds a search takes.
struct eclipse_kinds {
    bool lunar = true, solar = true, transit = true;
};

// An instant of the library's Delta T.
struct eclipse_instant {
    double tt = NAN;  // [d] Julian date, TT
    double ut = NAN;  // [d] Julian date, UTC (from 1960) or UT1 (before), as sky/timescale reads it
    bool valid() const { return tt == tt; }
};

// Where an observer sees the body at a contact: the airless altitude and azimuth of its centre.
struct contact_sky {
    eclipse_instant when;
    double altitude = NAN;      // [rad] topocentric, airless
    double azimuth = NAN;       // [rad] from north through east, [0, 2pi)
    bool above_horizon = false; // altitude > 0
};

struct lunar_eclipse {
    eclipse_kind kind;
    eclipse_instant greatest;              // the Moon closest to the shadow's axis
    eclipse_instant p1, u1, u2, u3, u4, p4; // invalid where there is none
    double penumbral_magnitude;            // fraction of the Moon's diameter in the penumbra
    double umbral_magnitude;               // the same for the umbra (negative: outside it)
    double gamma;                          // [Earth radii] the Moon's distance from the axis, + north
    double latitude, longitude;            // [rad] where the Moon stands at the zenith at greatest
    double delta_t_uncertainty;            // [s] of every UT instant
};

struct solar_eclipse {
    eclipse_kind kind;
    eclipse_instant greatest;      // the shadow's axis closest to the Earth's centre
    eclipse_instant p1, p4;        // the penumbra first and last touches the Earth
    eclipse_instant central_begin, central_end; // the axis meets the Earth first and last (central only)
    double magnitude;              // at greatest: fraction of the Sun's diameter covered; for a
                                   // central eclipse the ratio of the Moon's diameter to the Sun's
    double gamma;                  // [Earth radii] the axis's least distance from the centre, + north
    double latitude, longitude;    // [rad] geodetic, where greatest eclipse is seen
    double sun_altitude;           // [rad] the Sun's altitude there
    double path_width_km;          // of the central path there; NaN for a partial eclipse
    double central_duration;       // [s] of totality or annularity there; NaN for a partial one
    double delta_t_uncertainty;    // [s] of every UT instant
    double longitude_uncertainty;  // [rad] of the central path, from delta_t_uncertainty; NaN if not central
};

// A solar eclipse seen from one place.
struct local_solar_eclipse {
    eclipse_kind kind;                  // partial, annular or total there; none if not seen
    contact_sky c1, c2, greatest, c3, c4; // c2, c3 only inside the central path
    double magnitude;                   // at greatest, fraction of the Sun's diameter covered
    double obscuration;                 // at greatest, fraction of the Sun's disc covered
    // Whether with Delta T off by its uncertainty either way the place could have seen
    // another kind (outside the central path, or inside it); it matters before 1600.
    bool kind_uncertain;
};

// A lunar eclipse seen from one place: the Moon at each contact.
struct local_lunar_eclipse {
    contact_sky p1, u1, u2, greatest, u3, u4, p4; // invalid instants where there is none
};

struct transit {
    eclipse_kind kind;              // transit_mercury or transit_venus
    eclipse_instant c1, c2, c3, c4; // geocentric contacts I-IV; c2, c3 invalid for a grazing one
    eclipse_instant greatest;       // least separation
    double least_separation;        // [rad] of the centres, geocentric
    double delta_t_uncertainty;     // [s]
};

// A transit seen from one place: topocentric contacts with the Sun's altitude.
struct local_transit {
    contact_sky c1, c2, greatest, c3, c4; // invalid where there is none
    double least_separation;              // [rad] topocentric
};

// How the Earth's shadow is enlarged for its atmosphere.
enum class shadow_rule {
    danjon,   // the Earth's radius by 1/85: radii 1.01 pi_M +- s_S + pi_S (the modern rule)
    chauvenet // the whole shadow by 2%: radii 1.02 (0.998340 pi_M +- s_S + pi_S) (older catalogues)
};

// Every lunar eclipse, penumbral ones included, with greatest eclipse in [from, to) [TT JD].
ASTRO_API std::vector<lunar_eclipse> lunar_eclipses(double from, double to, shadow_rule rule = shadow_rule::danjon);
// Every solar eclipse with greatest eclipse in [from, to) [TT JD].
ASTRO_API std::vector<solar_eclipse> solar_eclipses(double from, double to);
// Every transit of Mercury and Venus with least separation in [from, to) [TT JD].
ASTRO_API std::vector<transit> transits(double from, double to);

// What o sees of the eclipse; for an impossible observer (observer_error) kind none.
ASTRO_API local_solar_eclipse local_circumstances(const solar_eclipse& e, const observer& o);
ASTRO_API local_lunar_eclipse local_circumstances(const lunar_eclipse& e, const observer& o);
ASTRO_API local_transit local_circumstances(const transit& t, const observer& o);

} // namespace Astro
