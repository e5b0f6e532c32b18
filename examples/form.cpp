// astro-form: a CGI page that asks for an instant (UTC) and an equatorial position, and
// shows where that position stands for a built-in observer, with its rising and setting.
//
// It reads GET and POST form data; add "lang=de" for German labels. Request values are
// only read as numbers or month names, never written back as text.
#include <astro/astro.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>

namespace {

using namespace Astro;

// The built-in observer: Vienna, University Observatory (longitude positive west).
const geoastronomic observer(deg_to_rad(-16.3383), deg_to_rad(48.2317));

void write_clock(std::ostream& out, const Time& t)
{
    char buf[8];
    const long minutes = std::lround(t.Hours() * 60) % (24 * 60);
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", minutes / 60, minutes % 60);
    out << buf;
}

} // namespace

int main()
{
    // The form's instant is UTC, whatever zone the server runs in.
    setenv("TZ", "UTC", 1);
    tzset();

    nuk::html page(std::cout);
    page.read_cgi(std::cin);
    const char* language = nuk::Namespace::Chapter(page[""])("lang");
    lang::id = language && std::strcmp(language, "de") == 0 ? 1 : 0;

    const lang title("Where is it?", "Wo steht es?", nullptr);
    const lang when_label("Instant (UTC)", "Zeitpunkt (UTC)", nullptr);
    const lang show_label("Show", "Zeigen", nullptr);
    const lang place_label("Observer: Vienna, 48.2317 N, 16.3383 E", "Beobachter: Wien, 48.2317 N, 16.3383 E",
                           nullptr);
    const lang rise_label("Rise (UT)", "Aufgang (UT)", nullptr);
    const lang set_label("Set (UT)", "Untergang (UT)", nullptr);

    std::cout << "Content-Type: text/html; charset=ISO-8859-1\r\n\r\n"
              << "<!DOCTYPE html>\n<HTML LANG=" << (lang::id == 1 ? "de" : "en") << "><HEAD>"
              << "<META CHARSET=\"ISO-8859-1\"><TITLE>" << title.Text() << "</TITLE></HEAD>\n<BODY>\n"
              << "<H1>" << title.Text() << "</H1>\n"
              << "<FORM METHOD=POST>\n"
              << "<INPUT TYPE=HIDDEN NAME=lang VALUE=" << (lang::id == 1 ? "de" : "en") << ">\n"
              << "<P>" << when_label.Text() << "</P>\n";
    const Date wann = page.date("t.", false);
    std::cout << "\n<P>";
    radec pos(hour_to_rad(5.5), deg_to_rad(-5.4));
    page.input_koord(pos, "p.", " h<BR>", " \xB0");
    std::cout << "</P>\n<P><INPUT TYPE=SUBMIT ID=show VALUE=\"" << show_label.Text() << "\"></P>\n</FORM>\n";

    altazimuth seen(pos, wann, observer);
    seen.altitude() = refract(seen.altitude(), 1010, 10);
    const Riset rs(pos, deg_to_rad(34.0 / 60), observer);

    std::cout << "<P>" << place_label.Text() << "</P>\n<P ID=position>" << seen << "</P>\n<P ID=riset>";
    if (const char* text = rs) {
        std::cout << text;
    } else {
        std::cout << rise_label.Text() << " ";
        write_clock(std::cout, rs.UT_rise(wann, observer));
        std::cout << ", " << set_label.Text() << " ";
        write_clock(std::cout, rs.UT_set(wann, observer));
    }
    std::cout << "</P>\n</BODY></HTML>\n";
    return 0;
}
