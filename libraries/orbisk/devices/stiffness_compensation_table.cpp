/*
 * Turns a raw load-cell reading into a deflection correction by interpolating in a piecewise
 * linear curve of kPointCount points. The active curve comes either from Fit, which picks
 * breakpoints out of measured samples, or from Unpack, which reads it from bytes in the layout
 * Pack writes. Unpack also sets the conversion values GetCompensation needs. Separate reference
 * curves, chosen by load range, serve to show how far the active curve departs from them. A
 * free-standing least-squares line fit completes the code.
 */
#include "devices/stiffness_compensation_table.h"

#include "images/numeric_helpers.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace orbisk {

namespace {

using Curve = StiffnessCompensationTable::Curve;

constexpr Curve kDefaultMid = {{{-1000.0, -292.2},
                                {-725.0, -199.5},
                                {-515.3, -147.6},
                                {-465.2, -119.8},
                                {-34.4, 0.0},
                                {0.0, 0.0},
                                {75.9, 23.2},
                                {165.6, 115.0},
                                {265.9, 169.4},
                                {476.1, 247.0},
                                {526.4, 281.2},
                                {716.8, 353.5},
                                {776.7, 390.0},
                                {1000.0, 467.3}}};

constexpr Curve kDefaultLow = {{{-200.0, -304.2},
                                {-108.793172, -216.825728},
                                {-52.385942, -148.248485},
                                {-32.398911, -114.067838},
                                {-26.36249, -99.28145},
                                {-10.177747, -42.116284},
                                {0.0, 0.0},
                                {7.939414, 28.237497},
                                {27.986056, 87.635155},
                                {52.194722, 146.193775},
                                {66.240261, 172.328594},
                                {118.360711, 261.504968},
                                {152.671431, 307.896449},
                                {200.0, 361.702665}}};

// Writes the low byte first whatever the host's byte order: 1.0f, bits 0x3F800000, becomes 00 00
// 80 3F. GetFloat reads the same order back.
void PutFloat(uint8_t* out, float value)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int b = 0; b < 4; ++b) {
        out[b] = static_cast<uint8_t>(bits >> (8 * b));
    }
}

float GetFloat(const uint8_t* in)
{
    uint32_t bits = 0;
    for (int b = 0; b < 4; ++b) {
        bits |= static_cast<uint32_t>(in[b]) << (8 * b);
    }
    return std::bit_cast<float>(bits);
}

bool IndexOk(int i)
{
    return i >= 0 && i < StiffnessCompensationTable::kPointCount;
}

// Largest deviation of the samples inside each breakpoint segment from the chord
// through its ends, and where it is. Only samples strictly inside a segment are
// candidates, so a breakpoint is never inserted twice; a sample at a segment's
// start lies on the chord and adds nothing.
struct WorstSample
{
    double error = 0.0;
    int sample = -1;
    std::size_t after = 0; // position in the breakpoint list of the segment's start
    bool divisionByZero = false;
};

WorstSample FindWorst(const std::vector<double>& x, const std::vector<double>& y,
                      const std::vector<int>& breaks)
{
    WorstSample worst;
    for (std::size_t s = 0; s + 1 < breaks.size(); ++s) {
        const int a = breaks[s];
        const int b = breaks[s + 1];
        // Neighbouring or equal breakpoints have nothing between them. Equal ones occur when Fit
        // is given a fixed index at either end of the data.
        if (b - a < 2) {
            continue; // no sample inside
        }
        // A chord between equal x values has no slope, so the search stops and leaves the refusal
        // to Fit.
        if (x[a] == x[b]) {
            worst.divisionByZero = true;
            return worst;
        }
        for (int j = a + 1; j < b; ++j) {
            const double error = std::fabs(y[j] - InterpolateLinear(x[j], x[a], x[b], y[a], y[b]));
            // The first candidate is taken even with an error of 0, so perfectly straight data
            // still yields breakpoints. On a tie the earlier sample stays.
            if (worst.sample < 0 || error > worst.error) {
                worst = {error, j, s, false};
            }
        }
    }
    return worst;
}

} // namespace

StiffnessCompensationTable::StiffnessCompensationTable()
    : m_ReferenceMid(kDefaultMid), m_ReferenceLow(kDefaultLow)
{
}

// Starts from the two end samples, plus fixedIndex unless it is -1, and keeps adding the sample
// farthest from the current polyline until kPointCount breakpoints are reached. On false the
// active curve and the fit error are unchanged, because both are written only at the end.
bool StiffnessCompensationTable::Fit(const std::vector<double>& x, const std::vector<double>& y,
                                     int fixedIndex)
{
    const int n = static_cast<int>(x.size());
    if (y.size() != x.size() || n < 2 || fixedIndex < -1 || fixedIndex >= n) {
        return false;
    }
    const auto finite = [](double v) { return std::isfinite(v); };
    if (!std::all_of(x.begin(), x.end(), finite) || !std::all_of(y.begin(), y.end(), finite)) {
        return false;
    }

    std::vector<int> breaks{0};
    if (fixedIndex >= 0) {
        breaks.push_back(fixedIndex);
    }
    breaks.push_back(n - 1);

    while (static_cast<int>(breaks.size()) < kPointCount) {
        const WorstSample worst = FindWorst(x, y, breaks);
        // No sample left inside a segment means there are too few samples to supply the remaining
        // breakpoints.
        if (worst.divisionByZero || worst.sample < 0) {
            return false;
        }
        // Inserting right after the segment's start keeps the indices ascending, as FindWorst
        // needs: with breaks 0, 50, 99 and the worst sample 70 in segment 1, the list becomes 0,
        // 50, 70, 99.
        breaks.insert(breaks.begin() + static_cast<std::ptrdiff_t>(worst.after) + 1, worst.sample);
    }
    // One more pass measures the error left by the final set and catches a segment of equal x
    // values created by the last insertion.
    const WorstSample last = FindWorst(x, y, breaks);
    if (last.divisionByZero) {
        return false;
    }

    m_FitError = last.sample < 0 ? 0.0 : last.error;
    for (int i = 0; i < kPointCount; ++i) {
        // Divided by 1000 to match GetCompensation, which divides the force by 1000 before the
        // lookup.
        m_Active[i] = {x[breaks[i]] / 1000.0, y[breaks[i]]};
    }
    return true;
}

std::array<uint8_t, StiffnessCompensationTable::kPackedBytes> StiffnessCompensationTable::Pack() const
{
    std::array<uint8_t, kPackedBytes> block{};
    // Two header bytes, low byte first, then eight bytes per point: deflection, then load. Point 0
    // fills bytes 2 to 9 and point 1 bytes 10 to 17.
    block[0] = static_cast<uint8_t>(kBlockHeader & 0xFF);
    block[1] = static_cast<uint8_t>(kBlockHeader >> 8);
    for (int i = 0; i < kPointCount; ++i) {
        PutFloat(&block[2 + 8 * i], static_cast<float>(m_Active[i].deflection));
        PutFloat(&block[6 + 8 * i], static_cast<float>(m_Active[i].load));
    }
    return block;
}

// Takes the curve without the two header bytes, so point 0 starts at byte 0. The values are stored
// before they are judged: after a return of 0 the former curve is already overwritten.
int StiffnessCompensationTable::Unpack(std::span<const uint8_t, kCurveBytes> curve, double loadDivisor,
                                       double rawScale, uint16_t rawZero, double linearCoefficient)
{
    m_LoadDivisor = loadDivisor;
    m_RawScale = rawScale;
    m_RawZero = rawZero;
    m_LinearCoefficient = linearCoefficient;
    bool finite = true;
    for (int i = 0; i < kPointCount; ++i) {
        m_Active[i].deflection = GetFloat(&curve[8 * i]);
        m_Active[i].load = GetFloat(&curve[4 + 8 * i]);
        finite = finite && std::isfinite(m_Active[i].deflection) && std::isfinite(m_Active[i].load);
    }
    // A garbled curve or load-cell conversion must never turn into a position correction.
    finite =
        finite && std::isfinite(loadDivisor) && std::isfinite(rawScale) && std::isfinite(linearCoefficient);
    // A curve whose first two deflections are both 0 counts as blank.
    m_Valid = finite && (m_Active[0].deflection != 0.0 || m_Active[1].deflection != 0.0);
    return m_Valid ? 1 : 0;
}

double StiffnessCompensationTable::LookupDeflection(double load) const
{
    int k = 0;
    // Expects loads in ascending order. The limit stops k at the last segment, so k + 1 stays a
    // valid index; loads beyond either end use the nearest end segment. A load equal to a
    // breakpoint stays in the segment below it.
    while (k < kPointCount - 2 && load > m_Active[k + 1].load) {
        ++k;
    }
    const Point& p0 = m_Active[k];
    const Point& p1 = m_Active[k + 1];
    if (p0.load == p1.load) {
        return p0.deflection; // a doubled breakpoint has no slope
    }
    return InterpolateLinear(load, p0.load, p1.load, p0.deflection, p1.deflection);
}

double StiffnessCompensationTable::GetCompensation(uint16_t raw) const
{
    // Converting to double before subtracting lets a reading below the zero point give a negative
    // force. With raw 33000, zero 32768 and scale 10, the force is 2320 and the load 2.32.
    const double force = (static_cast<double>(raw) - m_RawZero) * m_RawScale;
    const double load = force / 1000.0;
    const double deflection = LookupDeflection(load);
    if (m_LoadDivisor == 0.0) {
        return deflection; // no conversion loaded: no linear term
    }
    // The linear term for load 2.32, divisor 2 and coefficient 0.5 is 2.32 / 2 * 1000 * 0.5 = 580,
    // added to the deflection from the curve.
    return deflection + load / m_LoadDivisor * 1000.0 * m_LinearCoefficient;
}

float StiffnessCompensationTable::GetLoad(int i) const
{
    return IndexOk(i) ? static_cast<float>(m_Active[i].load) : 0.0f;
}

float StiffnessCompensationTable::GetDeflection(int i) const
{
    return IndexOk(i) ? static_cast<float>(m_Active[i].deflection) : 0.0f;
}

const Curve& StiffnessCompensationTable::ReferenceFor(double load) const
{
    // The limits lie just above the 200 and 1000 at which the default curves end, so 200 still
    // selects the low curve and 1000 the middle one.
    if (load < 201) {
        return m_ReferenceLow;
    }
    return load < 1001 ? m_ReferenceMid : m_ReferenceHigh;
}

float StiffnessCompensationTable::GetPointLoad(int i, double load) const
{
    return IndexOk(i) ? static_cast<float>(ReferenceFor(load)[i].load) : 0.0f;
}

float StiffnessCompensationTable::GetPointDeflection(int i, double load) const
{
    return IndexOk(i) ? static_cast<float>(ReferenceFor(load)[i].deflection) : 0.0f;
}

float StiffnessCompensationTable::GetPointErrorPercent(int i, double load) const
{
    if (!IndexOk(i)) {
        return 0.0f;
    }
    const Point& reference = ReferenceFor(load)[i];
    const float d = static_cast<float>(reference.deflection);
    // A relative error has no meaning against a reference of 0, so 0 is reported instead of
    // dividing.
    if (d == 0.0f) {
        return 0.0f;
    }
    const float e = static_cast<float>(LookupDeflection(reference.load));
    // The reference's own sign is in the divisor, so a larger magnitude gives a positive result on
    // both sides of zero: 51 against 50 and -51 against -50 both give 2 percent.
    return (e - d) / d * 100.0f;
}

// Fits a least-squares line through the points from first up to but not including end, and returns
// its value at x. Loads 1, 2, 3 with deflections 2, 4, 6 give means 2 and 4 and slope 4 / 2 = 2,
// so x = 4 returns 8. The range is clamped to the shorter vector, and 0.0 is returned when no line
// can be determined.
double StiffnessCompensationFitLine(const std::vector<double>& loads, const std::vector<double>& deflections,
                                    int first, int end, double x)
{
    const int available = static_cast<int>(std::min(loads.size(), deflections.size()));
    first = std::max(first, 0);
    end = std::min(end, available);
    const int m = end - first;
    if (m < 2) {
        return 0.0;
    }
    double meanX = 0.0;
    double meanY = 0.0;
    for (int i = first; i < end; ++i) {
        meanX += loads[i];
        meanY += deflections[i];
    }
    meanX /= m;
    meanY /= m;
    // A NaN or infinity among the samples carries through into the mean, so testing the two means
    // covers the whole range.
    if (!std::isfinite(meanX) || !std::isfinite(meanY)) {
        return 0.0;
    }
    double sxy = 0.0;
    double sxx = 0.0;
    for (int i = first; i < end; ++i) {
        sxy += (loads[i] - meanX) * (deflections[i] - meanY);
        sxx += (loads[i] - meanX) * (loads[i] - meanX);
    }
    // Equal loads give a sum of 0 and no slope; the negated test also rejects a NaN.
    if (!(sxx > 0.0)) {
        return 0.0;
    }
    return meanY + sxy / sxx * (x - meanX);
}

} // namespace orbisk
