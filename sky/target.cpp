#include <sky/target.h>

#include <sky/place.h>

#include <cmath>
#include <utility>

#include <erfa.h>
#include <erfam.h>

namespace Astro {

namespace {

// [AU] where a direction without distance is put: far enough that the Earth's orbit
// moves it by 1e-13 rad, near enough that the vectors keep 1e-16 of their length.
constexpr double far_away = 1e13;
constexpr double light_speed = 86400 / ERFA_AULT; // [AU/d]

void unit_vector(double ra, double dec, double out[3])
{
    out[0] = std::cos(dec) * std::cos(ra);
    out[1] = std::cos(dec) * std::sin(ra);
    out[2] = std::sin(dec);
}

// A direction on ICRS axes, at rest about the barycentre.
class fixed_direction : public target_model {
public:
    fixed_direction(double ra, double dec) { unit_vector(ra, dec, u); }
    target_state state(const epoch&) const override
    {
        target_state s;
        for (int i = 0; i < 3; ++i) s.position[i] = far_away * u[i];
        return s;
    }

private:
    double u[3];
};

// An apparent direction on the true equator and equinox of date: back to ICRS axes through
// the epoch's frame, and the annual aberration taken off, so that the pipeline's aberration
// lands it where it was given (two rounds: 1e-12 rad).
class fixed_direction_of_date : public target_model {
public:
    fixed_direction_of_date(double ra, double dec) { unit_vector(ra, dec, u); }
    target_state state(const epoch& e) const override
    {
        double given[3], p[3], v[3];
        for (int i = 0; i < 3; ++i) {
            given[i] = e.npb[0][i] * u[0] + e.npb[1][i] * u[1] + e.npb[2][i] * u[2];
            p[i] = given[i];
            v[i] = e.earth_velocity[i] / light_speed;
        }
        const double sun_distance = eraPm(const_cast<double*>(e.earth));
        const double bm1 = std::sqrt(1 - eraPdp(v, v));
        for (int round = 0; round < 2; ++round) {
            double a[3];
            eraAb(p, v, sun_distance, bm1, a);
            for (int i = 0; i < 3; ++i) a[i] = p[i] + given[i] - a[i];
            double length;
            eraPn(a, &length, p);
        }
        target_state s;
        for (int i = 0; i < 3; ++i) s.position[i] = far_away * p[i];
        return s;
    }

private:
    double u[3];
};

target fixed(std::shared_ptr<const target_model> model, std::string key, std::string name, bool deflected)
{
    target t;
    t.kind = target_kind::fixed;
    t.key = std::move(key);
    t.name = std::move(name);
    t.light = light_path::none;
    t.model = std::move(model);
    t.deflected = deflected;
    return t;
}

} // namespace

target_model::~target_model() = default;

const char* target_kind_key(target_kind k)
{
    static const char* const keys[] = {"sun", "moon", "planet", "star", "asteroid", "comet", "satellite", "fixed"};
    return keys[static_cast<int>(k)];
}

target body_target(body b)
{
    target t;
    t.kind = b == body::sun ? target_kind::sun : b == body::moon ? target_kind::moon : target_kind::planet;
    t.key = body_key(b);
    t.name = body_name(b).en;
    t.which = b;
    t.radius_km = body_radius_km(b);
    t.light = b == body::moon || b == body::sun ? light_path::linear : light_path::solar_orbit;
    t.deflected = b != body::sun;
    return t;
}

std::vector<target> body_targets(const std::vector<body>& bodies)
{
    std::vector<target> out;
    for (body b : bodies) out.push_back(body_target(b));
    return out;
}

target fixed_target(double ra, double dec, std::string key, std::string name)
{
    return fixed(std::make_shared<fixed_direction>(ra, dec), std::move(key), std::move(name), true);
}

target fixed_target_of_date(double ra, double dec, std::string key, std::string name)
{
    return fixed(std::make_shared<fixed_direction_of_date>(ra, dec), std::move(key), std::move(name), false);
}

std::string target_label(const target& t)
{
    if (t.which) return body_name(*t.which).Text();
    return t.name.empty() ? t.key : t.name;
}

} // namespace Astro
