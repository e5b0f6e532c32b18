// The request values of form text: every name given can be found, directly and below
// each of its prefixes, holds its first value, which is never longer than the text;
// the number lookups give the default unless the value starts with a decimal number.
// Names over the length cap and values after the first max_fields are dropped. A CGI
// request carrying the same text in its query string and body reads the same.
#include "fuzz_input.h"

#include <nuk/html.h>

#include <cctype>
#include <cmath>
#include <set>
#include <sstream>
#include <vector>

namespace {

struct pair_text {
    std::string name;  // decoded
    std::string value; // as sent, still encoded
};

// The name=value pairs of the form text as sent, separated by '&' or ';'.
std::vector<pair_text> pairs_of(const std::string& form)
{
    std::vector<pair_text> pairs;
    std::size_t start = 0;
    while (start <= form.size()) {
        std::size_t stop = form.find_first_of("&;", start);
        if (stop == std::string::npos) stop = form.size();
        const std::string piece = form.substr(start, stop - start);
        const std::size_t eq = piece.find('=');
        const std::string name = piece.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : piece.substr(eq + 1);
        if (!piece.empty()) pairs.push_back({nuk::url_decode(name.data(), name.data() + name.size()), value});
        start = stop + 1;
    }
    return pairs;
}

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The text after leading blanks and one sign, where the digits of a number must begin.
const char* after_sign(const char* text)
{
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    if (*text == '+' || *text == '-') ++text;
    return text;
}

void check_numbers(const nuk::Namespace::Chapter& root, const char* name, const char* value)
{
    const int int_default = -123456789;
    const double double_default = -0.125;
    const int i = root(name, int_default);
    const double d = root(name, double_default, nullptr);
    const char* digits = after_sign(value);
    if (!is_digit(*digits)) fuzz::require(i == int_default, "an integer needs leading digits", value);
    if (!is_digit(*digits) && !(digits[0] == '.' && is_digit(digits[1])))
        fuzz::require(d == double_default, "a number needs leading digits", value);
    fuzz::require(std::isfinite(d), "a number lookup is finite", value);
}

// Whether each pair is taken: a name within the length cap, among the first max_fields.
std::vector<bool> taken_pairs(const std::vector<pair_text>& pairs)
{
    std::vector<bool> taken;
    std::size_t count = 0;
    for (const pair_text& p : pairs) {
        const bool take = !p.name.empty() && p.name.size() <= nuk::Namespace::max_name &&
                          count < nuk::Namespace::max_fields;
        count += take;
        taken.push_back(take);
    }
    return taken;
}

void check_names(const nuk::Namespace& values, const std::vector<pair_text>& pairs, std::size_t size)
{
    const nuk::Namespace::Chapter root(&values);
    const std::vector<bool> taken = taken_pairs(pairs);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const pair_text& p = pairs[i];
        if (p.name.empty() || p.name.find('\0') != std::string::npos) continue;
        const char* value = root(p.name.c_str());
        // A name is found exactly when its first pair was taken (later ones cannot be).
        const bool first = seen.insert(p.name).second;
        if (first && !taken[i]) {
            fuzz::require(value == nullptr, "a name over the caps is dropped", p.name);
            continue;
        }
        if (!value) {
            fuzz::require(!first, "every name taken is found", p.name);
            continue;
        }
        fuzz::require(std::strlen(value) <= size, "a value is never longer than the text");
        if (first) {
            fuzz::require(std::strlen(value) <= p.value.size(), "decoding never lengthens a value");
            const std::string first_value = nuk::url_decode(p.value.data(), p.value.data() + p.value.size());
            fuzz::require(std::strcmp(value, first_value.c_str()) == 0, "the first value of a name wins", p.name);
            if (p.value.find_first_of("%+") == std::string::npos)
                fuzz::require(p.value == value, "a value without escapes is kept as it stands", p.name);
        }
        for (std::size_t k = 0; k <= p.name.size(); ++k) {
            const nuk::Namespace::Chapter chapter(values[p.name.substr(0, k).c_str()]);
            fuzz::require(chapter(p.name.c_str() + k) == value, "a prefix chapter finds the same value", p.name);
        }
        check_numbers(root, p.name.c_str(), value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::c_text text(data, size);
    nuk::Namespace values;
    values.add_form(text.get());
    const std::string form(text.get());
    const std::vector<pair_text> pairs = pairs_of(form);
    check_names(values, pairs, size);

    // Lookups of names that were never given, and of no name at all.
    const nuk::Namespace::Chapter root(&values);
    fuzz::require(root(nullptr) == nullptr, "no name has no value");
    (void)root(text.get());
    (void)root(text.get(), 0);
    (void)root(text.get(), 0.0, nullptr);
    const nuk::Namespace::Chapter missing(nullptr);
    fuzz::require(missing(text.get()) == nullptr, "a missing chapter has no values");
    fuzz::require(missing(text.get(), 7) == 7, "a missing chapter gives the default");

    // The same text as a CGI query string and as a body: read whole when it fits, and
    // refused whole when the limit is one byte short.
    for (const std::size_t max_body : {form.size(), form.size() - 1}) {
        if (max_body > form.size()) continue; // no shorter limit for an empty text
        std::ostringstream out;
        nuk::html request(out);
        setenv("QUERY_STRING", text.get(), 1);
        setenv("REQUEST_METHOD", "POST", 1);
        setenv("CONTENT_TYPE", "application/x-www-form-urlencoded", 1);
        setenv("CONTENT_LENGTH", std::to_string(form.size()).c_str(), 1);
        std::istringstream body(form);
        fuzz::require(request.read_cgi(body, max_body) == (max_body == form.size()), "a body is refused over the limit");
        const nuk::Namespace::Chapter cgi(&request);
        for (const pair_text& p : pairs) {
            if (p.name.empty() || p.name.find('\0') != std::string::npos) continue;
            const char* value = root(p.name.c_str());
            const char* cgi_value = cgi(p.name.c_str());
            fuzz::require(value ? cgi_value && std::strcmp(value, cgi_value) == 0 : !cgi_value,
                          "a CGI request reads the same", p.name);
        }
    }
    return 0;
}
