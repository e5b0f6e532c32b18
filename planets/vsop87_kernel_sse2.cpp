// The vector kernels on two lanes: the baseline of every x86-64 processor.
namespace Astro::vsop87_fast {
namespace {
constexpr int lanes = 2;
} // namespace
} // namespace Astro::vsop87_fast

#include <planets/vsop87_kernel.inc>

namespace Astro::vsop87_fast {

const Kernels sse2_kernels = {frequency_trig, sum_shared, sum_per_term};

} // namespace Astro::vsop87_fast
