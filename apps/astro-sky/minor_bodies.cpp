#include "apps/astro-sky/minor_bodies.h"

#include "apps/astro-sky/settings.h"

#include <sky/minor_target.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace Astro {

std::vector<minor_body> read_element_files(const std::vector<std::string>& files, std::vector<std::string>& problems)
{
    std::vector<minor_body> out;
    for (const std::string& name : files) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream text;
        if (in) text << in.rdbuf();
        if (!in || in.bad()) throw usage_error{"--elements: cannot read " + quote_for_message(name)};
        const minor_body_file file = read_minor_bodies(text.str());
        for (const minor_body_error& e : file.errors) problems.push_back(name + ": " + error_text(e));
        out.insert(out.end(), file.bodies.begin(), file.bodies.end());
    }
    return out;
}

body_row minor_row(const minor_body& b, const sky_instant& t, const observer& o)
{
    return body_row{target_place(minor_body_target(b), t.frame, o), body_day{}};
}

double minor_magnitude(const minor_body& b, const place& p)
{
    const double* h = p.heliocentric.position;
    return minor_body_magnitude(b, std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]), p.distance, p.phase_angle);
}

namespace {

// A number, or null where it is none (a body without H).
record number_or_null(double v) { return std::isfinite(v) ? record(v) : record(nullptr); }

} // namespace

record minor_record(const minor_body& b, const body_row& row)
{
    // The fields of the nine bodies, but the names first and the body's own.
    record out{{"body", minor_body_key(b)}, {"name", b.readable}, {"kind", target_kind_key(b.kind)},
               {"designation", b.designation}};
    const record fields = body_record(row);
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (!out.contains(it.key())) out[it.key()] = it.value();
    out["magnitude"] = number_or_null(minor_magnitude(b, row.where));
    return out;
}

record body_record_with_minor_columns(const body_row& row)
{
    const record fields = body_record(row);
    record out{{"body", fields["body"]}, {"name", fields["name"]},
               {"kind", target_kind_key(body_target(row.where.which).kind)}, {"designation", nullptr}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (!out.contains(it.key())) out[it.key()] = it.value();
    out["magnitude"] = nullptr;
    return out;
}

record minor_ephemeris_record(const minor_body& b, const Date& utc, const place& p)
{
    record r = ephemeris_record(utc, p);
    r["magnitude"] = number_or_null(minor_magnitude(b, p));
    return r;
}

} // namespace Astro
