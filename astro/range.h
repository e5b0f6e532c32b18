// Reduction of a value into one period.
#pragma once

#include <cmath>

// Reduces v in place into [0, r) (r itself only when a tiny negative remainder rounds
// up) and returns it.
inline double range(double& v, double r)
{
    v = std::fmod(v, r);
    if (v < 0) v += r;
    return v;
}
