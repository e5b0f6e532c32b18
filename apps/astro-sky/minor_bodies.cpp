/*
 * Loads comets and asteroids from element files and uses them to complete the magnitudes and
 * output rows of targets. The caller keeps the loaded vector and passes it to the later calls,
 * where minor_of looks a target up by its key. A null from that lookup sends both callers down the
 * path of the other bodies.
 */
#include "apps/astro-sky/minor_bodies.h"

#include "apps/astro-sky/settings.h"
#include "apps/astro-sky/targets.h"

#include <sky/magnitude.h>
#include <sky/minor_target.h>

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

namespace {

const minor_body* minor_of(const target& t, const std::vector<minor_body>& elements)
{
    const bool minor = t.kind == target_kind::asteroid || t.kind == target_kind::comet;
    // The kind is tested first, so the key of another kind is never looked up among the elements.
    return minor ? minor_body_of_key(t.key, elements) : nullptr;
}

} // namespace

double target_magnitude(const target& t, const place& p, const epoch& e, const std::vector<minor_body>& elements)
{
    const minor_body* m = minor_of(t, elements);
    return m ? minor_body_magnitude(*m, p, e) : magnitude(p, e);
}

record row_record(const body_row& row, const std::vector<minor_body>& elements, bool every_row)
{
    const record fields = body_record(row);
    const minor_body* m = minor_of(row.what, elements);
    if (!m && !every_row) return fields;
    record out;
    // Rebuilt field by field, so that the designation comes directly after the kind.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        out[it.key()] = it.value();
        if (it.key() == "kind") out["designation"] = m ? record(m->designation) : record(nullptr);
    }
    return out;
}

} // namespace Astro
