// Whole numbers taken from doubles for printing in integer fields.
#pragma once

#include <climits>

namespace Astro {

// x truncated toward zero to an int. Converting NaN or a value beyond the int range is
// undefined behaviour, so values beyond it are clamped to INT_MIN or INT_MAX, and NaN
// gives INT_MIN, which prints as the 11-character field -2147483648.
inline int int_field(double x)
{
    if (x >= INT_MAX + 1.0) return INT_MAX;
    if (x > INT_MIN - 1.0) return static_cast<int>(x);
    return INT_MIN; // also NaN, for which every comparison is false
}

} // namespace Astro
