// astro-form: a CGI page that asks for an instant (the clock time of a zone), a position
// (catalogue coordinates, or of date) and an observer with a horizon, and shows where the
// position stands, with its rising, transit and setting, on a chart of the sky.
//
// It reads GET and POST form data (a POST body of at most 4 kB; a longer one is answered
// with 413, other methods with 405, a malformed length with 400 and a body that is not
// form data with 415); add "lang=de" for German labels. Values out of range are refused
// with a message on the page. The page is UTF-8; request text reaches it only escaped.
#include <skyview/days.h>
#include <skyview/records.h>

#include <astro/astro.h>
#include <skyview/markup.h>
#include <web/cgi_request.h>
#include <web/page.h>
#include <web/skyeclipses.h>
#include <web/skyform.h>
#include <skyview/skymarks.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>

namespace {

using namespace Astro;

// [bytes] the form sends some 300 bytes; this leaves room for long values.
constexpr std::size_t max_body = 4096;

} // namespace

int main()
{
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
    const lang rise_label("Rise", "Aufgang", nullptr);
    const lang transit_label("Transit", "Kulmination", nullptr);
    const lang set_label("Set", "Untergang", nullptr);
    const lang typed_caption("The position typed", "Die eingegebene Position", nullptr);
    const lang typed_mark("position", "Position", nullptr);
    const lang azimuth_label("Azimuth", "Azimut", nullptr);
    const lang altitude_label("Altitude", "H\xF6he", nullptr);
    const lang sky_caption("The Sun, the Moon and the planets", "Sonne, Mond und Planeten", nullptr);

    const sky_form form = read_sky_form(request, fields);
    page_parts page;
    page.language = lang_code;
    page.title = utf8(title.Text());
    page.action = form_action(std::getenv("SCRIPT_NAME"), std::getenv("REQUEST_URI"));
    page.form = form.markup;
    page.submit = utf8(show_label.Text());
    page.refusals = form.refusals;
    page.summary = form.notes;

    if (form.instant_ok && form.observer_ok) {
        page.chart = true;
        page.chart_title = sky_chart_title();

        Astro::observer where = default_observer();
        where.latitude = deg_to_rad(form.latitude);
        where.longitude = deg_to_rad(form.longitude);
        const sky_instant t = at_utc(form.instant, time_overrides{});
        const std::vector<target> bodies = body_targets(std::vector<body>(std::begin(all_bodies), std::end(all_bodies)));
        // The position typed is catalogue coordinates (ICRS, J2000), or a direction of date
        // where that is chosen; it is searched with the bodies, after them, so that the day's
        // events, phases and seasons come from one set of places.
        std::vector<target> searched = bodies;
        if (form.position_ok)
            searched.push_back(form.of_date ? fixed_target_of_date(form.position.ra(), form.position.dec(), "position")
                                            : fixed_target(form.position.ra(), form.position.dec(), "position"));
        // The horizon typed, else the standard one of the searches.
        // Rise and set at the standard -34' below the local horizon, as astro-sky's --horizon.
        const double horizon = event_options{}.horizon + (std::isnan(form.horizon) ? 0 : deg_to_rad(form.horizon));
        const local_day day =
            events_of_day(day_of(t.utc, form.zone), searched, where, form.zone, time_overrides{}, horizon);
        const std::vector<body_row> rows = body_rows(t, bodies, where, day);
        const text_table cells = body_table(rows, form.zone);
        page.tables.push_back(
            page_table{caption_with_zone(utf8(sky_caption.Text()), form.zone), cells.header, cells.rows});
        page.marks = body_marks(rows, where);
        page.stars = star_marks(t.frame, where);
        page.tables.push_back(next_eclipses_table(form.instant, where, 5, form.zone));
        if (form.position_ok) {
            const place seen = target_place(searched.back(), t.frame, where);
            const body_day times = target_day_of(day, bodies.size());
            page_table table;
            table.caption = caption_with_zone(utf8(typed_caption.Text()), form.zone);
            table.header = {"", utf8(azimuth_label.Text()), utf8(altitude_label.Text()), utf8(rise_label.Text()),
                            utf8(transit_label.Text()), utf8(set_label.Text())};
            std::vector<std::string> row = {utf8(typed_mark.Text()), azimuth_text(seen.horizon.azimuth()),
                                            degrees_text(seen.refracted_altitude)};
            for (std::string& cell : day_cells(times, form.zone)) row.push_back(std::move(cell));
            table.rows.push_back(row);
            page.tables.push_back(table);
            page.marks.push_back({seen.horizon.azimuth(), seen.refracted_altitude, utf8(typed_mark.Text()),
                                  mark_kind::target});
        }
    }

    std::cout << "Content-Type: text/html; charset=utf-8\r\n\r\n";
    write_page(std::cout, page);
    return 0;
}
