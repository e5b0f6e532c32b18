/*
 * Gathers the lunar eclipses, solar eclipses and transits of a span into one Python list of dicts,
 * ordered by the TT of greatest eclipse. The searches run first, without the interpreter lock; the
 * results then pass one by one through the builder of their kind, which needs the lock. Each
 * builder starts from the same set of keys, all None where nothing applies, and fills in what its
 * kind has. With an observer it also computes the local circumstances, and it attaches them only
 * if something is above the horizon.
 */
#include <python/eclipses.h>

#include <astro/koord.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace Astro::python {

namespace {

using utc_maker = std::function<py::object(double)>;

// NaN and the infinities become None. Both branches are wrapped in py::object because the
// conditional operator needs one common type.
py::object number_or_none(double v) { return std::isfinite(v) ? py::object(py::float_(v)) : py::object(py::none()); }
// A NaN angle stays NaN through the conversion and so ends as None; pi/2 gives 90.0.
py::object degrees_or_none(double rad) { return number_or_none(rad_to_deg(rad)); }
py::object time_or_none(const eclipse_instant& i, const utc_maker& utc)
{
    return i.valid() ? utc(i.ut) : py::object(py::none());
}

py::dict greatest_dict(const eclipse_instant& g, double latitude, double longitude, const utc_maker& utc)
{
    py::dict d;
    d["utc"] = time_or_none(g, utc);
    d["tt"] = g.tt;
    d["latitude"] = degrees_or_none(latitude);
    d["longitude"] = degrees_or_none(longitude);
    return d;
}

// A contact that does not happen is None as a whole, so a caller tests the entry itself before
// reading its altitude or azimuth.
py::object sky_dict(const contact_sky& c, const utc_maker& utc)
{
    if (!c.when.valid()) return py::none();
    py::dict d;
    d["utc"] = utc(c.when.ut);
    d["altitude"] = degrees_or_none(c.altitude);
    d["azimuth"] = degrees_or_none(c.azimuth);
    d["above_horizon"] = c.above_horizon;
    return d;
}

// Unlike sky_dict this returns a dict even for an invalid instant, with None under "utc", and it
// carries no "above_horizon".
py::dict local_greatest(const contact_sky& c, double magnitude, double obscuration, const utc_maker& utc)
{
    py::dict d;
    d["utc"] = time_or_none(c.when, utc);
    d["magnitude"] = number_or_none(magnitude);
    d["obscuration"] = number_or_none(obscuration);
    d["altitude"] = degrees_or_none(c.altitude);
    d["azimuth"] = degrees_or_none(c.azimuth);
    return d;
}

bool any_above(std::initializer_list<contact_sky> contacts)
{
    return std::any_of(contacts.begin(), contacts.end(), [](const contact_sky& c) { return c.above_horizon; });
}

// Sets every top-level key before the builders overwrite theirs, so that records of all kinds can
// be read alike: a transit still has "magnitude", as None. Overwriting a key keeps its place, so
// the order of the keys is also the same for all kinds.
py::dict base_dict(eclipse_kind kind, py::dict greatest, double uncertainty)
{
    py::dict d;
    d["kind"] = eclipse_kind_key(kind);
    d["greatest"] = greatest;
    for (const char* key : {"magnitude", "penumbral_magnitude", "umbral_magnitude", "gamma", "contacts",
                            "path_width_km", "central_duration_s"})
        d[key] = py::none();
    d["uncertainty_s"] = number_or_none(uncertainty);
    d["path_longitude_uncertainty"] = py::none();
    d["least_separation"] = py::none();
    d["local"] = py::none();
    return d;
}

py::dict contact_dict(std::initializer_list<std::pair<const char*, py::object>> contacts)
{
    py::dict d;
    for (const auto& [key, value] : contacts) d[key] = value;
    return d;
}

py::dict lunar_dict(const lunar_eclipse& e, const observer* o, const utc_maker& utc)
{
    py::dict d = base_dict(e.kind, greatest_dict(e.greatest, e.latitude, e.longitude, utc), e.delta_t_uncertainty);
    // The main magnitude follows the kind: with penumbral 0.9 and umbral -0.1, a penumbral eclipse
    // reports 0.9; with 1.4 and 0.4, a partial one reports 0.4.
    const double magnitude = e.kind == eclipse_kind::lunar_penumbral ? e.penumbral_magnitude : e.umbral_magnitude;
    d["magnitude"] = magnitude;
    d["penumbral_magnitude"] = e.penumbral_magnitude;
    d["umbral_magnitude"] = e.umbral_magnitude;
    d["gamma"] = e.gamma;
    d["contacts"] = contact_dict({{"p1", time_or_none(e.p1, utc)}, {"u1", time_or_none(e.u1, utc)},
                                  {"u2", time_or_none(e.u2, utc)}, {"u3", time_or_none(e.u3, utc)},
                                  {"u4", time_or_none(e.u4, utc)}, {"p4", time_or_none(e.p4, utc)}});
    if (!o) return d;
    const local_lunar_eclipse l = local_circumstances(e, *o);
    // With nothing above the horizon at these instants, "local" keeps the None from base_dict, the
    // same as without an observer.
    if (!any_above({l.p1, l.u1, l.u2, l.greatest, l.u3, l.u4, l.p4})) return d;
    py::dict local;
    local["kind"] = eclipse_kind_key(e.kind);
    local["contacts"] = contact_dict({{"p1", sky_dict(l.p1, utc)}, {"u1", sky_dict(l.u1, utc)},
                                      {"u2", sky_dict(l.u2, utc)}, {"u3", sky_dict(l.u3, utc)},
                                      {"u4", sky_dict(l.u4, utc)}, {"p4", sky_dict(l.p4, utc)}});
    // NAN becomes None, so the "obscuration" key is present here too.
    local["greatest"] = local_greatest(l.greatest, magnitude, NAN, utc);
    d["local"] = local;
    return d;
}

py::dict solar_dict(const solar_eclipse& e, const observer* o, const utc_maker& utc)
{
    py::dict d = base_dict(e.kind, greatest_dict(e.greatest, e.latitude, e.longitude, utc), e.delta_t_uncertainty);
    d["magnitude"] = e.magnitude;
    d["gamma"] = e.gamma;
    // These are the instants for the Earth as a whole, p1 and p4 outside and the central phase
    // inside; the observer's own contacts go under "local" with the same keys.
    d["contacts"] = contact_dict({{"c1", time_or_none(e.p1, utc)}, {"c2", time_or_none(e.central_begin, utc)},
                                  {"c3", time_or_none(e.central_end, utc)}, {"c4", time_or_none(e.p4, utc)}});
    d["path_width_km"] = number_or_none(e.path_width_km);
    d["central_duration_s"] = number_or_none(e.central_duration);
    d["path_longitude_uncertainty"] = degrees_or_none(e.longitude_uncertainty);
    if (!o) return d;
    const local_solar_eclipse l = local_circumstances(e, *o);
    if (l.kind == eclipse_kind::none || !any_above({l.c1, l.c2, l.greatest, l.c3, l.c4})) return d;
    py::dict local;
    // The kind comes from the local result, since an eclipse that is total on its path is partial
    // for an observer beside it; lunar eclipses and transits reuse the global kind.
    local["kind"] = eclipse_kind_key(l.kind);
    local["contacts"] = contact_dict({{"c1", sky_dict(l.c1, utc)}, {"c2", sky_dict(l.c2, utc)},
                                      {"c3", sky_dict(l.c3, utc)}, {"c4", sky_dict(l.c4, utc)}});
    local["greatest"] = local_greatest(l.greatest, l.magnitude, l.obscuration, utc);
    local["kind_uncertain"] = l.kind_uncertain;
    d["local"] = local;
    return d;
}

py::dict transit_dict(const transit& t, const observer* o, const utc_maker& utc)
{
    // No place belongs to the greatest instant of a transit, so both coordinates are passed as NAN
    // and come out as None.
    py::dict d = base_dict(t.kind, greatest_dict(t.greatest, NAN, NAN, utc), t.delta_t_uncertainty);
    d["contacts"] = contact_dict({{"c1", time_or_none(t.c1, utc)}, {"c2", time_or_none(t.c2, utc)},
                                  {"c3", time_or_none(t.c3, utc)}, {"c4", time_or_none(t.c4, utc)}});
    d["least_separation"] = degrees_or_none(t.least_separation);
    if (!o) return d;
    const local_transit l = local_circumstances(t, *o);
    if (!any_above({l.c1, l.c2, l.greatest, l.c3, l.c4})) return d;
    py::dict local;
    local["kind"] = eclipse_kind_key(t.kind);
    local["contacts"] = contact_dict({{"c1", sky_dict(l.c1, utc)}, {"c2", sky_dict(l.c2, utc)},
                                      {"c3", sky_dict(l.c3, utc)}, {"c4", sky_dict(l.c4, utc)}});
    local["greatest"] = local_greatest(l.greatest, NAN, NAN, utc);
    local["least_separation"] = degrees_or_none(l.least_separation);
    d["local"] = local;
    return d;
}

} // namespace

py::list eclipse_list(double from, double to, const eclipse_kinds& kinds, const observer* seen_from,
                      const utc_maker& utc)
{
    std::vector<lunar_eclipse> lunar;
    std::vector<solar_eclipse> solar;
    std::vector<transit> passes;
    {
        // Other Python threads can run during the searches, so nothing in this block may touch a
        // Python object. The lock is taken again at the closing brace, also when a search throws,
        // and the vectors are declared outside so that the results outlive it.
        py::gil_scoped_release unlocked;
        if (kinds.lunar) lunar = lunar_eclipses(from, to);
        if (kinds.solar) solar = solar_eclipses(from, to);
        if (kinds.transit) passes = transits(from, to);
    }
    std::vector<std::pair<double, py::dict>> found;
    for (const lunar_eclipse& e : lunar) found.emplace_back(e.greatest.tt, lunar_dict(e, seen_from, utc));
    for (const solar_eclipse& e : solar) found.emplace_back(e.greatest.tt, solar_dict(e, seen_from, utc));
    for (const transit& t : passes) found.emplace_back(t.greatest.tt, transit_dict(t, seen_from, utc));
    // Compares the times alone: the default order of pairs would go on to the dicts on a tie, and
    // Python dicts have no order. Being stable, the sort leaves equal times as lunar, solar,
    // transit.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    py::list out;
    for (const auto& f : found) out.append(f.second);
    return out;
}

} // namespace Astro::python
