// The eclipse and transit records astro-sky writes and the web page and the Python module
// show: one JSON schema (docs/astro-sky.md), its flat CSV form, and a line of text each.
#pragma once

#include <sky/eclipse.h>
#include <sky/observer.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Astro {

// The eclipses and transits chosen by kinds with greatest eclipse in [from, to) [TT JD],
// sorted by it, each with what the observer sees ("local", null where nothing of it is
// above the horizon there). Lunar eclipses follow Danjon's rule.
std::vector<nlohmann::ordered_json> eclipse_records(double from, double to, const eclipse_kinds& kinds,
                                                    const observer& o);

// The same record with fixed columns for CSV: every contact (empty where none), the local
// circumstances flattened; the same columns for every kind.
nlohmann::ordered_json eclipse_csv_record(const nlohmann::ordered_json& r);
// Its header line.
std::string eclipse_csv_header();

// One line for people: the kind, greatest eclipse (UTC), magnitude, where, and what the
// observer sees.
std::string eclipse_text(const nlohmann::ordered_json& r);

} // namespace Astro
