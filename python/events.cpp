/*
 * Builds events() and local_day() for Python, with the named tuples they return. Each call
 * converts and checks its Python arguments first, runs the searches with the GIL released, and
 * then turns the plain C++ results into Python objects with the GIL held again. The vector of
 * chosen targets links the two ends: a found event may name its target by index alone, and that
 * index is looked up in the same vector to give the key the caller sees. An empty vector, from
 * None, switches both functions to the Moon's phases and the seasons. The tuple types are made
 * once, when the module is filled, and captured by the two functions.
 */
#include <python/events.h>

#include <python/instant.h>
#include <python/minor_bodies.h>
#include <python/observer.h>
#include <python/phenomena.h>

#include <astro/koord.h>
#include <sky/events.h>
#include <sky/phenomena.h>
#include <sky/zone.h>

#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace py = pybind11;

namespace Astro::python {

namespace {

constexpr double jd_1970 = 2440587.5; // [d] the UTC Julian date of 1970-01-01 00:00

// The targets of a body argument: none for None, one for a key or a MinorBody, those of a
// list or tuple in its order.
std::vector<chosen_target> targets_of(py::handle bodies)
{
    std::vector<chosen_target> out;
    // An empty result means None to the callers, who then search phases and seasons; this is why
    // an empty list is refused further down instead of being passed on.
    if (bodies.is_none()) return out;
    // Only a list or tuple is walked. A string goes to target_of whole, not letter by letter.
    if (!py::isinstance<py::list>(bodies) && !py::isinstance<py::tuple>(bodies)) {
        out.push_back(target_of(bodies));
        return out;
    }
    for (py::handle b : bodies) {
        chosen_target c = target_of(b);
        // Duplicates are compared by the resolved key, not by the argument as given, because the
        // key is what tells one body's events from another's in the result.
        for (const chosen_target& earlier : out)
            if (earlier.what.key == c.what.key) throw py::value_error("body '" + c.what.key + "' is listed twice");
        out.push_back(std::move(c));
    }
    if (out.empty()) throw py::value_error("an empty list of bodies: give one, or None for the phases and seasons");
    return out;
}

// The bare targets the searches take, in the order of chosen. owner_key relies on that order:
// index i of a search's target list must be entry i of chosen.
std::vector<target> targets(const std::vector<chosen_target>& chosen)
{
    std::vector<target> out;
    for (const chosen_target& c : chosen) out.push_back(c.what);
    return out;
}

bool has_sun(const std::vector<target>& list)
{
    // A target whose which is empty compares unequal to the Sun, so no separate test for it is
    // needed.
    return std::any_of(list.begin(), list.end(), [](const target& t) { return t.which == body::sun; });
}

// [rad] the line rise and set are reckoned at for a local horizon at that altitude [deg]
// (a ridge, a sea horizon): the standard refraction, 34', below it, as astro-sky's --horizon.
double horizon_of(double degrees)
{
    // Written as a negated <= so that NaN, which fails every comparison, is refused along with
    // altitudes beyond the range.
    if (!(std::fabs(degrees) <= 90))
        throw py::value_error("horizon = " + py::repr(py::float_(degrees)).cast<std::string>() +
                              " deg: an altitude within +-90 deg");
    // The default of event_options already holds the refraction, so the altitude is added to it: 0
    // leaves the line at -34', a ridge of 2 deg puts it at 2 deg - 34' = 1 deg 26'.
    return event_options{}.horizon + deg_to_rad(degrees);
}

// The key of the body an event or a stay belongs to: the Moon for phases, the Sun for seasons
// and twilight, else the target searched.
std::string owner_key(const std::optional<body>& which, std::size_t target, const std::vector<chosen_target>& chosen)
{
    // A named body wins over the index. The index is read only without one, and at() throws where
    // it does not fit the list, as any index would for the empty list of None.
    if (which) return body_key(*which);
    return chosen.at(target).what.key;
}

// No observer, for the searches that need one only for what is not asked of them.
observer no_observer()
{
    observer o;
    // NaN is no latitude on Earth, so this value cannot be mistaken for a real place; the other
    // fields keep their defaults.
    o.latitude = NAN;
    return o;
}

// Phases and seasons have no direction in the sky, which arrives here as NaN and leaves as None.
// Both branches are wrapped in py::object because the conditional operator needs one common type.
py::object degrees_or_none(double rad) { return std::isnan(rad) ? py::object(py::none()) : py::object(py::float_(rad_to_deg(rad))); }

// The arguments follow the field order of the Event tuple made in add_events(): kind, utc,
// azimuth, altitude, body. The two must change together. An event time outside the years 1 ...
// 9999 makes utc_datetime raise ValueError, which ends the whole call.
py::object event_tuple(const py::object& type, const event& e, const std::vector<chosen_target>& chosen)
{
    return type(event_key(e.kind), utc_datetime(e.jd_utc), degrees_or_none(e.azimuth), degrees_or_none(e.altitude),
                owner_key(e.which, e.target, chosen));
}

// The year, month and day of a datetime.date or its ISO 8601 text ("2024-12-21").
std::tuple<long, int, int> calendar_day(py::handle day)
{
    py::module_ datetime = py::module_::import("datetime");
    py::object date;
    if (py::isinstance<py::str>(day)) {
        try {
            date = datetime.attr("date").attr("fromisoformat")(day);
        } catch (py::error_already_set& e) {
            // Only the ValueError of a malformed or impossible date is reworded; any other Python
            // error passes through unchanged.
            if (!e.matches(PyExc_ValueError)) throw;
            throw py::value_error("not a calendar date " + py::repr(day).cast<std::string>().substr(0, 60) + ": " +
                                  py::str(e.value()).cast<std::string>());
        }
    } else if (py::isinstance(day, datetime.attr("date")) && !py::isinstance(day, datetime.attr("datetime"))) {
        // A datetime.datetime is also an instance of datetime.date, so the condition rules it out
        // by name; it falls through to the TypeError instead of silently losing its time of day.
        date = py::reinterpret_borrow<py::object>(day);
    } else {
        throw py::type_error("day is a datetime.date or its text 'YYYY-MM-DD', not " +
                             py::repr(py::type::of(day)).cast<std::string>());
    }
    return {date.attr("year").cast<long>(), date.attr("month").cast<int>(), date.attr("day").cast<int>()};
}

// The IANA name of a zone given as text or as a zoneinfo.ZoneInfo (its key).
std::string zone_name(py::handle zone)
{
    if (py::isinstance<py::str>(zone)) return zone.cast<std::string>();
    py::object zoneinfo = py::module_::import("zoneinfo");
    // A ZoneInfo read from a file may carry no key. Without a name the zone cannot be looked up by
    // zone_of, so such an object is refused like a wrong type.
    if (py::isinstance(zone, zoneinfo.attr("ZoneInfo")) && !zone.attr("key").is_none()) return zone.attr("key").cast<std::string>();
    throw py::type_error("zone is an IANA name ('Europe/Vienna') or a zoneinfo.ZoneInfo, not " +
                         py::repr(py::type::of(zone)).cast<std::string>());
}

// The zone of that name; ValueError naming the closest names for an unknown one.
zone_handle zone_of(const std::string& name)
{
    // A null handle means the name was not found. Only the first of the closest names is offered,
    // and the message stays without a suggestion when there is none.
    if (const zone_handle z = find_zone(name)) return z;
    std::string message = zone_error(name);
    const std::vector<std::string> closest = closest_zone_names(name);
    if (!closest.empty()) message += "; did you mean " + closest.front() + "?";
    throw py::value_error(message);
}

} // namespace

void add_events(py::module_& m)
{
    // The single default belongs to the last field, so an Event built from four values gets None
    // as its body.
    py::object event_type = py::module_::import("collections").attr("namedtuple")(
        "Event", py::make_tuple("kind", "utc", "azimuth", "altitude", "body"), py::arg("defaults") = py::make_tuple(py::none()));
    // Pickle finds a class by its module and name, so astrosky has to expose each of these types
    // under the name given to namedtuple.
    event_type.attr("__module__") = "astrosky";
    event_type.attr("__doc__") = "An event: kind ('rise', 'full-moon', ...), utc (an aware datetime), azimuth and "
                                 "altitude [deg] of the body then (None for phases and seasons), and the key of its "
                                 "body (the Moon's for phases, the Sun's for seasons and twilight).";
    m.attr("Event") = event_type;
    py::object phenomenon_type = make_phenomenon_type();
    m.attr("Phenomenon") = phenomenon_type;
    py::object stay_type = py::module_::import("collections").attr("namedtuple")(
        "Stay", py::make_tuple("body", "kind", "line"));
    stay_type.attr("__module__") = "astrosky";
    stay_type.attr("__doc__") = "A body that neither rises nor sets on the day: its key, kind 'always-up' or "
                                "'always-down' and the line it stays on one side of: 'horizon', or for the Sun "
                                "'civil', 'nautical' or 'astronomical' (a twilight that neither begins nor ends).";
    m.attr("Stay") = stay_type;
    py::object day_type = py::module_::import("collections").attr("namedtuple")(
        "LocalDay", py::make_tuple("day", "zone", "start", "end", "events", "stays"));
    day_type.attr("__module__") = "astrosky";
    day_type.attr("__doc__") = "One local calendar day: day (a datetime.date), zone (its IANA name), start and end "
                               "(aware datetimes in the zone: the day's first instant and the next day's, 23 or 25 "
                               "hours apart where the clocks change), events (Event tuples in time order) and stays "
                               "(Stay tuples).";
    m.attr("LocalDay") = day_type;

    m.def(
        "events",
        [event_type, phenomenon_type](py::handle bodies, py::handle start, py::handle end,
                                      const observer_degrees* seen_from, std::optional<std::vector<std::string>> kinds,
                                      std::vector<double> altitudes, double horizon,
                                      std::optional<double> dut1, std::optional<double> delta_t) {
            event_options options;
            // The overrides are read first because both ends of the window are converted with
            // them, and the searches then use the same ones through options.
            options.times = overrides(dut1, delta_t);
            options.horizon = horizon_of(horizon);
            const instant from = checked_instant(utc_date(start), options.times);
            const instant to = checked_instant(utc_date(end), options.times);
            // Compared in TT, the scale of the checked instants. Equal ends pass and make an empty
            // window.
            if (to.tt < from.tt) throw py::value_error("end is before start");
            // The phenomena among the keys asked for. Without kinds there are none: phenomena come
            // only on request, whereas events come by default.
            const std::vector<phenomenon_kind> phenomena = kinds ? chosen_phenomena(*kinds) : std::vector<phenomenon_kind>{};
            // The events' kinds chosen: all of them without kinds.
            const auto chosen_kind = [&](event_kind k) {
                return !kinds || std::find(kinds->begin(), kinds->end(), event_key(k)) != kinds->end();
            };
            // True when some key is left over that is not a phenomenon: ['rise', 'opposition'] has
            // 2 keys and 1 phenomenon, so events are searched too; ['opposition'] has 1 and 1, so
            // they are not.
            const bool any_event = !kinds || kinds->size() > phenomena.size();
            const std::vector<chosen_target> chosen = targets_of(bodies);
            const std::vector<target> list = targets(chosen);
            // The bodies among the targets, whose phenomena are asked for.
            std::vector<body> listed;
            // Targets without a which add nothing here, so a list made only of those leaves listed
            // empty and the search for phenomena is skipped below.
            for (const target& t : list)
                if (t.which) listed.push_back(*t.which);
            const auto is_listed = [&](const std::optional<body>& b) {
                return b && std::find(listed.begin(), listed.end(), *b) != listed.end();
            };
            // Asking for phenomena alone needs no observer at this point. The find_events call
            // below dereferences seen_from without a test of its own and depends on this check.
            if (!list.empty() && !seen_from && any_event)
                throw py::value_error("the rising and setting of a body need an observer");
            std::vector<event> found;
            std::vector<phenomenon> seen;
            {
                // From here to the end of the block no Python object may be touched. The block
                // works on the C++ values converted above and fills C++ vectors; the tuples are
                // built after it.
                py::gil_scoped_release unlocked;
                // The phenomena are the nine bodies' (of all, or of those asked for).
                if (!phenomena.empty() && (list.empty() || !listed.empty())) {
                    phenomenon_options looks;
                    looks.times = options.times;
                    for (double h : altitudes) looks.altitudes.push_back(deg_to_rad(h));
                    // All nine are searched even when one body is asked for, since the partner in
                    // an approach or occultation can be any of them. The filter then keeps a
                    // phenomenon if either side is listed: for Mars, one with Venus as which and
                    // Mars as other stays.
                    const std::vector<body> nine(std::begin(all_bodies), std::end(all_bodies));
                    for (const phenomenon& p : find_phenomena(phenomena, nine, from, to, seen_from ? seen_from->o : no_observer(), looks))
                        if (list.empty() || is_listed(p.which) || is_listed(p.other)) seen.push_back(p);
                }
                if (any_event && !list.empty()) {
                    // Twilights belong to the Sun, so they are searched only when it is among the
                    // targets.
                    options.twilight = has_sun(list);
                    found = find_events(list, seen_from->o, from, to, options).events;
                } else if (any_event) {
                    // Without bodies the phases and seasons come as two lists. They are joined and
                    // sorted by time, because the merge below needs found in order; the stable
                    // sort keeps a phase before a season at the same instant.
                    found = find_phases(from, to, options);
                    const std::vector<event> seasons = find_seasons(from, to, options);
                    found.insert(found.end(), seasons.begin(), seasons.end());
                    std::stable_sort(found.begin(), found.end(),
                                     [](const event& a, const event& c) { return a.jd_utc < c.jd_utc; });
                }
                // The event searches are not told the kinds, so events that were not asked for are
                // dropped here.
                found.erase(std::remove_if(found.begin(), found.end(), [&](const event& e) { return !chosen_kind(e.kind); }),
                            found.end());
            }
            // The two lists merged in time order.
            py::list out;
            // A two-pointer merge that relies on each list being in time order. On a tie the event
            // goes first: events at 2 and 5 with phenomena at 2 and 3 give event 2, phenomenon 2,
            // phenomenon 3, event 5. The length tests come before the comparison so that neither
            // list is read past its end.
            std::size_t i = 0, k = 0;
            while (i < found.size() || k < seen.size()) {
                if (k == seen.size() || (i < found.size() && found[i].jd_utc <= seen[k].jd_utc))
                    out.append(event_tuple(event_type, found[i++], chosen));
                else {
                    // Reached when the events are used up or the next phenomenon is strictly
                    // earlier.
                    const phenomenon& p = seen[k++];
                    out.append(phenomenon_tuple(phenomenon_type, p, utc_datetime(p.jd_utc)));
                }
            }
            return out;
        },
        py::arg("body"), py::arg("start"), py::arg("end"), py::arg("observer") = py::none(), py::kw_only(),
        py::arg("kinds") = py::none(), py::arg("altitudes") = std::vector<double>{}, py::arg("horizon") = 0.0,
        py::arg("dut1") = py::none(), py::arg("delta_t") = py::none(),
        "The events in [start, end) (instants as for observe()), in time order, as Event tuples\n"
        "(kind, utc, azimuth [deg], altitude [deg], body). For a body (a name or a MinorBody) or a\n"
        "list of them, their rise, transit and set for the Observer, merged in time order, each\n"
        "naming its body (for the Sun also civil-, nautical- and astronomical-dawn and -dusk);\n"
        "rise and set are the upper limb of the Sun and the Moon and the centre of the others\n"
        "crossing the airless altitude 34' (the standard refraction) below the local horizon, whose\n"
        "altitude is horizon [deg] (0; higher for a mountain ridge, lower for a sea horizon seen from\n"
        "a height); the Observer's pressure and height do not change it, and the twilights keep\n"
        "their depths. For\n"
        "None, the Moon's phases (new-moon, first-quarter, full-moon,\n"
        "last-quarter) and the seasons (march-equinox, june-solstice, september-equinox,\n"
        "december-solstice), with azimuth and altitude None. A body that stays up or down all the\n"
        "window has no events (local_day() says so). kinds, a list of keys, chooses among these\n"
        "and adds the phenomena (opposition, close-approach, perigee, occultation-start, ...; see\n"
        "astrosky.Phenomenon) of the bodies, with any of the nine for approaches and occultations,\n"
        "or for None of all nine bodies and the Earth; occultations, golden and blue hour need the\n"
        "Observer, the kind altitude the altitudes [deg] crossed. ValueError for an unknown kind, a\n"
        "body listed twice, a horizon beyond +-90, or where end is before start.");

    m.def(
        "local_day",
        [event_type, stay_type, day_type](py::handle bodies, py::handle day, py::handle zone,
                                          const observer_degrees* seen_from, double horizon,
                                          std::optional<double> dut1, std::optional<double> delta_t) {
            event_options options;
            options.times = overrides(dut1, delta_t);
            options.horizon = horizon_of(horizon);
            const std::vector<chosen_target> chosen = targets_of(bodies);
            const std::vector<target> list = targets(chosen);
            options.twilight = has_sun(list);
            // There is no choice of kinds here as in events(), so any body at all needs the
            // observer.
            if (!list.empty() && !seen_from) throw py::value_error("the rising and setting of a body need an observer");
            const auto [year, month, date] = calendar_day(day);
            // The name is kept beside the handle because it is used twice more: to build Python's
            // own zone object and as the zone field of the result.
            const std::string name = zone_name(zone);
            const zone_handle handle = zone_of(name);
            local_day found;
            {
                py::gil_scoped_release unlocked;
                // With an empty list the missing observer is replaced by the NaN one; the check
                // above makes sure that no body is searched with it.
                found = find_local_day(list, seen_from ? seen_from->o : no_observer(), handle, year, month, date, options);
            }
            // The search reports a failure as text in its result, and it becomes a Python
            // exception only here, with the GIL held again.
            if (!found.error.empty()) throw py::value_error(found.error);
            py::object local_zone = py::module_::import("zoneinfo").attr("ZoneInfo")(name);
            py::module_ datetime = py::module_::import("datetime");
            py::object unix_epoch = datetime.attr("datetime")(1970, 1, 1, py::arg("tzinfo") = datetime.attr("timezone").attr("utc"));
            // The clocks change on whole seconds: the day's ends to the second, without the
            // Julian date's tens of microseconds.
            const auto local = [&](double jd_utc) {
                // For example jd_utc = 2440588.0 is 0.5 d past the epoch, 43200 s, which is 12:00
                // UTC on 1970-01-01 and 13:00 in Europe/Vienna.
                const double seconds = std::round((jd_utc - jd_1970) * 86400);
                // The sum is made in UTC and converted afterwards. Adding to a datetime already in
                // the local zone would count on the wall clock and miss a change of offset in
                // between.
                return (unix_epoch + datetime.attr("timedelta")(py::arg("seconds") = seconds)).attr("astimezone")(local_zone);
            };
            py::list events, stays;
            // Event times stay in UTC, as in events(); only the start and end of the day are given
            // in the local zone.
            for (const local_event& e : found.events) events.append(event_tuple(event_type, e.what, chosen));
            // The same lookup as for events: a stay without a body of its own is named through its
            // index into chosen.
            for (const stay& s : found.stays)
                stays.append(stay_type(owner_key(s.which, s.target, chosen), stay_key(s), horizon_key(s.line)));
            // The date is rebuilt from its three numbers, so a day given as text also comes back
            // as a datetime.date.
            return day_type(datetime.attr("date")(year, month, date), name,
                            local(found.span.jd_utc_start), local(found.span.jd_utc_end), events, stays);
        },
        py::arg("body"), py::arg("day"), py::arg("zone"), py::arg("observer") = py::none(), py::kw_only(),
        py::arg("horizon") = 0.0, py::arg("dut1") = py::none(), py::arg("delta_t") = py::none(),
        "The events of one local calendar day (a datetime.date or 'YYYY-MM-DD') in a time zone (an\n"
        "IANA name or a zoneinfo.ZoneInfo), from its first instant on the local clock to the next\n"
        "day's: for a body or a list of them (as for events(), horizon too) their rise, transit and\n"
        "set for the Observer (and the Sun's twilights), with the Moon's phases and the seasons that\n"
        "fall in the day; for None those alone. A LocalDay(day, zone, start, end, events, stays):\n"
        "stays names each body that neither rises nor sets that day (Stay(body, 'always-up' or\n"
        "'always-down', 'horizon')) and each twilight line the Sun does not cross ('civil',\n"
        "'nautical', 'astronomical'). ValueError for an unknown zone (with the closest name), a date\n"
        "that does not exist, or a day outside the years -13000 ... +17000.");
}

} // namespace Astro::python
