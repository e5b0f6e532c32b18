// The HTML form members of nuk::html that ask for an instant or a coordinate pair.
// Request values are only ever read as numbers or as a month name and never written
// back as text, so a submitted form cannot put markup into the page.
#include <astro/htmlastro.h>

#include <astro/intfield.h>

#include <cmath>
#include <locale>
#include <ostream>

namespace {

using Astro::Date;
using Astro::Time;
using Astro::int_field;

// Numbers go out in plain decimal and the default floating-point format (six
// significant digits) whatever the caller set on the stream; its settings come back
// afterwards. The classic locale keeps a decimal comma or digit grouping out of the
// fields, which would read back as other numbers.
class plain_numbers {
public:
    explicit plain_numbers(std::ostream& s)
        : s_(s), flags_(s.flags()), precision_(s.precision()), locale_(s.imbue(std::locale::classic()))
    {
        s.flags(std::ios_base::dec);
        s.precision(6);
    }
    ~plain_numbers()
    {
        s_.flags(flags_);
        s_.precision(precision_);
        s_.imbue(locale_);
    }
    plain_numbers(const plain_numbers&) = delete;
    plain_numbers& operator=(const plain_numbers&) = delete;

private:
    std::ostream& s_;
    std::ios_base::fmtflags flags_;
    std::streamsize precision_;
    std::locale locale_;
};

// A drop-down list of the numbers startval..endval, each followed by text; dflt is selected.
// label is its accessible name, a library text.
void select(std::ostream& cout, const char* prename, const char* name, const char* text, int startval,
            int endval, int dflt, const char* label)
{
    cout << "<SELECT NAME=\"" << prename << name << "\" ARIA-LABEL=\"" << label << "\">" << std::endl;
    for (int i = startval; i <= endval; ++i)
        cout << "<OPTION" << (i == dflt ? " SELECTED" : "") << '>' << i << text << std::endl;
    cout << "</SELECT>" << std::endl;
}

// A text field preset to dflt followed by text.
void input(std::ostream& cout, const char* prename, const char* name, const char* text, int size, int dflt,
           const char* label)
{
    cout << "<INPUT TYPE=TEXT NAME=\"" << prename << name << "\" VALUE=\"" << dflt << text << "\" SIZE=" << size
         << " ARIA-LABEL=\"" << label << "\">" << std::endl;
}

// One field of the date form.
struct date_field {
    const char* key;
    const char* suffix;
    int first; // drop-down range
    int last;
    int size; // text field size
    lang label; // the field's accessible name
};

const date_field day_field{"day", ".", 1, 31, 5, {"Day", "Tag", "Giorno"}};
const date_field month_field{"mon", ".", 1, 12, 5, {"Month", "Monat", "Mese"}};
const date_field year_field{"year", "", 1990, 2000, 8, {"Year", "Jahr", "Anno"}};
const date_field hour_field{"hour", "h", 0, 23, 5, {"Hour", "Stunde", "Ora"}};
const date_field minute_field{"min", "m", 0, 59, 5, {"Minute", "Minute", "Minuto"}};
const date_field second_field{"sec", "s", 0, 59, 5, {"Second", "Sekunde", "Secondo"}};

void write_field(std::ostream& cout, const char* prefix, bool useselect, const date_field& f, int value)
{
    if (useselect)
        select(cout, prefix, f.key, f.suffix, f.first, f.last, value, f.label.Text());
    else
        input(cout, prefix, f.key, f.suffix, f.size, value, f.label.Text());
}

// An instant as the form shows it, to the whole second.
struct shown_instant {
    int day, mon, year, hour, min, sec;
};

// Half a millisecond is added first: the day count of an instant on a whole second is
// often a hair short of it, and truncating would show the second before.
shown_instant shown(const Date& instant)
{
    const Date D = instant + Time(0.0005 / 3600);
    const Time T(D);
    return {int_field(D.tag()),     static_cast<int>(D.monat()), static_cast<int>(D.jahr()),
            int_field(T.Hours()), int_field(T.Mins()),         int_field(T.Secs())};
}

// The instant in the request below args; now when "now" is present or a field is
// missing. A value that is no number falls back to that part of now.
Date requested_date(const nuk::Namespace::Chapter& args, const Date& now)
{
    const Date D = now;
    if (args("now")) return D;
    for (const date_field* f : {&day_field, &month_field, &year_field, &hour_field, &minute_field, &second_field})
        if (!args(f->key)) return D;
    const shown_instant current = shown(D);
    const int named_month = Astro::scan_month(args("mon"));
    const int monat = named_month != Astro::month_error ? named_month : args("mon", current.mon);
    const double tag = args("day", static_cast<double>(current.day), nullptr);
    return Date(args("year", current.year), static_cast<unsigned char>(monat & 0xFF), tag, args("hour", current.hour),
                args("min", current.min), args("sec", current.sec));
}

// Whole degrees (or hours), minutes and seconds as read, or as split from an angle.
struct dms {
    double whole;
    double minutes;
    double seconds;
};

// The split carries seconds within 0.001 of 60 into the minutes and leaves a tiny
// negative remainder (5.5 h comes back as 5 30 -3.2e-12). Shown as it is, sending the
// form back would make the whole angle negative, so such seconds show as 0. A tiny
// positive remainder (-5.4 deg gives -5 24 1.3e-12) would show as "1.27898e-12": the
// rounding of the conversion, not a second typed, so below 1e-9 s it shows as 0 too.
dms split(double value)
{
    dms parts;
    Astro::minsec(value, parts.whole, parts.minutes, parts.seconds);
    if (parts.seconds < 1e-9) parts.seconds = 0;
    return parts;
}

// minsec counts a negative zero as not negative, but the form shows an angle between -1
// and 0 with -0 in its first field. That sign counts here, so a form sent back unchanged
// gives the angle it showed.
double combine(const dms& parts)
{
    const double value = Astro::minsec(parts.whole, parts.minutes, parts.seconds);
    return std::signbit(parts.whole) ? -std::fabs(value) : value;
}

// The field names of one angle after the prefix.
struct angle_keys {
    const char* whole;
    const char* minutes;
    const char* seconds;
};

const angle_keys phi_keys{"phi.deg", "phi.min", "phi.sec"};
const angle_keys theta_keys{"theta.deg", "theta.min", "theta.sec"};

bool present(const nuk::Namespace::Chapter& args, const angle_keys& keys)
{
    return args(keys.whole) && args(keys.minutes) && args(keys.seconds);
}

// The three numbers as read; a value that is no number keeps its part.
dms read_angle(const nuk::Namespace::Chapter& args, const angle_keys& keys, const dms& parts)
{
    return dms{args(keys.whole, parts.whole, nullptr), args(keys.minutes, parts.minutes, nullptr),
               args(keys.seconds, parts.seconds, nullptr)};
}

const lang degrees_part("degrees", "Grad", "gradi");
const lang hours_part("hours", "Stunden", "ore");
const lang minutes_part("minutes", "Minuten", "minuti");
const lang seconds_part("seconds", "Sekunden", "secondi");

// The three text fields of one angle, after its bold label; each field's accessible name
// is the label and its part ("Declination, minutes").
void write_angle(std::ostream& cout, const char* label, const char* prefix, const angle_keys& keys,
                 const dms& parts, bool degrees)
{
    const char* whole = degrees ? degrees_part.Text() : hours_part.Text();
    cout << "<B>" << label << ": </B> <INPUT TYPE=TEXT SIZE=5 NAME=" << prefix << keys.whole << " VALUE=\""
         << parts.whole << "\" ARIA-LABEL=\"" << label << ", " << whole << "\"><INPUT TYPE=TEXT SIZE=5 NAME="
         << prefix << keys.minutes << " VALUE=\"" << parts.minutes << "\" ARIA-LABEL=\"" << label << ", "
         << minutes_part.Text() << "\"><INPUT TYPE=TEXT SIZE=5 NAME=" << prefix << keys.seconds << " VALUE=\""
         << parts.seconds << "\" ARIA-LABEL=\"" << label << ", " << seconds_part.Text() << "\">";
}

// Writing a null text is undefined; the caller's texts are optional.
const char* or_empty(const char* text) { return text ? text : ""; }

} // namespace

namespace nuk {

Astro::Date html::date(const char* name, bool useselect) { return date(name, useselect, Astro::now()); }

Astro::Date html::date(const char* name, bool useselect, const Astro::Date& now)
{
    const char* prefix = or_empty(name);
    const Date D = requested_date(Namespace::Chapter((*this)[prefix]), now);
    const shown_instant f = shown(D);

    const plain_numbers plain(cout);
    // No presentational attributes (obsolete in HTML5): a page styles table.date itself.
    cout << "<TABLE CLASS=date><TR><TD><B>";
    write_field(cout, prefix, useselect, day_field, f.day);
    cout << "</B></TD><TD><B>";
    write_field(cout, prefix, useselect, month_field, f.mon);
    cout << "</B></TD><TD><B>";
    write_field(cout, prefix, useselect, year_field, f.year);
    cout << "</B></TD>" << std::endl;
    cout << "<TD CLASS=gap></TD>";
    cout << "<TD><B>";
    write_field(cout, prefix, useselect, hour_field, f.hour);
    cout << "</B></TD><TD><B>";
    write_field(cout, prefix, useselect, minute_field, f.min);
    cout << "</B></TD><TD><B>";
    write_field(cout, prefix, useselect, second_field, f.sec);
    cout << "</B></TD></TR></TABLE>";
    return D;
}

void html::input_koord(Astro::koord& var, const char* name, const char* phi_text, const char* theta_text)
{
    const char* prefix = or_empty(name);
    const Namespace::Chapter args((*this)[prefix]);
    const lang* n = var.names();
    const bool degrees = n[3].Text()[0] == 'g';
    dms phi = split(degrees ? Astro::rad_to_deg(var.phi) : Astro::rad_to_hour(var.phi));
    dms theta = split(Astro::rad_to_deg(var.theta));

    if (present(args, phi_keys) && present(args, theta_keys)) {
        phi = read_angle(args, phi_keys, phi);
        theta = read_angle(args, theta_keys, theta);
        var.Longitude() = degrees ? Astro::deg_to_rad(combine(phi)) : Astro::hour_to_rad(combine(phi));
        var.Latitude() = Astro::deg_to_rad(combine(theta));
    }

    const plain_numbers plain(cout);
    write_angle(cout, n[1].Text(), prefix, phi_keys, phi, degrees);
    cout << or_empty(phi_text);
    write_angle(cout, n[2].Text(), prefix, theta_keys, theta, true);
    cout << or_empty(theta_text);
}

} // namespace nuk
