// The form of the sky page read from arbitrary request values and written as a page: the
// page is valid UTF-8, and the request adds no markup character: the page holds as many
// < > " ' as the page of the same request with each of them in the values replaced by a
// plain '~'. The form's action, from any SCRIPT_NAME and REQUEST_URI, is a path on this
// host: a relative "./..." or one from the root that names no host.
#include "fuzz_input.h"

#include <skyview/input.h>

#include <web/cgi_request.h>
#include <web/page.h>
#include <web/skyform.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

namespace {

using namespace Astro;

const char* const keys[] = {"t.day", "t.mon", "t.year", "t.hour", "t.min", "t.sec", "t.now",
                            "p.phi.deg", "p.phi.min", "p.phi.sec", "p.theta.deg", "p.theta.min", "p.theta.sec",
                            "lat", "lon", "tz", "p.frame", "hz"};
const char markup_characters[] = "<>\"'";

using values = std::vector<std::pair<std::string, std::string>>;

std::string page_of(const values& request, const std::string& action)
{
    std::ostringstream fields;
    nuk::html page(fields);
    for (const auto& [key, value] : request) page.set(key, value);
    const sky_form form = read_sky_form(page, fields);
    page_parts parts;
    parts.title = "title";
    parts.action = action;
    parts.form = form.markup;
    parts.refusals = form.refusals;
    std::ostringstream out;
    write_page(out, parts);
    return out.str();
}

bool valid_utf8(const std::string& text)
{
    unsigned long code;
    for (std::size_t pos = 0, n; pos < text.size(); pos += n)
        if ((n = utf8_character(text, pos, code)) == 0) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::string script_name = in.ConsumeRandomLengthString(32);
    const std::string request_uri = in.ConsumeRandomLengthString(32);
    const std::string action = form_action(in.ConsumeBool() ? script_name.c_str() : nullptr, request_uri.c_str());
    const bool relative = action.rfind("./", 0) == 0;
    const bool rooted = action.size() > 0 && action[0] == '/' && action.rfind("//", 0) != 0 &&
                        action.find('\\') == std::string::npos;
    fuzz::require(relative || rooted, "the form posts to this host", script_name + " | " + request_uri + " -> " + action);

    values request, plain;
    for (const char* key : keys) {
        if (!in.ConsumeBool()) continue;
        std::string value = in.ConsumeRandomLengthString(24);
        request.emplace_back(key, value);
        for (char& c : value)
            if (std::strchr(markup_characters, c) && c) c = '~';
        plain.emplace_back(key, value);
    }
    const std::string page = page_of(request, action);
    fuzz::require(valid_utf8(page), "the page is valid UTF-8", page);
    const std::string plain_page = page_of(plain, action);
    for (const char* c = markup_characters; *c; ++c)
        fuzz::require(std::count(page.begin(), page.end(), *c) == std::count(plain_page.begin(), plain_page.end(), *c),
                      "the request adds no markup character", page);
    return 0;
}
