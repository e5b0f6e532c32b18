/*
 * Screens a CGI request by its environment strings alone and builds the address a form posts back
 * to. The checks run in the order method, length, type, and the first that fails decides the
 * answer. The public functions share no state and accept null for every argument.
 */
#include <web/cgi_request.h>

#include <cctype>

namespace Astro {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The media type before its parameters, in lower case: "Multipart/Form-Data; boundary=x"
// gives "multipart/form-data".
std::string media_type(const char* type)
{
    while (is_blank(*type)) ++type;
    std::string t;
    // The cast keeps bytes from 0x80 up out of tolower as negative values, which would be
    // undefined.
    for (; *type && *type != ';'; ++type) t += static_cast<char>(std::tolower(static_cast<unsigned char>(*type)));
    while (!t.empty() && is_blank(t.back())) t.pop_back();
    return t;
}

// A path a browser reads as one on this host: from the root, printable ASCII without a
// backslash (which a browser reads as '/'), and not beginning with "//" (which names a host).
bool is_plain_path(const char* path)
{
    if (path[0] != '/' || path[1] == '/') return false;
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where
    // unsigned, the second.
    for (const char* p = path; *p; ++p)
        if (*p <= ' ' || *p >= 0x7F || *p == '\\') return false;
    return true;
}

} // namespace

std::optional<cgi_refusal> refuse_cgi_request(const char* method, const char* content_length, const char* content_type)
{
    const std::string m = method ? method : "GET";
    if (m != "GET" && m != "POST" && m != "HEAD")
        return cgi_refusal{"405 Method Not Allowed", "Allow: GET, POST, HEAD\r\n",
                           "The page answers GET, POST and HEAD requests only.",
                           "Die Seite beantwortet nur GET-, POST- und HEAD-Anfragen."};
    // An empty length counts as unset. Digits only, so "-1", "+5" and "1 2" are refused; the size
    // itself is not bounded here.
    if (content_length && *content_length)
        for (const char* p = content_length; *p; ++p)
            if (!std::isdigit(static_cast<unsigned char>(*p)))
                return cgi_refusal{"400 Bad Request", "", "The request gave a malformed length of its body.",
                                   "Die Anfrage nannte eine ung\xFCltige L\xE4nge ihres Inhalts."};
    if (m == "POST" && content_type && *content_type && media_type(content_type) != "application/x-www-form-urlencoded")
        return cgi_refusal{"415 Unsupported Media Type", "",
                           "The page reads form data (application/x-www-form-urlencoded) only.",
                           "Die Seite liest nur Formulardaten (application/x-www-form-urlencoded)."};
    return std::nullopt;
}

std::string form_action(const char* script_name, const char* request_uri)
{
    if (script_name && is_plain_path(script_name)) return script_name;
    const std::string uri = request_uri ? request_uri : "";
    // The query goes first, as it may hold slashes: "/a/form.cgi?x=/b" must give "form.cgi", not
    // "b".
    const std::string path = uri.substr(0, uri.find_first_of("?#"));
    std::string segment;
    for (char c : path.substr(path.find_last_of('/') + 1))
        if (c > ' ' && c < 0x7F && c != '\\') segment += c;
    // The leading "./" keeps a segment such as "a:b" from being read as a scheme; an empty segment
    // leaves "./".
    return "./" + segment;
}

} // namespace Astro
