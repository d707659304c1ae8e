/*
 * Adds up, for placements of a template over an image, the blended and rounded samples (s), their
 * squares (ss) and their products with the template's values (ts), several lanes at a time. The
 * entry points at the end pick an AVX2 routine when the processor has it and otherwise do nothing.
 * Three of them report how many leading placements or pixels they took, so the caller goes on from
 * that count; the narrow one takes its whole run or none of it. Results are added to what the sums
 * already hold, so the caller must set them up beforehand.
 */
#include "tracking/blend_sums.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace orbisk {

namespace {

#if defined(__x86_64__)
bool HasAvx2()
{
    // Fills in the processor data the next line reads, which matters if this is reached from a
    // static initializer that runs before the runtime's own.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// Four samples blended as the plain loop's Blend does from the cells and
// their right and lower neighbours, and rounded.
__attribute__((target("avx2"))) inline __m128i BlendFour(__m256d c0, __m256d c1, __m256d c2, __m256d c3,
                                                         __m256d fx0, __m256d fx1, __m256d fy0, __m256d fy1)
{
    // Each term is (cell * fx) * fy and the terms are added from c0 to c3. Another order, or fused
    // multiply-adds, could change the last bit of the sum and with it a sample that lies next to a
    // rounding step. Cells 10, 20, 30, 40 with fx1 = 0.25 and fy1 = 0.5 give 3.75 + 2.5 + 11.25 +
    // 5 = 22.5.
    __m256d blend = _mm256_mul_pd(_mm256_mul_pd(c0, fx0), fy0);
    blend = _mm256_add_pd(blend, _mm256_mul_pd(_mm256_mul_pd(c1, fx1), fy0));
    blend = _mm256_add_pd(blend, _mm256_mul_pd(_mm256_mul_pd(c2, fx0), fy1));
    blend = _mm256_add_pd(blend, _mm256_mul_pd(_mm256_mul_pd(c3, fx1), fy1));
    // Adding a half and truncating rounds to the nearest whole number, halves upwards: 22.5
    // becomes 23. This holds only for blends that are not negative, as those of unsigned samples
    // are.
    return _mm256_cvttpd_epi32(_mm256_add_pd(blend, _mm256_set1_pd(0.5)));
}

// The same added to the lanes' sums.
__attribute__((target("avx2"))) inline void AddBlend(__m256d c0, __m256d c1, __m256d c2, __m256d c3,
                                                     __m256d fx0, __m256d fx1, __m256d fy0, __m256d fy1,
                                                     __m256i value, __m256i& s, __m256i& ss, __m256i& ts)
{
    // Widened to 64 bits because the square of a 16-bit sample can reach 65535 * 65535, which no
    // longer fits in a signed 32-bit lane. The multiplications below read the low, signed 32 bits
    // of each 64-bit lane, so `value` must carry its number there.
    const __m256i sample = _mm256_cvtepi32_epi64(BlendFour(c0, c1, c2, c3, fx0, fx1, fy0, fy1));
    s = _mm256_add_epi64(s, sample);
    ss = _mm256_add_epi64(ss, _mm256_mul_epi32(sample, sample));
    ts = _mm256_add_epi64(ts, _mm256_mul_epi32(value, sample));
}

// For sums whose four lanes are pixels of one placement; where the lanes are separate placements,
// StoreSums keeps them apart.
__attribute__((target("avx2"))) inline int64_t SumLanes(__m256i lanes)
{
    alignas(32) int64_t part[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(part), lanes);
    return part[0] + part[1] + part[2] + part[3];
}

// Four consecutive samples from `at` on, shifted.
template <class Sample>
__attribute__((target("avx2"))) inline __m256d LoadFour(const Sample* at, __m128i shift)
{
    __m128i lanes;
    // Reads exactly four samples, 4 bytes here and 8 bytes below, with no demand on alignment, so
    // a load that ends at the last needed neighbour does not reach past it.
    if constexpr (sizeof(Sample) == 1) {
        int32_t bytes;
        std::memcpy(&bytes, at, sizeof bytes);
        lanes = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(bytes));
    } else {
        lanes = _mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
    }
    // The shift is applied to each sample before blending, not to the blend, so rounding happens
    // on the shifted scale.
    return _mm256_cvtepi32_pd(_mm_srl_epi32(lanes, shift));
}

// Cell and right neighbour of four cells (element indices from `data`) in
// the low and high halves of 32-bit lanes: one read per cell, which for
// 8-bit samples ends at the neighbour, so it never leaves the image (a usable
// cell is never in the first row).
template <class Sample>
__attribute__((target("avx2"))) inline void GatherPairs(const Sample* data, __m256i cells, __m128i shift,
                                                        __m256d& left, __m256d& right)
{
    // Only a base address: both gathers use a scale of 1, so their offsets count bytes, not ints.
    const int* base = reinterpret_cast<const int*>(data);
    if constexpr (sizeof(Sample) == 1) {
        // The read starts two bytes before the cell: cell 10 reads bytes 8 to 11, which puts the
        // cell in bits 16 to 23 and its right neighbour in bits 24 to 31. Starting at the cell
        // itself would read two bytes beyond the neighbour.
        const __m128i words = _mm256_i64gather_epi32(base, _mm256_sub_epi64(cells, _mm256_set1_epi64x(2)), 1);
        left = _mm256_cvtepi32_pd(
            _mm_srl_epi32(_mm_and_si128(_mm_srli_epi32(words, 16), _mm_set1_epi32(0xFF)), shift));
        right = _mm256_cvtepi32_pd(_mm_srl_epi32(_mm_srli_epi32(words, 24), shift));
    } else {
        // Doubling turns the element index into a byte offset. Four bytes are then just the cell,
        // in the low half, and its neighbour, in the high half.
        const __m128i words = _mm256_i64gather_epi32(base, _mm256_slli_epi64(cells, 1), 1);
        left = _mm256_cvtepi32_pd(_mm_srl_epi32(_mm_and_si128(words, _mm_set1_epi32(0xFFFF)), shift));
        right = _mm256_cvtepi32_pd(_mm_srl_epi32(_mm_srli_epi32(words, 16), shift));
    }
}

// The lanes' sums of four placements added to sums[0..3].
__attribute__((target("avx2"))) inline void StoreSums(__m256i s, __m256i ss, __m256i ts,
                                                      CorrelationSums* sums)
{
    alignas(32) int64_t part[3][4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(part[0]), s);
    _mm256_store_si256(reinterpret_cast<__m256i*>(part[1]), ss);
    _mm256_store_si256(reinterpret_cast<__m256i*>(part[2]), ts);
    for (size_t lane = 0; lane < 4; ++lane) {
        sums[lane].s += part[0][lane];
        sums[lane].ss += part[1][lane];
        sums[lane].ts += part[2][lane];
    }
}

// Each lane is one placement, and placement j reads every pixel's cell j samples further right.
// All of them share a pixel's weights, so this suits only placements that are whole samples apart.
// Returns the placements done, a multiple of four: of 10, it does 8 and leaves 2 to the caller.
template <class Sample>
__attribute__((target("avx2"))) size_t BlendCellRunsAvx2(const Sample* first, int width, int shift,
                                                         const int64_t* cells, const double* const weights[4],
                                                         const int32_t* values, size_t pixels,
                                                         size_t candidates, CorrelationSums* sums)
{
    const __m128i count = _mm_cvtsi32_si128(shift);
    size_t j = 0;
    for (; j + 4 <= candidates; j += 4) {
        __m256i s = _mm256_setzero_si256(), ss = s, ts = s;
        for (size_t i = 0; i < pixels; ++i) {
            // The left cell of lane 0; the load takes the cells of lanes 1 to 3 from the samples
            // that follow it. For j = 4 and cells[i] = 100, the lanes read samples 104 to 107 from
            // `first`.
            const Sample* cell = first + static_cast<int64_t>(j) + cells[i];
            AddBlend(LoadFour(cell, count), LoadFour(cell + 1, count), LoadFour(cell + width, count),
                     LoadFour(cell + width + 1, count), _mm256_set1_pd(weights[0][i]),
                     _mm256_set1_pd(weights[1][i]), _mm256_set1_pd(weights[2][i]),
                     _mm256_set1_pd(weights[3][i]), _mm256_set1_epi64x(values[i]), s, ss, ts);
        }
        StoreSums(s, ss, ts, sums + j);
    }
    return j;
}

bool HasAvx2Fma()
{
    // Both are asked for, since the narrow routine is built for AVX2 and FMA together and either
    // may be absent without the other.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

// Four samples side by side from `at` on, rows `below` apart, blended as
// the plain loop's Blend does.
__attribute__((target("avx2"))) inline __m128i BlendFourFrom(const float* at, int below, __m256d fx0,
                                                             __m256d fx1, __m256d fy0, __m256d fy1)
{
    // Widening float to double is exact, so the blend loses nothing here. No shift is applied: the
    // run's samples are used as they stand.
    return BlendFour(_mm256_cvtps_pd(_mm_loadu_ps(at)), _mm256_cvtps_pd(_mm_loadu_ps(at + 1)),
                     _mm256_cvtps_pd(_mm_loadu_ps(at + below)), _mm256_cvtps_pd(_mm_loadu_ps(at + below + 1)),
                     fx0, fx1, fy0, fy1);
}

// The lanes' 32-bit sums of eight placements added to sums[0..7].
__attribute__((target("avx2,fma"))) inline void StoreNarrowSums(__m256i s, __m256i ss, __m256i ts,
                                                                CorrelationSums* sums)
{
    // Called at the end of each block, while the 32-bit lanes still hold their sums, to carry them
    // into the wider totals.
    alignas(32) int32_t part[3][8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(part[0]), s);
    _mm256_store_si256(reinterpret_cast<__m256i*>(part[1]), ss);
    _mm256_store_si256(reinterpret_cast<__m256i*>(part[2]), ts);
    for (size_t lane = 0; lane < kNarrowLanes; ++lane) {
        sums[lane].s += part[0][lane];
        sums[lane].ss += part[1][lane];
        sums[lane].ts += part[2][lane];
    }
}

// Blends eight neighbouring placements in single precision, leaves out the samples whose rounding
// is in doubt, and adds those afterwards from a double-precision blend. A doubtful sample is
// looked up again for the sake of wanted lanes only, so the sums of lanes outside run.wanted may
// lack samples and must not be used.
template <class Sample>
__attribute__((target("avx2,fma"))) void BlendNarrowRunAvx2(const Sample* data, int width, int shift,
                                                            const NarrowRun& run, CorrelationSums* sums)
{
    // With samples below 1024 the single-precision blend (plus one half)
    // stays below 1024 and misses the exact one by at most 1023 * 2^-24 for
    // the rounded products, 4 * 2^-15 for the four roundings of the sum and
    // 1023 * 4 * 4e-9 for fractions within 1e-9 of the placement's, under
    // 2.1e-4; the per-sample blend misses the exact one by under 1e-12. A
    // blend farther than 2^-12 from a whole number thus truncates to the
    // per-sample blend's sample.
    static_assert(kNarrowFractionTolerance <= 1e-9 && kNarrowMargin == 1.0f / 4096);
    // The starting addend of the multiply-add chain, so the finished blend can simply be
    // truncated.
    const __m256 half = _mm256_set1_ps(0.5f);
    // Squares and products of 10-bit values: 2^10 of them fit in 32 bits.
    constexpr size_t kBlock = 1024;
    const float* first = run.samples + run.first;
    const int below = run.stride;
    // Per template pixel of a block, the lanes whose samples were unsure,
    // blended afterwards; whole vectors of them, the last one padded with 0.
    alignas(32) std::array<uint8_t, kBlock> unsure;
    // Bit k stands for lane k, the same order in which movemask packs the doubts into a byte.
    const __m256i laneBits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    // The mask of wanted lanes repeated in every byte, so that one AND filters the doubts of 32
    // pixels.
    const __m256i wanted = _mm256_set1_epi8(static_cast<char>(run.wanted));
    // Sums start again from zero in each block, because 1024 squares of at most 1023 * 1023 come
    // to 1,071,645,696, below the 2,147,483,647 a lane can hold. A longer block or larger samples
    // would need this worked out again.
    for (size_t block = 0; block < run.pixels; block += kBlock) {
        __m256i s = _mm256_setzero_si256(), ss = s, ts = s;
        const size_t blockEnd = std::min(run.pixels, block + kBlock);
        // Unrolled: the loop's own bookkeeping is a good part of its body.
#pragma GCC unroll 4
        for (size_t i = block; i < blockEnd; ++i) {
            const float* cell = first + run.cells[i];
            // Four ready weight products per pixel, in the order cell, right, below, below right.
            const float* p = run.products + 4 * i;
            __m256 blend = _mm256_fmadd_ps(_mm256_loadu_ps(cell), _mm256_broadcast_ss(p), half);
            blend = _mm256_fmadd_ps(_mm256_loadu_ps(cell + 1), _mm256_broadcast_ss(p + 1), blend);
            blend = _mm256_fmadd_ps(_mm256_loadu_ps(cell + below), _mm256_broadcast_ss(p + 2), blend);
            blend = _mm256_fmadd_ps(_mm256_loadu_ps(cell + below + 1), _mm256_broadcast_ss(p + 3), blend);
            const __m256i whole = _mm256_cvttps_epi32(blend);
            // The half is already in the blend, so a fraction near 0 or near 1 means that a tiny
            // error could have moved the whole number. With edges of 2^-12 and 1 - 2^-12, a blend
            // of 500.0001 is in doubt and one of 500.3 is not.
            const __m256 fraction = _mm256_sub_ps(blend, _mm256_cvtepi32_ps(whole));
            const __m256 doubt =
                _mm256_or_ps(_mm256_cmp_ps(fraction, _mm256_broadcast_ss(run.edges + 2 * i), _CMP_LT_OQ),
                             _mm256_cmp_ps(fraction, _mm256_broadcast_ss(run.edges + 2 * i + 1), _CMP_GT_OQ));
            unsure[i - block] = static_cast<uint8_t>(_mm256_movemask_ps(doubt));
            // Lanes in doubt become 0 and so add nothing to the three sums; the pass after this
            // loop adds them. Without the mask such a sample would count twice.
            const __m256i sample = _mm256_andnot_si256(_mm256_castps_si256(doubt), whole);
            s = _mm256_add_epi32(s, sample);
            // Samples and values fit in the low 16 bits of their lanes and
            // the samples' high halves are 0, so one multiply-add of
            // 16-bit halves gives the 32-bit products.
            ss = _mm256_add_epi32(ss, _mm256_madd_epi16(sample, sample));
            ts = _mm256_add_epi32(ts, _mm256_madd_epi16(sample, _mm256_set1_epi32(run.values[i])));
        }
        // Rounded up to whole vectors: 100 pixels take 4 vectors, and bytes 100 to 127 are
        // cleared. As 1024 is a multiple of 32, the padding stays inside the array.
        const size_t vectors = (blockEnd - block + 31) / 32;
        // The array is not initialized and keeps the marks of the block before, so without this a
        // short last block would redo pixels beyond its end.
        std::fill(unsure.begin() + static_cast<std::ptrdiff_t>(blockEnd - block),
                  unsure.begin() + static_cast<std::ptrdiff_t>(32 * vectors), uint8_t{0});
        for (size_t v = 0; v < vectors; ++v) {
            const __m256i marks = _mm256_and_si256(
                _mm256_load_si256(reinterpret_cast<const __m256i*>(unsure.data() + 32 * v)), wanted);
            // The comparison sets a bit for each pixel without a wanted doubt, and the inversion
            // leaves those that have one. Each turn handles the lowest set bit and then clears it.
            for (uint32_t marked = ~static_cast<uint32_t>(
                     _mm256_movemask_epi8(_mm256_cmpeq_epi8(marks, _mm256_setzero_si256())));
                 marked != 0; marked &= marked - 1) {
                const size_t inBlock = 32 * v + static_cast<size_t>(std::countr_zero(marked));
                const size_t i = block + inBlock;
                // With weights at hand, the eight placements share them and are blended together;
                // without them, each lane is blended from its own position further down.
                if (run.weights) {
                    // Every placement's samples of this pixel in double
                    // precision as the per-sample route blends them, the
                    // unsure ones kept.
                    const float* cell = first + run.cells[i];
                    const double* const* w = run.weights;
                    const __m256d fx0 = _mm256_set1_pd(w[0][i]), fx1 = _mm256_set1_pd(w[1][i]);
                    const __m256d fy0 = _mm256_set1_pd(w[2][i]), fy1 = _mm256_set1_pd(w[3][i]);
                    const __m256i sample =
                        _mm256_set_m128i(BlendFourFrom(cell + 4, below, fx0, fx1, fy0, fy1),
                                         BlendFourFrom(cell, below, fx0, fx1, fy0, fy1));
                    // Spreads the pixel's byte into lane masks: 5, bits 0 and 2, gives all ones in
                    // lanes 0 and 2 and zeros elsewhere.
                    const __m256i taken = _mm256_cmpeq_epi32(
                        _mm256_and_si256(_mm256_set1_epi32(unsure[inBlock]), laneBits), laneBits);
                    const __m256i kept = _mm256_and_si256(sample, taken);
                    // Each pixel of a lane enters the sums either in the first pass or here, never
                    // both, so the bound on a block's 32-bit sums still holds.
                    s = _mm256_add_epi32(s, kept);
                    ss = _mm256_add_epi32(ss, _mm256_madd_epi16(kept, kept));
                    ts = _mm256_add_epi32(ts, _mm256_madd_epi16(kept, _mm256_set1_epi32(run.values[i])));
                    continue;
                }
                // Visits only lanes both in doubt and wanted. These samples go straight to the
                // caller's sums, not through the 32-bit lanes.
                for (uint32_t lanes = unsure[inBlock] & run.wanted; lanes != 0; lanes &= lanes - 1) {
                    const size_t lane = static_cast<size_t>(std::countr_zero(lanes));
                    const int64_t sample = BlendAt(data, width, shift, run.offsetX[i] + run.u0[lane],
                                                   run.offsetY[i] + run.v0[lane]);
                    CorrelationSums& sum = sums[lane];
                    sum.s += sample;
                    sum.ss += sample * sample;
                    sum.ts += run.values[i] * sample;
                }
            }
        }
        StoreNarrowSums(s, ss, ts, sums);
    }
}

// Each lane is one placement with its own u0, while v0 is common to the run, so a pixel's row and
// vertical weights are worked out once for four placements. Returns the placements done, a
// multiple of four.
template <class Sample>
__attribute__((target("avx2"))) size_t BlendAtRunAvx2(const Sample* data, int width, int shift,
                                                      const double* offsetX, const double* offsetY,
                                                      const double* u0, double v0, const int32_t* values,
                                                      size_t pixels, size_t candidates, CorrelationSums* sums)
{
    const __m128i bits = _mm_cvtsi32_si128(shift);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m128i steps = _mm_setr_epi32(0, 1, 2, 3);
    size_t j = 0;
    for (; j + 4 <= candidates; j += 4) {
        const __m256d across = _mm256_loadu_pd(u0 + j);
        __m256i s = _mm256_setzero_si256(), ss = s, ts = s;
        for (size_t i = 0; i < pixels; ++i) {
            // Usable cells are positive: truncation is the cast to int.
            const double v = offsetY[i] + v0;
            const int gy = static_cast<int>(v);
            const double fy = v - gy;
            const __m256d u = _mm256_add_pd(_mm256_set1_pd(offsetX[i]), across);
            const __m128i gx = _mm256_cvttpd_epi32(u);
            const __m256d fx = _mm256_sub_pd(u, _mm256_cvtepi32_pd(gx));
            const int64_t row = static_cast<int64_t>(gy) * width;
            __m256d c0, c1, c2, c3;
            // Compares the cells with first, first + 1, first + 2 and first + 3: 10, 11, 12, 13
            // take the plain loads, while 10, 11, 11, 12 are gathered one by one. Both ways
            // deliver the same samples; only the reading differs.
            const int first = _mm_cvtsi128_si32(gx);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(gx, _mm_add_epi32(_mm_set1_epi32(first), steps))) ==
                0xFFFF) {
                // The usual case: the four cells side by side.
                const Sample* cell = data + row + first;
                c0 = LoadFour(cell, bits);
                c1 = LoadFour(cell + 1, bits);
                c2 = LoadFour(cell + width, bits);
                c3 = LoadFour(cell + width + 1, bits);
            } else {
                const __m256i cells = _mm256_add_epi64(_mm256_set1_epi64x(row), _mm256_cvtepi32_epi64(gx));
                GatherPairs(data, cells, bits, c0, c1);
                GatherPairs(data, _mm256_add_epi64(cells, _mm256_set1_epi64x(width)), bits, c2, c3);
            }
            // The horizontal weights differ from lane to lane, since placements need not be whole
            // samples apart here.
            AddBlend(c0, c1, c2, c3, _mm256_sub_pd(one, fx), fx, _mm256_set1_pd(1 - fy), _mm256_set1_pd(fy),
                     _mm256_set1_epi64x(values[i]), s, ss, ts);
        }
        StoreSums(s, ss, ts, sums + j);
    }
    return j;
}

// Here the lanes are four pixels of a single placement, so both coordinates and the template
// values are loaded per lane. Returns the pixels done, a multiple of four: of 10, the last 2 are
// left to the caller.
template <class Sample>
__attribute__((target("avx2"))) size_t
BlendAtAvx2(const Sample* data, int width, int shift, const double* offsetX, const double* offsetY, double u0,
            double v0, const int32_t* values, size_t count, CorrelationSums& sum)
{
    const __m128i bits = _mm_cvtsi32_si128(shift);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256i rowLength = _mm256_set1_epi64x(width);
    __m256i s = _mm256_setzero_si256(), ss = s, ts = s;
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m256d u = _mm256_add_pd(_mm256_loadu_pd(offsetX + i), _mm256_set1_pd(u0));
        const __m256d v = _mm256_add_pd(_mm256_loadu_pd(offsetY + i), _mm256_set1_pd(v0));
        // Usable cells are positive: truncation is the cast to int.
        const __m128i gx = _mm256_cvttpd_epi32(u);
        const __m128i gy = _mm256_cvttpd_epi32(v);
        const __m256d fx = _mm256_sub_pd(u, _mm256_cvtepi32_pd(gx));
        const __m256d fy = _mm256_sub_pd(v, _mm256_cvtepi32_pd(gy));
        // Row times width is taken in 64 bits, so the index cannot overflow an int in a large
        // image.
        const __m256i cells = _mm256_add_epi64(_mm256_mul_epi32(_mm256_cvtepi32_epi64(gy), rowLength),
                                               _mm256_cvtepi32_epi64(gx));
        __m256d c0, c1, c2, c3;
        GatherPairs(data, cells, bits, c0, c1);
        GatherPairs(data, _mm256_add_epi64(cells, rowLength), bits, c2, c3);
        const __m256i value =
            _mm256_cvtepi32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i)));
        AddBlend(c0, c1, c2, c3, _mm256_sub_pd(one, fx), fx, _mm256_sub_pd(one, fy), fy, value, s, ss, ts);
    }
    // Only now are the lanes joined, as they all belong to the same placement.
    sum.s += SumLanes(s);
    sum.ss += SumLanes(ss);
    sum.ts += SumLanes(ts);
    return i;
}
#endif

} // namespace

// Returns how many leading placements were added to `sums`; 0 leaves them untouched, and the
// caller has to do every placement itself.
template <class Sample>
size_t BlendCellRunsWide(const Sample* first, int width, int shift, const int64_t* cells,
                         const double* const weights[4], const int32_t* values, size_t pixels,
                         size_t candidates, CorrelationSums* sums)
{
#if defined(__x86_64__)
    // Asked once and kept; the language makes this first call sound even when several threads
    // arrive together.
    static const bool avx2 = HasAvx2();
    if (avx2)
        return BlendCellRunsAvx2(first, width, shift, cells, weights, values, pixels, candidates, sums);
#endif
    return 0;
}

// Lets a caller find out beforehand whether BlendNarrowRun will do anything, for instance before
// it prepares a run.
bool NarrowBlendAvailable()
{
#if defined(__x86_64__)
    static const bool available = HasAvx2Fma();
    return available;
#else
    return false;
#endif
}

// True when every pixel of the run was added for the wanted lanes; false when nothing was done and
// `sums` is unchanged. There is no partial result to continue from.
template <class Sample>
bool BlendNarrowRun(const Sample* data, int width, int shift, const NarrowRun& run, CorrelationSums* sums)
{
#if defined(__x86_64__)
    if (NarrowBlendAvailable()) {
        BlendNarrowRunAvx2(data, width, shift, run, sums);
        return true;
    }
#endif
    return false;
}

// As with the cell runs, the count returned is of placements, and the sums of those from that
// index on are untouched.
template <class Sample>
size_t BlendAtRunWide(const Sample* data, int width, int shift, const double* offsetX, const double* offsetY,
                      const double* u0, double v0, const int32_t* values, size_t pixels, size_t candidates,
                      CorrelationSums* sums)
{
#if defined(__x86_64__)
    static const bool avx2 = HasAvx2();
    if (avx2)
        return BlendAtRunAvx2(data, width, shift, offsetX, offsetY, u0, v0, values, pixels, candidates, sums);
#endif
    return 0;
}

// The count returned is of pixels, unlike in the two run versions: `sum` then holds part of one
// placement, and the caller adds the pixels from that index on to the same sum.
template <class Sample>
size_t BlendAtWide(const Sample* data, int width, int shift, const double* offsetX, const double* offsetY,
                   double u0, double v0, const int32_t* values, size_t count, CorrelationSums& sum)
{
#if defined(__x86_64__)
    static const bool avx2 = HasAvx2();
    if (avx2)
        return BlendAtAvx2(data, width, shift, offsetX, offsetY, u0, v0, values, count, sum);
#endif
    return 0;
}

// The template bodies are visible only here, so other sources can link just these 8-bit and 16-bit
// versions. Another sample type needs its own lines, and a look at LoadFour and GatherPairs, which
// treat any size other than one byte as two.
template size_t BlendCellRunsWide(const uint8_t*, int, int, const int64_t*, const double* const[4],
                                  const int32_t*, size_t, size_t, CorrelationSums*);
template size_t BlendCellRunsWide(const uint16_t*, int, int, const int64_t*, const double* const[4],
                                  const int32_t*, size_t, size_t, CorrelationSums*);
template bool BlendNarrowRun(const uint8_t*, int, int, const NarrowRun&, CorrelationSums*);
template bool BlendNarrowRun(const uint16_t*, int, int, const NarrowRun&, CorrelationSums*);
template size_t BlendAtRunWide(const uint8_t*, int, int, const double*, const double*, const double*, double,
                               const int32_t*, size_t, size_t, CorrelationSums*);
template size_t BlendAtRunWide(const uint16_t*, int, int, const double*, const double*, const double*, double,
                               const int32_t*, size_t, size_t, CorrelationSums*);
template size_t BlendAtWide(const uint8_t*, int, int, const double*, const double*, double, double,
                            const int32_t*, size_t, CorrelationSums&);
template size_t BlendAtWide(const uint16_t*, int, int, const double*, const double*, double, double,
                            const int32_t*, size_t, CorrelationSums&);

} // namespace orbisk
