/*
 * Finds the passes of Earth satellites over an observer, or their positions at one instant or at
 * regular steps, and writes them as text, CSV or JSON. The constructor binds the command's options
 * to members, which parsing fills, so run() comes after the parse. It selects element sets with
 * chosen(), computes passes or views, and pairs each result with a pointer to its satellite.
 * Passes become records only for CSV and JSON, while views are records from the start and the text
 * table reads them back. Times inside are Julian dates in UTC, and angles stay in radians until
 * they are output.
 */
#include "apps/astro-sky/satellites_job.h"

#include <skyview/input.h>
#include <skyview/instant_text.h>
#include <skyview/records.h>

#include <sky/satellite.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace Astro {

namespace {

// Marked noreturn, so callers can use a value directly after the check that refuses a missing one.
// main() prints the message and exits with 2.
[[noreturn]] void refuse(const std::string& message) { throw usage_error{message}; }

// The difference counts days from the start of 1900, whose Julian date is 2415020.5. One day later
// the difference is 1 and the result 2415021.5.
double jd_of(const Date& utc) { return (utc - Date(1900, 1, 1.0)) + 2415020.5; }
std::string iso(double jd) { return iso_utc(jd_date(jd)); }
double degrees(double rad) { return rad * 180 / 3.14159265358979323846; }

// The option's name is used only in the message, so that the user sees which of --from and --to
// was wrong.
Date instant_of(const std::string& option, const std::string& text)
{
    auto t = read_instant(text);
    if (!t) refuse(option + ": " + quote_for_message(text) + " is not an instant, YYYY-MM-DDTHH:MM[:SS]");
    return *t;
}

// Reads one file of element sets and keeps those that pass both filters. An empty name or number
// means no filter. The result is never empty: with nothing left it refuses.
std::vector<satellite> chosen(const std::string& tle, const std::string& omm, const std::string& name,
                              const std::string& norad)
{
    // The two are equal when both are empty or both are given, so one test refuses both cases.
    if (tle.empty() == omm.empty()) refuse("satellites: give one of --tle FILE and --omm FILE");
    const std::string& path = tle.empty() ? omm : tle;
    std::ifstream in(path);
    if (!in) refuse("cannot read " + quote_for_message(path));
    std::stringstream text;
    text << in.rdbuf();
    element_read r = tle.empty() ? read_elements(text.str()) : read_tle(text.str());
    // Bad sets are reported and skipped; the others are used.
    for (const element_error& e : r.errors) {
        std::string line = "astro-sky: " + path + ": " + element_error_text(e) + "\n";
        std::fputs(line.c_str(), stderr);
    }
    // -1 stands for no filter. It cannot clash with a number asked for, as negative ones are
    // refused below.
    long number = -1;
    if (!norad.empty()) {
        auto v = read_decimal(norad);
        // The floor test refuses fractions: 25544 passes, 25544.5 does not.
        if (!v || *v < 0 || *v != std::floor(*v)) refuse("--norad: " + quote_for_message(norad) + " is not a catalogue number");
        number = long(*v);
    }
    std::vector<satellite> out;
    for (const element_set& e : r.sets) {
        if (number >= 0 && e.norad != number) continue;
        // Any part of the name matches, with case respected: "ISS" finds "ISS (ZARYA)", "iss" does
        // not.
        if (!name.empty() && e.name.find(name) == std::string::npos) continue;
        out.emplace_back(e);
    }
    // Also reached when the file held no usable set at all.
    if (out.empty()) refuse("no element set in " + quote_for_message(path) + " matches");
    return out;
}

record point_record(const pass_point& p)
{
    return {{"utc", iso(p.utc)}, {"azimuth", degrees(p.azimuth)}, {"altitude", degrees(p.altitude)}};
}

// A pass without a visible part gets a plain null in JSON. In CSV it gets the same three inner
// fields as null, because the header is taken from the first row and every row must have its
// columns.
record pass_record(const satellite& s, const satellite_pass& p, bool for_csv)
{
    record r = {{"satellite", s.elements.name}, {"norad", s.elements.norad}, {"rise", point_record(p.rise)},
                {"culmination", point_record(p.culmination)}, {"set", point_record(p.set)}};
    if (p.visible)
        r["visible"] = {{"start", iso(p.visible->start)}, {"end", iso(p.visible->end)},
                        {"max_altitude", degrees(p.visible->max_altitude)}};
    else if (for_csv)
        r["visible"] = {{"start", nullptr}, {"end", nullptr}, {"max_altitude", nullptr}};
    else
        r["visible"] = nullptr;
    return r;
}

record view_record(const satellite& s, const satellite_view& v, double jd)
{
    record r = {{"kind", "satellite"}, {"name", s.elements.name}, {"norad", s.elements.norad}, {"utc", iso(jd)}};
    // A failed propagation has no position to give, so the record ends after the identifying
    // fields with the error text. Readers must look for "error" before they use the numbers.
    if (v.error != sgp4_error::none) {
        r["error"] = sgp4_error_text(v.error);
        return r;
    }
    r["azimuth"] = degrees(v.azimuth);
    r["altitude"] = degrees(v.altitude);
    r["ra"] = degrees(v.ra);
    r["dec"] = degrees(v.dec);
    r["range_km"] = v.range;
    r["range_rate_km_s"] = v.range_rate;
    r["sunlit"] = v.sunlit;
    r["visible"] = v.visible;
    return r;
}

// Text: one aligned line per record of its plain fields.
std::string padded(std::string s, size_t width)
{
    // A text already at or over the width is returned whole, so padding never cuts; label() does
    // its own cutting.
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// Takes 8 characters from position 11, the HH:MM:SS of YYYY-MM-DDTHH:MM:SS. A text too short to
// hold them is returned unchanged.
std::string hhmmss(const std::string& iso_text) { return iso_text.size() >= 19 ? iso_text.substr(11, 8) : iso_text; }

std::string fixed(double v, int decimals)
{
    char b[32];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

std::string label(const satellite& s)
{
    // A set without a name is shown by its number. Cutting at 23 in a column of 24 leaves at least
    // one space before the next column.
    std::string l = s.elements.name.empty() ? std::to_string(s.elements.norad) : s.elements.name;
    return padded(l.size() > 23 ? l.substr(0, 23) : l, 24);
}

void write_passes_text(const std::vector<std::pair<const satellite*, satellite_pass>>& passes, output& out)
{
    out << padded("satellite", 24) << padded("date", 11) << "rise      az   | highest    az   alt | set       az   | visible (UTC, max alt)\n";
    for (const auto& [s, p] : passes) {
        // Only the rise gives the date column, so for a pass over midnight the later times belong
        // to the next day.
        std::string rise = iso(p.rise.utc), culm = iso(p.culmination.utc), set = iso(p.set.utc);
        std::string line = label(*s) +
                           padded(rise.substr(0, 10), 11) + hhmmss(rise) + " " + padded(fixed(degrees(p.rise.azimuth), 0), 5) +
                           " | " + hhmmss(culm) + " " + padded(fixed(degrees(p.culmination.azimuth), 0), 5) + " " +
                           padded(fixed(degrees(p.culmination.altitude), 0), 3) + " | " + hhmmss(set) + " " +
                           padded(fixed(degrees(p.set.azimuth), 0), 5) + " | ";
        if (p.visible)
            line += hhmmss(iso(p.visible->start)) + "-" + hhmmss(iso(p.visible->end)) + " " +
                    fixed(degrees(p.visible->max_altitude), 0) + " deg";
        else
            line += "-";
        out << line << "\n";
    }
}

void write_views_text(const std::vector<std::pair<const satellite*, record>>& rows, output& out)
{
    out << padded("satellite", 24) << padded("UTC", 21) << "    azimuth  altitude        range  range rate  lit  visible\n";
    for (const auto& [s, r] : rows) {
        std::string line = label(*s) + padded(r["utc"].get<std::string>(), 21);
        // Tested first, because an error record lacks the numeric fields read in the other branch.
        if (r.contains("error")) {
            line += "    " + r["error"].get<std::string>();
        } else {
            char b[160];
            std::snprintf(b, sizeof b, "%11.3f %9.3f %9.3f km %8.3f km/s  %-4s %s", r["azimuth"].get<double>(),
                          r["altitude"].get<double>(), r["range_km"].get<double>(), r["range_rate_km_s"].get<double>(),
                          r["sunlit"].get<bool>() ? "yes" : "no", r["visible"].get<bool>() ? "yes" : "no");
            line += b;
        }
        out << line << "\n";
    }
}

// JSON is one object holding the rows as an array under key, and the array is there even when
// empty. CSV takes its header from the first row, so with no rows it writes nothing, not even a
// header.
void write_records(const std::vector<record>& rows, const char* key, output_format format, output& out)
{
    if (format == output_format::json) {
        record all = {{key, rows}};
        out << all.dump(2) << "\n";
        return;
    }
    if (rows.empty()) return;
    out << csv_header(rows[0]) << "\n";
    for (const record& r : rows) out << csv_row(r) << "\n";
}

} // namespace

// CLI11 keeps references to the members bound here, so the object must stay in place until the
// parse is done. Both subcommands share from_ and to_, which works because at most one of them can
// be chosen.
satellites_command::satellites_command(CLI::App& app)
{
    command_ = app.add_subcommand("satellites", "Earth satellites from element sets: now, ephemeris or passes");
    command_->fallthrough();
    command_->allow_extras();
    command_->add_option("--tle", tle_, "two- or three-line element sets: a file")->type_name("FILE");
    command_->add_option("--omm", omm_, "OMM element sets, CSV or XML: a file")->type_name("FILE");
    command_->add_option("--name", name_, "only the sets whose name holds this text")->type_name("TEXT");
    command_->add_option("--norad", norad_, "only the set of this catalogue number")->type_name("N");
    passes_ = command_->add_subcommand("passes", "rise, culmination and set over the observer");
    // Unknown options climb from here to the satellites command and on to the program, so --tle
    // and --lat may follow "passes".
    passes_->fallthrough();
    passes_->allow_extras();
    passes_->add_option("--from", from_, "first instant: YYYY-MM-DDTHH:MM[:SS]")->type_name("TIME");
    passes_->add_option("--to", to_, "last instant: YYYY-MM-DDTHH:MM[:SS]")->type_name("TIME");
    passes_->add_option("--min-altitude", min_altitude_, "lowest altitude of a pass, degrees (default 0)")->type_name("DEG");
    passes_->add_flag("--visible", visible_, "only the passes with a visible part");
    ephemeris_ = command_->add_subcommand("ephemeris", "one row per step per satellite");
    ephemeris_->fallthrough();
    ephemeris_->allow_extras();
    ephemeris_->add_option("--from", from_, "first instant: YYYY-MM-DDTHH:MM[:SS]")->type_name("TIME");
    ephemeris_->add_option("--to", to_, "last instant: YYYY-MM-DDTHH:MM[:SS]")->type_name("TIME");
    ephemeris_->add_option("--step", step_, "step: a number and a unit s, m, h or d (default 1m)")->type_name("S");
    command_->require_subcommand(0, 1);
}

void satellites_command::run(const settings& common, output& out) const
{
    // The rows and passes below hold pointers into this vector, so it must not change or go away
    // before they are written.
    std::vector<satellite> sats = chosen(tle_, omm_, name_, norad_);
    const observer& o = common.where;
    if (passes_->parsed() || ephemeris_->parsed()) {
        // An option given as empty text counts as missing here.
        if (from_.empty() || to_.empty()) refuse("--from and --to are required");
    }
    if (passes_->parsed()) {
        double from = jd_of(instant_of("--from", from_)), to = jd_of(instant_of("--to", to_));
        // Equal instants are refused too, since a pass search needs a span. An ephemeris accepts
        // them.
        if (!(to > from) || to - from > 366) refuse("--to: after --from and within a year of it");
        double min_alt = 0;
        if (!min_altitude_.empty()) {
            auto v = read_decimal(min_altitude_);
            if (!v || *v < -5 || *v > 90) refuse("--min-altitude: degrees from -5 to 90");
            min_alt = *v;
        }
        std::vector<std::pair<const satellite*, satellite_pass>> passes;
        for (const satellite& s : sats)
            for (const satellite_pass& p : find_passes(s, o, from, to, min_alt * 3.14159265358979323846 / 180))
                if (!visible_ || p.visible) passes.emplace_back(&s, p);
        // Passes were gathered satellite by satellite; this merges them by rise time. Being
        // stable, it keeps the file's order for equal rises.
        std::stable_sort(passes.begin(), passes.end(),
                         [](const auto& a, const auto& b) { return a.second.rise.utc < b.second.rise.utc; });
        if (common.format == output_format::text) return write_passes_text(passes, out);
        std::vector<record> rows;
        for (const auto& [s, p] : passes) rows.push_back(pass_record(*s, p, common.format == output_format::csv));
        return write_records(rows, "passes", common.format, out);
    }
    std::vector<std::pair<const satellite*, record>> rows;
    if (ephemeris_->parsed()) {
        double from = jd_of(instant_of("--from", from_)), to = jd_of(instant_of("--to", to_));
        // In seconds, so the default is one minute.
        double step = 60;
        if (!step_.empty()) {
            auto v = read_step(step_);
            if (!v) refuse("--step: a number and a unit s, m, h or d, as 10s or 1m");
            step = *v;
        }
        if (!(to >= from) || (to - from) * 86400 / step > 1e6) refuse("--to: after --from, at most a million rows");
        // The index of the last row, counted from 0, so both ends get a row: one day at 60 s gives
        // 86400 / 60 = 1440 and thus 1441 rows per satellite. With --from equal to --to it is 0, a
        // single row.
        long n = long(std::floor((to - from) * 86400 / step + 1e-9));
        for (const satellite& s : sats)
            for (long i = 0; i <= n; ++i) {
                // Computed from the start each time rather than by adding the step repeatedly,
                // which would pile up rounding errors over many rows.
                double jd = from + i * step / 86400;
                rows.emplace_back(&s, view_record(s, observe(s, o, jd), jd));
            }
    } else {
        // Taken once before the loop, so all satellites are shown for the same instant.
        double jd = jd_of(common.at ? *common.at : GMT());
        for (const satellite& s : sats) rows.emplace_back(&s, view_record(s, observe(s, o, jd), jd));
    }
    if (common.format == output_format::text) return write_views_text(rows, out);
    std::vector<record> records;
    for (const auto& r : rows) records.push_back(r.second);
    write_records(records, ephemeris_->parsed() ? "ephemeris" : "satellites", common.format, out);
}

} // namespace Astro
