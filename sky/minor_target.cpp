#include <sky/minor_target.h>

#include <sky/magnitude.h>
#include <sky/place.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace Astro {

namespace {

// Two-body motion about the Sun. The pipeline takes the light-time by moving this state
// back along the Sun's pull to second order (light_path::solar_orbit) and the Sun along its
// own motion. What that leaves out is the third-order term, about GM v tau^3 / (2 r^3): for
// a main-belt asteroid (tau 20 min) 2e-13 AU, for a comet 0.1 AU from the Sun and 1 AU from
// the Earth (tau 8 min) 2e-9 AU, 0.0005" as seen; solving the conic again at t - tau would
// gain nothing visible.
class conic_model : public target_model {
public:
    explicit conic_model(const conic& k) : k_(k) {}
    target_state state(const epoch& e) const override { return conic_state(k_, e.tdb); }

private:
    conic k_;
};

} // namespace

target minor_body_target(const minor_body& b)
{
    target t;
    t.kind = b.kind;
    t.key = minor_body_key(b);
    t.name = b.readable;
    t.light = light_path::solar_orbit;
    t.deflected = true;
    t.model = std::make_shared<conic_model>(minor_body_conic(b));
    return t;
}

double minor_body_magnitude(const minor_body& b, const geocentric_place& p, const epoch& e)
{
    const magnitude_geometry g = magnitude_geometry_of(p, e);
    return minor_body_magnitude(b, g.r, g.delta, g.phase_angle);
}

double minor_body_magnitude(const minor_body& b, const place& p, const epoch& e)
{
    const magnitude_geometry g = magnitude_geometry_of(p, e);
    return minor_body_magnitude(b, g.r, g.delta, g.phase_angle);
}

void minor_body_places(const conic* bodies, std::size_t count, const epoch& e, const observer& o, double* ra,
                       double* dec, double* azimuth, double* altitude, double* distance, unsigned threads)
{
    if (observer_error(o)) {
        for (std::size_t i = 0; i < count; ++i) ra[i] = dec[i] = azimuth[i] = altitude[i] = distance[i] = NAN;
        return;
    }
    const observer_point site = observer_at(e, o);
    auto run = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const target_state s = conic_state(bodies[i], e.tdb);
            const topocentric_direction d = seen_from(s, light_path::solar_orbit, true, e, site);
            ra[i] = d.place.ra();
            dec[i] = d.place.dec();
            azimuth[i] = d.horizon.azimuth();
            altitude[i] = d.horizon.altitude();
            distance[i] = d.distance;
        }
    };
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(1, count / 1000)));
    if (threads <= 1) {
        run(0, count);
        return;
    }
    std::vector<std::thread> pool;
    const std::size_t chunk = (count + threads - 1) / threads;
    std::size_t from = 0;
    try {
        for (; from < count; from += chunk) pool.emplace_back(run, from, std::min(count, from + chunk));
    } catch (const std::system_error&) {
        // Fewer threads than asked for: this one does what is left.
        run(from, count);
    }
    for (std::thread& t : pool) t.join();
}

} // namespace Astro
