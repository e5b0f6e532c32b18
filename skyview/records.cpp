/*
 * Turns computed places and times into JSON records and into the cells of text tables. Body
 * records and ephemeris rows share add_fields and add_brightness, so their place fields have the
 * same keys. An unknown value becomes null in a record and usually "-" in a cell. The time columns
 * come in two forms, three cells for a day or four for what lies ahead, and time_labels and
 * time_cells must choose the same one. Library names and labels are Latin-1 and go through utf8()
 * once.
 */
#include <skyview/records.h>

#include <skyview/fields.h>
#include <skyview/instant_text.h>

#include <astro/koord.h>
#include <nuk/math.h>
#include <sky/constellation.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace Astro {

namespace {

double degrees(double rad) { return rad_to_deg(rad); }

// [rad] the angle rounded to the tenth of a second of its unit, `tenths` to the full circle,
// and then taken into [0, 2 pi): a value that rounds up to the full circle prints as 0.
double rounded_on_circle(double angle, double tenths)
{
    const double turn = 2 * nuk::pi;
    // With 864000 tenths to the circle, 23h 59m 59.97s is 863999.7, rounds to 864000 and leaves 0.
    // fmod keeps the sign, so -1h gives -36000, and adding a turn makes it 828000, which is 23h.
    double t = std::fmod(std::round(angle / turn * tenths), tenths);
    if (t < 0) t += tenths;
    return t / tenths * turn;
}

// 3600 seconds to the degree or hour, ten tenths to the second: 12960000 for arcseconds and 864000
// for time seconds.
constexpr double tenths_of_arcsecond_per_turn = 360 * 36000.0;
constexpr double tenths_of_time_second_per_turn = 24 * 36000.0;

// The fields of a place from the one table, the same in a body record and an ephemeris row.
void add_fields(record& r, const place& p)
{
    for (std::size_t f = 0; f < place_field_count; ++f) {
        const place_field& field = place_fields[f];
        const std::string name = field.name;
        // A grouped name is cut at its first underscore only, so a_b_c becomes key b_c inside
        // object a. csv_header joins them again with '_', which gives the CSV column the table's
        // own name. A name not grouped keeps its underscores at the top level.
        const std::size_t cut = field.grouped ? name.find('_') : std::string::npos;
        if (cut == std::string::npos) r[name] = field.value(p);
        else r[name.substr(0, cut)][name.substr(cut + 1)] = field.value(p);
    }
}

// How bright the place is and where among the stars: magnitude (null where unknown),
// constellation ("Gem") and constellation_name ("Gemini", in the language of lang::id).
void add_brightness(record& r, const place& p, double magnitude)
{
    // Both branches are wrapped in record because the conditional operator needs one common type
    // for a number and null.
    r["magnitude"] = std::isfinite(magnitude) ? record(magnitude) : record(nullptr);
    const constellation* c = constellation_of(p);
    r["constellation"] = c ? record(c->abbreviation) : record(nullptr);
    r["constellation_name"] = c ? record(utf8(c->name.Text())) : record(nullptr);
}

record time_or_null(const std::optional<Date>& t)
{
    if (!t) return nullptr;
    return iso_utc(*t);
}

std::string clock_or_dash(const std::optional<Date>& t, const date::time_zone* zone)
{
    return t ? local_clock(*t, zone) : std::string("-");
}

// The labels of the columns, in the order of enum column.
const lang labels[] = {
    {"Body", "K\xF6rper", nullptr},      {"RA", "Rekt.", nullptr},      {"Dec", "Dekl.", nullptr},
    {"Azimuth", "Azimut", nullptr},      {"Altitude", "H\xF6he", nullptr}, {"Distance", "Entfernung", nullptr},
    {"Elong.", "Elong.", nullptr},       {"Lit", "Phase", nullptr},     {"Mag", "Helligk.", nullptr},
    {"Const", "Sternb.", nullptr},       {"Rise", "Aufgang", nullptr},
    {"Transit", "Kulmination", nullptr}, {"Set", "Untergang", nullptr},
    {"Now", "Jetzt", nullptr},
};
const lang always_up("always up", "immer oben", nullptr);
// Plain ASCII with its own leading space, as body_table appends it without utf8().
const lang au_unit(" AU", " AE", nullptr); // the astronomical unit
const lang always_down("always down", "immer unten", nullptr);
const lang up_now("up", "auf", nullptr);
const lang down_now("down", "unter", nullptr);
const lang no_time("none", "keine", nullptr);

// [d] half a minute: the clock cells are rounded to the minute, and so is their day.
constexpr double half_minute = 30.0 / 86400;

// "HH:MM" of t, "+Nd" after it where its local day is N days after that of from, or "none".
std::string next_cell(const std::optional<Date>& t, const Date& from, const date::time_zone* zone)
{
    if (!t) return utf8(no_time.Text());
    const std::string clock = local_clock(*t, zone);
    // Both instants are shifted so that the day agrees with the rounded clock: 23:59:40 shows as
    // 00:00, and with half a minute added it counts as the next day, "+1d". lround removes the
    // floating-point remainder from the difference of two midnights.
    const long days = std::lround(local_midnight(*t + half_minute, zone) - local_midnight(from + half_minute, zone));
    return days > 0 ? clock + " +" + std::to_string(days) + "d" : clock;
}

} // namespace

observer default_observer()
{
    observer o; // the library's standard air
    o.latitude = deg_to_rad(48.2317);
    o.longitude = deg_to_rad(16.3383);
    o.height = 0;
    return o;
}

sky_instant at_utc(const Date& utc, const time_overrides& given)
{
    // The time scales are worked out once and the epoch is made from them, so places and the
    // reported delta_t rest on the same values.
    const instant scales = utc_instant(utc, given);
    return sky_instant{utc, scales, make_epoch(scales.tt, scales.tdb, scales.ut1)};
}

record sky_header(const sky_instant& t, const observer& o)
{
    // The difference of TT and UTC is in days; times 864e6 it counts tenths of a millisecond, and
    // over 1e4 it is seconds again: 69.184 s passes through 691840.
    return record{{"utc", iso_utc(t.utc)},
                  // to 0.1 ms, the resolution of the two Julian dates it comes from
                  {"tt_minus_utc", std::round((t.scales.tt - t.scales.utc) * 864e6) / 1e4},
                  {"delta_t", t.scales.delta_t},
                  {"delta_t_uncertainty", t.scales.delta_t_uncertainty},
                  {"observer",
                   {{"latitude", degrees(o.latitude)}, {"longitude", degrees(o.longitude)}, {"height", o.height}}}};
}

record body_record(const body_row& b)
{
    const place& p = b.where;
    record r{{"body", b.what.key}, {"name", display_name(b.what)}, {"kind", target_kind_key(b.what.kind)}};
    add_fields(r, p);
    add_brightness(r, p, b.magnitude);
    r["rise"] = time_or_null(b.day.rise);
    r["transit"] = time_or_null(b.day.transit);
    r["set"] = time_or_null(b.day.set);
    // The state is a pointer that is null on a day with ordinary rising and setting, so it is
    // tested before a string is made of it.
    r["day"] = b.day.state ? record(b.day.state) : record(nullptr);
    return r;
}

record ephemeris_record(const Date& utc, const date::time_zone* zone, const place& p, double magnitude)
{
    record r{{"utc", iso_utc(utc)}};
    // Without a zone the key is absent, not null, so rows under one CSV header must all be made
    // with a zone or all without.
    if (zone) r["local"] = iso_local(utc, zone);
    add_fields(r, p);
    add_brightness(r, p, magnitude);
    return r;
}

std::string display_name(const target& t)
{
    // Only a body of the library has a name that follows the language; other targets show their
    // own name, or their key if that is empty.
    if (t.which) return utf8(body_name(*t.which).Text());
    return t.name.empty() ? t.key : t.name;
}

std::string always_text(bool up) { return utf8((up ? always_up : always_down).Text()); }

std::string up_text(bool up) { return utf8((up ? up_now : down_now).Text()); }

std::vector<std::string> day_cells(const body_day& day, const date::time_zone* zone)
{
    // The text stands in the rise column and the set column is blank, which keeps three cells. The
    // transit is still shown, as a body that never sets also culminates. A state other than
    // "always-up" reads as always down.
    if (day.state) {
        const bool up = std::string(day.state) == "always-up";
        return {always_text(up), clock_or_dash(day.transit, zone), ""};
    }
    return {clock_or_dash(day.rise, zone), clock_or_dash(day.transit, zone), clock_or_dash(day.set, zone)};
}

std::vector<std::string> ahead_cells(const body_ahead& ahead, const date::time_zone* zone)
{
    // Day counts start from ahead.from, the instant the search began, not from the current clock.
    return {up_text(ahead.up), next_cell(ahead.rise, ahead.from, zone),
            next_cell(ahead.transit, ahead.from, zone), next_cell(ahead.set, ahead.from, zone)};
}

record ahead_record(const body_ahead& ahead, const date::time_zone* zone)
{
    record r{{"up", ahead.up}};
    // Pointers avoid copying the optionals; below, *t is the optional and **t the Date in it.
    const std::pair<const char*, const std::optional<Date>*> times[] = {
        {"next_rise", &ahead.rise}, {"next_transit", &ahead.transit}, {"next_set", &ahead.set}};
    for (const auto& [name, t] : times) {
        r[name] = time_or_null(*t);
        r[std::string(name) + "_local"] = *t ? record(iso_local(**t, zone)) : record(nullptr);
    }
    return r;
}

std::vector<std::string> time_cells(const body_row& row, const date::time_zone* zone)
{
    return row.ahead ? ahead_cells(*row.ahead, zone) : day_cells(row.day, zone);
}

std::vector<std::string> time_labels(const std::vector<body_row>& rows)
{
    std::vector<std::string> labels;
    // The first row decides for the whole table, so the rows must all have ahead set or all lack
    // it. An empty list gives the three labels of a day.
    if (!rows.empty() && rows.front().ahead) labels.push_back(column_label(column::now));
    for (column c : {column::rise, column::transit, column::set}) labels.push_back(column_label(c));
    return labels;
}

text_table body_table(const std::vector<body_row>& bodies, const date::time_zone* zone)
{
    text_table t;
    // Takes the columns from value 0 to constellation, ten in all, which must match the ten cells
    // built for each row below in number and order.
    for (int c = 0; c <= static_cast<int>(column::constellation); ++c)
        t.header.push_back(column_label(static_cast<column>(c)));
    for (std::string& label : time_labels(bodies)) t.header.push_back(std::move(label));
    t.right = {false, false, false, false, false, true, true, true, true, false};
    // The ten flags cover the fixed columns; the three or four time columns that follow are
    // aligned left.
    t.right.resize(t.header.size(), false);
    for (const body_row& b : bodies) {
        const place& p = b.where;
        const bool moon = p.kind == target_kind::moon;
        std::vector<std::string> row = {
            display_name(b.what),
            hours_text(p.topocentric.ra()),
            degrees_text(p.topocentric.dec()),
            azimuth_text(p.horizon.azimuth()),
            degrees_text(p.refracted_altitude),
            moon ? fixed_text(p.distance_km(), 0) + " km" : fixed_text(p.distance, 6) + au_unit.Text(),
            fixed_text(degrees(p.elongation), 1) + "\xC2\xB0",
            fixed_text(100 * p.illuminated, 0) + "%",
            magnitude_text(b.magnitude),
            constellation_text(p),
        };
        for (std::string& cell : time_cells(b, zone)) row.push_back(std::move(cell));
        t.rows.push_back(row);
    }
    return t;
}

std::string column_label(column c) { return utf8(labels[static_cast<int>(c)].Text()); }

// An unknown magnitude, held as NaN, comes out as "-" through fixed_text.
std::string magnitude_text(double magnitude) { return fixed_text(magnitude, 1); }

std::string constellation_text(const place& p)
{
    const constellation* c = constellation_of(p);
    return c ? c->abbreviation : "-";
}

std::string fixed_text(double v, int decimals)
{
    if (!std::isfinite(v)) return "-";
    char buf[48];
    // snprintf never writes past the buffer: a text of more than 47 characters is cut short.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::string utf8(const char* latin1)
{
    std::string out;
    // Latin-1 codes equal the first 256 of Unicode, so two bytes are enough: 0xF6 gives 0xC3 0xB6.
    // A null pointer gives empty text. Text that is already UTF-8 would be encoded twice.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(latin1); c && *c; ++c) {
        if (*c < 0x80) {
            out += static_cast<char>(*c);
        } else {
            out += static_cast<char>(0xC0 | (*c >> 6));
            out += static_cast<char>(0x80 | (*c & 0x3F));
        }
    }
    return out;
}

std::string degrees_text(double angle)
{
    // The angle keeps its sign and is not brought onto the circle, as declinations and altitudes
    // need.
    if (!std::isfinite(angle)) return "-";
    std::ostringstream s;
    degminsec(s, angle);
    return utf8(s.str().c_str());
}

std::string azimuth_text(double angle)
{
    if (!std::isfinite(angle)) return "-";
    // Rounded before it is split into degrees, minutes and seconds, so that 359° 59' 59.97" shows
    // as 0 and not as 360 degrees.
    return degrees_text(rounded_on_circle(angle, tenths_of_arcsecond_per_turn));
}

std::string hours_text(double angle)
{
    if (!std::isfinite(angle)) return "-";
    std::ostringstream s;
    // Taken onto the circle first, so a right ascension given as a negative angle shows as hours
    // from 0 up to 24.
    hrminsec(s, rounded_on_circle(angle, tenths_of_time_second_per_turn));
    return utf8(s.str().c_str());
}

} // namespace Astro
