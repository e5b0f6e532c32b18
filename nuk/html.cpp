#include <nuk/html.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace nuk {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A media type such as "Application/X-WWW-Form-Urlencoded; charset=UTF-8" names a form:
// the type is compared without regard to case, and what follows a ';' is not looked at.
bool is_form_type(const char* type)
{
    static const char form[] = "application/x-www-form-urlencoded";
    while (is_blank(*type)) ++type;
    std::size_t n = 0;
    for (; form[n]; ++n)
        if (std::tolower(static_cast<unsigned char>(type[n])) != form[n]) return false;
    type += n;
    while (is_blank(*type)) ++type;
    return *type == '\0' || *type == ';';
}

} // namespace

html::~html() = default;

bool html::read_cgi(std::istream& in, std::size_t max_body)
{
    const char* method = std::getenv("REQUEST_METHOD");
    const char* type = std::getenv("CONTENT_TYPE");
    const char* length = std::getenv("CONTENT_LENGTH");
    bool fits = true;
    if (method && std::strcmp(method, "POST") == 0 && length && (!type || is_form_type(type))) {
        char* end = nullptr;
        const unsigned long long n = std::strtoull(length, &end, 10);
        const bool number = std::isdigit(static_cast<unsigned char>(length[0])) && !*end;
        fits = !number || n <= max_body; // strtoull saturates, so a huge length is large
        if (number && fits) {
            std::string body(static_cast<std::size_t>(n), '\0');
            in.read(&body[0], static_cast<std::streamsize>(body.size()));
            body.resize(static_cast<std::size_t>(in.gcount()));
            add_form(body.c_str());
        }
    }
    add_form(std::getenv("QUERY_STRING"));
    return fits;
}

} // namespace nuk
