// The places of one target at evenly spaced instants, for an ephemeris: through the fits
// of sky/dense.h where the instants are dense enough for the fits to pay, else (or when
// asked) by the exact pipeline. The fits hold the places within 0.02 mas and distances
// within 1e-10 of the exact ones (see sky/dense.h); rows are asked for in order, and each
// block of rows is fitted once, so that memory does not grow with their number.
#pragma once

#include <skyview/records.h>

#include <sky/dense.h>

#include <optional>

namespace Astro {

// One row: its instant with the epoch of date, and the target's place.
struct ephemeris_row {
    sky_instant when;
    place where;
};

class ephemeris_places {
public:
    // Rows at from + i step [s] for i from 0 to rows - 1, each from `from` (no error
    // accumulates); exact: every row by make_epoch and the target's own model.
    ephemeris_places(const target& what, const observer& where, const Date& from, double step, long long rows,
                     const time_overrides& given, bool exact);

    // Row i (0 <= i < rows); asked in increasing order, a block is fitted once.
    ephemeris_row at(long long i);
    // Whether row i came, or would come, through fits.
    bool fitted(long long i) const;

private:
    // The fits of the block that holds row i, or none where they do not pay.
    void fit_block(long long block);

    target what_;
    observer where_;
    Date from_;
    double step_;
    long long rows_;
    time_overrides given_;
    bool exact_;
    long long block_ = -1;             // the block fitted, -1 before the first
    std::optional<dense_window> fits_; // of that block
    target fitted_;                    // what_ with its series from fits_ (the nine bodies)
};

} // namespace Astro
