// html::date and html::input_koord fed arbitrary request values: no value text ever
// reaches the page (a marker inside every value never shows), and the fields keep
// their fixed structure, the same as for an empty request.
#include "fuzz_input.h"

#include <astro/astro.h>
#include <nuk/html.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <sstream>

namespace {

// Plain letters only, so the search finds it whatever fuzz bytes surround it in a value, and even
// if special characters were escaped on the page.
const char* const marker = "QxZ";

const char* const date_keys[] = {"day", "mon", "year", "hour", "min", "sec", "now"};
const char* const koord_keys[] = {"phi.deg", "phi.min", "phi.sec", "theta.deg", "theta.min", "theta.sec"};
const char* const prefixes[] = {"", "t.", "p."};

// Overlapping hits count too, since the search resumes one character after each hit: "aaa" holds
// "aa" twice.
std::size_t count(const std::string& text, const std::string& piece)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// The markup of a page: its counts of the characters that open, close or quote.
struct markup {
    std::size_t open, close, quotes;
    explicit markup(const std::string& page)
        : open(count(page, "<")), close(count(page, ">")), quotes(count(page, "\""))
    {
    }
    // Only the three counts are compared, so pages whose fields show different numbers or
    // selections still match, while a single extra quote or angle bracket makes them differ.
    bool operator==(const markup& m) const { return open == m.open && close == m.close && quotes == m.quotes; }
};

// Some of the keys, each with a value made of fuzz text around the marker.
template <std::size_t N>
void add_values(FuzzedDataProvider& in, nuk::html& page, const std::string& prefix, const char* const (&keys)[N])
{
    for (const char* key : keys) {
        if (!in.ConsumeBool()) continue;
        std::string value = in.ConsumeRandomLengthString(24) + marker + in.ConsumeRandomLengthString(24);
        page.set(prefix + key, value);
    }
}

std::string date_page(nuk::html& page, std::ostringstream& out, const char* prefix, bool useselect)
{
    // Both forms of a page go to the same stream, so the earlier text is cleared first; otherwise
    // six date fields and six coordinate fields would be counted together as 12.
    out.str("");
    page.date(prefix, useselect);
    return out.str();
}

std::string koord_page(nuk::html& page, std::ostringstream& out, Astro::koord& var, const char* prefix)
{
    out.str("");
    page.input_koord(var, prefix, "h", "<BR>");
    return out.str();
}

Astro::koord* pick_frame(FuzzedDataProvider& in, double phi, double theta)
{
    // Static, so the returned pointer stays valid, but the frames then also outlive a run: both
    // angles must be set at each pick, or those of an earlier input would remain.
    static Astro::radec equatorial;
    static Astro::altazimuth horizon;
    static Astro::geo_ecliptic ecliptic;
    static Astro::koord plain;
    Astro::koord* const frames[] = {&equatorial, &horizon, &ecliptic, &plain};
    Astro::koord* k = frames[in.ConsumeIntegralInRange<int>(0, 3)];
    k->phi = phi;
    k->theta = theta;
    return k;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    lang::id = in.ConsumeIntegralInRange<int>(0, 1);
    const char* prefix = prefixes[in.ConsumeIntegralInRange<int>(0, 2)];
    const bool useselect = in.ConsumeBool();
    const double phi = in.ConsumeFloatingPoint<double>();
    const double theta = in.ConsumeFloatingPoint<double>();
    Astro::koord* var = pick_frame(in, phi, theta);

    std::ostringstream empty_out, out;
    // Only page is given values; empty is the baseline, with a stream of its own so that writing
    // one form does not clear the other.
    nuk::html empty(empty_out), page(out);
    add_values(in, page, prefix, date_keys);
    add_values(in, page, prefix, koord_keys);

    const std::string date = date_page(page, out, prefix, useselect);
    fuzz::require(date.find(marker) == std::string::npos, "the date form writes no request text", date);
    fuzz::require(markup(date) == markup(date_page(empty, empty_out, prefix, useselect)),
                  "the date form keeps its markup", date);
    if (useselect) {
        // The options add up to 198. The pieces leave out the closing bracket so that tags with
        // attributes match, and end tags do not count because they start with "</".
        fuzz::require(count(date, "<SELECT") == 6 && count(date, "<OPTION") == 31 + 12 + 11 + 24 + 60 + 60,
                      "six drop-down lists with their options", date);
        fuzz::require(count(date, " SELECTED") <= 6, "at most one selected option a list", date);
    } else {
        fuzz::require(count(date, "<INPUT") == 6, "six text fields", date);
    }

    const std::string koord = koord_page(page, out, *var, prefix);
    fuzz::require(koord.find(marker) == std::string::npos, "the coordinate form writes no request text", koord);
    fuzz::require(count(koord, "<INPUT") == 6, "six coordinate fields", koord);
    // koord_page takes the position by non-const reference, so the angles are put back before the
    // second form is written; both pages then start from the same position.
    var->phi = phi;
    var->theta = theta;
    fuzz::require(markup(koord) == markup(koord_page(empty, empty_out, *var, prefix)),
                  "the coordinate form keeps its markup", koord);
    return 0;
}
