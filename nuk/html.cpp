#include <nuk/html.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace nuk {

html::~html() = default;

void html::read_cgi(std::istream& in, std::size_t max_body)
{
    add_form(std::getenv("QUERY_STRING"));

    const char* method = std::getenv("REQUEST_METHOD");
    const char* type = std::getenv("CONTENT_TYPE");
    const char* length = std::getenv("CONTENT_LENGTH");
    if (!method || std::strcmp(method, "POST") != 0 || !length) return;
    if (type && std::strncmp(type, "application/x-www-form-urlencoded", 33) != 0) return;

    char* end = nullptr;
    const unsigned long long n = std::strtoull(length, &end, 10);
    if (end == length || *end || length[0] == '-') return;
    std::string body(n < max_body ? n : max_body, '\0');
    in.read(&body[0], static_cast<std::streamsize>(body.size()));
    body.resize(static_cast<std::size_t>(in.gcount()));
    add_form(body.c_str());
}

} // namespace nuk
