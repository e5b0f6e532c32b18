/*
 * Picks the stars to show at one instant and turns them into rows, records and a text table.
 * star_rows gathers named stars and, if a magnitude limit is set, the brighter ones that are up,
 * then computes place, day and next events for the whole list. The record and table functions work
 * from those rows and look the catalogue entry up again by key for what a row lacks, such as the
 * HIP number and the parallax.
 */
#include "apps/astro-sky/stars.h"

#include <skyview/ahead.h>

#include <sky/refraction.h>
#include <sky/star.h>
#include <sky/star_places.h>

#include <astro/koord.h>

#include <algorithm>
#include <cmath>

namespace Astro {

namespace {

constexpr double au_per_light_year = 63241.077; // [AU]

const lang star_label("Star", "Stern", nullptr);

// The catalogue's star of a star target (its key is a name or hip:N).
const star& star_of(const target& t) { return *star_by_key(t.key).found; }

// A parallax of zero or below yields no distance, so records and table leave it out.
bool has_distance(const star& s) { return s.parallax > 0; }

} // namespace

std::vector<body_row> star_rows(const settings& s, const sky_instant& t, const std::vector<target>& named)
{
    std::vector<const star*> chosen;
    for (const target& x : named) chosen.push_back(&star_of(x));
    if (std::isfinite(s.star_magnitude)) {
        const star_list all = star_catalogue();
        const std::vector<star_sky> sky = star_sky_places(t.frame, s.where);
        std::vector<const star*> up;
        // Index i joins a catalogue star to its place in the sky, so both lists must keep the same
        // order. The altitude tested includes refraction, so a star slightly below the geometric
        // horizon can count as up.
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].magnitude < s.star_magnitude &&
                refracted_altitude(sky[i].altitude, s.where.pressure, s.where.temperature) > 0)
                up.push_back(&all[i]);
        // The stable sort leaves stars of equal magnitude in catalogue order.
        std::stable_sort(up.begin(), up.end(), [](const star* a, const star* b) { return a->magnitude < b->magnitude; });
        for (const star* x : up)
            if (std::find(chosen.begin(), chosen.end(), x) == chosen.end()) chosen.push_back(x);
    }
    // No stars, no search: the day's phases and seasons would be searched for nothing.
    if (chosen.empty()) return {};
    std::vector<target> targets;
    for (const star* x : chosen) targets.push_back(star_target(*x));
    const local_day day = events_of_day(day_of(t.utc, s.zone), targets, s.where, s.zone, s.given, s.horizon);
    const std::vector<body_ahead> ahead = ahead_of(t.utc, targets, s.where, s.given, s.horizon);
    std::vector<body_row> rows;
    // The targets, the day's events and the next events were all made from chosen in its order, so
    // one index serves them all.
    for (std::size_t i = 0; i < chosen.size(); ++i)
        rows.push_back({targets[i], target_place(targets[i], t.frame, s.where), target_day_of(day, i),
                        chosen[i]->magnitude, ahead[i]});
    return rows;
}

record star_record(const record& fields, const body_row& r)
{
    const star& s = star_of(r.what);
    const bool far = !has_distance(s);
    record out;
    // Copied field by field so that "hip" can be placed right after "kind". Fields that do not
    // apply become null instead of vanishing, which keeps the keys the same for all stars.
    for (const auto& [key, value] : fields.items()) {
        const bool no_value = (far && (key == "distance_au" || key == "distance_km")) || key == "phase_angle" ||
                              key == "illuminated";
        out[key] = no_value ? record(nullptr) : value;
        if (key == "kind") out["hip"] = s.hip;
    }
    return out;
}

record with_star_columns(const record& body)
{
    record out;
    for (const auto& [key, value] : body.items()) {
        out[key] = value;
        if (key == "kind") out["hip"] = nullptr;
    }
    return out;
}

text_table star_table(const std::vector<body_row>& rows, const date::time_zone* zone)
{
    text_table t;
    t.header = {utf8(star_label.Text()),        "HIP",
                column_label(column::magnitude),  column_label(column::constellation),
                column_label(column::ra),         column_label(column::dec),
                column_label(column::azimuth),    column_label(column::altitude),
                column_label(column::distance),   column_label(column::elongation)};
    for (std::string& label : time_labels(rows)) t.header.push_back(std::move(label));
    t.right = {false, true, true, false, false, false, false, false, true, true};
    // The time labels depend on the rows, so the flags are extended to the header's length, with
    // false for the added columns.
    t.right.resize(t.header.size(), false);
    for (const body_row& r : rows) {
        const star& s = star_of(r.what);
        const place& p = r.where;
        t.rows.push_back({display_name(r.what), std::to_string(s.hip), magnitude_text(r.magnitude),
                          constellation_text(p), hours_text(p.topocentric.ra()), degrees_text(p.topocentric.dec()),
                          azimuth_text(p.horizon.azimuth()), degrees_text(p.refracted_altitude),
                          has_distance(s) ? fixed_text(p.distance / au_per_light_year, 1) + " ly" : std::string("-"),
                          fixed_text(rad_to_deg(p.elongation), 1) + "\xC2\xB0"});
        for (std::string& cell : time_cells(r, zone)) t.rows.back().push_back(std::move(cell));
    }
    return t;
}

} // namespace Astro
