#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orbisk {

// The machine's own deflection under load (frame, grips, load cell), as a
// piecewise-linear curve of 14 points measured once at the factory. The
// controller subtracts it from the actuator position during a test.
class StiffnessCompensationTable
{
public:
    static constexpr int kPointCount = 14;
    static constexpr uint16_t kBlockHeader = 1054;
    static constexpr std::size_t kCurveBytes = 8 * kPointCount;  // as the controller returns it
    static constexpr std::size_t kPackedBytes = 2 + kCurveBytes; // as the controller takes it

    struct Point
    {
        double load = 0.0;       // N
        double deflection = 0.0; // um
    };
    using Curve = std::array<Point, kPointCount>;

    StiffnessCompensationTable();

    // Builds the active curve from measured samples (loads in mN ascending,
    // deflections in um): breakpoints are inserted where the samples stray most
    // from the curve so far. `fixedIndex` (-1 for none) is always a breakpoint.
    // Fails, changing nothing, when the samples cannot give 14 breakpoints (too
    // few distinct samples, equal loads at a segment's ends, bad sizes, bad index,
    // non-finite values).
    bool Fit(const std::vector<double>& loadsMilliNewton, const std::vector<double>& deflections,
             int fixedIndex);

    // The block the controller stores: header, then (deflection, load) floats
    // per point, little-endian.
    std::array<uint8_t, kPackedBytes> Pack() const;

    // Loads the curve the controller returned (the block without its header) and
    // the conversion of raw load readings. Returns 1 and sets the valid flag when
    // the curve is not empty; 0 and clears it otherwise, and for a curve or a
    // conversion with non-finite values.
    int Unpack(std::span<const uint8_t, kCurveBytes> curve, double loadDivisor, double rawScale,
               uint16_t rawZero, double linearCoefficient);

    // The curve's deflection (um) at a load (N), extrapolated outside the points.
    double LookupDeflection(double loadNewton) const;
    // The deflection to compensate at a raw 16-bit load reading.
    double GetCompensation(uint16_t raw) const;

    float GetLoad(int i) const;
    float GetDeflection(int i) const;
    // Point i of the reference curve chosen by the load (below 201, below 1001, from 1001).
    float GetPointLoad(int i, double load) const;
    float GetPointDeflection(int i, double load) const;
    // How far the active curve misses reference point i, in percent of its deflection.
    float GetPointErrorPercent(int i, double load) const;

    bool IsValid() const { return m_Valid; }
    double FitError() const { return m_FitError; }
    const Curve& ActivePoints() const { return m_Active; }

private:
    const Curve& ReferenceFor(double load) const;

    Curve m_Active{};
    bool m_Valid = false;
    double m_FitError = 0.0;
    double m_LoadDivisor = 0.0;
    double m_RawScale = 0.0;
    uint16_t m_RawZero = 0;
    double m_LinearCoefficient = 0.0;
    Curve m_ReferenceMid;    // loads 201 to 1000
    Curve m_ReferenceLow;    // loads below 201
    Curve m_ReferenceHigh{}; // loads from 1001
};

// The least-squares line through samples first .. end - 1, evaluated at x; 0
// when it cannot be fitted (fewer than two points, non-finite means, equal loads).
double StiffnessCompensationFitLine(const std::vector<double>& loads, const std::vector<double>& deflections,
                                    int first, int end, double x);

} // namespace orbisk
