// Names stored letter by letter, so that all names with a common prefix
// hang below one node.
#pragma once

#include <nuk/export.h>

#include <map>
#include <memory>
#include <string>

namespace nuk {

class ASTRO_API Letter_base {
public:
    Letter_base() = default;
    Letter_base(const Letter_base&) = delete;
    Letter_base& operator=(const Letter_base&) = delete;
    virtual ~Letter_base();

    // The node below which the names beginning with key are stored, or null.
    // A null or empty key gives this node.
    const Letter_base* operator[](const char* key) const;

    // The value stored under exactly the name that leads to this node, or null.
    const char* value() const { return has_value_ ? value_.c_str() : nullptr; }

protected:
    // Stores value under name. The first value stored for a name is kept;
    // later ones with the same name are ignored. Empty names are ignored.
    void store(const std::string& name, const std::string& value);

private:
    std::map<char, std::unique_ptr<Letter_base>> next_;
    std::string value_;
    bool has_value_ = false;
};

class ASTRO_API Lexikon_base : public Letter_base {
public:
    ~Lexikon_base() override;
};

template <class T> class Lexikon;

// The lexicon of text values.
template <> class ASTRO_API Lexikon<char*> : public Lexikon_base {
public:
    using Chapter = Letter_base;

    // The chapter of all names that begin with key, or null.
    const Chapter* operator[](const char* key) const { return Letter_base::operator[](key); }
};

} // namespace nuk
