// The evaluation paths of vsop87::eval, to be chosen by tests and benchmarks.
// Internal to the planets library.
#pragma once

#include <planets/vsop87.h>

namespace Astro::vsop87_detail {

// The instruction set. plain is the scalar per-term loop that serves every record; the
// vector paths serve the eight generated records and leave any other to plain.
enum class Isa { plain, sse2, avx2 };

// Where the vector paths take their sines and cosines from.
enum class Trig {
    per_term,   // one per term
    shared,     // one per distinct frequency
    fewer,      // whichever of the two needs fewer for the terms the precision keeps
};

// true if the processor has AVX2 and FMA.
bool has_avx2();

// vsop87::eval on the given path; avx2 falls back to sse2 where the processor lacks it.
void eval(const vsop87& record, const Date& D, double* r, double prec, Isa isa, Trig trig);

} // namespace Astro::vsop87_detail
