// The Moon's vector kernels on two lanes: the baseline of every x86-64 processor.
namespace Astro::moon_detail {
namespace {
constexpr int lanes = 2;
} // namespace
} // namespace Astro::moon_detail

#include <planets/moon_kernel.inc>

namespace Astro::moon_detail {

const Kernels sse2_kernels = {delaunay_rows, planet_rows, {group_sums<1>, group_sums<2>, group_sums<3>}, sum};

} // namespace Astro::moon_detail
