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

    // Reads the request of a CGI call: QUERY_STRING, and for a POST the body from in, at
    // most max_body bytes of it, unless CONTENT_TYPE names another type than a form.
    void read_cgi(std::istream& in, std::size_t max_body = 1 << 20);

    // Members defined by the astro library (astro/htmlastro.cpp).
    Astro::Date date(const char* name, bool useselect);
    void input_koord(Astro::koord& var, const char* name, const char* phi_text,
                     const char* theta_text);
};

} // namespace nuk
