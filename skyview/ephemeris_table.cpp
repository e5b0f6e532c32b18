/*
 * Lays out an ephemeris as a plain text table whose columns line up in a fixed-width font. A
 * caller gets the columns from ephemeris_columns and passes the same list to ephemeris_header and
 * to ephemeris_line for each row. Widths come from the column's form and not from the data, so
 * rows can be printed one at a time as they are computed. Text is UTF-8, and widths are counted in
 * characters.
 */
#include <skyview/ephemeris_table.h>

#include <skyview/instant_text.h>

#include <astro/koord.h>

#include <algorithm>
#include <cmath>

namespace Astro {

namespace {

const lang utc_label("UTC", "UTC", nullptr);
const lang local_label("Local time", "Ortszeit", nullptr);
// The German label is Latin-1, with the umlaut as one byte; form_of passes it through utf8()
// before it is measured or printed.
const lang airless_label("Airless alt.", "H\xF6he o. Refr.", nullptr);
const lang phase_label("Phase", "Phase", nullptr);
const lang semidiameter_label("S.D.", "Halbm.", nullptr);

struct column_form {
    std::string header;
    std::size_t cells; // [characters] the widest cell, as printed for dates from 0 to 9999
    // True pads on the left, so that numbers with the same count of decimals align at the point.
    bool right;
};

// A cell count must cover the longest text that cell() gives for the column: "180.0°" makes 6 for
// the elongation, "100%" makes 4 for the lit part. A change of format there needs a change here.
column_form form_of(ephemeris_column c)
{
    switch (c) {
    case ephemeris_column::utc: return {utf8(utc_label.Text()), 20, false};
    case ephemeris_column::local: return {utf8(local_label.Text()), 25, false};
    case ephemeris_column::ra: return {column_label(column::ra), 14, false};
    case ephemeris_column::dec: return {column_label(column::dec), 14, false};
    case ephemeris_column::azimuth: return {column_label(column::azimuth), 15, false};
    case ephemeris_column::altitude: return {column_label(column::altitude), 14, false};
    case ephemeris_column::airless_altitude: return {utf8(airless_label.Text()), 14, false};
    case ephemeris_column::distance: return {column_label(column::distance) + " [AU]", 11, true};
    case ephemeris_column::elongation: return {column_label(column::elongation), 6, true};
    case ephemeris_column::phase_angle: return {utf8(phase_label.Text()), 6, true};
    case ephemeris_column::lit: return {column_label(column::lit), 4, true};
    case ephemeris_column::semidiameter: return {utf8(semidiameter_label.Text()), 7, true};
    case ephemeris_column::magnitude: return {column_label(column::magnitude), 5, true};
    case ephemeris_column::constellation: return {column_label(column::constellation), 3, false};
    }
    return {};
}

// The heading can be the wider of the two, and its length changes with the language. "Phase" has 5
// characters against cells of 6, so that column is 6 wide.
std::size_t width_of(ephemeris_column c)
{
    const column_form f = form_of(c);
    return std::max(text_width(f.header), f.cells);
}

// The two bytes are the degree sign in UTF-8, which text_width counts as one character.
std::string degrees_cell(double rad) { return fixed_text(rad_to_deg(rad), 1) + "\xC2\xB0"; }

std::string cell(ephemeris_column c, const ephemeris_cells& r)
{
    // The row holds a pointer to the place, which must not be null. Right ascension, declination,
    // distance and magnitude are taken from the row itself, the other quantities from the place.
    const place& p = *r.where;
    switch (c) {
    case ephemeris_column::utc: return iso_utc_to_second(r.utc);
    case ephemeris_column::local: return iso_local_to_second(r.utc, r.zone);
    case ephemeris_column::ra: return hours_text(r.shown.ra());
    case ephemeris_column::dec: return degrees_text(r.shown.dec());
    case ephemeris_column::azimuth: return azimuth_text(p.horizon.azimuth());
    case ephemeris_column::altitude: return degrees_text(p.refracted_altitude);
    case ephemeris_column::airless_altitude: return degrees_text(p.horizon.altitude());
    case ephemeris_column::distance: return fixed_text(r.distance, 9);
    case ephemeris_column::elongation: return degrees_cell(p.elongation);
    // The phase angle and the lit part can be undefined for a target; a value that is not finite
    // prints as a dash.
    case ephemeris_column::phase_angle: return std::isfinite(p.phase_angle) ? degrees_cell(p.phase_angle) : "-";
    case ephemeris_column::lit: return std::isfinite(p.illuminated) ? fixed_text(100 * p.illuminated, 0) + "%" : "-";
    case ephemeris_column::semidiameter: return fixed_text(rad_to_deg(p.semidiameter) * 3600, 1) + "\"";
    case ephemeris_column::magnitude: return magnitude_text(r.magnitude);
    case ephemeris_column::constellation: return constellation_text(p);
    }
    return {};
}

// Cells two blanks apart, without trailing blanks.
std::string line_of(const std::vector<ephemeris_column>& columns, const std::vector<std::string>& cells)
{
    std::string line;
    // There must be one cell for each column, in the same order. A cell wider than its column is
    // not cut and pushes the rest of its line to the right.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) line += "  ";
        line += padded(cells[i], width_of(columns[i]), form_of(columns[i]).right);
    }
    // On a line of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole line
    // is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line + "\n";
}

} // namespace

std::vector<ephemeris_column> ephemeris_columns(bool local, bool wide)
{
    using c = ephemeris_column;
    if (wide) {
        std::vector<c> all = {c::utc,       c::ra,  c::dec,          c::azimuth,   c::altitude,
                              c::airless_altitude, c::distance, c::elongation, c::phase_angle, c::lit,
                              c::semidiameter, c::magnitude, c::constellation};
        // The wide table shows local time beside UTC, whereas the narrow one shows it in place of
        // UTC.
        if (local) all.insert(all.begin() + 1, c::local);
        return all;
    }
    // By how much they matter: the time (local where asked for), the place, the horizon,
    // the brightness; each after the first where it still fits.
    const c order[] = {local ? c::local : c::utc, c::ra, c::dec, c::azimuth, c::altitude,
                       c::magnitude, c::distance, c::constellation};
    std::vector<c> chosen;
    std::size_t used = 0;
    for (c col : order) {
        // Each column after the first also costs the gap of two: after UTC with 20, a column of 14
        // brings the total to 36.
        const std::size_t more = (chosen.empty() ? 0 : 2) + width_of(col);
        // A column that does not fit is passed over without ending the search, so a narrower one
        // further on can still use the room. The first is taken whatever its width.
        if (!chosen.empty() && used + more > narrow_table_width) continue;
        chosen.push_back(col);
        used += more;
    }
    // In the order of the wide table, so that a column stands in the same place in both.
    const std::vector<c> wide_order = ephemeris_columns(local, true);
    std::sort(chosen.begin(), chosen.end(), [&](c a, c b) {
        return std::find(wide_order.begin(), wide_order.end(), a) < std::find(wide_order.begin(), wide_order.end(), b);
    });
    return chosen;
}

std::string ephemeris_header(const std::vector<ephemeris_column>& columns)
{
    std::vector<std::string> cells;
    for (ephemeris_column c : columns) cells.push_back(form_of(c).header);
    return line_of(columns, cells);
}

std::string ephemeris_line(const std::vector<ephemeris_column>& columns, const ephemeris_cells& row)
{
    std::vector<std::string> cells;
    for (ephemeris_column c : columns) cells.push_back(cell(c, row));
    return line_of(columns, cells);
}

std::size_t text_width(const std::string& text)
{
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so each character counts
    // once by its first byte: "5°" has three bytes and gives 2.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

std::string padded(const std::string& text, std::size_t w, bool right)
{
    // The sizes are unsigned: without the test, text wider than w would wrap the difference to a
    // huge count of blanks.
    const std::string pad(w > text_width(text) ? w - text_width(text) : 0, ' ');
    return right ? pad + text : text + pad;
}

} // namespace Astro
