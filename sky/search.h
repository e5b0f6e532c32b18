// Zero crossings of a smooth function of time: the machinery under the event searches.
#pragma once

#include <nuk/export.h>

#include <functional>
#include <vector>

namespace Astro {

// One crossing of zero.
struct crossing {
    double t;     // where f crosses zero, in the unit of the search
    bool rising;  // f goes from <= 0 to > 0 (false: from > 0 to <= 0)
};

// Every crossing of zero by f in the window [t0, t1), in time order, each within
// tolerance of the true one (the unit is the caller's: days for the event searches) and
// not after it: the last instant found on the side f comes from, so that a window from
// there holds the crossing and a window ending there does not.
//
// f is sampled every step or less, from one step before the window to one step after it,
// so that the samples bracket every crossing whose neighbours lie a step or more away.
// f must be smooth, with at most one extremum in any two steps. Where three samples show
// an extremum short of zero but near it, the extremum is located: if it lies beyond zero,
// the pair of crossings around it (a grazing pass between two samples) is found too.
// A touch of zero from below (f <= 0 throughout) is no crossing.
//
// A tolerance finer than the doubles resolve (zero included) refines as far as they go.
// An empty or reversed window, a step that is not positive, a NaN tolerance, an infinite
// window or one of more than 1e8 steps gives nothing.
ASTRO_API std::vector<crossing> find_crossings(const std::function<double(double)>& f, double t0, double t1,
                                               double step, double tolerance);

} // namespace Astro
