/*
 * Converts the window's ends from UTC to TT, fetches its eclipse records in one call and writes
 * them as JSON, CSV or text.
 */
#include "apps/astro-sky/eclipses_job.h"

#include <skyview/eclipse_records.h>

#include <sky/timescale.h>

namespace Astro {

void eclipses_job(const settings& s, output& out)
{
    const double from = utc_instant(s.from, s.given).tt;
    // --to is included: the window is half-open just after it.
    const double to = utc_instant(s.to, s.given).tt + 1e-9;
    const auto records = eclipse_records(from, to, s.eclipse_choice, s.where);
    switch (s.format) {
    case output_format::json: {
        out << "{\"eclipses\": [";
        // The separator goes before a record, so an empty window still gives valid JSON with an
        // empty array.
        bool first = true;
        for (const auto& r : records) {
            out << (first ? "\n" : ",\n") << r.dump();
            first = false;
        }
        out << "\n]}\n";
        break;
    }
    case output_format::csv: {
        // The header is written even when no record follows it.
        out << eclipse_csv_header() << "\n";
        for (const auto& r : records) out << csv_row(eclipse_csv_record(r)) << "\n";
        break;
    }
    case output_format::text:
        for (const auto& r : records) out << eclipse_text(r);
        if (records.empty()) out << "no eclipses in the window\n";
        break;
    }
}

} // namespace Astro
