/*
 * Turns the sky library's lunar and solar eclipses and transits into JSON records that share one
 * set of keys, then into flat CSV fields and text. The record builders start from base_record,
 * fill in what applies, and put the observer's view in "local" when something of it is above the
 * horizon. The CSV and text functions read these records back by key, so a key renamed in a
 * builder must be renamed there too. The contact events skip the records: visible_contacts takes
 * them straight from the local circumstances, and day_contacts hands them out day by day from a
 * buffer kept between calls.
 */
#include <skyview/eclipse_records.h>

#include <skyview/days.h>
#include <skyview/instant_text.h>
#include <skyview/output.h>

#include <astro/koord.h>
#include <sky/timescale.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace Astro {

namespace {

using record = nlohmann::ordered_json;

// A NaN held as a JSON number would still answer true to is_number(), on which fixed and
// eclipse_text rely to leave a value out; null makes that test fail.
record number_or_null(double v) { return std::isfinite(v) ? record(v) : record(nullptr); }
record degrees_or_null(double rad) { return number_or_null(rad_to_deg(rad)); }
record utc_or_null(const eclipse_instant& i) { return i.valid() ? record(iso_utc(jd_date(i.ut))) : record(nullptr); }

// An instant without valid UT gives a null "utc", while "tt" is written all the same. Transits
// pass NAN for both coordinates, which come out null.
record greatest_record(const eclipse_instant& g, double latitude, double longitude)
{
    return record{{"utc", utc_or_null(g)},
                  {"tt", iso_utc(jd_date(g.tt))},
                  {"latitude", degrees_or_null(latitude)},
                  {"longitude", degrees_or_null(longitude)}};
}

// A contact that does not occur becomes null as a whole, not an object of nulls, so readers need
// one is_null() test before they look inside.
record sky_record(const contact_sky& c)
{
    if (!c.when.valid()) return nullptr;
    return record{{"utc", utc_or_null(c.when)},
                  {"altitude", degrees_or_null(c.altitude)},
                  {"azimuth", degrees_or_null(c.azimuth)},
                  {"above_horizon", c.above_horizon}};
}

// Unlike sky_record this gives an object in every case. Callers pass NAN for a quantity their kind
// of event lacks, and it is written as null.
record local_greatest(const contact_sky& c, double magnitude, double obscuration)
{
    return record{{"utc", utc_or_null(c.when)},
                  {"magnitude", number_or_null(magnitude)},
                  {"obscuration", number_or_null(obscuration)},
                  {"altitude", degrees_or_null(c.altitude)},
                  {"azimuth", degrees_or_null(c.azimuth)}};
}

// One contact above the horizon is enough. Callers include the greatest phase, so an eclipse whose
// first and last contacts are below the horizon still counts when its middle is seen.
bool any_above(std::initializer_list<contact_sky> contacts)
{
    return std::any_of(contacts.begin(), contacts.end(), [](const contact_sky& c) { return c.above_horizon; });
}

// The fields every record has, in the schema's order; the caller fills what applies.
record base_record(eclipse_kind kind, const record& greatest, double uncertainty)
{
    // The ordered JSON type keeps keys in order of insertion, and assigning to a key already there
    // leaves it in place. The nulls thus fix the order of the fields, whatever order the builders
    // fill them in.
    return record{{"kind", eclipse_kind_key(kind)},
                  {"greatest", greatest},
                  {"magnitude", nullptr},
                  {"penumbral_magnitude", nullptr},
                  {"umbral_magnitude", nullptr},
                  {"gamma", nullptr},
                  {"contacts", nullptr},
                  {"path_width_km", nullptr},
                  {"central_duration_s", nullptr},
                  {"uncertainty_s", number_or_null(uncertainty)},
                  {"path_longitude_uncertainty", nullptr},
                  {"least_separation", nullptr},
                  {"local", nullptr}};
}

record lunar_record(const lunar_eclipse& e, const observer& o)
{
    record r = base_record(e.kind, greatest_record(e.greatest, e.latitude, e.longitude), e.delta_t_uncertainty);
    const bool umbral = e.kind != eclipse_kind::lunar_penumbral;
    // A penumbral eclipse is measured by its penumbral magnitude, the others by the umbral one:
    // with 0.9 penumbral and -0.1 umbral, a penumbral eclipse gets 0.9.
    r["magnitude"] = umbral ? e.umbral_magnitude : e.penumbral_magnitude;
    r["penumbral_magnitude"] = e.penumbral_magnitude;
    r["umbral_magnitude"] = e.umbral_magnitude;
    r["gamma"] = e.gamma;
    r["contacts"] = record{{"p1", utc_or_null(e.p1)}, {"u1", utc_or_null(e.u1)}, {"u2", utc_or_null(e.u2)},
                           {"u3", utc_or_null(e.u3)}, {"u4", utc_or_null(e.u4)}, {"p4", utc_or_null(e.p4)}};
    // The Moon darkens alike for everyone who sees it, so the local kind and magnitude repeat the
    // general ones; the observer's place decides the altitudes, the azimuths and whether "local"
    // is filled at all.
    const local_lunar_eclipse l = local_circumstances(e, o);
    if (any_above({l.p1, l.u1, l.u2, l.greatest, l.u3, l.u4, l.p4}))
        r["local"] = record{{"kind", eclipse_kind_key(e.kind)},
                            {"contacts", record{{"p1", sky_record(l.p1)}, {"u1", sky_record(l.u1)},
                                                {"u2", sky_record(l.u2)}, {"u3", sky_record(l.u3)},
                                                {"u4", sky_record(l.u4)}, {"p4", sky_record(l.p4)}}},
                            {"greatest", local_greatest(l.greatest, r["magnitude"].get<double>(), NAN)}};
    return r;
}

record solar_record(const solar_eclipse& e, const observer& o)
{
    record r = base_record(e.kind, greatest_record(e.greatest, e.latitude, e.longitude), e.delta_t_uncertainty);
    r["magnitude"] = e.magnitude;
    r["gamma"] = e.gamma;
    // These times belong to the eclipse as a whole, from its p1, central_begin, central_end and
    // p4. The same keys under "local" hold the observer's own contacts, so the two sets can
    // differ.
    r["contacts"] = record{{"c1", utc_or_null(e.p1)}, {"c2", utc_or_null(e.central_begin)},
                           {"c3", utc_or_null(e.central_end)}, {"c4", utc_or_null(e.p4)}};
    r["path_width_km"] = number_or_null(e.path_width_km);
    r["central_duration_s"] = number_or_null(e.central_duration);
    r["path_longitude_uncertainty"] = degrees_or_null(e.longitude_uncertainty);
    const local_solar_eclipse l = local_circumstances(e, o);
    // The kind is the one seen from the place: a total eclipse can be partial there, or none at
    // all, and then "local" stays null.
    if (l.kind != eclipse_kind::none && any_above({l.c1, l.c2, l.greatest, l.c3, l.c4}))
        r["local"] = record{{"kind", eclipse_kind_key(l.kind)},
                            {"contacts", record{{"c1", sky_record(l.c1)}, {"c2", sky_record(l.c2)},
                                                {"c3", sky_record(l.c3)}, {"c4", sky_record(l.c4)}}},
                            {"greatest", local_greatest(l.greatest, l.magnitude, l.obscuration)},
                            {"kind_uncertain", l.kind_uncertain}};
    return r;
}

record transit_record(const transit& t, const observer& o)
{
    // Magnitude and gamma are not filled for a transit and keep base_record's null.
    record r = base_record(t.kind, greatest_record(t.greatest, NAN, NAN), t.delta_t_uncertainty);
    r["contacts"] = record{{"c1", utc_or_null(t.c1)}, {"c2", utc_or_null(t.c2)}, {"c3", utc_or_null(t.c3)},
                           {"c4", utc_or_null(t.c4)}};
    r["least_separation"] = degrees_or_null(t.least_separation);
    const local_transit l = local_circumstances(t, o);
    if (any_above({l.c1, l.c2, l.greatest, l.c3, l.c4})) {
        r["local"] = record{{"kind", eclipse_kind_key(t.kind)},
                            {"contacts", record{{"c1", sky_record(l.c1)}, {"c2", sky_record(l.c2)},
                                                {"c3", sky_record(l.c3)}, {"c4", sky_record(l.c4)}}},
                            {"greatest", local_greatest(l.greatest, NAN, NAN)}};
        r["local"]["least_separation"] = degrees_or_null(l.least_separation);
    }
    return r;
}

// A number of the record with a printf format; "-" for null.
std::string fixed(const record& v, const char* format)
{
    // The format must take exactly one double. Output longer than 31 characters is cut by
    // snprintf, so the buffer cannot overflow.
    if (!v.is_number()) return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, v.get<double>());
    return text;
}

std::string clock_of(const record& utc)
{
    // "YYYY-MM-DDTHH:MM:SS.mmmZ" -> "HH:MM:SS"
    return utc.is_string() ? utc.get<std::string>().substr(11, 8) : std::string("-");
}

} // namespace

std::vector<record> eclipse_records(double from, double to, const eclipse_kinds& kinds, const observer& o)
{
    // The TT of greatest eclipse travels beside each record as the sort key, since the record
    // itself holds that time as text.
    std::vector<std::pair<double, record>> found;
    if (kinds.lunar)
        for (const lunar_eclipse& e : lunar_eclipses(from, to)) found.emplace_back(e.greatest.tt, lunar_record(e, o));
    if (kinds.solar)
        for (const solar_eclipse& e : solar_eclipses(from, to)) found.emplace_back(e.greatest.tt, solar_record(e, o));
    if (kinds.transit)
        for (const transit& t : transits(from, to)) found.emplace_back(t.greatest.tt, transit_record(t, o));
    // Comparing the keys alone keeps the JSON out of the ordering; at equal times lunar comes
    // before solar and solar before transit, as they were added.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<record> out;
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

record eclipse_csv_record(const record& r)
{
    record c;
    c["kind"] = r["kind"];
    c["greatest"] = r["greatest"];
    // Reading a missing key of a const record is undefined in the JSON library, so this counts on
    // base_record having put every one of these keys in, if only as null.
    for (const char* key : {"magnitude", "penumbral_magnitude", "umbral_magnitude", "gamma"}) c[key] = r[key];
    record contacts;
    // No eclipse has all ten contacts: a lunar one has the p and u keys, a solar one or a transit
    // the c keys. contains() is asked first, and the rest become null so that the columns stay the
    // same.
    for (const char* key : {"p1", "u1", "u2", "u3", "u4", "p4", "c1", "c2", "c3", "c4"})
        contacts[key] = r["contacts"].contains(key) ? r["contacts"][key] : record(nullptr);
    c["contacts"] = contacts;
    for (const char* key : {"path_width_km", "central_duration_s", "uncertainty_s", "path_longitude_uncertainty", "least_separation"})
        c[key] = r[key];
    const record& l = r["local"];
    record local{{"kind", l.is_null() ? record(nullptr) : l["kind"]}};
    for (const char* key : {"p1", "u1", "u2", "u3", "u4", "p4", "c1", "c2", "c3", "c4"}) {
        // Three cases leave the two cells empty: nothing seen from the place, a contact that
        // belongs to another kind of event, and a contact that does not occur there. A contact
        // below the horizon is still written, with its altitude.
        const bool there = !l.is_null() && l["contacts"].contains(key) && !l["contacts"][key].is_null();
        local[key] = there ? l["contacts"][key]["utc"] : record(nullptr);
        local[std::string(key) + "_altitude"] = there ? l["contacts"][key]["altitude"] : record(nullptr);
    }
    for (const char* key : {"utc", "magnitude", "obscuration", "altitude", "azimuth"})
        local["greatest_" + std::string(key)] = l.is_null() ? record(nullptr) : l["greatest"][key];
    c["local"] = local;
    return c;
}

std::vector<contact_event> visible_contacts(double from, double to, const observer& o, const date::time_zone* zone)
{
    std::vector<contact_event> out;
    // Contacts that do not occur or fall below the horizon are dropped here, so the loops below
    // can offer all of them. The event carries its angles in radians, its record the same angles
    // in degrees.
    const auto add = [&](eclipse_kind kind, body which, const char* contact, const contact_sky& c) {
        if (!c.when.valid() || !c.above_horizon) return;
        const Date utc = jd_date(c.when.ut);
        out.push_back({c.when.ut, which, c.azimuth, c.altitude, record{{"body", body_key(which)},
                                   {"kind", std::string(eclipse_kind_key(kind)) + "-" + contact},
                                   {"utc", iso_utc(utc)},
                                   {"local", iso_local(utc, zone)},
                                   {"azimuth", degrees_or_null(c.azimuth)},
                                   {"altitude", degrees_or_null(c.altitude)}}});
    };
    // The bounds apply to greatest eclipse, so contacts of an eclipse near either end may lie
    // outside them.
    for (const lunar_eclipse& e : lunar_eclipses(from, to)) {
        const local_lunar_eclipse l = local_circumstances(e, o);
        // The first std::pair settles the element type that the bare braces after it take.
        for (const auto& [name, c] : {std::pair{"p1", l.p1}, {"u1", l.u1}, {"u2", l.u2}, {"greatest", l.greatest},
                                      {"u3", l.u3}, {"u4", l.u4}, {"p4", l.p4}})
            add(e.kind, body::moon, name, c);
    }
    for (const solar_eclipse& e : solar_eclipses(from, to)) {
        const local_solar_eclipse l = local_circumstances(e, o);
        // The local kind names the events: an observer outside the path of a total eclipse gets
        // those of a partial one, and an observer it misses gets none.
        if (l.kind == eclipse_kind::none) continue;
        for (const auto& [name, c] : {std::pair{"c1", l.c1}, {"c2", l.c2}, {"greatest", l.greatest}, {"c3", l.c3}, {"c4", l.c4}})
            add(l.kind, body::sun, name, c);
    }
    for (const transit& t : transits(from, to)) {
        const local_transit l = local_circumstances(t, o);
        for (const auto& [name, c] : {std::pair{"c1", l.c1}, {"c2", l.c2}, {"greatest", l.greatest}, {"c3", l.c3}, {"c4", l.c4}})
            add(t.kind, body::sun, name, c);
    }
    // The three loops append one type of event after another, so the contacts are in time order
    // only after this.
    std::stable_sort(out.begin(), out.end(), [](const contact_event& a, const contact_event& b) { return a.jd_utc < b.jd_utc; });
    return out;
}

std::vector<contact_event> day_contacts::of_day(const civil_day& day)
{
    constexpr double chunk = 366;  // [d] searched at a time
    constexpr double reach = 2.5;  // [d] a contact falls on a local day within this of its greatest eclipse and the day's UTC midnight
    const double day_tt = utc_instant(midnight(day)).tt;
    // NaN is unequal to itself, which marks the first call. Left as NaN it would make the loop's
    // comparison false, and nothing would ever be searched.
    if (!(searched_to_ == searched_to_)) searched_to_ = day_tt - reach;
    // With D the first day, one pass covers D - 2.5 to D + 363.5, and the next waits for a day
    // past about D + 361. A jump of several years runs one pass for each year between.
    while (searched_to_ < day_tt + reach) {
        const std::vector<contact_event> more = visible_contacts(searched_to_, searched_to_ + chunk, where_, zone_);
        pending_.insert(pending_.end(), more.begin(), more.end());
        searched_to_ += chunk;
    }
    // Contacts left from earlier calls are merged with the new ones; the split below keeps this
    // order in both lists.
    std::stable_sort(pending_.begin(), pending_.end(), [](const contact_event& a, const contact_event& b) { return a.jd_utc < b.jd_utc; });
    const auto order = [](const civil_day& c) { return std::make_tuple(c.year, c.month, c.day); };
    std::vector<contact_event> out, later;
    // Contacts of this day are handed out, later ones are kept and earlier ones dropped. A day
    // asked for twice is therefore empty the second time, and a day before the last one finds its
    // contacts gone.
    for (contact_event& c : pending_) {
        // The calendar date in the zone decides, not a span of 24 hours, so days made shorter or
        // longer by a clock change get their own contacts.
        const civil_day on = day_of(jd_date(c.jd_utc), zone_);
        if (order(on) == order(day))
            out.push_back(std::move(c));
        else if (order(on) > order(day))
            later.push_back(std::move(c));
    }
    pending_ = std::move(later);
    return out;
}

std::string eclipse_csv_header()
{
    // An empty record goes through the same flattening as the real ones, so a column added in
    // eclipse_csv_record reaches the header without a change here.
    record empty = base_record(eclipse_kind::none, greatest_record({}, NAN, NAN), NAN);
    empty["contacts"] = record::object();
    return csv_header(eclipse_csv_record(empty));
}

std::string eclipse_text(const record& r)
{
    const record& g = r["greatest"];
    // Nineteen characters reach to the seconds. Greatest eclipse must have a valid UTC here,
    // because get throws on null.
    std::string line = g["utc"].get<std::string>().substr(0, 19) + "  " + r["kind"].get<std::string>();
    // Time and gap take 21 characters, which leaves 16 for the kind: "solar-total" ends at 32 and
    // gets 5 blanks. The max keeps a longer kind from being cut.
    line.resize(std::max<std::size_t>(line.size(), 37), ' ');
    line += "  mag " + fixed(r["magnitude"], "%.4f") + "  gamma " + fixed(r["gamma"], "%+.4f");
    if (g["latitude"].is_number())
        line += "  at " + fixed(g["latitude"], "%+.1f") + " " + fixed(g["longitude"], "%+.1f");
    if (r["path_width_km"].is_number()) line += "  width " + fixed(r["path_width_km"], "%.0f") + " km";
    if (r["central_duration_s"].is_number()) line += "  central " + fixed(r["central_duration_s"], "%.0f") + " s";
    // The record holds degrees and the line shows arcseconds: 0.25 becomes 900.0. The product is
    // wrapped in a record because fixed takes one.
    if (r["least_separation"].is_number())
        line += "  least separation " + fixed(record(r["least_separation"].get<double>() * 3600), "%.1f") + "\"";
    line += "  +-" + fixed(r["uncertainty_s"], "%.1f") + " s";
    const record& l = r["local"];
    if (l.is_null()) return line + "\n    here: not seen\n";
    line += "\n    here: " + l["kind"].get<std::string>();
    if (l["greatest"]["magnitude"].is_number()) line += ", magnitude " + fixed(l["greatest"]["magnitude"], "%.3f");
    if (l["greatest"]["obscuration"].is_number()) line += ", obscuration " + fixed(l["greatest"]["obscuration"], "%.3f");
    line += "; greatest " + clock_of(l["greatest"]["utc"]) + " alt " + fixed(l["greatest"]["altitude"], "%.1f") +
            " az " + fixed(l["greatest"]["azimuth"], "%.1f");
    // The contacts come out in the order the builder wrote them. Those below the horizon are
    // listed with a note, since one contact above it was enough to fill "local".
    for (const auto& [key, c] : l["contacts"].items()) {
        if (c.is_null()) continue;
        line += "; " + key + " " + clock_of(c["utc"]) + " alt " + fixed(c["altitude"], "%.1f") +
                (c["above_horizon"].get<bool>() ? "" : " (below the horizon)");
    }
    // Only solar_record writes this key, so its presence is tested before it is read.
    if (l.contains("kind_uncertain") && l["kind_uncertain"].get<bool>())
        line += "; with Delta T's uncertainty another kind could have been seen here";
    return line + "\n";
}

} // namespace Astro
