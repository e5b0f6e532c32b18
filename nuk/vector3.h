// Cartesian 3-vector with a status word.
#pragma once

#include <nuk/vectorbase.h>

namespace nuk {

class vector3 : public vectorbase {
public:
    double x, y, z;

    vector3(double ix, double iy, double iz) : vectorbase(VEC_OK), x(ix), y(iy), z(iz) {}

    // Components are added as they are; only the operands' marks are merged.
    vector3& operator+=(const vector3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        vb_addthis_c(v);
        return *this;
    }
    vector3& operator-=(const vector3& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        vb_addthis_c(v);
        return *this;
    }

    // Sets the whole status word, for callers that carry their own marks.
    void set_status(std::uint32_t word) { set_status_word(word); }
};

} // namespace nuk
