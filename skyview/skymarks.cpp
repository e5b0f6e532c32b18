/*
 * Turns computed places into the marks and stars that write_sky_chart draws. The row version of
 * body_marks runs the place version first and then overwrites size and name from each row, so both
 * share one placement and one treatment of the Moon's limb. Stars are walked in step with their
 * computed positions and filtered by brightness and refracted altitude. Bodies below the horizon
 * are kept here and left out only when the chart is drawn.
 */
#include <skyview/skymarks.h>

#include <skyview/markup.h>

#include <skyview/records.h>

#include <sky/refraction.h>
#include <sky/star.h>
#include <sky/star_places.h>

#include <cstring>

namespace Astro {

std::vector<chart_mark> body_marks(const std::vector<place>& places, const observer& o, const place* sun)
{
    // A sun handed in wins over one in the list. The search runs before any mark is made, so the
    // Moon may stand ahead of the Sun in places.
    for (const place& p : places)
        if (!sun && p.kind == target_kind::sun) sun = &p;
    std::vector<chart_mark> marks;
    for (const place& p : places) {
        chart_mark m{p.horizon.azimuth(), p.refracted_altitude, utf8(body_name(p.which).Text()),
                     mark_kind::planet};
        if (p.kind == target_kind::sun) m.kind = mark_kind::sun;
        if (p.kind == target_kind::moon) {
            m.kind = mark_kind::moon;
            m.lit = p.illuminated;
            m.limb = sun ? bright_limb(p, *sun, o) : 0;
        }
        marks.push_back(m);
    }
    return marks;
}

std::vector<chart_mark> body_marks(const std::vector<body_row>& rows, const observer& o, const place* sun)
{
    std::vector<place> places;
    for (const body_row& b : rows) places.push_back(b.where);
    std::vector<chart_mark> marks = body_marks(places, o, sun);
    // The marks come back one per row and in row order, which is what lets the index pair them.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        marks[i].magnitude = rows[i].magnitude;
        marks[i].label = display_name(rows[i].what);
    }
    return marks;
}

namespace {

// The bright stars whose German names differ from the catalogue's (ASCII) ones.
struct star_name {
    const char* catalogue;
    lang name;
};
const star_name star_names[] = {
    {"Arcturus", {"Arcturus", "Arktur", nullptr}},  {"Betelgeuse", {"Betelgeuse", "Beteigeuze", nullptr}},
    {"Capella", {"Capella", "Kapella", nullptr}},   {"Procyon", {"Procyon", "Prokyon", nullptr}},
    {"Spica", {"Spica", "Spika", nullptr}},         {"Vega", {"Vega", "Wega", nullptr}},
    {"Altair", {"Altair", "Atair", nullptr}},
};

// The star's name in the language of lang::id, UTF-8.
std::string star_label(const char* catalogue)
{
    for (const star_name& n : star_names)
        if (std::strcmp(n.catalogue, catalogue) == 0) return utf8(n.name.Text());
    return catalogue;
}

} // namespace

std::vector<chart_star> star_marks(const epoch& e, const observer& o, double faintest, double named)
{
    const star_list stars = star_catalogue();
    const std::vector<star_sky> sky = star_sky_places(e, o, faintest);
    std::vector<chart_star> out;
    for (std::size_t i = 0; i < stars.size(); ++i) {
        const star& s = stars[i];
        // Written negated so that a NaN magnitude is dropped too.
        if (!(s.magnitude <= faintest)) continue;
        const double altitude = refracted_altitude(sky[i].altitude, o.pressure, o.temperature);
        if (!(altitude >= 0)) continue;
        out.push_back({sky[i].azimuth, altitude, s.magnitude, s.magnitude < named ? star_label(s.name) : ""});
    }
    return out;
}

std::string sky_chart_title()
{
    // The literal is split after FC because the b and e that follow are hexadecimal digits and
    // would join the escape.
    static const lang title("The sky above the observer", "Der Himmel \xFC" "ber dem Beobachter", nullptr);
    return utf8(title.Text());
}

} // namespace Astro
