// The Moon's vector kernels on four lanes. This unit alone is built for AVX2 and FMA, with
// multiply-adds fused; the evaluator calls it only where the processor has both.
namespace Astro::moon_detail {
namespace {
constexpr int lanes = 4;
} // namespace
} // namespace Astro::moon_detail

#include <planets/moon_kernel.inc>

namespace Astro::moon_detail {

const Kernels avx2_kernels = {delaunay_rows, planet_rows, {group_sums<1>, group_sums<2>, group_sums<3>}, sum};

} // namespace Astro::moon_detail
