// astro-form: a CGI page that asks for an instant (UTC), a position and an observer, and
// shows where the position stands, with its rising, transit and setting, on a chart of
// the sky.
//
// It reads GET and POST form data (a POST body of at most 4 kB; a longer one is answered
// with 413, other methods with 405, a malformed length with 400 and a body that is not
// form data with 415); add "lang=de" for German labels. Values out of range are refused with a
// message on the page. The page is UTF-8; request text reaches it only escaped.
#include "apps/skyview/days.h"
#include "apps/skyview/records.h"

#include <astro/astro.h>
#include <web/cgi_request.h>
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

    if (const auto refused = refuse_cgi_request(std::getenv("REQUEST_METHOD"), std::getenv("CONTENT_LENGTH"),
                                                std::getenv("CONTENT_TYPE"))) {
        const lang why(refused->en, refused->de, nullptr);
        std::cout << "Status: " << refused->status << "\r\n"
                  << refused->header << "Content-Type: text/html; charset=utf-8\r\n\r\n";
        write_error_page(std::cout, lang_code, refused->status, utf8(why.Text()));
        return 0;
    }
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
    const lang typed_mark("position", "Position", nullptr);
    const lang sky_caption("The Sun, the Moon and the planets", "Sonne, Mond und Planeten", nullptr);

    const sky_form form = read_sky_form(request, fields);
    page_parts page;
    page.language = lang_code;
    page.title = utf8(title.Text());
    page.action = form_action(std::getenv("SCRIPT_NAME"), std::getenv("REQUEST_URI"));
    page.form = form.markup;
    page.submit = utf8(show_label.Text());
    page.refusals = form.refusals;

    if (form.instant_ok && form.observer_ok) {
        const geoastronomic observer(deg_to_rad(-form.longitude), deg_to_rad(form.latitude));
        page.chart = true;
        page.chart_title = sky_chart_title();

        Astro::observer where = default_observer();
        where.latitude = deg_to_rad(form.latitude);
        where.longitude = deg_to_rad(form.longitude);
        const sky_instant t = at_utc(form.instant, time_overrides{});
        const std::vector<body> bodies(std::begin(all_bodies), std::end(all_bodies));
        const local_day day = events_of_day(day_of(t.utc, form.zone), bodies, where, form.zone, time_overrides{});
        std::vector<body_row> rows;
        std::vector<place> places;
        for (body b : bodies) {
            rows.push_back(body_row{body_place(b, t.frame, where), body_day_of(day, b)});
            places.push_back(rows.back().where);
        }
        const text_table cells = body_table(rows, form.zone);
        page.tables.push_back(page_table{utf8(sky_caption.Text()), cells.header, cells.rows});
        page.marks = body_marks(places, where);
        if (form.position_ok) {
            altazimuth seen(form.position, form.instant, observer);
            seen.altitude() = refract(seen.altitude(), where.pressure, where.temperature);
            const Riset rs(form.position, deg_to_rad(34.0 / 60), observer);
            const lang* hz = seen.names();
            page_table t;
            t.caption = utf8(typed_caption.Text());
            t.header = {"", utf8(hz[1].Text()), utf8(hz[2].Text()), utf8(rise_label.Text()),
                        utf8(transit_label.Text()), utf8(set_label.Text())};
            std::vector<std::string> row = {utf8(typed_mark.Text()), degrees_text(seen.azimuth()),
                                            degrees_text(seen.altitude())};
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
