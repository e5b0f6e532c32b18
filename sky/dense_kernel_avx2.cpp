// The dense fits' sums on four lanes. This unit alone is built for AVX2 and FMA, with
// multiply-adds fused; the fits call it only where the processor has both.
#include <sky/dense_kernel.inc>

namespace Astro::dense_detail {

const sums_kernel avx2_sums = chebyshev_sums;

} // namespace Astro::dense_detail
