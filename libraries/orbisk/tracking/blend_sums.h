#pragma once

#include "tracking/correlation_scorer.h"

#include <cstddef>
#include <cstdint>

namespace orbisk {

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
