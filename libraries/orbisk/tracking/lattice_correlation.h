#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orbisk {

// Template pixels on consecutive columns of one row of a sampling lattice.
struct LatticeRun
{
    int row = 0;
    int column = 0;
    int length = 0;
    int padded = 0;    // length rounded up to whole vectors (kLatticeLanes)
    size_t values = 0; // index of the run's first value among the runs' values
};

// 16-bit values per vector of the widest kernel: runs are padded to it with
// zero values, and lattice rows are that much longer than their samples.
constexpr int kLatticeLanes = 16;
// The longest run: 1024 products of two 10-bit values fit a 32-bit sum.
constexpr int kMaxLatticeRun = 1024;

// The sum over the runs of each template value times the sample at its place:
// `samples` is the lattice at the placement's first cell, `stride` the
// lattice's row length. Values and samples have at most 10 bits.
using CorrelateRuns = int64_t (*)(const std::vector<LatticeRun>& runs, const int16_t* values,
                                  const int16_t* samples, size_t stride);

// The widest kernel the processor runs; all give the same sums.
CorrelateRuns WidestCorrelateRuns();

} // namespace orbisk
