// What a CGI page checks of a request before it reads one: the method, the length and type
// of a body, and the address the page's form posts back to.
#pragma once

#include <optional>
#include <string>

namespace Astro {

// A request the page does not answer: its status line, any header that goes with it, and
// why, in English and German (ISO 8859-1, as the library's texts).
struct cgi_refusal {
    std::string status;  // "405 Method Not Allowed"
    std::string header;  // a whole header line with its CRLF, or empty
    const char* en;
    const char* de;
};

// The refusal of a request with these CGI variables (null where unset), or none:
//   405 for a method but GET, POST and HEAD (no method, as from a shell, is GET),
//   400 for a CONTENT_LENGTH that is not a decimal count of bytes (one too large for the
//       page is refused when it is read, with 413),
//   415 for a POST whose body is not form data (multipart, text, ...); no type is form data.
std::optional<cgi_refusal> refuse_cgi_request(const char* method, const char* content_length, const char* content_type);

// The action of the page's form, which must post back to the page on this host: the
// SCRIPT_NAME the server gives, where it is a plain path; otherwise the relative path of
// the request's last segment ("./form.cgi"), so that no request (such as one for
// "//evil.example/x") can name another host.
std::string form_action(const char* script_name, const char* request_uri);

} // namespace Astro
