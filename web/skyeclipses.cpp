#include <web/skyeclipses.h>

#include <algorithm>

#include <skyview/eclipse_records.h>
#include <skyview/records.h>

#include <nuk/lang.h>
#include <sky/timescale.h>

#include <cmath>

namespace Astro {

namespace {

const lang caption("The next eclipses seen from here", "Die n\xE4" "chsten Finsternisse von hier aus", nullptr);
const lang kind_label("Eclipse", "Finsternis", nullptr);
const lang greatest_label("Greatest here (UTC)", "Maximum hier (UT)", nullptr);
const lang magnitude_label("Magnitude", "Gr\xF6\xDF" "e", nullptr);
const lang altitude_label("Altitude", "H\xF6he", nullptr);
const lang none_found("none in the next five years", "keine in den n\xE4" "chsten f\xFCnf Jahren", nullptr);

constexpr double span = 5 * 365.25;  // [d]
constexpr double chunk = 365.25;     // [d]

double number_of(const nlohmann::ordered_json& v) { return v.is_number() ? v.get<double>() : NAN; }

} // namespace

page_table next_eclipses_table(const Date& utc, const observer& o, int count)
{
    page_table t;
    t.caption = utf8(caption.Text());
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
            const std::string when =
                greatest["utc"].is_string() ? greatest["utc"].get<std::string>().substr(0, 16) : "-";
            t.rows.push_back({local["kind"].get<std::string>(), when, fixed_text(number_of(greatest["magnitude"]), 3),
                              fixed_text(number_of(greatest["altitude"]), 1) + "\xC2\xB0"});
        }
    }
    if (t.rows.empty()) t.rows.push_back({utf8(none_found.Text()), "", "", ""});
    return t;
}

} // namespace Astro
