#include "tracking/correlation_scorer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace orbisk {

namespace {

constexpr int kLanes = 16;      // 16-bit values per vector of the widest kernel
constexpr int kRowPadding = 16; // a padded run never reads past its lattice row
constexpr int kMaxRun = 1024;   // 1024 products of 10-bit values fit a 32-bit sum
constexpr int kMaxValue = 1023; // the integer route takes 10-bit values only
constexpr int kOutside = std::numeric_limits<int>::min();

// One interpolated sample, written once so that every route rounds alike.
template <class Sample>
[[gnu::always_inline]] inline int64_t Blend(const Sample* cell, int width, int shift, double fx, double fy)
{
    const double blend = (cell[0] >> shift) * (1 - fx) * (1 - fy) + (cell[1] >> shift) * fx * (1 - fy) +
                         (cell[width] >> shift) * (1 - fx) * fy + (cell[width + 1] >> shift) * fx * fy;
    return static_cast<int64_t>(blend + 0.5);
}

// The cell at u is usable when it and its right (lower) neighbour lie inside
// the image and it is not in the outermost column (row); refuses NaN.
bool Usable(double u, int size)
{
    return u >= 1.0 && u < size - 1;
}

// Up to 4096 products of two 10-bit values per pair of lanes stay below
// 2^31; the 32-bit lanes are emptied into a 64-bit total before that.
constexpr int kMaxPending = 4096;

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
__attribute__((target("sse2"))) int64_t SumLanes(__m128i lanes)
{
    alignas(16) int32_t part[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(part), lanes);
    return int64_t{part[0]} + part[1] + part[2] + part[3];
}

__attribute__((target("avx2"))) int64_t SumLanes(__m256i lanes)
{
    alignas(32) int32_t part[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(part), lanes);
    int64_t total = 0;
    for (int32_t p : part)
        total += p;
    return total;
}

__attribute__((target("sse2"))) int64_t CorrelateRunsSse2(const std::vector<LatticeRun>& runs,
                                                          const int16_t* values, const int16_t* samples,
                                                          size_t stride)
{
    int64_t total = 0;
    __m128i lanes = _mm_setzero_si128();
    int pending = 0;
    for (const LatticeRun& run : runs) {
        if (pending + run.padded > kMaxPending) {
            total += SumLanes(lanes);
            lanes = _mm_setzero_si128();
            pending = 0;
        }
        pending += run.padded;
        const int16_t* t = values + run.values;
        const int16_t* s = samples + static_cast<size_t>(run.row) * stride + static_cast<size_t>(run.column);
        for (int i = 0; i < run.padded; i += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            lanes = _mm_add_epi32(lanes, _mm_madd_epi16(a, b));
        }
    }
    return total + SumLanes(lanes);
}

__attribute__((target("avx2"))) int64_t CorrelateRunsAvx2(const std::vector<LatticeRun>& runs,
                                                          const int16_t* values, const int16_t* samples,
                                                          size_t stride)
{
    int64_t total = 0;
    __m256i lanes = _mm256_setzero_si256();
    int pending = 0;
    for (const LatticeRun& run : runs) {
        if (pending + run.padded > kMaxPending) {
            total += SumLanes(lanes);
            lanes = _mm256_setzero_si256();
            pending = 0;
        }
        pending += run.padded;
        const int16_t* t = values + run.values;
        const int16_t* s = samples + static_cast<size_t>(run.row) * stride + static_cast<size_t>(run.column);
        for (int i = 0; i < run.padded; i += 16) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
            lanes = _mm256_add_epi32(lanes, _mm256_madd_epi16(a, b));
        }
    }
    return total + SumLanes(lanes);
}
#endif

// The widest kernel the processor runs.
auto ChooseCorrelateRuns()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return &CorrelateRunsAvx2;
    if (__builtin_cpu_supports("sse2"))
        return &CorrelateRunsSse2;
#endif
    return &CorrelateRunsPlain;
}

// The distinct values of a list in ascending order, and each element's
// place among them. Hashed, since the lists repeat a few values many times.
struct DistinctValues
{
    std::vector<double> values;
    std::vector<uint32_t> index;

    explicit DistinctValues(const std::vector<double>& list) : index(list.size())
    {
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
            while (slots[slot] >= 0 && values[static_cast<size_t>(slots[slot])] != list[i])
                slot = (slot + 1) & (capacity - 1);
            if (slots[slot] < 0) {
                slots[slot] = static_cast<int32_t>(values.size());
                values.push_back(list[i]);
            }
            index[i] = static_cast<uint32_t>(slots[slot]);
        }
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
    std::vector<double> positions;
    std::vector<uint32_t> index;

    template <class ToPixel>
    CandidateAxis(const std::vector<CnPixelLoc>& candidates, int32_t CnPixelLoc::*coordinate, ToPixel toPixel)
        : index(candidates.size())
    {
        const auto [low, high] = std::minmax_element(
            candidates.begin(), candidates.end(),
            [coordinate](const CnPixelLoc& a, const CnPixelLoc& b) { return a.*coordinate < b.*coordinate; });
        const int64_t first = (*low).*coordinate;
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

// How the template's offsets along one axis meet the candidates' positions.
struct AxisLattice
{
    bool usable = false;
    double fraction = 0;
    std::vector<int> delta; // per offset: its cell less the first offset's cell
    std::vector<int> base;  // per position: the first offset's cell; kOutside when a cell is not usable
};

// One fraction and fixed cell distances for every position at which all
// cells are usable; otherwise the axis is not usable.
AxisLattice AnalyseAxis(const std::vector<double>& offsets, const std::vector<double>& positions, int size)
{
    AxisLattice axis;
    axis.base.assign(positions.size(), kOutside);
    bool first = true;
    for (size_t p = 0; p < positions.size(); ++p) {
        const double at = positions[p];
        if (!std::all_of(offsets.begin(), offsets.end(), [&](double o) { return Usable(o + at, size); }))
            continue;
        const int cell0 = static_cast<int>(offsets[0] + at);
        for (size_t j = 0; j < offsets.size(); ++j) {
            const double u = offsets[j] + at;
            const int cell = static_cast<int>(u);
            const double fraction = u - cell;
            if (first) {
                if (j == 0)
                    axis.fraction = fraction;
                else if (fraction != axis.fraction)
                    return {};
                axis.delta.push_back(cell - cell0);
            } else if (fraction != axis.fraction || cell - cell0 != axis.delta[j]) {
                return {};
            }
        }
        first = false;
        axis.base[p] = cell0;
    }
    axis.usable = !first;
    return axis;
}

int LatticeStep(const std::vector<int>& delta)
{
    int step = 0;
    for (int d : delta)
        step = std::gcd(step, d);
    return std::max(step, 1);
}

int Modulo(int value, int step)
{
    return ((value % step) + step) % step;
}

} // namespace

double ScoreFromSums(const CorrelationSums& sum)
{
    if (sum.n == 0)
        return -2.0;
    const int64_t mean = static_cast<int64_t>(static_cast<float>(sum.s) / static_cast<float>(sum.n) + 0.5f);
    // The sums over D = s - mean, exactly as if the mean had been subtracted first.
    const int64_t td = sum.ts - mean * sum.t;
    const int64_t dd = sum.ss - 2 * mean * sum.s + sum.n * mean * mean;
    if (sum.tt <= 0 || dd <= 0)
        return -2.0;
    const double score =
        static_cast<double>(td) / std::sqrt(static_cast<double>(sum.tt) * static_cast<double>(dd));
    // Above 1 only by rounding: a perfect match.
    return std::min(score, 1.0);
}

CorrelationScorer::CorrelationScorer(const TrackingImage& target, const std::vector<CfPixel>& pixels,
                                     std::vector<Eigen::Vector2d> offsets, int templateMean)
    : m_Target(target)
{
    static const auto correlate = ChooseCorrelateRuns();
    m_Correlate = correlate;
    const size_t n = pixels.size();
    m_OffsetX.resize(n);
    m_OffsetY.resize(n);
    m_Values.resize(n);
    for (size_t i = 0; i < n; ++i) {
        m_OffsetX[i] = offsets[i].x();
        m_OffsetY[i] = offsets[i].y();
        m_Finite = m_Finite && std::isfinite(m_OffsetX[i]) && std::isfinite(m_OffsetY[i]);
        m_Values[i] = static_cast<int32_t>(pixels[i].value) - templateMean;
        m_NarrowValues = m_NarrowValues && pixels[i].value <= kMaxValue;
        m_SumT += m_Values[i];
        m_SumTT += int64_t{m_Values[i]} * m_Values[i];
    }
    if (n > 0 && m_Finite) {
        const auto [minX, maxX] = std::minmax_element(m_OffsetX.begin(), m_OffsetX.end());
        const auto [minY, maxY] = std::minmax_element(m_OffsetY.begin(), m_OffsetY.end());
        m_MinX = *minX;
        m_MaxX = *maxX;
        m_MinY = *minY;
        m_MaxY = *maxY;
    }
}

template <class Sample>
CorrelationSums CorrelationScorer::AccumulateChecked(const Sample* data, int shift, double u0,
                                                     double v0) const
{
    const int width = m_Target.Width();
    const int height = m_Target.Height();
    CorrelationSums sum;
    for (size_t i = 0; i < m_Values.size(); ++i) {
        const double u = m_OffsetX[i] + u0;
        const double v = m_OffsetY[i] + v0;
        if (!Usable(u, width) || !Usable(v, height))
            continue;
        const int gx = static_cast<int>(u);
        const int gy = static_cast<int>(v);
        const int64_t s = Blend(data + static_cast<int64_t>(gy) * width + gx, width, shift, u - gx, v - gy);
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
    const int width = m_Target.Width();
    CorrelationSums sum;
    sum.n = static_cast<int64_t>(m_Values.size());
    sum.t = m_SumT;
    sum.tt = m_SumTT;
    for (size_t i = 0; i < m_Values.size(); ++i) {
        const double u = m_OffsetX[i] + u0;
        const double v = m_OffsetY[i] + v0;
        const int gx = static_cast<int>(u);
        const int gy = static_cast<int>(v);
        const int64_t s = Blend(data + static_cast<int64_t>(gy) * width + gx, width, shift, u - gx, v - gy);
        sum.s += s;
        sum.ss += s * s;
        sum.ts += m_Values[i] * s;
    }
    return sum;
}

double CorrelationScorer::ScoreAtPixel(double u0, double v0) const
{
    // Rounding is monotonic, so the extreme offsets bound every sample's cell.
    const bool inside = m_Finite && Usable(u0 + m_MinX, m_Target.Width()) &&
                        Usable(u0 + m_MaxX, m_Target.Width()) && Usable(v0 + m_MinY, m_Target.Height()) &&
                        Usable(v0 + m_MaxY, m_Target.Height());
    const TrackingImage& t = m_Target;
    CorrelationSums sum;
    if (t.Data8())
        sum = inside ? AccumulateInside(t.Data8(), 0, u0, v0) : AccumulateChecked(t.Data8(), 0, u0, v0);
    else
        sum = inside ? AccumulateInside(t.Data16(), t.Shift(), u0, v0)
                     : AccumulateChecked(t.Data16(), t.Shift(), u0, v0);
    return ScoreFromSums(sum);
}

void CorrelationScorer::SetCandidates(const std::vector<CnPixelLoc>& candidates)
{
    m_Locations = candidates;
    m_Candidates.clear();
    for (const CnPixelLoc& c : candidates)
        m_Candidates.emplace_back(m_Target.PhysicalToPixelX(c.x), m_Target.PhysicalToPixelY(c.y));
    m_Runs.clear();
    m_RunValues.clear();
    m_Lattices.clear();
    m_Places.assign(m_Candidates.size(), {});
    if (!m_Finite || m_Values.empty() || m_Candidates.empty() || !BuildLattices()) {
        m_Lattices.clear();
        m_Places.assign(m_Candidates.size(), {});
    }
}

bool CorrelationScorer::BuildLattices()
{
    if (!m_NarrowValues)
        return false;
    const DistinctValues xs(m_OffsetX);
    const DistinctValues ys(m_OffsetY);
    const CandidateAxis us(m_Locations, &CnPixelLoc::x,
                           [this](int x) { return m_Target.PhysicalToPixelX(x); });
    const CandidateAxis vs(m_Locations, &CnPixelLoc::y,
                           [this](int y) { return m_Target.PhysicalToPixelY(y); });
    const AxisLattice ax = AnalyseAxis(xs.values, us.positions, m_Target.Width());
    const AxisLattice ay = AnalyseAxis(ys.values, vs.positions, m_Target.Height());
    if (!ax.usable || !ay.usable)
        return false;
    m_FractionX = ax.fraction;
    m_FractionY = ay.fraction;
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
    for (size_t i = 0; i < m_Values.size(); ++i)
        cells.push_back({ay.delta[ys.index[i]] / m_StepY, ax.delta[xs.index[i]] / m_StepX, m_Values[i]});
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (const Cell& c : cells) {
        if (m_Runs.empty() || m_Runs.back().row != c.row ||
            m_Runs.back().column + m_Runs.back().length != c.column || m_Runs.back().length == kMaxRun)
            m_Runs.push_back({c.row, c.column, 0, 0, 0});
        ++m_Runs.back().length;
    }
    int templateColumns = 0;
    int templateRows = 0;
    m_Rectangle = true;
    auto cell = cells.begin();
    for (LatticeRun& run : m_Runs) {
        run.values = m_RunValues.size();
        run.padded = (run.length + kLanes - 1) / kLanes * kLanes;
        for (int j = 0; j < run.length; ++j)
            m_RunValues.push_back(static_cast<int16_t>((cell++)->value));
        m_RunValues.resize(run.values + static_cast<size_t>(run.padded), 0);
        templateColumns = std::max(templateColumns, run.column + run.length);
        const LatticeRun& first = m_Runs.front();
        m_Rectangle = m_Rectangle && run.row == first.row + (&run - &first) && run.column == first.column &&
                      run.length == first.length;
        templateRows = std::max(templateRows, run.row + 1);
    }

    // One lattice per phase of the candidates' first cells. Phases and
    // lattice coordinates are worked out per position, not per candidate.
    const auto lattice = [](const AxisLattice& axis, int step) {
        std::vector<std::pair<int, int>> phaseAndIndex;
        for (int base : axis.base)
            phaseAndIndex.emplace_back(base == kOutside ? -1 : Modulo(base, step),
                                       base == kOutside ? 0 : (base - Modulo(base, step)) / step);
        return phaseAndIndex;
    };
    const auto latticeX = lattice(ax, m_StepX);
    const auto latticeY = lattice(ay, m_StepY);
    struct Phase
    {
        int x, y;
        int minColumn, maxColumn, minRow, maxRow;
    };
    std::vector<Phase> phases;
    for (size_t k = 0; k < m_Locations.size(); ++k) {
        const auto [px, column] = latticeX[us.index[k]];
        const auto [py, row] = latticeY[vs.index[k]];
        if (px < 0 || py < 0)
            continue;
        auto phase = std::find_if(phases.begin(), phases.end(),
                                  [&](const Phase& p) { return p.x == px && p.y == py; });
        if (phase == phases.end()) {
            phases.push_back({px, py, column, column, row, row});
            phase = phases.end() - 1;
        }
        phase->minColumn = std::min(phase->minColumn, column);
        phase->maxColumn = std::max(phase->maxColumn, column);
        phase->minRow = std::min(phase->minRow, row);
        phase->maxRow = std::max(phase->maxRow, row);
        m_Places[k] = {static_cast<int>(phase - phases.begin()), column, row};
    }
    m_Lattices.resize(phases.size());
    for (size_t g = 0; g < phases.size(); ++g) {
        Lattice& l = m_Lattices[g];
        const Phase& p = phases[g];
        l.x0 = p.x + p.minColumn * m_StepX;
        l.y0 = p.y + p.minRow * m_StepY;
        l.columns = p.maxColumn - p.minColumn + templateColumns;
        l.rows = p.maxRow - p.minRow + templateRows;
        const bool filled = m_Target.Data8() ? FillLattice(m_Target.Data8(), 0, l)
                                             : FillLattice(m_Target.Data16(), m_Target.Shift(), l);
        if (!filled)
            return false;
    }
    for (LatticePlace& place : m_Places) {
        if (place.lattice < 0)
            continue;
        const Phase& p = phases[static_cast<size_t>(place.lattice)];
        place.column -= p.minColumn;
        place.row -= p.minRow;
    }
    return true;
}

template <class Sample>
bool CorrelationScorer::FillLattice(const Sample* data, int shift, Lattice& lattice) const
{
    const int width = m_Target.Width();
    // With no fraction the blend is the cell's own value.
    const bool whole = m_FractionX == 0 && m_FractionY == 0;
    const size_t sumStride = static_cast<size_t>(lattice.columns) + 1;
    lattice.stride = lattice.columns + kRowPadding;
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
                whole ? int64_t{cell[0] >> shift} : Blend(cell, width, shift, m_FractionX, m_FractionY);
            if (s > kMaxValue)
                return false;
            samples[c] = static_cast<int16_t>(s);
            rowSum += s;
            rowSquares += s * s;
            sums[c + 1] = sumsAbove[c + 1] + rowSum;
            squares[c + 1] = squaresAbove[c + 1] + rowSquares;
        }
    }
    return true;
}

double CorrelationScorer::ScoreCandidate(size_t k) const
{
    const LatticePlace& place = m_Places[k];
    if (place.lattice < 0)
        return ScoreAtPixel(m_Candidates[k].x(), m_Candidates[k].y());
    const Lattice& lattice = m_Lattices[static_cast<size_t>(place.lattice)];
    const size_t sumStride = static_cast<size_t>(lattice.columns) + 1;
    // Sums of samples and squares over a block of the lattice.
    const auto block = [sumStride](const std::vector<int64_t>& table, size_t row, size_t column, size_t rows,
                                   size_t columns) {
        const int64_t* top = table.data() + row * sumStride + column;
        const int64_t* bottom = top + rows * sumStride;
        return bottom[columns] - bottom[0] - top[columns] + top[0];
    };
    CorrelationSums sum;
    sum.n = static_cast<int64_t>(m_Values.size());
    sum.t = m_SumT;
    sum.tt = m_SumTT;
    const size_t stride = static_cast<size_t>(lattice.stride);
    sum.ts = m_Correlate(m_Runs, m_RunValues.data(),
                         lattice.samples.data() + static_cast<size_t>(place.row) * stride +
                             static_cast<size_t>(place.column),
                         stride);
    if (!m_Rectangle) {
        for (const LatticeRun& run : m_Runs) {
            const size_t row = static_cast<size_t>(place.row + run.row);
            const size_t column = static_cast<size_t>(place.column + run.column);
            const size_t length = static_cast<size_t>(run.length);
            sum.s += block(lattice.sums, row, column, 1, length);
            sum.ss += block(lattice.squares, row, column, 1, length);
        }
    }
    if (m_Rectangle) {
        const LatticeRun& first = m_Runs.front();
        const size_t row = static_cast<size_t>(place.row + first.row);
        const size_t column = static_cast<size_t>(place.column + first.column);
        sum.s = block(lattice.sums, row, column, m_Runs.size(), static_cast<size_t>(first.length));
        sum.ss = block(lattice.squares, row, column, m_Runs.size(), static_cast<size_t>(first.length));
    }
    return ScoreFromSums(sum);
}

double CorrelationScorer::CandidateCost() const
{
    return static_cast<double>(m_Values.size()) * (m_Lattices.empty() ? 8.0 : 1.0);
}

} // namespace orbisk
