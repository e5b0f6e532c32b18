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
    if (!(index >= 0 && index < interval_count)) return eraDtdb(tt, 0, 0, 0, 0, 0);
    const std::int32_t* c = coefficients[static_cast<int>(index)];
    const double x = 2 * (days - index * interval_days) / interval_days - 1;
    // Clenshaw's recurrence.
    double b0 = 0, b1 = 0;
    for (int k = coefficient_count - 1; k >= 1; --k) {
        const double b2 = b1;
        b1 = b0;
        b0 = 2 * x * b1 - b2 + c[k];
    }
    return (x * b0 - b1 + c[0]) * picosecond;
}

} // namespace Astro
