// Status word shared by the base library's vectors.
#pragma once

#include <cstdint>

namespace nuk {

class vectorbase {
public:
    enum vb_status : std::uint32_t { VEC_OK = 0, VEC_INF = 1, VEC_NAN = 2 };

    // The whole word; its two low bits are the vb_status marks (3 means both).
    std::uint32_t status_word() const { return status; }

    // Merge another vector's marks into ours; bits above the two marks are cleared.
    vectorbase& vb_addthis_c(const vectorbase& v)
    {
        status = (status | v.status) & 3u;
        return *this;
    }

protected:
    explicit vectorbase(vb_status s) : status(s) {}
    void set_status_word(std::uint32_t word) { status = word; }

private:
    std::uint32_t status;
};

} // namespace nuk
