#include "apps/astro-sky/jobs.h"

#include "apps/astro-sky/progress.h"
#include "apps/skyview/instant_text.h"
#include "apps/skyview/records.h"

#include <astro/koord.h>
#include <date/tz.h>

#include <cmath>
#include <cstdio>

namespace Astro {

namespace {

std::vector<body> chosen_bodies(const settings& s)
{
    std::vector<body> list;
    for (const std::string& key : s.bodies) list.push_back(*body_from_key(key));
    return list;
}

// Characters on a terminal: UTF-8 continuation bytes take no room.
std::size_t width(const std::string& text)
{
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

std::string padded(const std::string& text, std::size_t w, bool right)
{
    const std::string pad(w > width(text) ? w - width(text) : 0, ' ');
    return right ? pad + text : text + pad;
}

// One line of cells, two spaces apart, without trailing blanks.
std::string table_line(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths,
                       const std::vector<bool>& right)
{
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) line += "  ";
        line += padded(cells[i], widths[i], right[i]);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    return line + "\n";
}

void write_table(const text_table& t, output& out)
{
    std::vector<std::size_t> widths(t.header.size());
    for (std::size_t i = 0; i < widths.size(); ++i) {
        widths[i] = width(t.header[i]);
        for (const auto& row : t.rows) widths[i] = std::max(widths[i], width(row[i]));
    }
    out << table_line(t.header, widths, t.right);
    for (const auto& row : t.rows) out << table_line(row, widths, t.right);
}

const lang observer_label("Observer", "Beobachter", nullptr);
const lang delta_t_label("Delta T", "Delta T", nullptr);

std::string place_text(const observer& o)
{
    const double lat = rad_to_deg(o.latitude), lon = rad_to_deg(o.longitude);
    return fixed_text(std::fabs(lat), 4) + (lat < 0 ? " S, " : " N, ") + fixed_text(std::fabs(lon), 4) + (lon < 0 ? " W, " : " E, ") +
           fixed_text(o.height, 0) + " m";
}

// "2024-03-20 04:06:00 Europe/Vienna (+01:00), 2024-03-20 03:06:00 UTC"
std::string instant_line(const Date& utc, const date::time_zone* zone)
{
    std::string local = iso_local(utc, zone), u = iso_utc(utc);
    const std::string offset = local.substr(23);
    return local.substr(0, 10) + " " + local.substr(11, 8) + " " + zone->name() + " (" + offset + "), " +
           u.substr(0, 10) + " " + u.substr(11, 8) + " UTC";
}

std::string delta_t_text(const instant& scales)
{
    std::string text = utf8(delta_t_label.Text()) + " " + fixed_text(scales.delta_t, 1) + " s";
    if (scales.delta_t_uncertainty > 1) text += " \xC2\xB1 " + fixed_text(scales.delta_t_uncertainty, 0) + " s";
    return text;
}

} // namespace

void sky_now(const settings& s, output& out)
{
    const sky_instant t = at_utc(s.at ? *s.at : GMT(), s.given);
    std::vector<body_row> rows;
    for (body b : chosen_bodies(s)) rows.push_back(body_row{body_place(b, t.frame, s.where), body_day{}});

    switch (s.format) {
    case output_format::json: {
        record r = sky_header(t, s.where);
        r["bodies"] = record::array();
        for (const body_row& b : rows) r["bodies"].push_back(body_record(b));
        out << r.dump(2) << "\n";
        break;
    }
    case output_format::csv: {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            record r{{"utc", iso_utc(t.utc)}, {"delta_t", t.scales.delta_t}};
            r.update(body_record(rows[i]));
            if (i == 0) out << csv_header(r) << "\n";
            out << csv_row(r) << "\n";
        }
        break;
    }
    case output_format::text:
        out << utf8(observer_label.Text()) << ": " << place_text(s.where) << "; " << instant_line(t.utc, s.zone)
            << "; " << delta_t_text(t.scales) << "\n\n";
        write_table(body_table(rows, s.zone), out);
        break;
    }
}

void ephemeris_rows(const settings& s, output& out)
{
    const body b = *body_from_key(s.body);
    progress shown(s.rows);
    switch (s.format) {
    case output_format::json: out << "{\"body\": \"" << s.body << "\", \"rows\": [\n"; break;
    case output_format::text: {
        std::string line = padded("UTC", 24, false);
        for (column c : {column::ra, column::dec, column::azimuth, column::altitude})
            line += "  " + padded(column_label(c), 15, false);
        out << line << "  " << padded(column_label(column::distance) + " [AU]", 15, true) << "\n";
        break;
    }
    case output_format::csv: break;
    }
    for (long long i = 0; i < s.rows; ++i) {
        // Each row from the first instant, so that no error accumulates over the steps.
        const Date utc = s.from + static_cast<double>(i) * s.step / 86400;
        const sky_instant t = at_utc(utc, s.given);
        const place p = body_place(b, t.frame, s.where);
        switch (s.format) {
        case output_format::json: out << (i ? ",\n" : "") << ephemeris_record(utc, p).dump(); break;
        case output_format::csv: {
            record r{{"body", s.body}};
            r.update(ephemeris_record(utc, p));
            if (i == 0) out << csv_header(r) << "\n";
            out << csv_row(r) << "\n";
            break;
        }
        case output_format::text: {
            const radec& where = s.frame == frame_choice::astrometric ? p.astrometric
                                 : s.frame == frame_choice::apparent  ? p.apparent
                                                                      : p.topocentric;
            const double distance = s.frame == frame_choice::topocentric ? p.topocentric_distance : p.distance;
            out << padded(iso_utc(utc), 24, false) << "  " << padded(hours_text(where.ra()), 15, false) << "  "
                << padded(degrees_text(where.dec()), 15, false) << "  "
                << padded(degrees_text(p.horizon.azimuth()), 15, false) << "  "
                << padded(degrees_text(p.refracted_altitude), 15, false) << "  " << padded(fixed_text(distance, 9), 15, true)
                << "\n";
            break;
        }
        }
        shown.done(i + 1);
    }
    if (s.format == output_format::json) out << "\n]}\n";
}

void event_list(const settings& s, output& out)
{
    (void)s;
    (void)out;
}

} // namespace Astro
