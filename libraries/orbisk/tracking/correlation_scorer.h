#pragma once

#include "images/pixel_location.h"
#include "tracking/pixel_types.h"
#include "tracking/tracking_image.h"

#include <Eigen/Core>

#include <cstdint>
#include <vector>

namespace orbisk {

// The integer sums of one placement over its valid samples s and the
// template values t (each less the template mean).
struct CorrelationSums
{
    int64_t n = 0, s = 0, ss = 0, ts = 0, t = 0, tt = 0;
};

// Template pixels on consecutive columns of one row of a sampling lattice.
struct LatticeRun
{
    int row = 0;
    int column = 0;
    int length = 0;
    int padded = 0;    // length rounded up to whole vectors
    size_t values = 0; // index of the first value among the runs' values
};

// The normalised cross-correlation of the sums; -2 for a flat template, a
// flat target or no valid sample.
double ScoreFromSums(const CorrelationSums& sum);

// Scores placements of one template in one target image. A sample is the
// target bilinearly interpolated at a template pixel's offset from the
// placement and rounded; samples whose cell leaves the usable image are left
// out. The score depends only on the integer sums, so it does not matter in
// which order or by which route the samples are gathered.
//
// When every candidate placement sees the template pixels on one integer
// lattice of the target with one interpolation fraction (an unturned template
// placed at whole positions), the samples are read from an interpolated copy
// of the target on that lattice and correlated with integer vector
// instructions; the copy holds exactly the values the per-sample route
// computes, so the scores are the same to the last bit.
class CorrelationScorer
{
public:
    // `offsets` are the template pixels' offsets from the template centre in
    // target pixels; `pixels` gives their values.
    CorrelationScorer(const TrackingImage& target, const std::vector<CfPixel>& pixels,
                      std::vector<Eigen::Vector2d> offsets, int templateMean);

    // The score with the template centre at pixel position (u0, v0).
    double ScoreAtPixel(double u0, double v0) const;

    // The candidate positions (image units) that ScoreCandidate scores.
    void SetCandidates(const std::vector<CnPixelLoc>& candidates);
    double ScoreCandidate(size_t k) const;
    // The rough cost of one candidate, in units of one lattice sample.
    double CandidateCost() const;

private:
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
    struct LatticePlace
    {
        int lattice = -1; // none: scored per sample
        int column = 0;
        int row = 0;
    };

    template <class Sample>
    CorrelationSums AccumulateChecked(const Sample* data, int shift, double u0, double v0) const;
    template <class Sample>
    CorrelationSums AccumulateInside(const Sample* data, int shift, double u0, double v0) const;
    // Builds the runs and lattices for the candidates; false when they do not
    // share one lattice and fraction, or a value is too wide for the integer path.
    bool BuildLattices();
    template <class Sample> bool FillLattice(const Sample* data, int shift, Lattice& lattice) const;

    const TrackingImage& m_Target;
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
    std::vector<LatticePlace> m_Places;
    std::vector<LatticeRun> m_Runs;
    std::vector<int16_t> m_RunValues; // each run padded to whole vectors with zeros
    std::vector<Lattice> m_Lattices;
    // The sum of the products of the runs' values with the samples at a placement.
    int64_t (*m_Correlate)(const std::vector<LatticeRun>& runs, const int16_t* values, const int16_t* samples,
                           size_t stride) = nullptr;
    bool m_Rectangle = false; // the runs are the rows of one block
    double m_FractionX = 0, m_FractionY = 0;
    int m_StepX = 1, m_StepY = 1;
};

} // namespace orbisk
