// The VSOP87 series evaluator.
#pragma once

#include <nuk/export.h>

#include <astro/time.h>

namespace Astro {

// The series set of one body in one version of VSOP87; static data, never written.
struct ASTRO_API vsop87 {
    // All terms of one output coordinate that share one power of time.
    struct Terms {
        int n;                     // number of terms
        int variable;              // output coordinate: 0 L, 1 B, 2 R
        int Tpow;                  // power of T multiplying the block, 0 to 5
        const double (*data)[3];   // n triples: amplitude A, phase B [rad], frequency C [rad/millennium]
    };

    int version;             // 0 elliptic elements, 2 version B, 4 version D, others rectangular
    int n;                   // number of blocks
    int planet;              // Mercury 0 ... Neptune 7
    const Terms* const* T;   // the blocks, in summing order

    // Six values at D: three coordinates (L [rad] in [0, 2pi), B [rad], R [AU] for
    // version 2) and their rates per day. prec in [0, 0.01]: 0 sums every term; larger
    // values end a block at its first term below the threshold. Other prec: six zeros.
    // The series hold to 1" for 4000 years from J2000 (Mercury to Mars; Jupiter and
    // Saturn 2000, Uranus and Neptune 6000) and evaluate, less and less accurately, up to
    // 20,000 years from J2000 (the years -18000 to +22000, the whole span of the time
    // scales); beyond, where the powers of time leave no orbit, and for a NaN date, all
    // six values are NaN.
    void eval(const Date& D, double* r, double prec) const;
};

// eval(D, r[i], 0) of each of count records at one date, the same to the bit, where the
// sine and cosine of a frequency that several of the eight generated records share is made
// once: the seven planets but the Earth share 2516 of their 8628 frequencies, some 5 us of
// their 30. A record that is not one of the eight, and a set that shares too little (one
// record), is evaluated alone.
ASTRO_API void vsop87_eval_together(const vsop87* const records[], int count, const Date& D, double (*r)[6]);

// The VSOP87B records of the eight planets.
extern ASTRO_API const vsop87 MERCURY_DATA_2;
extern ASTRO_API const vsop87 VENUS_DATA_2;
extern ASTRO_API const vsop87 EARTH_DATA_2;
extern ASTRO_API const vsop87 MARS_DATA_2;
extern ASTRO_API const vsop87 JUPITER_DATA_2;
extern ASTRO_API const vsop87 SATURN_DATA_2;
extern ASTRO_API const vsop87 URANUS_DATA_2;
extern ASTRO_API const vsop87 NEPTUNE_DATA_2;

} // namespace Astro
