#pragma once

#include "tracking/correlation_scorer.h"

#include <cstddef>
#include <cstdint>

namespace orbisk {

// One interpolated sample from its cell and the weights 1 - fx, fx, 1 - fy,
// fy; written once so that every route rounds alike.
template <class Sample>
[[gnu::always_inline]] inline int64_t Blend(const Sample* cell, int width, int shift, double fx0, double fx1,
                                            double fy0, double fy1)
{
    const double blend = (cell[0] >> shift) * fx0 * fy0 + (cell[1] >> shift) * fx1 * fy0 +
                         (cell[width] >> shift) * fx0 * fy1 + (cell[width + 1] >> shift) * fx1 * fy1;
    return static_cast<int64_t>(blend + 0.5);
}

// The per-sample loops of CorrelationScorer four at a time, on processors
// with AVX2: the same products and sums in the same order, so every sample
// rounds as in the plain loop. Each returns how many samples (placements)
// it took, a multiple of four, 0 without AVX2; the caller does the rest.

// The samples of `candidates` placements whose first cells lie side by side
// in one row, the first at `first`: sample i of placement j at first + j +
// cells[i], blended with the weights 1 - fx, fx, 1 - fy, fy of template
// pixel i (weights[0..3][i]). Adds to sums[j] for the placements it took.
template <class Sample>
size_t BlendCellRunsWide(const Sample* first, int width, int shift, const int64_t* cells,
                         const double* const weights[4], const int32_t* values, size_t pixels,
                         size_t candidates, CorrelationSums* sums);

// The sample at pixel position (u, v).
template <class Sample>
[[gnu::always_inline]] inline int64_t BlendAt(const Sample* data, int width, int shift, double u, double v)
{
    const int gx = static_cast<int>(u);
    const int gy = static_cast<int>(v);
    const double fx = u - gx;
    const double fy = v - gy;
    return Blend(data + static_cast<int64_t>(gy) * width + gx, width, shift, 1 - fx, fx, 1 - fy, fy);
}

// Placements a narrow blend takes at a time.
constexpr size_t kNarrowLanes = 8;
// How far a placement's fractions may lie from those a narrow blend weighs
// its samples with.
constexpr double kNarrowFractionTolerance = 1e-9;

// How near a whole number a single-precision blend may come before it is
// blended again in double precision.
constexpr float kNarrowMargin = 1.0f / 4096;

// Whether BlendNarrowRun runs on this processor.
bool NarrowBlendAvailable();

// kNarrowLanes placements whose first cells lie side by side in one row,
// for samples and template values of at most 10 bits.
struct NarrowRun
{
    int64_t first;         // the first placement's first cell in `samples`
    const float* samples;  // the part of the target the run reads, shifted, in single precision
    int stride;            // the distance of its rows
    const int64_t* cells;  // per template pixel: its cell relative to the first cell
    const float* products; // per template pixel: four products of weights (cell, right, lower, lower right)
    // per template pixel: a single-precision blend whose fraction lies below
    // the first or above the second is blended again: kNarrowMargin and
    // 1 - kNarrowMargin, or 0 and 1 (never) when its blends are exact in
    // single precision
    const float* edges;
    const double* offsetX; // per template pixel: its offset, as the per-sample route takes it
    const double* offsetY;
    const double* u0; // per placement: its pixel position
    const double* v0;
    // The weights 1 - fx, fx, 1 - fy, fy per template pixel (weights[0..3][i])
    // when the per-sample route weighs every placement's samples with them,
    // else null.
    const double* const* weights;
    const int32_t* values; // per template pixel: value less the template mean
    size_t pixels;
    uint32_t wanted; // the lanes (bit j for lane j) whose sums are used; the others may lack samples
};

// Adds the samples of a narrow run to sums[0, kNarrowLanes), exactly those
// BlendAt gives: each sample is blended in single precision from the
// products, whose fractions lie within kNarrowFractionTolerance of the
// placement's, and blended again with BlendAt only when that lands too near
// a rounding edge to be sure of. False, adding nothing, when the processor
// cannot.
template <class Sample>
bool BlendNarrowRun(const Sample* data, int width, int shift, const NarrowRun& run, CorrelationSums* sums);

// The samples of `candidates` placements at (u0[j], v0), every cell known
// usable: sample i of placement j at (offsetX[i] + u0[j], offsetY[i] + v0).
// Adds to sums[j] for the placements it took.
template <class Sample>
size_t BlendAtRunWide(const Sample* data, int width, int shift, const double* offsetX, const double* offsetY,
                      const double* u0, double v0, const int32_t* values, size_t pixels, size_t candidates,
                      CorrelationSums* sums);

// The samples at (offsetX[i] + u0, offsetY[i] + v0), every cell known
// usable; adds them to `sum`.
template <class Sample>
size_t BlendAtWide(const Sample* data, int width, int shift, const double* offsetX, const double* offsetY,
                   double u0, double v0, const int32_t* values, size_t count, CorrelationSums& sum);

} // namespace orbisk
