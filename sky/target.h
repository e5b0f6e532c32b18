// Anything whose place sky computes: the nine bodies, a fixed direction, and whatever
// else can say where it is at an instant (stars, minor bodies, Earth satellites).
//
// A target hands the pipeline of sky/place.h its position and velocity at the epoch's
// TDB, on ICRS axes, about the Sun, the solar-system barycentre or the geocentre. The
// pipeline then does the same for every target: light-time, deflection by the Sun,
// aberration, precession-nutation, and for an observer parallax, diurnal aberration and
// the horizon.
#pragma once

#include <nuk/export.h>
#include <sky/body.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Astro {

struct epoch;

enum class target_kind { sun, moon, planet, star, asteroid, comet, satellite, fixed };
// "sun", "moon", "planet", "star", "asteroid", "comet", "satellite", "fixed".
ASTRO_API const char* target_kind_key(target_kind k);

// Where a target's vectors are counted from.
enum class target_origin { sun, barycentre, geocentre };

// How the light-time is taken from the state at the instant.
enum class light_path {
    linear,      // straight motion over the light-time
    solar_orbit, // straight motion plus the Sun's pull to second order (planets, minor bodies)
    none         // the position already is where the light left (catalogue stars, fixed directions)
};

struct target_state {
    target_origin origin = target_origin::barycentre;
    double position[3] = {0, 0, 0};   // [AU] ICRS axes
    double velocity[3] = {0, 0, 0};   // [AU/d]
};

// What a target other than the nine bodies implements: its state at an epoch (the epoch
// gives TT, TDB, UT1, the frame of date and the Earth). Implementations are immutable,
// so one model may serve many threads.
class ASTRO_API target_model {
public:
    virtual ~target_model();
    virtual target_state state(const epoch& e) const = 0;
};

struct target {
    target_kind kind = target_kind::fixed;
    std::string key;               // lower case: "mars", "sirius", "hip:32349", "ceres", "25544"
    std::string name;              // UTF-8, for people; for the nine bodies body_name holds the language's
    std::optional<body> which;     // set for the nine bodies
    double radius_km = 0;          // for the semidiameter; 0 for a point
    light_path light = light_path::linear;
    bool deflected = true;         // light bent by the Sun (not for the Sun itself)
    std::shared_ptr<const target_model> model; // null for the nine bodies from their series; set, it stands in for them
};

// One of the nine bodies as a target, and a list of them.
ASTRO_API target body_target(body b);
ASTRO_API std::vector<target> body_targets(const std::vector<body>& bodies);
// A fixed direction [rad] on ICRS axes (catalogue coordinates, J2000), infinitely far:
// it gets deflection, aberration and precession-nutation like a star without motion.
ASTRO_API target fixed_target(double ra, double dec, std::string key = "fixed", std::string name = "");
// A fixed apparent direction [rad] on the true equator and equinox of date (as a telescope
// of date reads it): its apparent place is the direction given; the observer's place adds
// parallax-free diurnal aberration and the horizon as for any target.
ASTRO_API target fixed_target_of_date(double ra, double dec, std::string key = "fixed", std::string name = "");

// The name to show: body_name for the nine bodies (ISO 8859-1, by lang::id), else the
// target's own name, else its key.
ASTRO_API std::string target_label(const target& t);

} // namespace Astro
