// Named text values (the fields of a submitted form) with typed lookups.
#pragma once

#include <nuk/export.h>

#include <nuk/lexikon.h>

#include <cstddef>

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

    // Each letter of a name costs a node of about 150 bytes, so a request could make a
    // million of them from a 1 MiB body. Longer names are ignored, and so is every value
    // after the first max_fields; together they bound a request's nodes to a few MB.
    static constexpr std::size_t max_name = 64;    // [bytes]
    static constexpr std::size_t max_fields = 256; // values taken, repeated names included

    // Adds one value; the first value given for a name wins. An empty name, a name longer
    // than max_name, and any value after the first max_fields taken are ignored.
    void set(const std::string& name, const std::string& value);

    // Adds the values of URL-encoded form text ("a=1&b=x+y%21"), as sent in a query
    // string or a POST body. '+' is a blank and %XX a byte; a malformed escape is kept
    // as it stands. A null text adds nothing.
    void add_form(const char* text);

private:
    std::size_t fields_ = 0; // values taken so far
};

// Decodes one URL-encoded component as add_form does.
ASTRO_API std::string url_decode(const char* begin, const char* end);

} // namespace nuk
