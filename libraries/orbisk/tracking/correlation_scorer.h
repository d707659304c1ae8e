#pragma once

#include "images/pixel_location.h"
#include "tracking/lattice_correlation.h"
#include "tracking/pixel_types.h"
#include "tracking/tracking_image.h"

#include <Eigen/Core>

#include <array>
#include <cstdint>
#include <vector>

namespace orbisk {

// The integer sums of one placement over its valid samples s and the
// template values t (each less the template mean).
struct CorrelationSums
{
    int64_t n = 0, s = 0, ss = 0, ts = 0, t = 0, tt = 0;
};

// The normalised cross-correlation of the sums; -2 for a flat template, a
// flat target or no valid sample.
double ScoreFromSums(const CorrelationSums& sum);

// Scores placements of one template in one target image. A sample is the
// target bilinearly interpolated at a template pixel's offset from the
// placement and rounded; samples whose cell leaves the usable image are left
// out. The score depends only on the integer sums, so it does not matter in
// which order or by which route the samples are gathered, and every route
// below gives the per-sample result to the last bit:
// - per sample: offsets, cells and fractions worked out at every sample;
// - cells: when the candidates lie on whole pixel steps, every template pixel
//   keeps its cell distance and fraction from one candidate to the next
//   (checked per distinct offset and candidate position along each axis);
//   these are then worked out once per search;
// - narrow: when the samples and template values have at most 10 bits and
//   the candidates lie on whole pixel steps, every template pixel keeps its
//   cell distance and, to within kNarrowFractionTolerance, its fraction;
//   eight placements side by side are blended at a time in single precision,
//   and the few samples that land too near a rounding edge to be sure of are
//   blended again per sample;
// - lattice: when, in addition to the cells route's conditions, every pixel has the same fraction (an
//   unturned template), the samples are read from an interpolated copy of
//   the target on the template's sampling lattice and correlated with
//   integer vector instructions.
class CorrelationScorer
{
public:
    // `offsets` are the template pixels' offsets from the template centre in
    // target pixels; `pixels` gives their values.
    CorrelationScorer(const TrackingImage& target, const std::vector<CfPixel>& pixels,
                      const std::vector<Eigen::Vector2d>& offsets, int templateMean);
    // A scorer for Prepare to set up: one kept from search to search reuses
    // its memory.
    CorrelationScorer() = default;

    // Sets up the scorer as the constructor does, with no candidates.
    void Prepare(const TrackingImage& target, const std::vector<CfPixel>& pixels,
                 const std::vector<Eigen::Vector2d>& offsets, int templateMean);

    // The score with the template centre at pixel position (u0, v0).
    double ScoreAtPixel(double u0, double v0) const;

    // The candidate positions (image units) that ScoreCandidate scores.
    void SetCandidates(const std::vector<CnPixelLoc>& candidates);
    double ScoreCandidate(size_t k) const;
    // The scores of candidates [begin, end) into scores[begin, end); those
    // ScoreCandidate gives, worked out several at a time where it can.
    void ScoreCandidates(size_t begin, size_t end, double* scores) const;
    // The rough cost of one candidate, in units of one lattice sample.
    double CandidateCost() const;

    // How the template's offsets along one axis meet the candidates'
    // positions along it.
    struct AxisCells
    {
        bool usable = false;                 // the distances and fractions hold at some positions
        bool oneFraction = true;             // all fractions are the same
        std::vector<int> delta;              // per distinct offset: its cell less the first offset's cell
        std::vector<double> fraction;        // per distinct offset
        std::vector<int> base;               // per distinct position: the first offset's cell, or kOutside
        std::vector<uint8_t> exact;          // per distinct position: its fractions are `fraction` exactly
        std::vector<uint32_t> offsetIndex;   // per template pixel: its distinct offset
        std::vector<uint32_t> positionIndex; // per candidate: its distinct position
    };

private:
    enum class Route
    {
        PerSample,
        Cells,
        Narrow,
        Lattice
    };
    struct Place
    {
        Route route = Route::PerSample;
        int lattice = 0;
        int column = 0; // lattice column, or the first offset's cell in the target
        int row = 0;
        bool exact = false; // the per-sample route weighs its samples with m_Weights
    };
    // The interpolated target at x0 + column * stepX, y0 + row * stepY, with
    // the sums of samples and of squares over every block from its corner.
    struct Lattice
    {
        int x0 = 0, y0 = 0;
        int columns = 0, rows = 0, stride = 0;
        std::vector<int16_t> samples;
        std::vector<int64_t> sums;    // (rows + 1) x (columns + 1)
        std::vector<int64_t> squares; // (rows + 1) x (columns + 1)
    };

    template <class Sample>
    CorrelationSums AccumulateChecked(const Sample* data, int shift, double u0, double v0) const;
    template <class Sample>
    CorrelationSums AccumulateInside(const Sample* data, int shift, double u0, double v0) const;
    template <class Sample>
    CorrelationSums AccumulateCells(const Sample* data, int shift, const Place& place) const;
    double ScoreOnLattice(const Place& place) const;
    // Sets up the sums of `run` placements from candidate k on, all on the
    // cells route side by side or all sample by sample on one row, and adds
    // the samples of those it can take together; returns how many it took.
    template <class Sample>
    size_t RunSums(const Sample* data, int shift, size_t k, size_t run, CorrelationSums* sums) const;
    // Scores candidates from k on, fewer than `end`, on the narrow blend of
    // the cells route, with placements beside them in their row scored again
    // to fill its lanes; returns how many it scored, none when it cannot.
    size_t ScoreNarrowRun(size_t k, size_t end, double* scores) const;
    // Sets sums[0, count) to a placement's sums with no sample added.
    void StartSums(CorrelationSums* sums, size_t count) const;
    // Every cell of the template placed at pixel position (u0, v0) is usable.
    bool Inside(double u0, double v0) const;

    // Leaves every candidate to the per-sample route.
    void ForgetCandidates();
    void BuildCells(const AxisCells& ax, const AxisCells& ay, Route route);
    void BuildNarrow(const AxisCells& ax, const AxisCells& ay);
    // Copies the part of the target the narrow places read into m_Window.
    template <class Sample>
    void FillWindow(const Sample* data, int shift, const AxisCells& ax, const AxisCells& ay);
    // False when a value is too wide for the integer route.
    bool BuildLattices(const AxisCells& ax, const AxisCells& ay);
    template <class Sample> bool FillLattice(const Sample* data, int shift, Lattice& lattice) const;

    const TrackingImage* m_Target = nullptr;
    std::vector<double> m_OffsetX;
    std::vector<double> m_OffsetY;
    std::vector<int32_t> m_Values; // template value less the template mean
    int64_t m_SumT = 0;
    int64_t m_SumTT = 0;
    bool m_Finite = true;
    bool m_NarrowValues = true; // every template value has at most 10 bits
    double m_MinX = 0, m_MaxX = 0, m_MinY = 0, m_MaxY = 0;

    std::vector<CnPixelLoc> m_Locations;       // image units
    std::vector<Eigen::Vector2d> m_Candidates; // target pixels
    std::vector<Place> m_Places;

    // Cells and narrow routes, per template pixel: its cell relative to the
    // placement's first cell, and the weights 1 - fx, fx, 1 - fy, fy (one
    // list each).
    std::vector<int64_t> m_CellOffsets;
    std::array<std::vector<double>, 4> m_Weights;
    // Narrow route, per template pixel: the products of its weights in
    // single precision, (1 - fx)(1 - fy), fx(1 - fy), (1 - fx)fy, fx fy;
    // its cells are in m_CellOffsets.
    std::vector<float> m_Products;
    std::vector<float> m_Edges; // per template pixel: the edges of a sure blend's fraction (NarrowRun::edges)
    // The part of the target the narrow route reads, in single precision
    // (shifted), from m_WindowRow, m_WindowColumn on, rows m_WindowStride
    // apart, and per template pixel its cell relative to the placement's
    // first cell there.
    std::vector<float> m_Window;
    int m_WindowRow = 0, m_WindowColumn = 0, m_WindowStride = 0;
    std::vector<int64_t> m_WindowCells;

    // Lattice route.
    std::vector<LatticeRun> m_Runs;
    std::vector<int16_t> m_RunValues; // each run padded to whole vectors with zeros
    std::vector<Lattice> m_Lattices;  // the first m_LatticeCount are in use; the rest keep their memory
    size_t m_LatticeCount = 0;
    CorrelateRuns m_Correlate = nullptr;
    bool m_Rectangle = false; // the runs are the rows of one block
    double m_FractionX = 0, m_FractionY = 0;
    int m_StepX = 1, m_StepY = 1;
};

} // namespace orbisk
