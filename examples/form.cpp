// astro-form: a CGI page that asks for an instant (UTC), a position and an observer, and
// shows where the position stands, with its rising, transit and setting, on a chart of
// the sky.
//
// It reads GET and POST form data (a POST body of at most 4 kB; a longer one is answered
// with 413); add "lang=de" for German labels. Values out of range are refused with a
// message on the page. The page is UTF-8; request text reaches it only escaped.
#include <astro/astro.h>
#include <sky/body.h>
#include <sky/observer.h>
#include <sky/place.h>
#include <sky/timescale.h>
#include <web/markup.h>
#include <web/page.h>
#include <web/skyform.h>
#include <web/skymarks.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <sstream>

namespace {

using namespace Astro;

// [bytes] the form sends some 300 bytes; this leaves room for long values.
constexpr std::size_t max_body = 4096;

std::string clock_text(const Time& t)
{
    char buf[8];
    const long minutes = std::lround(t.Hours() * 60) % (24 * 60);
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", minutes / 60, minutes % 60);
    return buf;
}

std::string utf8(const char* latin1) { return latin1_to_utf8(latin1); }

// An angle [rad] in hours, minutes and seconds.
std::string hms(double rad)
{
    std::ostringstream s;
    hrminsec(s, rad);
    return latin1_to_utf8(s.str());
}

// An angle [rad] as signed degrees, minutes and seconds.
std::string dms(double rad)
{
    std::ostringstream s;
    degminsec(s, rad);
    return latin1_to_utf8(s.str());
}

// The path of this page without its query, so a submitted form is not overridden by the
// values in the address it was opened with.
std::string own_path()
{
    const char* path = std::getenv("SCRIPT_NAME");
    return path && *path == '/' ? path : "";
}

} // namespace

int main()
{
    // The form's instant is UTC, whatever zone the server runs in.
    setenv("TZ", "UTC", 1);
    tzset();

    std::ostringstream fields;
    nuk::html request(fields);
    const bool fits = request.read_cgi(std::cin, max_body);
    const char* language = nuk::Namespace::Chapter(&request)("lang");
    lang::id = language && std::strcmp(language, "de") == 0 ? 1 : 0;
    const std::string lang_code = lang::id == 1 ? "de" : "en";

    if (!fits) {
        const lang too_large("The form sent more than 4 kB.", "Das Formular hat mehr als 4 kB gesendet.", nullptr);
        std::cout << "Status: 413 Payload Too Large\r\nContent-Type: text/html; charset=utf-8\r\n\r\n";
        write_error_page(std::cout, lang_code, "413 Payload Too Large", utf8(too_large.Text()));
        return 0;
    }

    const lang title("Where is it?", "Wo steht es?", nullptr);
    const lang show_label("Show", "Zeigen", nullptr);
    const lang rise_label("Rise (UT)", "Aufgang (UT)", nullptr);
    const lang transit_label("Transit (UT)", "Kulmination (UT)", nullptr);
    const lang set_label("Set (UT)", "Untergang (UT)", nullptr);
    const lang typed_caption("The position typed", "Die eingegebene Position", nullptr);
    const lang chart_title("The sky above the observer", "Der Himmel \xFC" "ber dem Beobachter", nullptr);
    const lang typed_mark("position", "Position", nullptr);
    const lang sky_caption("The Sun, the Moon and the planets", "Sonne, Mond und Planeten", nullptr);
    const lang body_label("Body", "K\xF6rper", nullptr);
    const lang distance_label("Distance [AU]", "Entfernung [AE]", nullptr);

    const sky_form form = read_sky_form(request, fields);
    page_parts page;
    page.language = lang_code;
    page.title = utf8(title.Text());
    page.action = own_path();
    page.form = form.markup;
    page.submit = utf8(show_label.Text());
    page.refusals = form.refusals;

    if (form.instant_ok && form.observer_ok) {
        const geoastronomic observer(deg_to_rad(-form.longitude), deg_to_rad(form.latitude));
        page.chart = true;
        page.chart_title = utf8(chart_title.Text());

        Astro::observer where;
        where.latitude = deg_to_rad(form.latitude);
        where.longitude = deg_to_rad(form.longitude);
        const instant scales = utc_instant(form.instant);
        const epoch frame = make_epoch(scales.tt, scales.tdb, scales.ut1);
        std::vector<place> places(body_count);
        all_places(frame, where, places.data());
        const lang* eq = radec().names();
        const lang* hz = altazimuth().names();
        page_table sky;
        sky.caption = utf8(sky_caption.Text());
        sky.header = {utf8(body_label.Text()), utf8(eq[1].Text()), utf8(eq[2].Text()), utf8(hz[1].Text()),
                      utf8(hz[2].Text()), utf8(distance_label.Text())};
        for (const place& p : places) {
            if (!std::isfinite(p.refracted_altitude)) continue;
            char distance[32];
            std::snprintf(distance, sizeof distance, "%.6f", p.distance);
            sky.rows.push_back({utf8(body_name(p.which).Text()), hms(p.apparent.ra()), dms(p.apparent.dec()),
                                dms(p.horizon.azimuth()), dms(p.refracted_altitude), distance});
        }
        page.tables.push_back(sky);
        page.marks = body_marks(places, where);
        if (form.position_ok) {
            altazimuth seen(form.position, form.instant, observer);
            seen.altitude() = refract(seen.altitude(), 1010, 10);
            const Riset rs(form.position, deg_to_rad(34.0 / 60), observer);
            const lang* hz = seen.names();
            page_table t;
            t.caption = utf8(typed_caption.Text());
            t.header = {"", utf8(hz[1].Text()), utf8(hz[2].Text()), utf8(rise_label.Text()),
                        utf8(transit_label.Text()), utf8(set_label.Text())};
            std::vector<std::string> row = {utf8(typed_mark.Text()), dms(seen.azimuth()),
                                            dms(seen.altitude())};
            if (const char* text = rs) {
                row.insert(row.end(), {utf8(text), "", ""});
            } else {
                row.insert(row.end(), {clock_text(rs.UT_rise(form.instant, observer)),
                                       clock_text(rs.UT_kulm(form.instant, observer)),
                                       clock_text(rs.UT_set(form.instant, observer))});
            }
            t.rows.push_back(row);
            page.tables.push_back(t);
            page.marks.push_back({seen.azimuth(), seen.altitude(), utf8(typed_mark.Text()), mark_kind::target});
        }
    }

    std::cout << "Content-Type: text/html; charset=utf-8\r\n\r\n";
    write_page(std::cout, page);
    return 0;
}
