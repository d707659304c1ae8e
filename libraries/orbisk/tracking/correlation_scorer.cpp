/*
 * Scores how well a template matches a target image at given placements, as a normalised
 * correlation of template values with interpolated samples. Prepare stores the template first;
 * SetCandidates then studies the whole list of placements, gives each a route and builds the
 * tables that route reads, and the scoring methods only read them. The routes differ in how they
 * reach the samples, but all fill the same integer sums, which ScoreFromSums turns into a score. A
 * placement that fits no table is scored sample by sample, which needs nothing beyond Prepare.
 */
#include "tracking/correlation_scorer.h"

#include "tracking/blend_sums.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>

namespace orbisk {

namespace {

constexpr int kMaxValue = 1023; // the integer route takes 10-bit values only
// Marks a position without a usable base cell; the lowest int cannot be a real column or row.
constexpr int kOutside = std::numeric_limits<int>::min();
// Placements scored together at most.
constexpr size_t kMaxRun = 16;

// The cell at u is usable when it and its right (lower) neighbour lie inside
// the image and it is not in the outermost column (row); refuses NaN.
bool Usable(double u, int size)
{
    // For a size of 100, u may run from 1 to just below 99: the last cell is 98 and its neighbour
    // 99.
    return u >= 1.0 && u < size - 1;
}

// The distinct values of a list in ascending order, and each element's
// place among them. Hashed, since the lists repeat a few values many times.
struct DistinctValues
{
    std::vector<double> values;
    // After construction, values[index[i]] equals list[i].
    std::vector<uint32_t> index;

    explicit DistinctValues(const std::vector<double>& list) : index(list.size())
    {
        // The table is a power of two at least twice as long as the list, so it stays at most half
        // full and every probe ends at a match or a free slot. A list of 100 gets 256 slots.
        int bits = 4;
        while ((size_t{1} << bits) < 2 * list.size())
            ++bits;
        const size_t capacity = size_t{1} << bits;
        std::vector<int32_t> slots(capacity, -1);
        for (size_t i = 0; i < list.size(); ++i) {
            // +0 for -0: they compare equal and must share a slot.
            // The top bits of the product mix in every bit of the value.
            const uint64_t key = std::bit_cast<uint64_t>(list[i] + 0.0);
            size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
            // A taken slot with another value sends the search to the next one, wrapping round at
            // the end through the mask.
            while (slots[slot] >= 0 && values[static_cast<size_t>(slots[slot])] != list[i])
                slot = (slot + 1) & (capacity - 1);
            if (slots[slot] < 0) {
                slots[slot] = static_cast<int32_t>(values.size());
                values.push_back(list[i]);
            }
            // For now this is the order of first appearance; the ranks below replace it.
            index[i] = static_cast<uint32_t>(slots[slot]);
        }
        // Sorts the numbers of the values rather than the values, so that the index can be
        // translated. Values 9, 2, 5 give the order 1, 2, 0 and the ranks 2, 0, 1: what was number
        // 0 is now last.
        std::vector<uint32_t> order(values.size());
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(),
                  [this](uint32_t a, uint32_t b) { return values[a] < values[b]; });
        std::vector<uint32_t> rank(values.size());
        std::vector<double> sorted(values.size());
        for (size_t r = 0; r < order.size(); ++r) {
            rank[order[r]] = static_cast<uint32_t>(r);
            sorted[r] = values[order[r]];
        }
        values = std::move(sorted);
        for (uint32_t& i : index)
            i = rank[i];
    }
};

// The candidates' distinct whole coordinates along one axis, each with its
// pixel position, and each candidate's place among them.
struct CandidateAxis
{
    // In order of first appearance, not sorted, unlike DistinctValues.
    std::vector<double> positions;
    std::vector<uint32_t> index;

    template <class ToPixel>
    CandidateAxis(const std::vector<CnPixelLoc>& candidates, int32_t CnPixelLoc::*coordinate, ToPixel toPixel)
        : index(candidates.size())
    {
        // The list must not be empty, since both iterators are dereferenced; SetCandidates returns
        // before this for an empty one.
        const auto [low, high] = std::minmax_element(
            candidates.begin(), candidates.end(),
            [coordinate](const CnPixelLoc& a, const CnPixelLoc& b) { return a.*coordinate < b.*coordinate; });
        // Held in 64 bits so that the span between two distant 32-bit coordinates does not
        // overflow.
        const int64_t first = (*low).*coordinate;
        // One slot per whole coordinate in the span, so memory grows with the span and not with
        // the number of candidates. Coordinates 120, 100, 120 take 21 slots and give the index 0,
        // 1, 0, with toPixel called twice.
        std::vector<int32_t> slots(static_cast<size_t>((*high).*coordinate - first + 1), -1);
        for (size_t k = 0; k < candidates.size(); ++k) {
            int32_t& slot = slots[static_cast<size_t>(candidates[k].*coordinate - first)];
            if (slot < 0) {
                slot = static_cast<int32_t>(positions.size());
                positions.push_back(toPixel(candidates[k].*coordinate));
            }
            index[k] = static_cast<uint32_t>(slot);
        }
    }
};

// The cells of every distinct offset at a position, relative to the first
// offset's, with their fractions.
struct AxisPattern
{
    // Never negative, because the offsets ascend and the first is the smallest.
    std::vector<int> delta;
    std::vector<double> fraction;
    std::vector<size_t> positions; // where it holds

    // The same cells, and fractions that differ by at most `tolerance`.
    bool Matches(const AxisPattern& other, double tolerance) const
    {
        // The cells are compared first: equal lists there mean equally many fractions, which
        // std::equal relies on as it gets no end for the second range.
        return delta == other.delta &&
               std::equal(fraction.begin(), fraction.end(), other.fraction.begin(),
                          [tolerance](double a, double b) { return std::abs(a - b) <= tolerance; });
    }
};

// The pattern that holds at the most positions where every cell is usable,
// its fractions those of the first position it holds at, the others' within
// `tolerance`. Within one binary order of magnitude of the sums an offset's
// cell moves with the position and keeps its fraction exactly; a window
// across a power of two has a few exact patterns, and the positions of the
// others are left to the per-sample route (base kOutside).
CorrelationScorer::AxisCells AnalyseAxis(const std::vector<double>& pixelOffsets,
                                         const CandidateAxis& candidates, int size, double tolerance)
{
    // Patterns kept apart; positions with a further one are scored per sample.
    constexpr size_t kMaxPatterns = 4;
    // Template pixels share few distinct offsets along an axis, so each position is analysed once
    // per distinct offset instead of once per pixel.
    const DistinctValues offsets(pixelOffsets);
    std::vector<AxisPattern> patterns;
    // A whole position whose sums lie strictly inside one binary order of
    // magnitude 2^e has them at the position plus each offset rounded to a
    // multiple of 2^(e - 52), an even fraction of the position: the same
    // cell distances and fractions at every such position. The pattern
    // (or none, -1, when there were too many) found for each e.
    struct Order
    {
        int order;
        int pattern;
        bool exact; // its fractions are the pattern's exactly
    };
    std::vector<Order> byOrder;
    std::vector<uint8_t> exact(candidates.positions.size(), 0);
    AxisPattern pattern;
    for (size_t p = 0; p < candidates.positions.size(); ++p) {
        const double at = candidates.positions[p];
        const double low = offsets.values.front() + at;
        const double high = offsets.values.back() + at;
        // The offsets ascend, so the first and the last bound every cell.
        if (!Usable(low, size) || !Usable(high, size))
            continue;
        // The test above has made `low` at least 1, so the logarithm is defined.
        const int order = std::ilogb(low);
        // A sum exactly on a power of two may have been rounded up to it from the finer order
        // below, hence the strict comparison. Sums from 130.5 to 250.25 share order 7; sums from
        // 120 to 140 cross 128 and are analysed on their own.
        const bool oneOrder =
            at == std::floor(at) && order == std::ilogb(high) && std::ldexp(1.0, order) < low;
        const auto seen = std::find_if(byOrder.begin(), byOrder.end(),
                                       [order](const Order& known) { return known.order == order; });
        // An earlier position of this order has settled the pattern, so the loop over the offsets
        // is saved. Where that one found no room for its pattern, this position stays without a
        // base too.
        if (oneOrder && seen != byOrder.end()) {
            if (seen->pattern >= 0) {
                patterns[static_cast<size_t>(seen->pattern)].positions.push_back(p);
                exact[p] = seen->exact;
            }
            continue;
        }
        // At position 10, the offsets -1.5 and 0.25 give the sums 8.5 and 10.25: cells 8 and 10,
        // so the deltas are 0 and 2 and the fractions 0.5 and 0.25.
        const int cell0 = static_cast<int>(offsets.values[0] + at);
        pattern.delta.clear();
        pattern.fraction.clear();
        for (double offset : offsets.values) {
            const double u = offset + at;
            const int cell = static_cast<int>(u);
            pattern.delta.push_back(cell - cell0);
            pattern.fraction.push_back(u - cell);
        }
        // The first pattern within the tolerance wins and keeps its own fractions; they are not
        // averaged with those of later positions.
        auto known = std::find_if(patterns.begin(), patterns.end(),
                                  [&](const AxisPattern& p) { return p.Matches(pattern, tolerance); });
        if (known == patterns.end() && patterns.size() < kMaxPatterns) {
            patterns.push_back(pattern);
            known = patterns.end() - 1;
        }
        const bool kept = known != patterns.end();
        // Joining within the tolerance is not enough here: the flag later decides whether the
        // shared weights may stand in for a placement's own when a sample must be blended exactly.
        exact[p] = kept && known->Matches(pattern, 0);
        // Recorded even when no pattern was kept, so that later positions of the same order skip
        // the analysis as well.
        if (oneOrder)
            byOrder.push_back({order, kept ? static_cast<int>(known - patterns.begin()) : -1, exact[p] != 0});
        if (kept)
            known->positions.push_back(p);
    }
    CorrelationScorer::AxisCells axis;
    // Every position starts without a base; only those of the winning pattern get one below, as
    // one table of deltas and fractions cannot serve two patterns.
    axis.base.assign(candidates.positions.size(), kOutside);
    const auto most = std::max_element(patterns.begin(), patterns.end(), [](const auto& a, const auto& b) {
        return a.positions.size() < b.positions.size();
    });
    // No position keeps all its cells inside the image, so there is nothing to tabulate.
    if (most == patterns.end())
        return axis;
    for (size_t p : most->positions)
        axis.base[p] = static_cast<int>(offsets.values[0] + candidates.positions[p]);
    // Positions of the losing patterns have entries here as well; they count only where a base is
    // set.
    axis.exact = std::move(exact);
    axis.usable = true;
    axis.delta = std::move(most->delta);
    axis.fraction = std::move(most->fraction);
    // When all offsets share one fraction, the samples lie whole cells apart and can form a
    // lattice.
    axis.oneFraction = std::all_of(axis.fraction.begin(), axis.fraction.end(), [&](double f) {
        return std::abs(f - axis.fraction.front()) <= tolerance;
    });
    // One index runs over template pixels, the other over candidates; both lead into the tables
    // per distinct value.
    axis.offsetIndex = offsets.index;
    axis.positionIndex = candidates.index;
    return axis;
}

// The greatest common divisor of the cell distances: 0, 4 and 10 give 2. When all are 0 it would
// be 0, and 1 is returned so that callers can divide by it.
int LatticeStep(const std::vector<int>& delta)
{
    int step = 0;
    for (int d : delta)
        step = std::gcd(step, d);
    return std::max(step, 1);
}

int Modulo(int value, int step)
{
    // The remainder of a negative value is negative in C++; adding the step once brings it into 0
    // to step - 1. For -3 and 4: -3, then 1.
    return ((value % step) + step) % step;
}

} // namespace

// Returns -2, below any correlation, when no score can be formed. For template values -5, 5 and
// samples 10, 20: s = 30, ss = 500, ts = 50, t = 0, tt = 50. The mean is 15, so td = 50 and dd =
// 500 - 900 + 450 = 50, and the score is 50 / sqrt(2500) = 1.
double ScoreFromSums(const CorrelationSums& sum)
{
    if (sum.n == 0)
        return -2.0;
    // Rounded to a whole number so that the sums below stay in integers: 205 over 10 samples gives
    // 20.5, hence 21.
    const int64_t mean = static_cast<int64_t>(static_cast<float>(sum.s) / static_cast<float>(sum.n) + 0.5f);
    // The sums over D = s - mean, exactly as if the mean had been subtracted first.
    const int64_t td = sum.ts - mean * sum.t;
    const int64_t dd = sum.ss - 2 * mean * sum.s + sum.n * mean * mean;
    // A flat template or flat samples have no variation to correlate and would divide by zero.
    if (sum.tt <= 0 || dd <= 0)
        return -2.0;
    // Each factor becomes a double before the multiplication, since the product could exceed 64
    // bits.
    const double score =
        static_cast<double>(td) / std::sqrt(static_cast<double>(sum.tt) * static_cast<double>(dd));
    // Above 1 only by rounding: a perfect match.
    return std::min(score, 1.0);
}

CorrelationScorer::CorrelationScorer(const TrackingImage& target, const std::vector<CfPixel>& pixels,
                                     const std::vector<Eigen::Vector2d>& offsets, int templateMean)
{
    Prepare(target, pixels, offsets, templateMean);
}

// Takes over a template and drops the candidates of any earlier search, so SetCandidates must
// follow before candidates are scored. Pixel i goes with offset i, so there must be at least as
// many offsets as pixels.
void CorrelationScorer::Prepare(const TrackingImage& target, const std::vector<CfPixel>& pixels,
                                const std::vector<Eigen::Vector2d>& offsets, int templateMean)
{
    // Chosen on the first call and shared by all scorers from then on.
    static const auto correlate = WidestCorrelateRuns();
    m_Correlate = correlate;
    // Only the address is kept: the target must outlive every scoring call.
    m_Target = &target;
    const size_t n = pixels.size();
    m_OffsetX.resize(n);
    m_OffsetY.resize(n);
    m_Values.resize(n);
    m_SumT = 0;
    m_SumTT = 0;
    m_Finite = true;
    m_NarrowValues = true;
    m_MinX = m_MaxX = m_MinY = m_MaxY = 0;
    for (size_t i = 0; i < n; ++i) {
        m_OffsetX[i] = offsets[i].x();
        m_OffsetY[i] = offsets[i].y();
        // One offset that is not finite rules out all tables and the unchecked loops; only the
        // loop that tests each sample remains.
        m_Finite = m_Finite && std::isfinite(m_OffsetX[i]) && std::isfinite(m_OffsetY[i]);
        // The mean is a whole number, so these differences need not add up to 0. m_SumT keeps the
        // remainder, which ScoreFromSums takes into account.
        m_Values[i] = static_cast<int32_t>(pixels[i].value) - templateMean;
        m_NarrowValues = m_NarrowValues && pixels[i].value <= kMaxValue;
        m_SumT += m_Values[i];
        m_SumTT += int64_t{m_Values[i]} * m_Values[i];
    }
    // Cleared before ForgetCandidates, which makes as many places as there are candidates, here
    // none.
    m_Locations.clear();
    m_Candidates.clear();
    ForgetCandidates();
    if (n > 0 && m_Finite) {
        // The extremes let Inside decide for the whole template with four tests. Without finite
        // offsets they stay 0 and are not consulted.
        const auto [minX, maxX] = std::minmax_element(m_OffsetX.begin(), m_OffsetX.end());
        const auto [minY, maxY] = std::minmax_element(m_OffsetY.begin(), m_OffsetY.end());
        m_MinX = *minX;
        m_MaxX = *maxX;
        m_MinY = *minY;
        m_MaxY = *maxY;
    }
}

// Leaves out samples that fall off the image. The template sums t and tt must then cover the same
// pixels as the samples, so they are added up here instead of being taken from Prepare.
template <class Sample>
CorrelationSums CorrelationScorer::AccumulateChecked(const Sample* data, int shift, double u0,
                                                     double v0) const
{
    const int width = m_Target->Width();
    const int height = m_Target->Height();
    CorrelationSums sum;
    for (size_t i = 0; i < m_Values.size(); ++i) {
        const double u = m_OffsetX[i] + u0;
        const double v = m_OffsetY[i] + v0;
        if (!Usable(u, width) || !Usable(v, height))
            continue;
        const int64_t s = BlendAt(data, width, shift, u, v);
        const int64_t t = m_Values[i];
        ++sum.n;
        sum.s += s;
        sum.ss += s * s;
        sum.ts += t * s;
        sum.t += t;
        sum.tt += t * t;
    }
    return sum;
}

// The same sums when every cell is known to be usable: no test per sample.
template <class Sample>
CorrelationSums CorrelationScorer::AccumulateInside(const Sample* data, int shift, double u0, double v0) const
{
    const int width = m_Target->Width();
    CorrelationSums sum;
    // No pixel is left out, so n, t and tt are known beforehand and only s, ss and ts remain to be
    // added.
    StartSums(&sum, 1);
    const size_t wide = BlendAtWide(data, width, shift, m_OffsetX.data(), m_OffsetY.data(), u0, v0,
                                    m_Values.data(), m_Values.size(), sum);
    // The wide loop takes a multiple of four, or nothing; of 50 pixels at least two are left for
    // this one.
    for (size_t i = wide; i < m_Values.size(); ++i) {
        const int64_t s = BlendAt(data, width, shift, m_OffsetX[i] + u0, m_OffsetY[i] + v0);
        sum.s += s;
        sum.ss += s * s;
        sum.ts += m_Values[i] * s;
    }
    return sum;
}

// The same sums from the cells and weights worked out once per search.
template <class Sample>
CorrelationSums CorrelationScorer::AccumulateCells(const Sample* data, int shift, const Place& place) const
{
    const int width = m_Target->Width();
    // The placement's first cell; m_CellOffsets are distances from it and hold for every placement
    // on this route.
    const Sample* first = data + static_cast<int64_t>(place.row) * width + place.column;
    CorrelationSums sum;
    StartSums(&sum, 1);
    const double* const weights[4] = {m_Weights[0].data(), m_Weights[1].data(), m_Weights[2].data(),
                                      m_Weights[3].data()};
    for (size_t i = 0; i < m_Values.size(); ++i) {
        const int64_t s = Blend(first + m_CellOffsets[i], width, shift, weights[0][i], weights[1][i],
                                weights[2][i], weights[3][i]);
        sum.s += s;
        sum.ss += s * s;
        sum.ts += m_Values[i] * s;
    }
    return sum;
}

// Whether every template pixel has a usable cell at this placement. The unchecked loops rely on
// it, as they read the image without any test.
bool CorrelationScorer::Inside(double u0, double v0) const
{
    return m_Finite && Usable(u0 + m_MinX, m_Target->Width()) && Usable(u0 + m_MaxX, m_Target->Width()) &&
           Usable(v0 + m_MinY, m_Target->Height()) && Usable(v0 + m_MaxY, m_Target->Height());
}

// Needs only Prepare, so it also serves positions that are not among the candidates. Data of 8
// bits is read without a shift, 16-bit data with the target's.
double CorrelationScorer::ScoreAtPixel(double u0, double v0) const
{
    // Rounding is monotonic, so the extreme offsets bound every sample's cell.
    const bool inside = Inside(u0, v0);
    const TrackingImage& t = *m_Target;
    CorrelationSums sum;
    if (t.Data8())
        sum = inside ? AccumulateInside(t.Data8(), 0, u0, v0) : AccumulateChecked(t.Data8(), 0, u0, v0);
    else
        sum = inside ? AccumulateInside(t.Data16(), t.Shift(), u0, v0)
                     : AccumulateChecked(t.Data16(), t.Shift(), u0, v0);
    return ScoreFromSums(sum);
}

// Picks the tables for the whole list: narrow blends if values and processor allow and the
// fractions vary, lattices if each axis has a single fraction, else plain cells. Placements the
// chosen tables do not cover keep the place ForgetCandidates gave them and go sample by sample.
void CorrelationScorer::SetCandidates(const std::vector<CnPixelLoc>& candidates)
{
    m_Locations = candidates;
    m_Candidates.clear();
    for (const CnPixelLoc& c : candidates)
        m_Candidates.emplace_back(m_Target->PhysicalToPixelX(c.x), m_Target->PhysicalToPixelY(c.y));
    ForgetCandidates();
    if (!m_Finite || m_Values.empty() || m_Candidates.empty())
        return;
    // The axes are analysed apart: a grid of 20 by 20 candidates has 400 placements but only 20
    // positions along each axis.
    const CandidateAxis us(m_Locations, &CnPixelLoc::x,
                           [this](int x) { return m_Target->PhysicalToPixelX(x); });
    const CandidateAxis vs(m_Locations, &CnPixelLoc::y,
                           [this](int y) { return m_Target->PhysicalToPixelY(y); });
    const auto analyse = [&](double tolerance) {
        return std::pair(AnalyseAxis(m_OffsetX, us, m_Target->Width(), tolerance),
                         AnalyseAxis(m_OffsetY, vs, m_Target->Height(), tolerance));
    };
    // The largest value a sample can have after the shift: a shift of 6 leaves 65535 >> 6 = 1023,
    // which just fits.
    const bool narrowSamples = m_Target->Data8() || (0xFFFF >> m_Target->Shift()) <= kMaxValue;
    if (m_NarrowValues && narrowSamples && NarrowBlendAvailable()) {
        // Slightly different fractions may share weights here, because a narrow blend repeats any
        // sample that lands near a rounding edge.
        const auto [ax, ay] = analyse(kNarrowFractionTolerance);
        if (!ax.usable || !ay.usable)
            return;
        // With one fraction on each axis the cheaper lattice is tried instead, after a stricter
        // analysis.
        if (!ax.oneFraction || !ay.oneFraction) {
            BuildNarrow(ax, ay);
            return;
        }
    }
    // Lattices and cells blend once with the shared weights and check nothing afterwards, so only
    // positions with identical fractions may share them.
    const auto [ax, ay] = analyse(0);
    if (!ax.usable || !ay.usable)
        return;
    if (m_NarrowValues && ax.oneFraction && ay.oneFraction && BuildLattices(ax, ay))
        return;
    // BuildLattices may have assigned places and filled runs before it gave up; those places would
    // lead into lattices that were not completed.
    ForgetCandidates();
    BuildCells(ax, ay, Route::Cells);
}

// Resets every place and empties the tables, which the Build methods append to. m_Lattices and
// m_Window keep their storage for the next search; m_LatticeCount alone tells how many lattices
// are valid.
void CorrelationScorer::ForgetCandidates()
{
    m_Places.assign(m_Candidates.size(), {});
    m_CellOffsets.clear();
    for (std::vector<double>& weights : m_Weights)
        weights.clear();
    m_Products.clear();
    m_Edges.clear();
    m_WindowCells.clear();
    m_Runs.clear();
    m_RunValues.clear();
    m_LatticeCount = 0;
}

// Fills the tables per template pixel and then the places. BuildNarrow uses it as well, under its
// own route, since narrow blends need the same weights for samples they repeat.
void CorrelationScorer::BuildCells(const AxisCells& ax, const AxisCells& ay, Route route)
{
    const int64_t width = m_Target->Width();
    for (size_t i = 0; i < m_Values.size(); ++i) {
        const uint32_t jx = ax.offsetIndex[i];
        const uint32_t jy = ay.offsetIndex[i];
        // Two rows down and three columns right in an image 200 wide is a distance of 403 samples.
        m_CellOffsets.push_back(ay.delta[jy] * width + ax.delta[jx]);
        const double fx = ax.fraction[jx];
        const double fy = ay.fraction[jy];
        m_Weights[0].push_back(1 - fx);
        m_Weights[1].push_back(fx);
        m_Weights[2].push_back(1 - fy);
        m_Weights[3].push_back(fy);
    }
    for (size_t k = 0; k < m_Places.size(); ++k) {
        const uint32_t px = ax.positionIndex[k];
        const uint32_t py = ay.positionIndex[k];
        // Both axes must have a base. The shared weights equal the placement's own only if both
        // fractions do.
        if (ax.base[px] != kOutside && ay.base[py] != kOutside)
            m_Places[k] = {route, 0, ax.base[px], ay.base[py], ax.exact[px] && ay.exact[py]};
    }
}

// Adds single-precision tables to those of BuildCells, which has to run first: the products come
// from its weights, and the window is sized from its places.
void CorrelationScorer::BuildNarrow(const AxisCells& ax, const AxisCells& ay)
{
    BuildCells(ax, ay, Route::Narrow);
    // Whole positions plus offsets in whole 1/128ths of a pixel give samples
    // whose weights are whole 1/128ths: with 10-bit samples every product
    // and sum of a blend is exact in either precision, and so is its rounding.
    const auto whole = [](double u) { return u == std::floor(u); };
    const bool wholePositions =
        std::all_of(m_Candidates.begin(), m_Candidates.end(),
                    [&](const Eigen::Vector2d& c) { return whole(c.x()) && whole(c.y()); });
    // An offset of 0.5 passes, as 64/128; 0.3 does not, since 0.3 * 128 = 38.4.
    const auto fine = [&](double offset) { return std::abs(offset) < 0x1p20 && whole(offset * 128); };
    for (size_t i = 0; i < m_Values.size(); ++i) {
        const bool exact = wholePositions && fine(m_OffsetX[i]) && fine(m_OffsetY[i]);
        // Each pixel has a pair of edges, at 2i and 2i + 1. Exact blends get 0 and 1, which no
        // fraction lies outside, so they are not repeated.
        m_Edges.push_back(exact ? 0.0f : kNarrowMargin);
        m_Edges.push_back(exact ? 1.0f : 1.0f - kNarrowMargin);
        // The row weight is the outer loop, which gives the order cell, right, lower, lower right.
        // Fractions 0.25 across and 0.5 down yield 0.375, 0.125, 0.375, 0.125.
        for (const double wy : {m_Weights[2][i], m_Weights[3][i]})
            for (const double wx : {m_Weights[0][i], m_Weights[1][i]})
                m_Products.push_back(static_cast<float>(wx * wy));
    }
    if (m_Target->Data8())
        FillWindow(m_Target->Data8(), 0, ax, ay);
    else
        FillWindow(m_Target->Data16(), m_Target->Shift(), ax, ay);
}

// Copies the part of the target that narrow placements read into m_Window, already shifted and
// converted, so that this work is not repeated for each placement.
template <class Sample>
void CorrelationScorer::FillWindow(const Sample* data, int shift, const AxisCells& ax, const AxisCells& ay)
{
    const auto [lowX, highX] = std::ranges::minmax(ax.delta);
    const auto [lowY, highY] = std::ranges::minmax(ay.delta);
    // The limits start the wrong way round, so the first narrow placement sets all four.
    int left = std::numeric_limits<int>::max(), right = kOutside;
    int top = std::numeric_limits<int>::max(), bottom = kOutside;
    for (const Place& place : m_Places) {
        if (place.route != Route::Narrow)
            continue;
        left = std::min(left, place.column);
        right = std::max(right, place.column);
        top = std::min(top, place.row);
        bottom = std::max(bottom, place.row);
    }
    // Each axis had usable positions, but no candidate combines two of them.
    if (right == kOutside)
        return;
    // Each cell with its right and lower neighbours.
    m_WindowColumn = left + lowX;
    m_WindowRow = top + lowY;
    // One of the two counts the last cell itself, the other its right neighbour. First cells 10 to
    // 20 with deltas 0 to 5 need columns 10 to 26: 20 + 5 + 2 - 10 = 17.
    const int columns = right + highX + 2 - m_WindowColumn;
    const int rows = bottom + highY + 2 - m_WindowRow;
    // A row length that is no multiple of a cache page keeps the rows'
    // cells apart in the cache.
    m_WindowStride = columns + 8;
    m_Window.resize(static_cast<size_t>(rows) * static_cast<size_t>(m_WindowStride));
    const int width = m_Target->Width();
    for (int r = 0; r < rows; ++r) {
        const Sample* from = data + static_cast<int64_t>(m_WindowRow + r) * width + m_WindowColumn;
        float* to = m_Window.data() + static_cast<size_t>(r) * static_cast<size_t>(m_WindowStride);
        for (int c = 0; c < columns; ++c)
            to[c] = static_cast<float>(from[c] >> shift);
    }
    // The same distances as m_CellOffsets, but counted in the window's stride instead of the image
    // width.
    for (size_t i = 0; i < m_Values.size(); ++i)
        m_WindowCells.push_back(static_cast<int64_t>(ay.delta[ay.offsetIndex[i]]) * m_WindowStride +
                                ax.delta[ax.offsetIndex[i]]);
}

// With one fraction per axis, placements share many samples, so these are interpolated once into
// lattices and correlated as integers. Returns false when a sample is too large for that; the
// caller must then discard what was set.
bool CorrelationScorer::BuildLattices(const AxisCells& ax, const AxisCells& ay)
{
    m_FractionX = ax.fraction.front();
    m_FractionY = ay.fraction.front();
    m_StepX = LatticeStep(ax.delta);
    m_StepY = LatticeStep(ay.delta);

    // The template pixels as runs along lattice rows; the order of the
    // samples does not change the integer sums.
    struct Cell
    {
        int row, column;
        int32_t value;
    };
    std::vector<Cell> cells;
    cells.reserve(m_Values.size());
    // Every delta is a multiple of its step, so the divisions are exact: 0, 3 and 6 with step 3
    // become 0, 1 and 2.
    for (size_t i = 0; i < m_Values.size(); ++i)
        cells.push_back(
            {ay.delta[ay.offsetIndex[i]] / m_StepY, ax.delta[ax.offsetIndex[i]] / m_StepX, m_Values[i]});
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (const Cell& c : cells) {
        // A new row, a gap, a repeated cell or a full run starts the next one. Columns 0, 1, 2, 5
        // of one row make a run of three and a run of one.
        if (m_Runs.empty() || m_Runs.back().row != c.row ||
            m_Runs.back().column + m_Runs.back().length != c.column || m_Runs.back().length == kMaxLatticeRun)
            m_Runs.push_back({c.row, c.column, 0, 0, 0});
        ++m_Runs.back().length;
    }
    int templateColumns = 0;
    int templateRows = 0;
    m_Rectangle = true;
    auto cell = cells.begin();
    for (LatticeRun& run : m_Runs) {
        run.values = m_RunValues.size();
        // Rounded up to whole groups of lanes: for groups of 8, a run of 13 would take 16.
        run.padded = (run.length + kLatticeLanes - 1) / kLatticeLanes * kLatticeLanes;
        // This route requires pixel values of at most 1023, so their differences from a mean in
        // that range fit 16 bits.
        for (int j = 0; j < run.length; ++j)
            m_RunValues.push_back(static_cast<int16_t>((cell++)->value));
        // The padding is zero, so whatever samples it is multiplied with add nothing to the sum.
        m_RunValues.resize(run.values + static_cast<size_t>(run.padded), 0);
        templateColumns = std::max(templateColumns, run.column + run.length);
        const LatticeRun& first = m_Runs.front();
        // True while each run lies one row below the last with the same start and length. Sample
        // sums then come from one block instead of one per run.
        m_Rectangle = m_Rectangle && run.row == first.row + (&run - &first) && run.column == first.column &&
                      run.length == first.length;
        templateRows = std::max(templateRows, run.row + 1);
    }

    // One lattice per phase of the candidates' first cells. Phases and
    // lattice coordinates are worked out per position, not per candidate.
    const auto lattice = [](const AxisCells& axis, int step) {
        // A base of 17 with step 5 has phase 2 and index 3. Phase -1 marks a position without a
        // base.
        std::vector<std::pair<int, int>> phaseAndIndex;
        for (int base : axis.base)
            phaseAndIndex.emplace_back(base == kOutside ? -1 : Modulo(base, step),
                                       base == kOutside ? 0 : (base - Modulo(base, step)) / step);
        return phaseAndIndex;
    };
    const auto latticeX = lattice(ax, m_StepX);
    const auto latticeY = lattice(ay, m_StepY);
    // Placements of equal phase read the same grid of cells; the limits enclose their first cells
    // on it.
    struct Phase
    {
        int x, y;
        int minColumn, maxColumn, minRow, maxRow;
    };
    std::vector<Phase> phases;
    for (size_t k = 0; k < m_Locations.size(); ++k) {
        const auto [px, column] = latticeX[ax.positionIndex[k]];
        const auto [py, row] = latticeY[ay.positionIndex[k]];
        // Such a candidate keeps its reset place and is scored sample by sample.
        if (px < 0 || py < 0)
            continue;
        // Copies: clang 14 cannot capture structured bindings.
        auto phase = std::find_if(phases.begin(), phases.end(),
                                  [x = px, y = py](const Phase& p) { return p.x == x && p.y == y; });
        if (phase == phases.end()) {
            phases.push_back({px, py, column, column, row, row});
            phase = phases.end() - 1;
        }
        phase->minColumn = std::min(phase->minColumn, column);
        phase->maxColumn = std::max(phase->maxColumn, column);
        phase->minRow = std::min(phase->minRow, row);
        phase->maxRow = std::max(phase->maxRow, row);
        // Still counted from the phase's origin; the smallest column and row are known only after
        // the loop, and the last loop subtracts them.
        m_Places[k] = {Route::Lattice, static_cast<int>(phase - phases.begin()), column, row};
    }
    m_LatticeCount = phases.size();
    // Grows but does not shrink, so the buffers of earlier searches are used again.
    if (m_Lattices.size() < m_LatticeCount)
        m_Lattices.resize(m_LatticeCount);
    for (size_t g = 0; g < m_LatticeCount; ++g) {
        Lattice& l = m_Lattices[g];
        const Phase& p = phases[g];
        // Back to image pixels: phase 2, first column 3 and step 5 give pixel 17.
        l.x0 = p.x + p.minColumn * m_StepX;
        l.y0 = p.y + p.minRow * m_StepY;
        // First cells in columns 3 to 7 with a template 4 wide reach column 10, so 7 - 3 + 4 = 8
        // columns are needed.
        l.columns = p.maxColumn - p.minColumn + templateColumns;
        l.rows = p.maxRow - p.minRow + templateRows;
        const bool filled = m_Target->Data8() ? FillLattice(m_Target->Data8(), 0, l)
                                              : FillLattice(m_Target->Data16(), m_Target->Shift(), l);
        if (!filled)
            return false;
    }
    for (Place& place : m_Places) {
        if (place.route != Route::Lattice)
            continue;
        const Phase& p = phases[static_cast<size_t>(place.lattice)];
        place.column -= p.minColumn;
        place.row -= p.minRow;
    }
    return true;
}

// Interpolates all samples of one lattice and builds running totals of them and of their squares,
// from which any rectangular block can be summed with four reads.
template <class Sample>
bool CorrelationScorer::FillLattice(const Sample* data, int shift, Lattice& lattice) const
{
    const int width = m_Target->Width();
    // With no fraction the blend is the cell's own value.
    const bool whole = m_FractionX == 0 && m_FractionY == 0;
    // The tables have one more row and column than the samples. These stay zero, so blocks at the
    // top or left edge need no special case.
    const size_t sumStride = static_cast<size_t>(lattice.columns) + 1;
    // A padded run can reach past the last column by less than one group of lanes; the extra width
    // keeps those reads inside the row's storage.
    lattice.stride = lattice.columns + kLatticeLanes;
    lattice.samples.assign(static_cast<size_t>(lattice.rows) * static_cast<size_t>(lattice.stride), 0);
    lattice.sums.assign((static_cast<size_t>(lattice.rows) + 1) * sumStride, 0);
    lattice.squares.assign((static_cast<size_t>(lattice.rows) + 1) * sumStride, 0);
    for (int r = 0; r < lattice.rows; ++r) {
        const int64_t y = lattice.y0 + static_cast<int64_t>(r) * m_StepY;
        int16_t* samples =
            lattice.samples.data() + static_cast<size_t>(r) * static_cast<size_t>(lattice.stride);
        const int64_t* sumsAbove = lattice.sums.data() + static_cast<size_t>(r) * sumStride;
        const int64_t* squaresAbove = lattice.squares.data() + static_cast<size_t>(r) * sumStride;
        int64_t* sums = lattice.sums.data() + (static_cast<size_t>(r) + 1) * sumStride;
        int64_t* squares = lattice.squares.data() + (static_cast<size_t>(r) + 1) * sumStride;
        int64_t rowSum = 0;
        int64_t rowSquares = 0;
        for (int c = 0; c < lattice.columns; ++c) {
            const Sample* cell = data + y * width + lattice.x0 + static_cast<int64_t>(c) * m_StepX;
            const int64_t s =
                whole ? int64_t{cell[0] >> shift}
                      : Blend(cell, width, shift, 1 - m_FractionX, m_FractionX, 1 - m_FractionY, m_FractionY);
            // The samples themselves are tested, not the target's range, so a target with wider
            // values may still use lattices if none of the samples read exceeds the limit.
            if (s > kMaxValue)
                return false;
            samples[c] = static_cast<int16_t>(s);
            rowSum += s;
            rowSquares += s * s;
            // Each entry totals all samples above and to the left, its own included. For rows 1 2
            // and 3 4 the last is 3 + 7 = 10.
            sums[c + 1] = sumsAbove[c + 1] + rowSum;
            squares[c + 1] = squaresAbove[c + 1] + rowSquares;
        }
    }
    return true;
}

// Scores one placement by its route. Narrow ones fall through to the per-sample score, since their
// blend works on whole groups of lanes and not on a single placement.
double CorrelationScorer::ScoreCandidate(size_t k) const
{
    const Place& place = m_Places[k];
    const TrackingImage& t = *m_Target;
    switch (place.route) {
    case Route::Lattice:
        return ScoreOnLattice(place);
    case Route::Cells:
        return ScoreFromSums(t.Data8() ? AccumulateCells(t.Data8(), 0, place)
                                       : AccumulateCells(t.Data16(), t.Shift(), place));
    case Route::Narrow:
    case Route::PerSample:
        break;
    }
    return ScoreAtPixel(m_Candidates[k].x(), m_Candidates[k].y());
}

// Scores are stored under the candidate's own number, so `scores` must reach up to `end`, not just
// end - begin. Each pass scores at least one candidate, so the loop advances whatever the wide
// loops refuse.
void CorrelationScorer::ScoreCandidates(size_t begin, size_t end, double* scores) const
{
    // Placements on the cells route whose first cells lie side by side in
    // one row, and placements scored sample by sample on one row of the
    // image, are scored together, a few at a time.
    const TrackingImage& t = *m_Target;
    std::array<CorrelationSums, kMaxRun> sums;
    for (size_t k = begin; k < end;) {
        if (const size_t narrow = ScoreNarrowRun(k, end, scores)) {
            k += narrow;
            continue;
        }
        const Place& head = m_Places[k];
        const double v0 = m_Candidates[k].y();
        // Whether candidate k + j can be scored along with the head. A lattice placement joins
        // nothing, not even itself, so its run is 0 and it is scored alone.
        const auto joins = [&](size_t j) {
            const Place& place = m_Places[k + j];
            if (place.route != head.route)
                return false;
            if (head.route == Route::Cells)
                return place.row == head.row && place.column == head.column + static_cast<int>(j);
            // The heights must be equal exactly, as the wide loop takes one v0 for all, and every
            // placement must lie inside because that loop does not test cells.
            return (head.route == Route::PerSample || head.route == Route::Narrow) &&
                   m_Candidates[k + j].y() == v0 && Inside(m_Candidates[k + j].x(), v0);
        };
        size_t run = 0;
        while (run < kMaxRun && k + run < end && joins(run))
            ++run;
        // The wide loops take a multiple of four at most: of a run of 10 they can do 8, and the
        // other two head the next pass.
        const size_t together = t.Data8() ? RunSums(t.Data8(), 0, k, run, sums.data())
                                          : RunSums(t.Data16(), t.Shift(), k, run, sums.data());
        for (size_t j = 0; j < together; ++j)
            scores[k + j] = ScoreFromSums(sums[j]);
        if (together == 0) {
            scores[k] = ScoreCandidate(k);
            ++k;
        }
        k += together;
    }
}

// Scores candidates from k on with one blend of kNarrowLanes placements and returns how many, or 0
// if the lanes cannot be filled or the blend is refused. Neighbours outside the requested range
// may fill lanes, but their scores are not written.
size_t CorrelationScorer::ScoreNarrowRun(size_t k, size_t end, double* scores) const
{
    const Place& head = m_Places[k];
    if (head.route != Route::Narrow)
        return 0;
    // Here j counts from the start of the list: the distance in columns from the head must equal
    // the distance in the list, in either direction.
    const auto beside = [&](size_t j) {
        const Place& place = m_Places[j];
        return place.route == Route::Narrow && place.row == head.row &&
               place.column == head.column + static_cast<int>(j) - static_cast<int>(k);
    };
    // The candidates to score, then their row's placements before them and
    // after them to fill the lanes.
    size_t ahead = 1;
    while (ahead < kNarrowLanes && k + ahead < end && beside(k + ahead))
        ++ahead;
    // Fixed before fillers are added behind the range, so that only requested candidates receive
    // scores.
    const size_t scored = ahead;
    size_t behind = 0;
    while (behind + ahead < kNarrowLanes && behind < k && beside(k - behind - 1))
        ++behind;
    while (behind + ahead < kNarrowLanes && k + ahead < m_Places.size() && beside(k + ahead))
        ++ahead;
    // The row is too short for a full group; the caller scores these placements another way.
    if (behind + ahead < kNarrowLanes)
        return 0;
    const size_t start = k - behind;
    std::array<double, kNarrowLanes> u0;
    std::array<double, kNarrowLanes> v0;
    bool exact = true;
    for (size_t j = 0; j < kNarrowLanes; ++j) {
        u0[j] = m_Candidates[start + j].x();
        v0[j] = m_Candidates[start + j].y();
        // One placement with fractions of its own bars the shared weights for the whole group;
        // repeated samples are then worked out from each placement's position.
        exact = exact && m_Places[start + j].exact;
    }
    const double* const weights[4] = {m_Weights[0].data(), m_Weights[1].data(), m_Weights[2].data(),
                                      m_Weights[3].data()};
    std::array<CorrelationSums, kNarrowLanes> sums;
    StartSums(sums.data(), sums.size());
    const TrackingImage& t = *m_Target;
    // The base is counted from the window's corner, not the image's. With 3 candidates to score
    // and 5 fillers before them, the lanes wanted are 7 << 5 = 224.
    const NarrowRun run{static_cast<int64_t>(m_Places[start].row - m_WindowRow) * m_WindowStride +
                            m_Places[start].column - m_WindowColumn,
                        m_Window.data(),
                        m_WindowStride,
                        m_WindowCells.data(),
                        m_Products.data(),
                        m_Edges.data(),
                        m_OffsetX.data(),
                        m_OffsetY.data(),
                        u0.data(),
                        v0.data(),
                        exact ? weights : nullptr,
                        m_Values.data(),
                        m_Values.size(),
                        ((1u << scored) - 1) << behind};
    const bool blended = t.Data8() ? BlendNarrowRun(t.Data8(), t.Width(), 0, run, sums.data())
                                   : BlendNarrowRun(t.Data16(), t.Width(), t.Shift(), run, sums.data());
    if (!blended)
        return 0;
    // The requested candidates begin after the fillers taken from before k.
    for (size_t j = 0; j < scored; ++j)
        scores[k + j] = ScoreFromSums(sums[behind + j]);
    return scored;
}

// Sets the parts that do not depend on the placement and clears the rest. It holds only where
// every template pixel is used.
void CorrelationScorer::StartSums(CorrelationSums* sums, size_t count) const
{
    for (size_t j = 0; j < count; ++j) {
        sums[j] = {};
        sums[j].n = static_cast<int64_t>(m_Values.size());
        sums[j].t = m_SumT;
        sums[j].tt = m_SumTT;
    }
}

// Adds up the sums of the run that starts at k, by the route of its head, which all its members
// must share. Only the first placements, as many as returned, have complete sums; the caller
// scores no others.
template <class Sample>
size_t CorrelationScorer::RunSums(const Sample* data, int shift, size_t k, size_t run,
                                  CorrelationSums* sums) const
{
    const int width = m_Target->Width();
    StartSums(sums, run);
    const Place& head = m_Places[k];
    if (head.route == Route::Cells) {
        const double* const weights[4] = {m_Weights[0].data(), m_Weights[1].data(), m_Weights[2].data(),
                                          m_Weights[3].data()};
        return BlendCellRunsWide(data + static_cast<int64_t>(head.row) * width + head.column, width, shift,
                                 m_CellOffsets.data(), weights, m_Values.data(), m_Values.size(), run, sums);
    }
    // Room for kMaxRun positions, a limit the caller's loop keeps.
    std::array<double, kMaxRun> u0;
    for (size_t j = 0; j < run; ++j)
        u0[j] = m_Candidates[k + j].x();
    return BlendAtRunWide(data, width, shift, m_OffsetX.data(), m_OffsetY.data(), u0.data(),
                          m_Candidates[k].y(), m_Values.data(), m_Values.size(), run, sums);
}

// Only the products with the template need a pass over the pixels; the sums of samples and squares
// are read from the lattice's tables.
double CorrelationScorer::ScoreOnLattice(const Place& place) const
{
    const Lattice& lattice = m_Lattices[static_cast<size_t>(place.lattice)];
    const size_t sumStride = static_cast<size_t>(lattice.columns) + 1;
    // Sums of samples and squares over a block of the lattice.
    const auto block = [sumStride](const std::vector<int64_t>& table, size_t row, size_t column, size_t rows,
                                   size_t columns) {
        const int64_t* top = table.data() + row * sumStride + column;
        const int64_t* bottom = top + rows * sumStride;
        // Takes the strips above and to the left away and adds back the corner removed twice. For
        // rows 1 2 and 3 4, the second row is 10 - 0 - 3 + 0 = 7.
        return bottom[columns] - bottom[0] - top[columns] + top[0];
    };
    CorrelationSums sum;
    StartSums(&sum, 1);
    const size_t stride = static_cast<size_t>(lattice.stride);
    sum.ts = m_Correlate(m_Runs, m_RunValues.data(),
                         lattice.samples.data() + static_cast<size_t>(place.row) * stride +
                             static_cast<size_t>(place.column),
                         stride);
    // Each run is one row of the rectangle, so the number of runs is the block's height.
    if (m_Rectangle) {
        const LatticeRun& first = m_Runs.front();
        const size_t row = static_cast<size_t>(place.row + first.row);
        const size_t column = static_cast<size_t>(place.column + first.column);
        sum.s = block(lattice.sums, row, column, m_Runs.size(), static_cast<size_t>(first.length));
        sum.ss = block(lattice.squares, row, column, m_Runs.size(), static_cast<size_t>(first.length));
    } else {
        // Runs of different shape or with gaps are summed as blocks one row high, over their real
        // length without the padding.
        for (const LatticeRun& run : m_Runs) {
            const size_t row = static_cast<size_t>(place.row + run.row);
            const size_t column = static_cast<size_t>(place.column + run.column);
            const size_t length = static_cast<size_t>(run.length);
            sum.s += block(lattice.sums, row, column, 1, length);
            sum.ss += block(lattice.squares, row, column, 1, length);
        }
    }
    return ScoreFromSums(sum);
}

// A relative estimate of the work per candidate, judged by the tables present: 100 pixels cost 100
// on lattices, 300 with narrow blends, 600 from cells and 800 sample by sample. It speaks for the
// list as a whole, though single placements may take a slower route.
double CorrelationScorer::CandidateCost() const
{
    if (m_LatticeCount != 0)
        return static_cast<double>(m_Values.size());
    // Tested before m_CellOffsets, which BuildNarrow fills as well.
    if (!m_Products.empty())
        return static_cast<double>(m_Values.size()) * 3.0;
    return static_cast<double>(m_Values.size()) * (m_CellOffsets.empty() ? 8.0 : 6.0);
}

} // namespace orbisk
