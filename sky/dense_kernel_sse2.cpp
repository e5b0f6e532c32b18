// The dense fits' sums on two lanes: the baseline of every x86-64 processor.
#include <sky/dense_kernel.inc>

namespace Astro::dense_detail {

const sums_kernel sse2_sums = chebyshev_sums;

} // namespace Astro::dense_detail
