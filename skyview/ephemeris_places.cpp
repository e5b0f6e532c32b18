#include <skyview/ephemeris_places.h>

#include <algorithm>
#include <cmath>

namespace Astro {

namespace {

// Rows fitted at a time: enough that the fits of a block (some milliseconds) are a small
// part of its rows' cost, few enough that the fits stay short.
constexpr long long block_rows = 4096;
// [d] the fits reach beyond the block's ends: TT - UTC of the rows may differ from the
// ends' by seconds.
constexpr double margin = 1;

} // namespace

ephemeris_places::ephemeris_places(const target& what, const observer& where, const Date& from, double step,
                                   long long rows, const time_overrides& given, bool exact)
    : what_(what), where_(where), from_(from), step_(step), rows_(rows), given_(given), exact_(exact), fitted_(what)
{
}

bool ephemeris_places::fitted(long long i) const
{
    if (exact_) return false;
    const long long first = i / block_rows * block_rows, count = std::min(rows_ - first, block_rows);
    const double span = static_cast<double>(count - 1) * step_ / 86400; // [d]
    return fits_pay(static_cast<double>(count), span);
}

void ephemeris_places::fit_block(long long block)
{
    block_ = block;
    fits_.reset();
    fitted_ = what_;
    const long long first = block * block_rows;
    if (!fitted(first)) return;
    const long long last = std::min(rows_, first + block_rows) - 1;
    const instant a = utc_instant(from_ + static_cast<double>(first) * step_ / 86400, given_);
    const instant b = utc_instant(from_ + static_cast<double>(last) * step_ / 86400, given_);
    fits_.emplace(a.tt - margin, b.tt + margin);
    // The nine bodies' series are fitted too; other targets keep their models at each row.
    if (what_.which && !what_.model) fitted_ = fits_->body_target(*what_.which);
}

ephemeris_row ephemeris_places::at(long long i)
{
    if (i / block_rows != block_) fit_block(i / block_rows);
    const Date utc = from_ + static_cast<double>(i) * step_ / 86400;
    if (!fits_) {
        const sky_instant t = at_utc(utc, given_);
        return {t, target_place(what_, t.frame, where_)};
    }
    const instant scales = fits_->utc_instant(utc, given_);
    const sky_instant t{utc, scales, fits_->at(scales)};
    return {t, target_place(fitted_, t.frame, where_)};
}

} // namespace Astro
