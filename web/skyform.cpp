#include <web/skyform.h>

#include <web/skyplace.h>

#include <skyview/markup.h>

#include <skyview/input.h>
#include <skyview/instant_text.h>
#include <skyview/records.h>

#include <nuk/lang.h>
#include <nuk/math.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace Astro {

namespace {

using nuk::pi;

// A number for a message, as a person writes it ("95", "-90.5", "1e+20").
std::string shown(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

std::string two_digits(unsigned n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The library's ISO 8859-1 text, and the form's own, as UTF-8.
std::string as_utf8(const std::string& latin1) { return utf8(latin1.c_str()); }

// The value as typed, for a message: short, odd bytes shown as \xNN; the page escapes it.
std::string typed(const char* text) { return quote_for_message(text); }

// The form's own labels and messages, ISO 8859-1 like the library's.
const lang instant_legend("Instant", "Zeitpunkt", nullptr);
const lang position_legend("Position", "Position", nullptr);
const lang observer_legend("Observer", "Beobachter", nullptr);
const lang latitude_label("Latitude [\xB0, north +]", "Breite [\xB0, Nord +]", nullptr);
const lang longitude_label("Longitude [\xB0, east +]", "L\xE4nge [\xB0, Ost +]", nullptr);
const lang zone_label("Time zone", "Zeitzone", nullptr);
const lang no_zone(" is not a name such as Europe/Vienna: ", " ist kein Name wie Europe/Vienna: ", nullptr);
const lang not_a_number(" is not a number: ", " ist keine Zahl: ", nullptr);
const lang not_whole(" is not a whole number: ", " ist keine ganze Zahl: ", nullptr);
const lang must_lie(" must lie between ", " muss zwischen ", nullptr);
const lang and_word(" and ", " und ", nullptr);
const lang must_end("", " liegen", nullptr);
const lang got_word("; got ", "; erhalten: ", nullptr);
const lang date_label("Date", "Datum", nullptr);
const lang now_label("Now", "Jetzt", nullptr);
// The parts of the instant, in the order of instant_keys.
const lang part_labels[] = {{"day", "Tag", nullptr},   {"month", "Monat", nullptr},   {"year", "Jahr", nullptr},
                            {"hour", "Stunde", nullptr}, {"minute", "Minute", nullptr}, {"second", "Sekunde", nullptr}};
const lang ra_label("Right ascension", "Rektaszension", nullptr);
const lang frame_label("Coordinates", "Koordinaten", nullptr);
const lang icrs_option("J2000 (ICRS, catalogue)", "J2000 (ICRS, Katalog)", nullptr);
const lang of_date_option("of date (true equator and equinox)", "des Datums (wahrer \xC4quator und \xC4quinoktium)",
                          nullptr);
const lang horizon_label("Horizon altitude [\xB0]", "Horizonth\xF6he [\xB0]", nullptr);
const lang no_such_day(" is no day of the calendar (Julian to 4 October 1582, Gregorian from 15 October 1582): ",
                       " ist kein Tag des Kalenders (julianisch bis 4. Oktober 1582, gregorianisch ab 15. Oktober 1582): ",
                       nullptr);

// A field's number, or a refusal when the field holds text that is none.
struct field_check {
    nuk::Namespace::Chapter args;
    std::vector<std::string>& refusals;

    // NaN when the value is absent or refused.
    double number(const char* key, const std::string& label) const
    {
        const char* text = args(key);
        if (!text) return NAN;
        const double v = args(key, NAN, nullptr);
        if (std::isnan(v)) refusals.push_back(as_utf8(label + not_a_number.Text()) + typed(text));
        return v;
    }

    // The same for a field the date reads as a whole number ("18h" is 18): one whose number
    // reads otherwise ("1e3", "18.5") is refused, not taken as its leading digits.
    double whole(const char* key, const std::string& label) const
    {
        const double v = number(key, label);
        const int n = args(key, 0); // saturates: a huge number is left to the range check
        if (std::isnan(v) || v == static_cast<double>(n) || n == INT_MAX || n == INT_MIN) return v;
        refusals.push_back(as_utf8(label + not_whole.Text()) + typed(args(key)));
        return NAN;
    }

    // The same for a field that must be a decimal number and nothing else ("48.2", not "48x").
    double decimal(const char* key, const std::string& label) const
    {
        const char* text = args(key);
        if (!text) return NAN;
        const std::optional<double> v = read_decimal(text);
        if (!v) refusals.push_back(as_utf8(label + not_a_number.Text()) + typed(text));
        return v ? *v : NAN;
    }

    // False, with a message, when v is outside [lo, hi]; NaN counts as refused already.
    bool within(double v, double lo, double hi, const std::string& label) const
    {
        if (std::isnan(v)) return false;
        if (v >= lo && v <= hi) return true;
        refusals.push_back(as_utf8(label + must_lie.Text() + shown(lo) + and_word.Text() + shown(hi) + must_end.Text() +
                                got_word.Text() + shown(v)));
        return false;
    }
};

const char* const instant_keys[] = {"t.day", "t.mon", "t.year", "t.hour", "t.min", "t.sec"};

// Whether the request gives the instant: all six fields, and not "now".
bool instant_given(const field_check& check)
{
    for (const char* k : instant_keys)
        if (!check.args(k)) return false;
    return !check.args("t.now");
}

bool blank(const char* text) { return text && text[std::strspn(text, " \t")] == '\0'; }

// Whether all six fields of the instant are sent empty, which asks for now as the now
// button does (a page without script clears them to get there).
bool instant_cleared(const field_check& check)
{
    for (const char* k : instant_keys)
        if (!blank(check.args(k))) return false;
    return true;
}

const lang month_names[] = {{"January", "Januar", nullptr},   {"February", "Februar", nullptr},
                            {"March", "M\xE4rz", nullptr},       {"April", "April", nullptr},
                            {"May", "Mai", nullptr},             {"June", "Juni", nullptr},
                            {"July", "Juli", nullptr},           {"August", "August", nullptr},
                            {"September", "September", nullptr}, {"October", "Oktober", nullptr},
                            {"November", "November", nullptr},   {"December", "Dezember", nullptr}};
const lang left_out("5 to 14 October 1582 were left out by the calendar reform",
                    "der 5. bis 14. Oktober 1582 fielen durch die Kalenderreform aus", nullptr);
const lang the_month("", "der ", nullptr);
const lang has_word(" has ", " hat ", nullptr);
const lang days_word(" days", " Tage", nullptr);

// Why a day of a month 1 to 12 does not exist, ISO 8859-1: "February 2024 has 29 days".
std::string why_no_day(const civil_day& d)
{
    if (d.year == 1582 && d.month == 10) return left_out.Text();
    unsigned days = 31;
    while (days > 28 && !day_exists(d.year, d.month, days)) --days;
    return std::string(the_month.Text()) + month_names[d.month - 1].Text() + " " + std::to_string(d.year) +
           has_word.Text() + std::to_string(days) + days_word.Text();
}

// The day the fields name, once each is a number in its range.
civil_day typed_day(const field_check& check)
{
    const month named = scan_month(check.args("t.mon"));
    const int m = named != month_error ? named : check.args("t.mon", 0);
    return {check.args("t.year", 0), static_cast<unsigned>(m),
            static_cast<unsigned>(std::floor(check.args("t.day", 1.0, nullptr)))};
}

// The six fields of the instant, where all are given (else the form shows now). A day
// that does not exist is refused and left in missing.
bool instant_fields_ok(const field_check& check, std::optional<civil_day>& missing)
{
    if (!instant_given(check)) return true;
    struct range {
        std::size_t part; // in instant_keys
        double lo, hi;
        bool whole; // read by the date as an integer
    } const ranges[] = {{0, 1, 31.999999, false}, {2, 1, 9999, true}, {3, 0, 23, true},
                        {4, 0, 59, true},         {5, 0, 59.999, false}};
    bool ok = true;
    const std::string label = date_label.Text();
    const auto field = [&label](std::size_t part) { return label + " (" + part_labels[part].Text() + ")"; };
    for (const range& r : ranges) {
        const char* key = instant_keys[r.part];
        const double v = r.whole ? check.whole(key, field(r.part)) : check.number(key, field(r.part));
        ok = check.within(v, r.lo, r.hi, field(r.part)) && ok;
    }
    if (scan_month(check.args("t.mon")) == month_error)
        ok = check.within(check.whole("t.mon", field(1)), 1, 12, field(1)) && ok;
    if (!ok) return false;
    const civil_day d = typed_day(check);
    if (day_exists(d.year, d.month, d.day)) return true;
    missing = d;
    check.refusals.push_back(as_utf8(label + no_such_day.Text()) + std::to_string(d.year) + "-" +
                             two_digits(d.month) + "-" + two_digits(d.day) + "; " + as_utf8(why_no_day(d)));
    return false;
}

// The value of a field written by the library, set to a number: the library shows the
// instant it reads, which for a day that does not exist is another one.
void show_number(std::string& markup, const std::string& name, long value)
{
    const std::string start = "NAME=\"" + name + "\" VALUE=\"";
    const std::size_t at = markup.find(start);
    if (at == std::string::npos) return;
    const std::size_t first = at + start.size();
    const std::size_t end = markup.find_first_not_of("-0123456789", first);
    markup.replace(first, end - first, std::to_string(value));
}

// The six fields of an angle pair: each a number when given.
bool angle_fields_ok(const field_check& check, const char* prefix, const lang* names)
{
    bool ok = true;
    for (const char* angle : {"phi.", "theta."})
        for (const char* part : {"deg", "min", "sec"}) {
            const std::string key = std::string(prefix) + angle + part;
            const std::string label = names[angle[0] == 'p' ? 1 : 2].Text();
            if (check.args(key.c_str()) && std::isnan(check.number(key.c_str(), label))) ok = false;
        }
    return ok;
}

// A decimal field of the observer, preset to what was read or, when refused, to the text
// as typed (escaped), so the user can mend it.
void write_decimal_field(std::ostream& out, const char* name, const lang& label, const char* text, double value,
                         const char* placeholder = nullptr)
{
    const std::string shown_value = std::isnan(value) ? (text ? escape_markup(text) : "") : shown(value);
    out << "<label>" << escape_markup(utf8(label.Text())) << " <input type=\"text\" name=\"" << name
        << "\" value=\"" << shown_value << "\" size=\"9\" inputmode=\"decimal\"";
    if (placeholder) out << " placeholder=\"" << placeholder << "\"";
    out << "></label>\n";
}

// The button that shows the sky now: a submit button that asks for now, so that it works
// without script; the clock time of the zone comes back in the fields.
std::string now_button()
{
    return "<button type=\"submit\" name=\"t.now\" value=\"1\" id=\"now\">" + escape_markup(utf8(now_label.Text())) +
           "</button>\n";
}

// The library's label of the right ascension, in the page's words, in its fields and their
// accessible names.
void name_right_ascension(std::string& markup, const std::string& library_label)
{
    const std::string label = ra_label.Text();
    for (std::size_t at = markup.find(library_label); at != std::string::npos;
         at = markup.find(library_label, at + label.size()))
        markup.replace(at, library_label.size(), label);
}

// Whether the request asks for the position of date rather than ICRS (J2000).
bool of_date_asked(const field_check& check)
{
    const char* frame = check.args("p.frame");
    return frame && std::strcmp(frame, "date") == 0;
}

// The choice of the frame of the position typed, ICRS (J2000) first.
std::string frame_choice(bool of_date)
{
    const auto option = [of_date](const char* value, bool chosen, const lang& text) {
        return std::string("<option value=\"") + value + "\"" + (chosen == of_date ? " selected" : "") + ">" +
               escape_markup(utf8(text.Text())) + "</option>";
    };
    return "<label>" + escape_markup(utf8(frame_label.Text())) + " <select name=\"p.frame\">" +
           option("icrs", false, icrs_option) + option("date", true, of_date_option) + "</select></label>\n";
}

// The altitude of the local horizon [deg], as astro-sky's --horizon: NaN, a flat horizon,
// where the field is absent or empty; refused unless it is a number in [-5, 30].
double read_horizon(const field_check& check, bool& ok)
{
    const char* text = check.args("hz");
    if (!text || blank(text)) return NAN;
    const double v = check.decimal("hz", horizon_label.Text());
    ok = check.within(v, -5, 30, horizon_label.Text());
    return ok ? v : NAN;
}

} // namespace

sky_form read_sky_form(nuk::html& page, std::ostringstream& fields)
{
    sky_form f;
    const field_check check{nuk::Namespace::Chapter(&page), f.refusals};
    std::string markup;
    auto take = [&fields, &markup] {
        markup += as_utf8(fields.str());
        fields.str("");
    };

    // A place named fills the observer's fields and the zone (web/skyplace.h).
    const char* lat_text = check.args("lat");
    const char* lon_text = check.args("lon");
    const char* zone_text = check.args("tz");
    const auto typed_in = [](const char* text) { return text && *text; };
    const principal_place_table& places = system_principal_places();
    const form_place named = read_form_place(check.args("place"), check.args("place.from"),
                                             typed_in(lat_text) || typed_in(lon_text), typed_in(zone_text), places);
    if (named.fills_coordinates) lat_text = lon_text = nullptr;
    // The zone of the times shown, the instant's too; its name is echoed as typed, escaped.
    const std::string zone_name = named.fills_zone ? named.found->zone : typed_in(zone_text) ? zone_text : "UTC";
    f.zone = find_zone(zone_name);
    // An unknown zone is refused below; the fields are read as UTC meanwhile.
    const zone_handle clock_zone = f.zone ? f.zone : find_zone("UTC");

    markup += "<fieldset><legend>" + escape_markup(utf8(instant_legend.Text())) + " (" +
              escape_markup(f.zone ? zone_name : "UTC") + ")</legend>\n";
    // Fields left empty ask for now, as the now button does.
    if (instant_cleared(check)) page.set("t.now", "1");
    std::optional<civil_day> missing;
    f.instant_ok = instant_fields_ok(check, missing);
    // The fields hold the zone's clock, whatever the server's zone.
    const Date now = GMT();
    const Date clock = page.date("t.", false, clock_in_zone(now, clock_zone));
    take();
    if (missing) {
        // The fields as typed, for the user to mend.
        show_number(markup, "t.day", missing->day);
        show_number(markup, "t.mon", missing->month);
        show_number(markup, "t.year", missing->year);
    }
    // Now is taken as it is, not as its clock time (which a change of the clocks may show twice).
    const bool given = instant_given(check);
    zoned_instant read = instant_in_zone(clock, clock_zone);
    if (!given) read.utc = now;
    const std::string clock_text = readable_local(clock, find_zone("UTC"), true);
    const std::string note = given ? clock_reading_note(clock_text, read, clock_zone) : std::string();
    if (read.utc) {
        f.instant = *read.utc;
        if (!note.empty()) f.notes.push_back(note);
    } else if (f.instant_ok) {
        f.refusals.push_back(note.empty() ? as_utf8(date_label.Text()) + ": " + quote_for_message(clock_text) : note);
        f.instant_ok = false;
    }
    markup += now_button() + "</fieldset>\n<fieldset><legend>" + escape_markup(utf8(position_legend.Text())) +
              "</legend>\n";

    f.position = radec(hour_to_rad(5.5), deg_to_rad(-5.4));
    f.position_ok = angle_fields_ok(check, "p.", f.position.names());
    page.input_koord(f.position, "p.", " h<br>", " \xB0<br>");
    const lang* names = f.position.names();
    std::string position_fields = fields.str();
    fields.str("");
    name_right_ascension(position_fields, names[1].Text());
    markup += as_utf8(position_fields);
    f.of_date = of_date_asked(check);
    markup += frame_choice(f.of_date);
    if (f.position_ok) {
        // The fields are read unreduced: 25 h or -1 h is a typing slip, not a place.
        const bool ra = check.within(rad_to_hour(f.position.ra()), 0, 24, ra_label.Text());
        const bool dec = check.within(rad_to_deg(f.position.dec()), -90, 90, names[2].Text());
        f.position_ok = ra && dec;
    }

    markup += "</fieldset>\n<fieldset><legend>" + escape_markup(utf8(observer_legend.Text())) +
              "</legend>\n";
    // Without fields, the place named or the programs' built-in observer.
    const Astro::observer builtin = default_observer();
    const double lat0 = named.fills_coordinates ? named.found->latitude : rad_to_deg(builtin.latitude);
    const double lon0 = named.fills_coordinates ? named.found->longitude : rad_to_deg(builtin.longitude);
    f.latitude = lat_text ? check.decimal("lat", latitude_label.Text()) : lat0;
    f.longitude = lon_text ? check.decimal("lon", longitude_label.Text()) : lon0;
    const bool lat_ok = check.within(f.latitude, -90, 90, latitude_label.Text());
    const bool lon_ok = check.within(f.longitude, -180, 180, longitude_label.Text());
    bool horizon_ok = true;
    f.horizon = read_horizon(check, horizon_ok);
    f.observer_ok = lat_ok && lon_ok && horizon_ok;
    if (!named.refusal.empty()) {
        f.refusals.push_back(named.refusal);
        f.observer_ok = false;
    }
    std::ostringstream observer;
    observer << place_field_markup(named, places);
    write_decimal_field(observer, "lat", latitude_label, lat_text, f.latitude);
    write_decimal_field(observer, "lon", longitude_label, lon_text, f.longitude);
    write_decimal_field(observer, "hz", horizon_label, check.args("hz"), f.horizon, "0");

    if (!f.zone) {
        f.refusals.push_back(as_utf8(std::string(zone_label.Text()) + no_zone.Text()) + typed(zone_name.c_str()));
        f.observer_ok = false;
    }
    observer << "<label>" << escape_markup(utf8(zone_label.Text()))
             << " <input type=\"text\" name=\"tz\" value=\"" << escape_markup(zone_name)
             << "\" size=\"16\" autocapitalize=\"off\"></label>\n";
    markup += observer.str() + "</fieldset>";
    f.markup = markup;
    return f;
}

} // namespace Astro
