/*
 * Sums a tabulated Chebyshev fit within the table's span and calls ERFA's full series elsewhere.
 */
#include <sky/tdb.h>

#include <cmath>

#include <erfa.h>
#include <sky/tdb_detail.h>

namespace Astro {

double tdb_minus_tt(double tt)
{
    using namespace tdb_detail;
    const double days = tt - first_jd;
    const double index = std::floor(days / interval_days);
    // Negated so NaN also takes the series and never reaches the cast.
    if (!(index >= 0 && index < interval_count)) return eraDtdb(tt, 0, 0, 0, 0, 0);
    // JD 2451545 is 49.5 d into interval 2282, so x = 0.546875.
    const double x = 2 * (days - index * interval_days) / interval_days - 1;
    return chebyshev_sum(coefficients[static_cast<int>(index)], x);
}

} // namespace Astro
