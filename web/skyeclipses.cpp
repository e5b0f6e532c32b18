#include <web/skyeclipses.h>

#include <algorithm>

#include <skyview/eclipse_records.h>
#include <skyview/input.h>
#include <skyview/instant_text.h>
#include <skyview/records.h>

#include <nuk/lang.h>
#include <sky/timescale.h>

#include <cmath>
#include <optional>

namespace Astro {

namespace {

const lang caption("The next eclipses seen from here", "Die n\xE4" "chsten Finsternisse von hier aus", nullptr);
const lang kind_label("Eclipse", "Finsternis", nullptr);
const lang greatest_label("Greatest here", "Maximum hier", nullptr);
const lang magnitude_label("Magnitude", "Gr\xF6\xDF" "e", nullptr);
const lang altitude_label("Altitude", "H\xF6he", nullptr);
const lang none_found("none in the next five years", "keine in den n\xE4" "chsten f\xFCnf Jahren", nullptr);

// The names of the kinds seen, by their keys (eclipse_kind_key).
struct kind_name {
    const char* key;
    lang name;
};
const kind_name kind_names[] = {
    {"lunar-penumbral", {"penumbral lunar eclipse", "Halbschatten-Mondfinsternis", nullptr}},
    {"lunar-partial", {"partial lunar eclipse", "partielle Mondfinsternis", nullptr}},
    {"lunar-total", {"total lunar eclipse", "totale Mondfinsternis", nullptr}},
    {"solar-partial", {"partial solar eclipse", "partielle Sonnenfinsternis", nullptr}},
    {"solar-annular", {"annular solar eclipse", "ringf\xF6rmige Sonnenfinsternis", nullptr}},
    {"solar-total", {"total solar eclipse", "totale Sonnenfinsternis", nullptr}},
    {"solar-hybrid", {"hybrid solar eclipse", "hybride Sonnenfinsternis", nullptr}},
    {"transit-mercury", {"transit of Mercury", "Merkurtransit", nullptr}},
    {"transit-venus", {"transit of Venus", "Venustransit", nullptr}},
};

// The kind's name in the language of lang::id, UTF-8; the key itself for one not listed.
std::string kind_text(const std::string& key)
{
    for (const kind_name& k : kind_names)
        if (key == k.key) return utf8(k.name.Text());
    return key;
}

// The local clock of the record's UTC text, to the minute; "-" where there is none.
std::string local_time_of(const nlohmann::ordered_json& utc, const date::time_zone* zone)
{
    const std::optional<Date> t = utc.is_string() ? read_instant(utc.get<std::string>()) : std::nullopt;
    return t ? readable_local(*t, zone, false) : "-";
}

constexpr double span = 5 * 365.25;  // [d]
constexpr double chunk = 365.25;     // [d]

double number_of(const nlohmann::ordered_json& v) { return v.is_number() ? v.get<double>() : NAN; }

} // namespace

page_table next_eclipses_table(const Date& utc, const observer& o, int count, const date::time_zone* zone)
{
    page_table t;
    t.caption = caption_with_zone(utf8(caption.Text()), zone);
    t.header = {utf8(kind_label.Text()), utf8(greatest_label.Text()), utf8(magnitude_label.Text()),
                utf8(altitude_label.Text())};
    // Year by year, so that a page whose next eclipses come soon does not search five years;
    // the eclipses of the Sun and the Moon (the rare transits cost more than both).
    eclipse_kinds kinds;
    kinds.transit = false;
    const double start = utc_instant(utc).tt;
    for (double from = start; from < start + span && static_cast<int>(t.rows.size()) < count; from += chunk) {
        for (const auto& r : eclipse_records(from, std::min(from + chunk, start + span), kinds, o)) {
            if (static_cast<int>(t.rows.size()) >= count) break;
            const auto& local = r["local"];
            if (local.is_null()) continue;
            const auto& greatest = local["greatest"];
            t.rows.push_back({kind_text(local["kind"].get<std::string>()), local_time_of(greatest["utc"], zone),
                              fixed_text(number_of(greatest["magnitude"]), 3),
                              fixed_text(number_of(greatest["altitude"]), 1) + "\xC2\xB0"});
        }
    }
    if (t.rows.empty()) t.rows.push_back({utf8(none_found.Text()), "", "", ""});
    return t;
}

} // namespace Astro
