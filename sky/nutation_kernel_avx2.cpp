// The nutation kernels on four lanes. This unit alone is built for AVX2 and FMA, with
// multiply-adds fused; the series calls it only where the processor has both.
namespace Astro::nutation_detail {
namespace {
constexpr int lanes = 4;
} // namespace
} // namespace Astro::nutation_detail

#include <sky/nutation_kernel.inc>

namespace Astro::nutation_detail {

const Kernels avx2_kernels = {series_sums<5>, series_sums<13>};

} // namespace Astro::nutation_detail
