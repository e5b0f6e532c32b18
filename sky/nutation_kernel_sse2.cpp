// The nutation kernels on two lanes: the baseline of every x86-64 processor.
namespace Astro::nutation_detail {
namespace {
constexpr int lanes = 2;
} // namespace
} // namespace Astro::nutation_detail

#include <sky/nutation_kernel.inc>

namespace Astro::nutation_detail {

const Kernels sse2_kernels = {series_sums<5>, series_sums<13>};

} // namespace Astro::nutation_detail
