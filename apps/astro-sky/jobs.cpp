/*
 * Runs four jobs on parsed settings: the sky at one instant, a table of one body over time, a list
 * of events over days and the plan of a night. They turn the chosen targets into places or events,
 * build records from these and write JSON, CSV or aligned text. The sky and the night hold their
 * rows in memory, so the text columns fit their cells. The ephemeris and the event list write row
 * by row and end early on a stop signal, still closing the JSON they opened. Labels are Latin-1
 * and pass through utf8() before they are written.
 */
#include "apps/astro-sky/jobs.h"

#include "apps/astro-sky/minor_bodies.h"
#include "apps/astro-sky/targets.h"

#include "apps/astro-sky/progress.h"
#include "apps/astro-sky/stars.h"
#include "apps/astro-sky/stop.h"

#include <skyview/ahead.h>
#include <skyview/days.h>
#include <skyview/eclipse_records.h>
#include <skyview/ephemeris_places.h>
#include <skyview/ephemeris_table.h>
#include <skyview/instant_text.h>
#include <skyview/night.h>
#include <skyview/phenomena_records.h>
#include <skyview/records.h>

#include <skyview/skymarks.h>

#include <astro/koord.h>
#include <date/tz.h>
#include <sky/magnitude.h>
#include <sky/star.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace Astro {

namespace {

std::vector<target> chosen_targets(const settings& s) { return targets_of_keys(s.bodies, s.elements); }

// One line of cells, two spaces apart, without trailing blanks.
std::string table_line(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths,
                       const std::vector<bool>& right)
{
    std::string line;
    // widths and right are read at each cell's index without a check, so a row must not have more
    // cells than they have entries.
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) line += "  ";
        line += padded(cells[i], widths[i], right[i]);
    }
    // For a line of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole line is erased rather than an invalid position used.
    line.erase(line.find_last_not_of(' ') + 1);
    return line + "\n";
}

// Takes two passes, first the widest cell of each column, header included, then the lines. Each
// row needs a cell for every header column, since row[i] is not checked, and t.right a flag for
// each.
void write_table(const text_table& t, output& out)
{
    std::vector<std::size_t> widths(t.header.size());
    for (std::size_t i = 0; i < widths.size(); ++i) {
        widths[i] = text_width(t.header[i]);
        for (const auto& row : t.rows) widths[i] = std::max(widths[i], text_width(row[i]));
    }
    out << table_line(t.header, widths, t.right);
    for (const auto& row : t.rows) out << table_line(row, widths, t.right);
}

// A \x escape takes in every hex digit after it, so a label with a letter from a to f right behind
// an escape has to be split into two literals there.
const lang observer_label("Observer", "Beobachter", nullptr);
const lang delta_t_label("Delta T", "Delta T", nullptr);
const lang local_label("Local time", "Ortszeit", nullptr);
const lang event_label("Event", "Ereignis", nullptr);
const lang tonight_label("tonight", "heute Nacht", nullptr);
const lang to_label("to", "bis", nullptr);
const lang night_label("civil dusk to civil dawn", "b\xFCrgerliche Abendd\xE4mmerung bis Morgend\xE4mmerung", nullptr);
const lang dark_label("the Sun stays below -6\xB0 all day: noon to noon", "die Sonne bleibt den ganzen Tag unter -6\xB0: Mittag bis Mittag", nullptr);
const lang no_darkness("no darkness: the Sun does not sink to -6\xB0", "keine Dunkelheit: die Sonne sinkt nicht bis -6\xB0", nullptr);
const lang at_dusk_label("At dusk", "Abends", nullptr);
const lang best_label("Best", "Beste Zeit", nullptr);
const lang details_label("Details", "Einzelheiten", nullptr);
// The places of an ephemeris, in the order of frame_choice.
const lang frame_labels[] = {
    {"astrometric place (ICRS)", "astrometrischer Ort (ICRS)", nullptr},
    {"apparent place (true equator and equinox of date)", "scheinbarer Ort (wahrer \xC4quator und \xC4quinoktium des Datums)", nullptr},
    {"topocentric place (true equator and equinox of date)", "topozentrischer Ort (wahrer \xC4quator und \xC4quinoktium des Datums)", nullptr},
};

// The sign becomes a letter and the number is printed without it: a latitude of -33.8568 degrees
// gives "33.8568 S". Zero counts as N and E.
std::string place_text(const observer& o)
{
    const double lat = rad_to_deg(o.latitude), lon = rad_to_deg(o.longitude);
    return fixed_text(std::fabs(lat), 4) + (lat < 0 ? " S, " : " N, ") + fixed_text(std::fabs(lon), 4) + (lon < 0 ? " W, " : " E, ") +
           fixed_text(o.height, 0) + " m";
}

const lang horizon_label("horizon", "Horizont", nullptr);

// ", horizon +5°" where --horizon moves rising and setting off the standard line, else nothing.
std::string horizon_note(const settings& s)
{
    // s.horizon holds the standard altitude with the chosen one added, so the difference gives
    // back the chosen one. The conversions can leave a tiny rest, which the tolerance on the next
    // line treats as zero.
    const double altitude = rad_to_deg(s.horizon - event_options{}.horizon); // [deg]
    if (std::fabs(altitude) < 1e-9) return "";
    char degrees[32];
    // The sign is printed for positive values too, with four significant digits: 12.3456 becomes
    // "+12.35" and 5 becomes "+5".
    std::snprintf(degrees, sizeof degrees, "%+.4g", altitude);
    return ", " + utf8(horizon_label.Text()) + " " + degrees + "\xC2\xB0";
}

// "2024-03-20 04:06:00 Europe/Vienna (+01:00), 2024-03-20 03:06:00 UTC"
std::string instant_line(const Date& utc, const date::time_zone* zone)
{
    // Looked up on the first call and kept for later ones.
    static const date::time_zone* const utc_zone = find_zone("UTC");
    return readable_local(utc, zone, true) + " " + zone->name() + " (" + offset_text(utc, zone) + "), " +
           readable_local(utc, utc_zone, true) + " UTC";
}

// The uncertainty is shown only above one second, as it is rounded to whole seconds: 69.18 with
// 0.1 gives "69.2 s", while 10000 with 250 gives "10000.0 s ± 250 s".
std::string delta_t_text(const instant& scales)
{
    std::string text = utf8(delta_t_label.Text()) + " " + fixed_text(scales.delta_t, 1) + " s";
    if (scales.delta_t_uncertainty > 1) text += " \xC2\xB1 " + fixed_text(scales.delta_t_uncertainty, 0) + " s";
    return text;
}

// The chart of the places the table holds over the stars to V = 4.5; the Sun's place
// turns the Moon's bright limb, computed here only where the Sun is not among the bodies
// shown.
void write_chart(const settings& s, const sky_instant& t, const std::vector<body_row>& rows)
{
    const bool sun_shown = std::any_of(rows.begin(), rows.end(), [](const body_row& r) { return r.where.kind == target_kind::sun; });
    std::optional<place> sun;
    if (!sun_shown) sun = body_place(body::sun, t.frame, s.where);
    // The whole chart is drawn in memory before the file is opened, because O_TRUNC empties an
    // existing file: an exception while drawing leaves the old chart as it was.
    std::ostringstream svg;
    write_sky_chart(svg, body_marks(rows, s.where, sun ? &*sun : nullptr), sky_chart_title(), star_marks(t.frame, s.where));
    const int fd = ::open(s.chart_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw chart_error{s.chart_file, errno};
    try {
        output file(fd);
        file << svg.str();
        // Flushed while the descriptor is open and inside the try, so that a failed write surfaces
        // here and becomes a chart_error that names the file.
        file.flush();
    } catch (const write_error& e) {
        ::close(fd);
        // The code travels in the exception, so the close() just before cannot change it as it
        // could change errno.
        throw chart_error{s.chart_file, e.code};
    }
    // close() can be the first call to report a failed write, on a network file system for
    // instance, so its result counts as well.
    if (::close(fd) != 0) throw chart_error{s.chart_file, errno};
}

} // namespace

// Computes everything first, then writes. Stars are split from the other targets and come after
// them in each format, whatever the order in which they were asked for; within each group the
// order is kept.
void now_job(const settings& s, output& out)
{
    const sky_instant t = at_utc(s.at ? *s.at : GMT(), s.given);
    // The stars have rows of their own (their number, the catalogue's V, no phase).
    std::vector<target> list, named_stars;
    for (const target& c : chosen_targets(s)) (c.kind == target_kind::star ? named_stars : list).push_back(c);
    const local_day day = events_of_day(day_of(t.utc, s.zone), list, s.where, s.zone, s.given, s.horizon);
    std::vector<body_row> rows = body_rows(t, list, s.where, day);
    const std::vector<body_ahead> ahead = ahead_of(t.utc, list, s.where, s.given, s.horizon);
    bool minor = false;
    // rows and ahead are matched by index, which holds because both were made from the same list;
    // nothing may be sorted or dropped in between.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        body_row& row = rows[i];
        row.magnitude = target_magnitude(row.what, row.where, t.frame, s.elements);
        row.ahead = ahead[i];
        // One asteroid or comet is enough to set this. The CSV then asks for the fuller record on
        // each line, so that all lines fit the one header.
        minor = minor || row.what.kind == target_kind::asteroid || row.what.kind == target_kind::comet;
    }
    const std::vector<body_row> stars = star_rows(s, t, named_stars);
    // Drawn before anything goes to out, so that a chart_error leaves no half-written result
    // there. The chart gets rows only, without the named stars.
    if (!s.chart_file.empty()) write_chart(s, t, rows);
    // The record of a row with what follows the instant.
    const auto fields = [&](const body_row& b, bool every_row) {
        // b.ahead is dereferenced unchecked: the loop above sets it for the bodies, and star_rows
        // has to bring it for the stars.
        record r = row_record(b, s.elements, every_row);
        r.update(ahead_record(*b.ahead, s.zone));
        return r;
    };

    switch (s.format) {
    case output_format::json: {
        // JSON names the fields of each body, so records may differ in theirs and every_row stays
        // false here.
        record r = sky_header(t, s.where);
        r["time_zone"] = zone_choice_record(s.zone->name(), s.zone_from);
        r["bodies"] = record::array();
        for (const body_row& b : rows) r["bodies"].push_back(fields(b, false));
        for (const body_row& x : stars) r["bodies"].push_back(star_record(fields(x, false), x));
        out << r.dump(2) << "\n";
        break;
    }
    case output_format::csv: {
        // With stars, every line takes the star columns, so that one header fits them all.
        std::vector<record> lines;
        for (const body_row& b : rows) {
            const record these = fields(b, minor);
            lines.push_back(stars.empty() ? these : with_star_columns(these));
        }
        for (const body_row& x : stars) lines.push_back(star_record(fields(x, minor), x));
        // The header comes from the first line's record, with the instant and Delta T put in front
        // of every line. Without targets nothing is written, not even a header.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            record r{{"utc", iso_utc(t.utc)}, {"delta_t", t.scales.delta_t}};
            r.update(lines[i]);
            if (i == 0) out << csv_header(r) << "\n";
            out << csv_row(r) << "\n";
        }
        break;
    }
    case output_format::text:
        out << utf8(observer_label.Text()) << ": " << place_text(s.where) << horizon_note(s) << "; "
            << instant_line(t.utc, s.zone) << "; " << delta_t_text(t.scales) << "\n"
            << zone_choice_text(s.zone->name(), s.zone_from) << "\n\n";
        if (!rows.empty()) write_table(body_table(rows, s.zone), out);
        if (!rows.empty() && !stars.empty()) out << "\n";
        if (!stars.empty()) write_table(star_table(stars, s.zone), out);
        out << "\n";
        // The twilight and Moon lines appear only when the Sun or the Moon is among the targets.
        // For a target that is neither star nor one of the nine bodies, which is empty and equals
        // no body.
        for (const body_row& b : rows) {
            if (b.what.which == body::sun) out << twilight_text(day, s.zone) << "\n";
            if (b.what.which == body::moon) out << moon_text(b.where, t.scales, s.zone, s.given) << "\n";
        }
        break;
    }
}

// Writes a head, then one row at a time as its place is computed, then the JSON's tail. Each row
// is made into a record whatever the format; the text line is built from the place itself.
void ephemeris_job(const settings& s, output& out)
{
    // Dereferenced without a test, so s.body must be a key already known to name a target.
    const target b = *target_of_key(s.body, s.elements);
    const minor_body* minor = minor_body_of_key(s.body, s.elements);
    // A star shines with the catalogue's V; without a positive parallax it has no distance.
    const star* catalogued = b.kind == target_kind::star ? star_by_key(s.body).found : nullptr;
    // Written as a negation so that a parallax of NaN counts as missing too, which "parallax <= 0"
    // would let through.
    const bool no_distance = catalogued && !(catalogued->parallax > 0);
    const std::vector<ephemeris_column> columns = ephemeris_columns(zone_asked_for(s), s.wide);
    progress shown(s.rows, "rows");
    switch (s.format) {
    // The opening is written by hand because the rows stream into it; single strings go through
    // record(...).dump(), which adds the quotes and escapes.
    case output_format::json:
        out << "{\"body\": " << record(s.body).dump();
        if (minor)
            out << ", \"kind\": \"" << target_kind_key(minor->kind) << "\", \"designation\": " << record(minor->designation).dump();
        if (zone_asked_for(s)) out << ", \"zone\": " << record(s.zone->name()).dump();
        out << ", \"time_zone\": " << zone_choice_record(s.zone->name(), s.zone_from).dump() << ", \"rows\": [\n";
        break;
    case output_format::text:
        out << display_name(b) << ", " << utf8(frame_labels[static_cast<int>(s.frame)].Text()) << "; "
            << utf8(observer_label.Text()) << ": " << place_text(s.where) << "\n";
        // The zone where the table has its times (the UTC column names itself).
        if (zone_asked_for(s)) out << zone_choice_text(s.zone->name(), s.zone_from) << "\n";
        out << "\n" << ephemeris_header(columns);
        break;
    // The header needs the field names of a record, so it waits for the first row in the loop.
    case output_format::csv: break;
    }
    ephemeris_places places(b, s.where, s.from, s.step, s.rows, s.given, s.exact);
    for (long long i = 0; i < s.rows && !stop_signal(); ++i) {
        const ephemeris_row row = places.at(i);
        const Date utc = row.when.utc;
        place p = row.where;
        // Both distances go, the observer's too, so that neither the text cells nor the record
        // shows a number for a star without a known distance.
        if (no_distance) p.distance = p.topocentric_distance = NAN;
        const double mag = catalogued ? catalogued->magnitude : target_magnitude(b, p, row.when.frame, s.elements);
        // A star has no phase, as in the sky now's records.
        if (catalogued) p.phase_angle = p.illuminated = NAN;
        record r = ephemeris_record(utc, zone_asked_for(s) ? s.zone : nullptr, p, mag);
        // Setting null keeps the keys, so the fields of a star's record stay the same from row to
        // row, as the CSV header requires.
        if (catalogued) r["phase_angle"] = r["illuminated"] = nullptr;
        if (no_distance) r["distance_au"] = r["distance_km"] = nullptr;
        switch (s.format) {
        case output_format::json: out << (i ? ",\n" : "") << r.dump(); break;
        case output_format::csv:
            // The body first, then the row's fields (no copy of the record per row).
            if (i == 0) out << "body," << csv_header(r) << "\n";
            out << csv_field(s.body) << "," << csv_row(r) << "\n";
            break;
        case output_format::text: {
            // The text shows a single place, the one of the chosen frame, whereas the records are
            // made from all of p.
            const radec& shown_place = s.frame == frame_choice::astrometric ? p.astrometric
                                       : s.frame == frame_choice::apparent  ? p.apparent
                                                                            : p.topocentric;
            // Goes with the place shown: the distance from the observer belongs to the topocentric
            // frame, and the other two take p.distance.
            const double distance = s.frame == frame_choice::topocentric ? p.topocentric_distance : p.distance;
            const ephemeris_cells cells{utc, s.zone, &p, shown_place, distance, mag};
            out << ephemeris_line(columns, cells);
            break;
        }
        }
        shown.done(i + 1);
    }
    if (s.format == output_format::json) out << "\n]}\n";
}

// Merges three sources into one list in time order: the events of each local day, phenomena
// searched in windows ahead of the days, and eclipse contacts. Days are worked one at a time and
// written at once.
void events_job(const settings& s, output& out)
{
    const std::vector<target> list = chosen_targets(s);
    // The phenomena are of the nine bodies among the targets.
    std::vector<body> bodies;
    // Minor bodies and stars have no value in which and are left out of this search; the stars get
    // in through options.stars below.
    for (const target& t : list)
        if (t.which) bodies.push_back(*t.which);
    const std::vector<phenomenon_kind> phenomena = phenomenon_kinds(s.kinds);
    const auto chosen = [&](event_kind k) {
        return std::find(s.kinds.begin(), s.kinds.end(), event_key(k)) != s.kinds.end();
    };
    phenomenon_options options;
    options.times = s.given;
    // Unless the kinds were asked for by name, the search is limited to visible phenomena.
    options.visible_only = !s.kinds_given;
    // A value that is not finite means no altitude was chosen, and the options keep their own.
    if (std::isfinite(s.altitude)) options.altitudes = {s.altitude};
    // The stars among the targets: their close approaches to the Moon and occultations by it.
    for (const target& t : list)
        if (t.kind == target_kind::star) options.stars.push_back(t);
    // Phenomena: all five columns, and the CSV's columns of every field.
    const bool details = !phenomena.empty();

    // Fixed widths, so that the table streams: the longest names of the targets and kinds.
    std::size_t body_width = text_width(column_label(column::body)), kind_width = text_width(utf8(event_label.Text()));
    for (body b : all_bodies) body_width = std::max(body_width, text_width(utf8(body_name(b).Text())));
    for (const target& t : list) body_width = std::max(body_width, text_width(display_name(t)));
    for (int k = 0; k <= static_cast<int>(event_kind::december_solstice); ++k)
        kind_width = std::max(kind_width, text_width(event_name(static_cast<event_kind>(k))));
    for (phenomenon_kind k : phenomena) kind_width = std::max(kind_width, text_width(phenomenon_name(k)));
    for (bool up : {true, false}) kind_width = std::max(kind_width, text_width(always_text(up)));
    // The default list also has the eclipse contacts seen there.
    const bool contacts = !s.kinds_given;
    // Contacts print the untranslated key of their record in the Event column, so the width is
    // measured on such a key.
    if (contacts) kind_width = std::max(kind_width, text_width("transit-mercury-greatest"));
    // An ISO time to the second has 19 characters: an offset such as +01:00 makes it 25, a Z makes
    // it 20.
    std::vector<std::size_t> widths = {25, 20, body_width, kind_width, 15, 15};
    std::vector<std::string> header = {utf8(local_label.Text()), "UTC", column_label(column::body), utf8(event_label.Text()),
                                       column_label(column::azimuth), column_label(column::altitude)};
    if (details) {
        // The last column needs no width, as nothing stands to the right of it.
        widths.push_back(0);
        header.push_back(utf8(details_label.Text()));
    }
    const std::vector<bool> right(widths.size(), false);
    const auto csv = [&](const record& r) { return details ? csv_columns(r) : r; };
    // The text's times to the second: the milliseconds of the records are noise there.
    const auto local_text = [&](double jd_utc) { return iso_local_to_second(jd_date(jd_utc), s.zone); };
    const auto utc_text = [](double jd_utc) { return iso_utc_to_second(jd_date(jd_utc)); };
    switch (s.format) {
    case output_format::json:
        out << "{\"time_zone\": " << zone_choice_record(s.zone->name(), s.zone_from).dump() << ", \"events\": [\n";
        break;
    // An empty event supplies the column names, so the header is there even if no event follows.
    // Every later row must come out with these same columns.
    case output_format::csv: out << csv_header(csv(event_record(event{}, s.zone))) << "\n"; break;
    case output_format::text:
        out << zone_choice_text(s.zone->name(), s.zone_from) << "\n\n" << table_line(header, widths, right);
        break;
    }
    bool first = true;
    const auto write = [&](const record& r, std::vector<std::string> cells) {
        switch (s.format) {
        case output_format::json: out << (first ? "" : ",\n") << r.dump(); break;
        case output_format::csv: out << csv_row(csv(r)) << "\n"; break;
        case output_format::text: out << table_line(cells, widths, right); break;
        }
        first = false;
    };

    // The phenomena come in windows of some weeks ahead of the days, so that the list
    // streams; what lies past the last day is left unwritten.
    constexpr double window_days = 28;
    std::vector<phenomenon> ahead;
    // Phenomena before this index are written. It carries over from day to day, unlike the indices
    // of events and contacts, which start again at 0.
    std::size_t next = 0;
    double covered = NAN; // [d] UTC: the phenomena before it are in ahead
    day_contacts eclipses(s.where, s.zone);

    const Date last = midnight(s.last_day);
    // Both end days count: from 1 to 3 March the difference is 2 and the result 3. Rounding
    // removes the small error of the floating-point dates.
    const long long days = std::llround(last - midnight(s.first_day)) + 1;
    progress shown(days, "days");
    long long done = 0;
    // Day by day, so that the list streams and stays sorted.
    for (civil_day d = s.first_day; !(last < midnight(d)) && !stop_signal(); d = next_day(d)) {
        shown.done(done++);
        const local_day day = events_of_day(d, list, s.where, s.zone, s.given, s.horizon);
        // The first window starts with the first local day, which need not begin at midnight UTC.
        if (std::isnan(covered)) covered = day.span.jd_utc_start;
        // Fetches until the whole day is covered. With 24-hour days, the first day loads days 1 to
        // 28 and day 29 loads the next window, which starts exactly where the last one ended.
        while (!phenomena.empty() && covered < day.span.jd_utc_end) {
            const std::vector<phenomenon> found =
                find_phenomena(phenomena, bodies, utc_instant_jd(covered, s.given),
                               utc_instant_jd(covered + window_days, s.given), s.where, options);
            // The merge below reads ahead from front to back, so windows have to be appended in
            // time order.
            ahead.insert(ahead.end(), found.begin(), found.end());
            covered += window_days;
        }
        // A day without rise and set says so first, with the day for its time.
        if (chosen(event_kind::rise) || chosen(event_kind::set))
            for (const stay& st : day.stays) {
                // Stays beyond other lines are skipped; only the horizon explains a missing rise
                // or set.
                if (st.line != horizon_line::horizon) continue;
                const target& owner = st.which ? body_target(*st.which) : list[st.target];
                const record r = stay_record(st, owner.key, d);
                const std::string local = r["local_day"].get<std::string>();
                std::vector<std::string> cells = {local, "", display_name(owner), always_text(st.up), "", ""};
                if (details) cells.emplace_back();
                if (s.format == output_format::csv) {
                    // The event columns, the day in that of the local time.
                    record row = csv(event_record(event{}, s.zone));
                    // The empty event lends only its keys. Left in place, its default values would
                    // read as those of a real event.
                    for (auto& field : row) field = nullptr;
                    row["body"] = owner.key;
                    row["kind"] = r["kind"];
                    row["local"] = local;
                    write(row, cells);
                } else {
                    write(r, cells);
                }
            }
        // Contacts belong to the default list only; once kinds are named, none are looked up.
        const std::vector<contact_event> today = contacts ? eclipses.of_day(d) : std::vector<contact_event>{};
        std::size_t e = 0, c = 0;
        while (true) {
            // The earliest of the day's events, the phenomena and the eclipse contacts.
            const double te = e < day.events.size() ? day.events[e].what.jd_utc : INFINITY;
            // A phenomenon after the end of this day counts as infinitely late and stays in ahead
            // until its own day comes.
            const double tp = next < ahead.size() && ahead[next].jd_utc < day.span.jd_utc_end ? ahead[next].jd_utc : INFINITY;
            const double tc = c < today.size() ? today[c].jd_utc : INFINITY;
            // Needed before the comparisons: with all three at infinity, te <= tp would hold and
            // the code would read past the end of day.events.
            if (te == INFINITY && tp == INFINITY && tc == INFINITY) break;
            // Strict comparisons put a contact last in a tie. If all three fall on the same
            // instant, the event is written first, then the phenomenon, then the contact.
            if (tc < te && tc < tp) {
                const contact_event& k = today[c++];
                std::vector<std::string> cells = {local_text(k.jd_utc), utc_text(k.jd_utc),
                                                  display_name(body_target(k.which)), k.record["kind"].get<std::string>(),
                                                  azimuth_text(k.azimuth), degrees_text(k.altitude)};
                if (details) cells.emplace_back();
                write(k.record, cells);
                continue;
            }
            const bool event_first = te <= tp;
            if (event_first) {
                // The index moves on before the kind is tested, so that an event not chosen is
                // passed over; otherwise the loop would meet it again forever.
                const event& what = day.events[e++].what;
                if (!chosen(what.kind)) continue;
                // Phases and seasons belong to the Moon and the Sun, not to the target searched first.
                const target& owner = what.which ? body_target(*what.which) : list[what.target];
                const record r = event_record(what, owner.key, s.zone);
                std::vector<std::string> cells = {local_text(what.jd_utc), utc_text(what.jd_utc),
                                                  display_name(owner), event_name(what.kind),
                                                  azimuth_text(what.azimuth), degrees_text(what.altitude)};
                if (details) cells.emplace_back();
                write(r, cells);
            } else {
                const phenomenon& p = ahead[next++];
                const record r = phenomenon_record(p, s.zone);
                write(r, {local_text(p.jd_utc), utc_text(p.jd_utc), phenomenon_body_name(p),
                          phenomenon_name(p.kind), azimuth_text(p.azimuth), degrees_text(p.altitude),
                          phenomenon_details(p)});
            }
        }
    }
    if (s.format == output_format::json) out << "\n]}\n";
}

// Asks night_of for dusk, dawn and each target's times, then writes them. JSON and CSV share the
// records built here, while the text makes its own table with clock times.
void tonight_job(const settings& s, output& out)
{
    const std::vector<target> list = chosen_targets(s);
    const Date at = s.at ? *s.at : GMT();
    const night_plan night = night_of(at, list, s.where, s.zone, s.given, s.horizon);
    // A time that does not occur is null in the records and "-" in the text.
    const auto utc_or_null = [](const std::optional<Date>& t) { return t ? record(iso_utc(*t)) : record(nullptr); };
    const auto local_or_null = [&](const std::optional<Date>& t) { return t ? record(iso_local(*t, s.zone)) : record(nullptr); };
    const auto clock = [&](const std::optional<Date>& t) { return t ? local_clock(*t, s.zone) : std::string("-"); };
    std::vector<record> rows;
    for (const night_target& n : night.targets)
        rows.push_back(record{{"body", n.what.key},
                              {"name", display_name(n.what)},
                              {"up_at_dusk", n.up_at_dusk},
                              {"rise", utc_or_null(n.rise)},
                              {"transit", utc_or_null(n.transit)},
                              {"set", utc_or_null(n.set)},
                              {"best", iso_utc(n.best)},
                              {"best_local", iso_local(n.best, s.zone)},
                              {"best_altitude", rad_to_deg(n.best_altitude)}});
    // The Moon at dusk, or at the instant where there is no night.
    const sky_instant moon_at = at_utc(night.dusk ? *night.dusk : at, s.given);
    const place moon = target_place(body_target(body::moon), moon_at.frame, s.where);
    switch (s.format) {
    case output_format::json: {
        // sky_header is built only to take its observer part, which keeps the observer in the same
        // form as in the sky now.
        record r{{"zone", s.zone->name()},
                 {"time_zone", zone_choice_record(s.zone->name(), s.zone_from)},
                 {"observer", sky_header(moon_at, s.where)["observer"]},
                 {"dusk", utc_or_null(night.dusk)},
                 {"dusk_local", local_or_null(night.dusk)},
                 {"dawn", utc_or_null(night.dawn)},
                 {"dawn_local", local_or_null(night.dawn)},
                 {"dark_all_day", night.dark_all_day},
                 {"moon_illuminated", moon.illuminated},
                 {"bodies", rows}};
        out << r.dump(2) << "\n";
        break;
    }
    case output_format::csv:
        // Dusk and dawn repeat on each line, as CSV has no place for values of the whole night.
        // Without targets there is no output.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            record r{{"dusk", utc_or_null(night.dusk)}, {"dawn", utc_or_null(night.dawn)}};
            r.update(rows[i]);
            if (i == 0) out << csv_header(r) << "\n";
            out << csv_row(r) << "\n";
        }
        break;
    case output_format::text: {
        out << utf8(observer_label.Text()) << ": " << place_text(s.where) << horizon_note(s) << "; "
            << utf8(tonight_label.Text())
            << " " << s.zone->name() << ": ";
        const std::string zone_line = zone_choice_text(s.zone->name(), s.zone_from) + "\n";
        // Without a dusk the text ends here, with no table and no Moon line, though JSON and CSV
        // still list the targets. Past this point dawn is dereferenced as well, so it must be set
        // whenever dusk is.
        if (!night.dusk) {
            out << utf8(no_darkness.Text()) << "\n" << zone_line;
            break;
        }
        out << readable_local(*night.dusk, s.zone, false) << " " << utf8(to_label.Text()) << " "
            << readable_local(*night.dawn, s.zone, false) << " ("
            << utf8((night.dark_all_day ? dark_label : night_label).Text()) << ")\n"
            << zone_line << "\n";
        text_table t;
        t.header = {column_label(column::body), utf8(at_dusk_label.Text()), column_label(column::rise),
                    column_label(column::transit), column_label(column::set), utf8(best_label.Text()),
                    column_label(column::altitude)};
        // One flag for each header column, in the same order; a new column needs an entry in both
        // and a cell in every row.
        t.right = {false, false, false, false, false, false, true};
        for (const night_target& n : night.targets)
            t.rows.push_back({display_name(n.what), up_text(n.up_at_dusk), clock(n.rise),
                              clock(n.transit), clock(n.set), local_clock(n.best, s.zone),
                              fixed_text(rad_to_deg(n.best_altitude), 1) + "\xC2\xB0"});
        if (!t.rows.empty()) write_table(t, out);
        // The Moon line is written even if the Moon is not among the targets, since its light
        // matters for the whole night.
        out << "\n" << moon_text(moon, moon_at.scales, s.zone, s.given) << "\n";
        break;
    }
    }
}

} // namespace Astro
