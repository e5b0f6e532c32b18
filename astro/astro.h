// The general header of the astro library: everything, and the global range.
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

#include <astro/koord.h>
#include <astro/parallaxe.h>
#include <astro/riset.h>
#include <astro/solar.h>
#include <astro/time.h>
#include <nuk/html.h>
