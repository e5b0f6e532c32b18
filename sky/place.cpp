#include <sky/place.h>

#include <algorithm>
#include <cmath>

#include <erfa.h>
#include <erfam.h>
#include <planets/moon.h>
#include <planets/vsop87.h>
#include <sky/ecliptic2000.h>
#include <sky/nutation.h>
#include <sky/place_detail.h>
#include <sky/refraction.h>

namespace Astro {

namespace {

constexpr double light_speed = 86400 / ERFA_AULT;  // [AU/d]
constexpr double gm_sun = 2.959122082855911e-4;    // [AU^3/d^2] the Gaussian constant squared

// A heliocentric position [AU] and velocity [AU/d], ICRS.
struct state {
    double p[3];
    double v[3];
};

void mul(const double m[3][3], const double a[3], double out[3])
{
    for (int i = 0; i < 3; ++i) out[i] = m[i][0] * a[0] + m[i][1] * a[1] + m[i][2] * a[2];
}

void mul_transposed(const double m[3][3], const double a[3], double out[3])
{
    for (int i = 0; i < 3; ++i) out[i] = m[0][i] * a[0] + m[1][i] * a[1] + m[2][i] * a[2];
}

double length(const double a[3]) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// The angle between two vectors [rad], in [0, pi], exact near 0 and pi.
double angle(const double a[3], const double b[3])
{
    double c[3];
    eraPxp(const_cast<double*>(a), const_cast<double*>(b), c);
    return std::atan2(length(c), a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
}

// VSOP87B's spherical coordinates and their rates, to ICRS vectors.
state vsop_state_of(const double r[6])
{
    const double sl = std::sin(r[0]), cl = std::cos(r[0]);
    const double sb = std::sin(r[1]), cb = std::cos(r[1]);
    const double R = r[2], dl = r[3], db = r[4], dr = r[5];
    const double p[3] = {R * cb * cl, R * cb * sl, R * sb};
    const double v[3] = {dr * cb * cl - R * (cb * sl * dl + sb * cl * db),
                         dr * cb * sl + R * (cb * cl * dl - sb * sl * db),
                         dr * sb + R * cb * db};
    state s;
    vsop87_to_icrs(p, s.p);
    vsop87_to_icrs(v, s.v);
    return s;
}

// The VSOP87B record at TDB jd.
state vsop_state(const vsop87& record, double jd, double prec = 0)
{
    double r[6];
    record.eval(jd_date(jd), r, prec);
    return vsop_state_of(r);
}

const vsop87* const planet_records[] = {&MERCURY_DATA_2, &VENUS_DATA_2, &MARS_DATA_2, &JUPITER_DATA_2,
                                        &SATURN_DATA_2, &URANUS_DATA_2, &NEPTUNE_DATA_2};

// The Sun's place [AU] and velocity [AU/d] about the barycentre from the four giant planets:
// some 0.01 AU and 13 m/s, 0.01" in the light-time and the aberration, and the parallax base
// of the nearest stars. Their series cut at 1e-3 (a third of the time of 1e-4) keep it within
// 3e-6 AU and 7 mm/s of the full series over 1600-2400, 0.005 mas in the aberration.
void sun_about_barycentre(double jd, double p[3], double v[3])
{
    struct giant {
        const vsop87* record;
        double mass; // [solar masses]
    };
    static const giant giants[] = {{&JUPITER_DATA_2, 1 / 1047.3486}, {&SATURN_DATA_2, 1 / 3497.898},
                                   {&URANUS_DATA_2, 1 / 22902.98},   {&NEPTUNE_DATA_2, 1 / 19412.24}};
    double total = 1;
    for (int i = 0; i < 3; ++i) p[i] = v[i] = 0;
    for (const giant& g : giants) {
        const state s = vsop_state(*g.record, jd, 1e-3);
        for (int i = 0; i < 3; ++i) {
            p[i] -= g.mass * s.p[i];
            v[i] -= g.mass * s.v[i];
        }
        total += g.mass;
    }
    for (int i = 0; i < 3; ++i) {
        p[i] /= total;
        v[i] /= total;
    }
}

// The light-time solution seen from the point origin (heliocentric at t): q, the body at
// t - tau in the same frame (from its state at t, with the Sun's pull as the second-order
// term where kepler is set, and the Sun's own motion sun_v over tau), and g = q - origin.
// Each round shrinks the error of tau by v/c (1e-4): three suffice.
double retard(const state& s, bool kepler, const double sun_v[3], const double origin[3], double q[3], double g[3])
{
    const double r = length(s.p);
    const double pull = kepler ? -gm_sun / (r * r * r) : 0;
    double tau = 0;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3; ++i) {
            q[i] = s.p[i] - (s.v[i] + sun_v[i]) * tau + 0.5 * pull * s.p[i] * tau * tau;
            g[i] = q[i] - origin[i];
        }
        tau = length(g) / light_speed;
    }
    return tau;
}

// The apparent direction (unit vector, of date) of a body at heliocentric q, seen along g
// from the heliocentric point h moving with w [AU/d]: deflected by the Sun for the body at
// its own distance (deflect), aberration, precession-nutation.
void apparent_direction(const double g[3], const double q[3], bool deflect, const double h[3],
                        const double w[3], const double npb[3][3], double out[3])
{
    double u[3], d[3], r;
    eraPn(const_cast<double*>(g), &r, u);
    double e[3], em;
    eraPn(const_cast<double*>(h), &em, e);
    if (deflect) {
        double qn[3], qr;
        eraPn(const_cast<double*>(q), &qr, qn);
        eraLd(1.0, u, qn, e, em, 1e-6 / std::max(em * em, 1.0), d);
    } else {
        eraCp(u, d);
    }
    double v[3] = {w[0] / light_speed, w[1] / light_speed, w[2] / light_speed};
    double a[3];
    eraAb(d, v, em, std::sqrt(1 - eraPdp(v, v)), a);
    mul(npb, a, out);
}

radec to_radec(const double v[3])
{
    double ra, dec;
    eraC2s(const_cast<double*>(v), &ra, &dec);
    return radec(eraAnp(ra), dec);
}

} // namespace

void place_detail::frame_of_date(double tt, double ut1, nutation_series series, double npb[3][3], double& gast,
                                 double& obliquity)
{
    precession_nutation(tt, series, npb, obliquity);
    gast = eraGst06(ut1, 0, tt, 0, npb);
}

void place_detail::precession_nutation(double tt, nutation_series series, double npb[3][3], double& obliquity)
{
    double dpsi, deps, epsa, rb[3][3], rp[3][3], rbp[3][3], rn[3][3];
    if (series == nutation_series::iau2000a) {
        const nutation_angles n = nutation_2006a(tt);
        dpsi = n.longitude;
        deps = n.obliquity;
    } else {
        eraNut00b(tt, 0, &dpsi, &deps);
    }
    eraPn06(tt, 0, dpsi, deps, &epsa, rb, rp, rbp, rn, npb);
    obliquity = epsa + deps;
}

epoch make_epoch(double tt, double tdb, double ut1, nutation_series series)
{
    epoch e;
    e.tt = tt;
    e.tdb = tdb;
    e.ut1 = ut1;
    place_detail::frame_of_date(tt, ut1, series, e.npb, e.gast, e.obliquity);
    place_detail::barycentric_sun(e.tdb, e.sun, e.sun_velocity);
    place_detail::earth_from_sun(e);
    return e;
}

void place_detail::barycentric_sun(double tdb, double p[3], double v[3]) { sun_about_barycentre(tdb, p, v); }

void place_detail::planet_state(body b, double tdb, double p[3], double v[3])
{
    const state s = vsop_state(*planet_records[static_cast<int>(b) - static_cast<int>(body::mercury)], tdb);
    for (int i = 0; i < 3; ++i) {
        p[i] = s.p[i];
        v[i] = s.v[i];
    }
}

void place_detail::earth_from_sun(epoch& e)
{
    const state earth = vsop_state(EARTH_DATA_2, e.tdb);
    for (int i = 0; i < 3; ++i) {
        e.earth[i] = earth.p[i];
        e.earth_velocity[i] = earth.v[i] + e.sun_velocity[i];
    }
    // The Sun is the origin of the theory, moving only about the barycentre.
    const state sun{};
    double q[3], g[3];
    retard(sun, false, e.sun_velocity, e.earth, q, g);
    apparent_direction(g, q, false, e.earth, e.earth_velocity, e.npb, e.sun_apparent);
}

namespace {

// The state of one of the nine bodies about the Sun at the epoch's TDB.
state body_state(body b, const epoch& e)
{
    state s{};
    if (b == body::sun) return s; // the origin, at rest
    if (b == body::moon) {
        // Geocentric [km], [km/d]: the Moon's heliocentric state is the Earth's plus it.
        double m[6], p[3], v[3];
        moon_elp(e.tdb, m, elp_fit::de405, moon_place_prec);
        for (int i = 0; i < 3; ++i) {
            m[i] /= iau_au_km;
            m[i + 3] /= iau_au_km;
        }
        elpmpp02_to_icrs(m, p);
        elpmpp02_to_icrs(m + 3, v);
        for (int i = 0; i < 3; ++i) {
            s.p[i] = e.earth[i] + p[i];
            s.v[i] = e.earth_velocity[i] - e.sun_velocity[i] + v[i];
        }
        return s;
    }
    return vsop_state(*planet_records[static_cast<int>(b) - static_cast<int>(body::mercury)], e.tdb);
}

// A model's state, moved to the Sun.
state model_state(const target_model& model, const epoch& e)
{
    const target_state t = model.state(e);
    state s;
    for (int i = 0; i < 3; ++i) {
        s.p[i] = t.position[i];
        s.v[i] = t.velocity[i];
        switch (t.origin) {
        case target_origin::sun: break;
        case target_origin::barycentre:
            s.p[i] -= e.sun[i];
            s.v[i] -= e.sun_velocity[i];
            break;
        case target_origin::geocentre:
            s.p[i] += e.earth[i];
            s.v[i] += e.earth_velocity[i] - e.sun_velocity[i];
            break;
        }
    }
    return s;
}

// The light-time solution of the light path seen from origin (see retard).
double light_solution(const state& s, light_path light, const double sun_v[3], const double origin[3], double q[3],
                      double g[3])
{
    if (light != light_path::none) return retard(s, light == light_path::solar_orbit, sun_v, origin, q, g);
    for (int i = 0; i < 3; ++i) {
        q[i] = s.p[i];
        g[i] = q[i] - origin[i];
    }
    return length(g) / light_speed;
}

} // namespace

namespace {

// The geocentric stage of t from its state s about the Sun at epoch e.
geocentric_place geocentric_stage_from(const target& t, const state& s, const epoch& e)
{
    geocentric_place out;
    out.kind = t.kind;
    if (t.which) out.which = *t.which;
    out.light = t.light;
    out.deflected = t.deflected;
    out.radius = t.radius_km / iau_au_km;
    for (int i = 0; i < 3; ++i) {
        out.heliocentric.position[i] = s.p[i];
        out.heliocentric.velocity[i] = s.v[i];
    }
    out.heliocentric.origin = target_origin::sun;

    double q[3], g[3], app[3];
    out.light_time = light_solution(s, t.light, e.sun_velocity, e.earth, q, g);
    out.distance = length(g);
    out.astrometric = to_radec(g);
    apparent_direction(g, q, t.deflected, e.earth, e.earth_velocity, e.npb, app);
    out.apparent = to_radec(app);
    const double ce = std::cos(e.obliquity), se = std::sin(e.obliquity);
    const double ecl[3] = {app[0], ce * app[1] + se * app[2], -se * app[1] + ce * app[2]};
    double lon, lat;
    eraC2s(const_cast<double*>(ecl), &lon, &lat);
    out.apparent_ecliptic = geo_ecliptic(eraAnp(lon), lat);

    const bool sun = t.kind == target_kind::sun;
    out.elongation = sun ? 0 : angle(app, e.sun_apparent);
    out.phase_angle = sun ? 0 : angle(q, g);
    out.illuminated = (1 + std::cos(out.phase_angle)) / 2;
    out.semidiameter = std::asin(std::min(1.0, out.radius / out.distance));
    return out;
}

// The state of t about the Sun at epoch e.
state target_state_of(const target& t, const epoch& e)
{
    state s{};
    if (t.model) // also a fit standing in for a body's series
        s = model_state(*t.model, e);
    else if (t.which)
        s = body_state(*t.which, e);
    else
        s.p[0] = s.p[1] = s.p[2] = NAN; // a target that says nothing is nowhere
    return s;
}

// The index in planet_records of a target that is a planet from its series, or -1.
int planet_of(const target& t)
{
    if (t.model || !t.which) return -1;
    const int planet = static_cast<int>(*t.which) - static_cast<int>(body::mercury);
    return planet >= 0 ? planet : -1;
}

} // namespace

geocentric_place geocentric_stage(const target& t, const epoch& e)
{
    return geocentric_stage_from(t, target_state_of(t, e), e);
}

observer_point observer_at(const epoch& e, const observer& o)
{
    double pv[2][3];
    eraPvtob(o.longitude, o.latitude, o.height, 0, 0, 0, e.gast, pv);
    double site[3], site_velocity[3];
    mul_transposed(e.npb, pv[0], site);
    mul_transposed(e.npb, pv[1], site_velocity);
    observer_point out;
    for (int i = 0; i < 3; ++i) {
        out.position[i] = e.earth[i] + site[i] / ERFA_DAU;
        out.velocity[i] = e.earth_velocity[i] + site_velocity[i] * 86400 / ERFA_DAU;
    }
    out.longitude = o.longitude;
    out.latitude = o.latitude;
    return out;
}

topocentric_direction seen_from(const target_state& heliocentric, light_path light, bool deflected, const epoch& e,
                                const observer_point& site)
{
    state s;
    for (int i = 0; i < 3; ++i) {
        s.p[i] = heliocentric.position[i];
        s.v[i] = heliocentric.velocity[i];
    }
    double qt[3], gt[3], top[3];
    light_solution(s, light, e.sun_velocity, site.position, qt, gt);
    topocentric_direction out;
    out.distance = length(gt);
    apparent_direction(gt, qt, deflected, site.position, site.velocity, e.npb, top);
    out.place = to_radec(top);
    out.hour_angle = eraAnpm(e.gast + site.longitude - out.place.ra());
    double az, alt;
    eraHd2ae(out.hour_angle, out.place.dec(), site.latitude, &az, &alt);
    out.horizon = altazimuth(az, alt);
    return out;
}

namespace {

// The observer stage from the observer's point, made once for every target of the epoch.
place observer_stage_from(const geocentric_place& g, const epoch& e, const observer& o, const observer_point* site)
{
    place out;
    static_cast<geocentric_place&>(out) = g;
    if (!site) {
        out.topocentric = radec(NAN, NAN);
        out.topocentric_distance = out.hour_angle = out.refracted_altitude = NAN;
        out.horizon = altazimuth(NAN, NAN);
        out.topocentric_semidiameter = NAN;
        return out;
    }
    const topocentric_direction d = seen_from(g.heliocentric, g.light, g.deflected, e, *site);
    out.topocentric_distance = d.distance;
    out.topocentric = d.place;
    out.hour_angle = d.hour_angle;
    out.horizon = d.horizon;
    const double alt = d.horizon.altitude();
    out.refracted_altitude = refracted_altitude(alt, o.pressure, o.temperature);
    out.topocentric_semidiameter = std::asin(std::min(1.0, g.radius / out.topocentric_distance));
    return out;
}

} // namespace

place observer_stage(const geocentric_place& g, const epoch& e, const observer& o)
{
    if (observer_error(o)) return observer_stage_from(g, e, o, nullptr);
    const observer_point site = observer_at(e, o);
    return observer_stage_from(g, e, o, &site);
}

place body_place(body b, const epoch& e, const observer& o) { return target_place(body_target(b), e, o); }

void target_places(const target targets[], int count, const epoch& e, const observer& o, place out[])
{
    // The planets' series among the targets together, sharing their frequencies' sines and
    // cosines.
    constexpr int planets = sizeof planet_records / sizeof planet_records[0];
    int slot[planets];
    std::fill(slot, slot + planets, -1);
    const vsop87* records[planets];
    int wanted = 0;
    for (int i = 0; i < count; ++i) {
        const int planet = planet_of(targets[i]);
        if (planet >= 0 && slot[planet] < 0) {
            slot[planet] = wanted;
            records[wanted++] = planet_records[planet];
        }
    }
    double series[planets][6];
    vsop87_eval_together(records, wanted, jd_date(e.tdb), series);
    const bool possible = !observer_error(o);
    const observer_point site = possible ? observer_at(e, o) : observer_point{};
    for (int i = 0; i < count; ++i) {
        const int planet = planet_of(targets[i]);
        const state s = planet >= 0 ? vsop_state_of(series[slot[planet]]) : target_state_of(targets[i], e);
        out[i] = observer_stage_from(geocentric_stage_from(targets[i], s, e), e, o, possible ? &site : nullptr);
    }
}

void all_places(const epoch& e, const observer& o, place out[body_count])
{
    target targets[body_count];
    for (int i = 0; i < body_count; ++i) targets[i] = body_target(all_bodies[i]);
    target_places(targets, body_count, e, o, out);
}

double bright_limb(const place& lit, const place& sun, const observer& o)
{
    const double chi = eraPas(lit.topocentric.ra(), lit.topocentric.dec(), sun.apparent.ra(), sun.apparent.dec());
    const double q = eraHd2pa(lit.hour_angle, lit.topocentric.dec(), o.latitude);
    return chi - q;
}

} // namespace Astro
