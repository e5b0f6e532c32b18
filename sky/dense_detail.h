// The kernel that sums the dense fits' Chebyshev series, built for two instruction sets.
// Internal to the sky library.
#pragma once

// Only declarations: the kernel units, built for other instruction sets, include this
// and must not pick up inline code from other headers.
namespace Astro::dense_detail {

// The most coefficients a function may have.
constexpr int most_coefficients = 128;

// out[m] = sum over j < n of c[j * stride + m] T_j(tau) for m < count: n at most
// most_coefficients, stride a multiple of four and at least count, tau in [-1, 1].
using sums_kernel = void (*)(const double* c, int n, int stride, int count, double tau, double* out);

extern const sums_kernel sse2_sums; // any x86-64
extern const sums_kernel avx2_sums; // with fused multiply-add; only where AVX2 and FMA are

} // namespace Astro::dense_detail
