/*
 * Sums template values times image samples over a list of runs, with one kernel in plain C++ and
 * one for AVX2. WidestCorrelateRuns picks the kernel the processor can run, and callers use it
 * through the returned pointer. The two differ in how they keep their 32-bit sums from
 * overflowing.
 */
#include "tracking/lattice_correlation.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace orbisk {

namespace {

int64_t CorrelateRunsPlain(const std::vector<LatticeRun>& runs, const int16_t* values, const int16_t* samples,
                           size_t stride)
{
    int64_t total = 0;
    for (const LatticeRun& run : runs) {
        const int16_t* t = values + run.values;
        const int16_t* s = samples + static_cast<size_t>(run.row) * stride + static_cast<size_t>(run.column);
        int32_t sum = 0;
        for (int i = 0; i < run.length; ++i)
            sum += int32_t{t[i]} * s[i];
        total += sum;
    }
    return total;
}

#if defined(__x86_64__) || defined(__i386__)
// Up to 4096 products of two 10-bit values per pair of lanes stay below
// 2^31; the 32-bit lanes are emptied into a 64-bit total before that.
constexpr int kMaxPending = 4096;

__attribute__((target("avx2"))) int64_t SumLanes(__m256i lanes)
{
    alignas(32) int32_t part[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(part), lanes);
    int64_t total = 0;
    for (int32_t p : part)
        total += p;
    return total;
}

__attribute__((target("avx2"))) int64_t CorrelateRunsAvx2(const std::vector<LatticeRun>& runs,
                                                          const int16_t* values, const int16_t* samples,
                                                          size_t stride)
{
    int64_t total = 0;
    __m256i lanes = _mm256_setzero_si256();
    int pending = 0;
    for (const LatticeRun& run : runs) {
        // madd adds two products to each of the 8 lanes per vector, so 4096 values leave 512
        // products in a lane, at most 512 x 1023 x 1023 = 535822848.
        if (pending + run.padded > kMaxPending) {
            total += SumLanes(lanes);
            lanes = _mm256_setzero_si256();
            pending = 0;
        }
        pending += run.padded;
        const int16_t* t = values + run.values;
        const int16_t* s = samples + static_cast<size_t>(run.row) * stride + static_cast<size_t>(run.column);
        // The last vector may pass the run's length: the zero template values add nothing there,
        // but the samples are still read and must exist.
        for (int i = 0; i < run.padded; i += kLatticeLanes) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
            lanes = _mm256_add_epi32(lanes, _mm256_madd_epi16(a, b));
        }
    }
    return total + SumLanes(lanes);
}
#endif

} // namespace

CorrelateRuns WidestCorrelateRuns()
{
#if defined(__x86_64__) || defined(__i386__)
    // The target attribute compiles the AVX2 kernel whatever the build's flags, so its address may
    // be given out only after this check.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return &CorrelateRunsAvx2;
#endif
    return &CorrelateRunsPlain;
}

} // namespace orbisk
