// The HTML writer: an output stream and the named values of the current request.
#pragma once

#include <nuk/export.h>

#include <istream>
#include <ostream>
#include <nuk/namespace.h>

namespace Astro {
class Date;
class koord;
} // namespace Astro

namespace nuk {

class ASTRO_API html : public Namespace {
public:
    // All HTML goes to out, which must outlive the writer.
    explicit html(std::ostream& out) : cout(out) {}
    ~html() override;

    std::ostream& cout;

    // Reads the request of a CGI call: for a POST the body from in, unless CONTENT_TYPE
    // names another type than a form (matched in any letter case, parameters allowed),
    // then QUERY_STRING. The body comes first, so a submitted form wins over values left
    // in the page's address. False when CONTENT_LENGTH announces more than max_body
    // [bytes]: then none of the body is read (a CGI answers 413), only the query.
    bool read_cgi(std::istream& in, std::size_t max_body = 1 << 20);

    // Members defined by the astro library (astro/htmlastro.cpp).
    Astro::Date date(const char* name, bool useselect);
    // The same with the instant shown where the request gives none (a field missing, or
    // "now"): for a form in UTC, Astro::GMT(), whatever the process's time zone.
    Astro::Date date(const char* name, bool useselect, const Astro::Date& now);
    void input_koord(Astro::koord& var, const char* name, const char* phi_text,
                     const char* theta_text);
};

} // namespace nuk
