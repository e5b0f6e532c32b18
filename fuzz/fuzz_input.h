// What every fuzz target shares: the input as a C string, and a check that reports
// a broken rule as a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace fuzz {

// The bytes followed by one NUL in a buffer of exactly that size, so that AddressSanitizer
// catches any read past the terminator. Bytes after an embedded NUL stay in the buffer.
class c_text {
public:
    c_text(const std::uint8_t* data, std::size_t size) : bytes_(new char[size + 1])
    {
        if (size) std::memcpy(bytes_.get(), data, size);
        bytes_[size] = '\0';
    }
    explicit c_text(const std::string& s)
        : c_text(reinterpret_cast<const std::uint8_t*>(s.data()), s.size())
    {
    }

    const char* get() const { return bytes_.get(); }
    std::size_t length() const { return std::strlen(bytes_.get()); }

private:
    std::unique_ptr<char[]> bytes_;
};

// A broken rule: print it and abort, which libFuzzer reports with the input.
inline void require(bool holds, const char* rule, const std::string& detail = std::string())
{
    if (holds) return;
    std::fprintf(stderr, "rule broken: %s\n%s\n", rule, detail.c_str());
    std::abort();
}

} // namespace fuzz
