// The Moon's vector kernels with the sines and cosines of the parts on eight lanes. This
// unit alone is built for AVX-512 (with AVX2 and FMA); the evaluator calls it only where
// the processor and the system have all three.
namespace Astro::moon_detail {
namespace {
constexpr int lanes = 8;
} // namespace
} // namespace Astro::moon_detail

#include <planets/moon_kernel.inc>

namespace Astro::moon_detail {

const Kernels avx512_kernels = {delaunay_rows, planet_rows, {group_sums<1>, group_sums<2>, group_sums<3>}, sum};

} // namespace Astro::moon_detail
