// Named text values (the fields of a submitted form) with typed lookups.
#pragma once

#include <nuk/export.h>

#include <nuk/lexikon.h>

namespace nuk {

class ASTRO_API Namespace : public Lexikon<char*> {
public:
    // A view of the values below one name prefix.
    class ASTRO_API Chapter {
    public:
        const Lexikon<char*>::Chapter* Region;

        Chapter(const Lexikon<char*>::Chapter* r) : Region(r) {}

        // The text of the value named key, or null when absent (also when Region is null).
        const char* operator()(const char* key) const;
        // The integer at the start of that value, ignoring what follows ("5m" gives 5);
        // dflt when there is none. Values beyond the int range are clamped to it.
        int operator()(const char* key, int dflt) const;
        // The decimal number at the start of that value ("24." gives 24); dflt when there
        // is none. inf, nan and out-of-range numbers count as none; "0x1p3" reads as its
        // leading decimal 0.
        double operator()(const char* key, double dflt, const char*) const;
    };

    ~Namespace() override;

    // Adds one value; the first value given for a name wins.
    void set(const std::string& name, const std::string& value);

    // Adds the values of URL-encoded form text ("a=1&b=x+y%21"), as sent in a query
    // string or a POST body. '+' is a blank and %XX a byte; a malformed escape is kept
    // as it stands. A null text adds nothing.
    void add_form(const char* text);
};

// Decodes one URL-encoded component as add_form does.
ASTRO_API std::string url_decode(const char* begin, const char* end);

} // namespace nuk
