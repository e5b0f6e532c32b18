// The vector kernels on four lanes. This unit alone is built for AVX2 and FMA, with
// multiply-adds fused; the evaluator calls it only where the processor has both.
namespace Astro::vsop87_fast {
namespace {
constexpr int lanes = 4;
} // namespace
} // namespace Astro::vsop87_fast

#include <planets/vsop87_kernel.inc>

namespace Astro::vsop87_fast {

const Kernels avx2_kernels = {frequency_trig, sum_shared, sum_per_term};

} // namespace Astro::vsop87_fast
