/*
 * Runs the compensation table through its public calls and needs no device, because Curve builds
 * the bytes a controller would return. Most cases pass those bytes to Unpack and then read the
 * active curve back through Pack, the lookups or the error percentage. The fit cases make samples
 * in mN with Parabola and check breakpoints in N. Failure cases also check what is left behind: a
 * cleared valid flag after Unpack, unchanged packed bytes after Fit.
 */
#include "devices/stiffness_compensation_table.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace orbisk {
namespace {

using Table = StiffnessCompensationTable;

TEST(StiffnessCompensationTableTest, PackOfDefaultTableIsHeaderThenZeros)
{
    const auto block = Table().Pack();
    ASSERT_EQ(block.size(), 114u);
    // The header 1054 is 0x041E, and its low byte goes first.
    EXPECT_EQ(block[0], 0x1E);
    EXPECT_EQ(block[1], 0x04);
    for (std::size_t i = 2; i < block.size(); ++i) {
        EXPECT_EQ(block[i], 0) << "byte " << i;
    }
}

TEST(StiffnessCompensationTableTest, ReferenceRangeIsChosenByLoad)
{
    Table table;
    EXPECT_FLOAT_EQ(table.GetPointDeflection(13, 500.0), 467.3f);
    EXPECT_FLOAT_EQ(table.GetPointLoad(13, 150.0), 200.0f);
    // The bounds are half-open: 200.99 still picks the low curve, while 201.0 already picks the
    // mid one. The same holds at 1000.99 and 1001.0.
    EXPECT_FLOAT_EQ(table.GetPointLoad(0, 200.99), -200.0f);
    EXPECT_FLOAT_EQ(table.GetPointLoad(0, 201.0), -1000.0f);
    EXPECT_FLOAT_EQ(table.GetPointLoad(13, 1000.99), 1000.0f);
    EXPECT_FLOAT_EQ(table.GetPointLoad(13, 1001.0), 0.0f);
    EXPECT_FLOAT_EQ(table.GetPointDeflection(3, 5000.0), 0.0f);
}

// A curve the controller would return: (deflection, load) floats, little-endian.
std::array<uint8_t, Table::kCurveBytes> Curve(const std::array<float, 14>& loads,
                                              const std::array<float, 14>& deflections)
{
    std::array<uint8_t, Table::kCurveBytes> bytes{};
    auto put = [&](std::size_t at, float value) {
        uint32_t bits = std::bit_cast<uint32_t>(value);
        for (int b = 0; b < 4; ++b) {
            // Shifting puts the low byte first whatever the byte order of the host: 12.0f has the
            // bits 0x41400000 and becomes 00 00 40 41.
            bytes[at + b] = static_cast<uint8_t>(bits >> (8 * b));
        }
    };
    for (int i = 0; i < 14; ++i) {
        // Deflection comes before load, so point 13 fills bytes 104 to 107 with its deflection and
        // 108 to 111 with its load.
        put(8 * i, deflections[i]);
        put(8 * i + 4, loads[i]);
    }
    return bytes;
}

// The loads ascend, as the lookup needs, and are whole numbers, which a float holds exactly. The
// first segment is 1 N wide and the others 2 N.
constexpr std::array<float, 14> kLoads = {-13, -12, -10, -8, -6, -4, -2, 0, 2, 4, 6, 8, 10, 12};

std::array<float, 14> TwiceTheLoads()
{
    std::array<float, 14> d{};
    for (int i = 0; i < 14; ++i) {
        d[i] = 2 * kLoads[i];
    }
    return d;
}

TEST(StiffnessCompensationTableTest, UnpackThenPackGivesTheSameCurveAndLookupInterpolates)
{
    Table table;
    const auto curve = Curve(kLoads, TwiceTheLoads());
    EXPECT_EQ(table.Unpack(curve, 1.0, 1.0, 0, 0.0), 1);
    EXPECT_TRUE(table.IsValid());
    const auto block = table.Pack();
    // Skips the two header bytes, which the controller leaves out of the curve it returns.
    EXPECT_TRUE(std::equal(curve.begin(), curve.end(), block.begin() + 2));

    // 3 N lies midway between the points at 2 N and 4 N, whose deflections are 4 and 8 um.
    EXPECT_DOUBLE_EQ(table.LookupDeflection(3.0), 6.0);
    // Outside the points the end segments extrapolate.
    EXPECT_DOUBLE_EQ(table.LookupDeflection(20.0), 40.0);
    EXPECT_DOUBLE_EQ(table.LookupDeflection(-20.0), -40.0);
    EXPECT_FLOAT_EQ(table.GetLoad(13), 12.0f);
    EXPECT_FLOAT_EQ(table.GetDeflection(0), -26.0f);
}

TEST(StiffnessCompensationTableTest, EmptyOrGarbledCurveIsNotValid)
{
    Table table;
    std::array<float, 14> deflections{};
    deflections[2] = 5.0f; // only points 0 and 1 decide
    EXPECT_EQ(table.Unpack(Curve(kLoads, deflections), 1.0, 1.0, 0, 0.0), 0);
    EXPECT_FALSE(table.IsValid());

    auto garbled = TwiceTheLoads();
    // The bad value sits at point 5, beyond the two points that decide emptiness, so the finite
    // check has to cover the whole curve.
    garbled[5] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(table.Unpack(Curve(kLoads, garbled), 1.0, 1.0, 0, 0.0), 0);
    EXPECT_FALSE(table.IsValid());

    // A good curve with a garbled load-cell conversion would still give a
    // non-finite correction.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct
    {
        // Each row spoils one of the three conversion values and keeps the other two usable.
        double divisor, scale, linear;
    } conversions[] = {{kNaN, 1.0, 0.0}, {1.0, kInf, 0.0}, {1.0, 1.0, kNaN}};
    for (const auto& c : conversions) {
        EXPECT_EQ(table.Unpack(Curve(kLoads, TwiceTheLoads()), c.divisor, c.scale, 0, c.linear), 0);
        EXPECT_FALSE(table.IsValid());
    }
}

TEST(StiffnessCompensationTableTest, CompensationConvertsRawReadingsAndAddsTheLinearTerm)
{
    Table table;
    // raw 1100, zero 100, 2 mN per count: 2000 mN = 2 N -> curve 4 um, plus 2 / 4 * 1000 * 0.01 = 5 um.
    table.Unpack(Curve(kLoads, TwiceTheLoads()), 4.0, 2.0, 100, 0.01);
    EXPECT_DOUBLE_EQ(table.GetCompensation(1100), 9.0);
    // Without a conversion loaded the result stays finite.
    EXPECT_TRUE(std::isfinite(Table().GetCompensation(1234)));
}

TEST(StiffnessCompensationTableTest, ErrorPercentAgainstReference)
{
    Table table;
    // Active curve = the mid reference scaled by 1.1: every non-zero point misses by 10 %.
    std::array<float, 14> loads{};
    std::array<float, 14> deflections{};
    for (int i = 0; i < 14; ++i) {
        // The reference is read through the table before Unpack, which replaces the active curve
        // and leaves the reference curves as they are.
        loads[i] = table.GetPointLoad(i, 500.0);
        deflections[i] = 1.1f * table.GetPointDeflection(i, 500.0);
    }
    table.Unpack(Curve(loads, deflections), 1.0, 1.0, 0, 0.0);
    // At point 13 the active deflection is about 514.03 against 467.3. The tolerance takes up the
    // float rounding.
    EXPECT_NEAR(table.GetPointErrorPercent(13, 500.0), 10.0f, 1e-3);
    // A percentage of a zero deflection would divide by zero, so such a point reports 0.
    EXPECT_EQ(table.GetPointErrorPercent(5, 500.0), 0.0f); // reference deflection 0
}

// Samples of a curved deflection over -1000 .. 1000 mN.
struct Samples
{
    std::vector<double> x;
    std::vector<double> y;
};

Samples Parabola(int n)
{
    Samples s;
    for (int i = 0; i < n; ++i) {
        // Needs n of at least 2, since n - 1 divides. With n = 101 the loads are 20 mN apart and
        // sample 50 falls on load 0; the deflection is 1000 um at both ends.
        const double load = -1000.0 + 2000.0 * i / (n - 1); // mN
        s.x.push_back(load);
        s.y.push_back(load * load / 1000.0);
    }
    return s;
}

TEST(StiffnessCompensationTableTest, FitBuildsFourteenAscendingPointsWithSmallError)
{
    const Samples s = Parabola(101);
    // Covers no fixed sample, both ends and the middle of the 101 samples.
    for (int fixed : {-1, 0, 50, 100}) {
        Table table;
        ASSERT_TRUE(table.Fit(s.x, s.y, fixed)) << fixed;
        const auto& points = table.ActivePoints();
        // The samples start at -1000 mN and the curve is kept in N, hence -1.0.
        EXPECT_DOUBLE_EQ(points.front().load, -1.0);
        EXPECT_DOUBLE_EQ(points.back().load, 1.0);
        for (int i = 0; i + 1 < 14; ++i) {
            // Equal neighbours are allowed because a fixed sample at an end repeats that end's
            // load.
            EXPECT_LE(points[i].load, points[i + 1].load);
        }
        EXPECT_GT(table.FitError(), 0.0);
        EXPECT_LT(table.FitError(), 20.0);
        if (fixed == 0) {
            // The fixed sample is counted twice; the lookup stays finite there.
            EXPECT_DOUBLE_EQ(points[0].load, points[1].load);
            // -2 N lies before the first point, next to a segment of zero width where a plain
            // slope would divide by zero.
            EXPECT_TRUE(std::isfinite(table.LookupDeflection(-2.0)));
        }
    }
}

TEST(StiffnessCompensationTableTest, FitFailsWithoutFourteenDistinctSamplesOrWithEqualLoads)
{
    Table table;
    // Thirteen samples are one short of the 14 breakpoints.
    const Samples few = Parabola(13);
    EXPECT_FALSE(table.Fit(few.x, few.y, -1));
    Samples flat = Parabola(40);
    flat.x.assign(40, 5.0); // one load only: every chord divides by zero
    EXPECT_FALSE(table.Fit(flat.x, flat.y, -1));
    const Samples ok = Parabola(40);
    // 40 loads against 39 deflections: the sizes must match.
    EXPECT_FALSE(table.Fit(ok.x, std::vector<double>(39, 0.0), -1));
    // The valid indices are 0 to 39, so 40 is the first one outside.
    EXPECT_FALSE(table.Fit(ok.x, ok.y, 40));
    // Nothing was changed by the failures.
    EXPECT_EQ(table.Pack(), Table().Pack());

    // Samples on a straight line have no largest error; the fit still works.
    Samples line;
    for (int i = 0; i < 20; ++i) {
        line.x.push_back(i * 100.0);
        line.y.push_back(i * 3.0);
    }
    ASSERT_TRUE(table.Fit(line.x, line.y, -1));
    EXPECT_DOUBLE_EQ(table.FitError(), 0.0);
    // The line rises 3 um per 100 mN, which is 30 um per N, so 0.55 N gives 16.5 um.
    EXPECT_DOUBLE_EQ(table.LookupDeflection(0.55), 16.5);
}

TEST(StiffnessCompensationFitLineTest, LeastSquaresOrZero)
{
    const std::vector<double> x = {0, 1, 2, 3, 4};
    const std::vector<double> y = {1, 3, 5, 7, 9};
    // The samples follow y = 2x + 1, which gives 21 at x = 10.
    EXPECT_DOUBLE_EQ(StiffnessCompensationFitLine(x, y, 0, 5, 10.0), 21.0);
    // `end` is exclusive: only samples 1 and 2 are used, and their line runs back to 1 at x = 0.
    EXPECT_DOUBLE_EQ(StiffnessCompensationFitLine(x, y, 1, 3, 0.0), 1.0);
    EXPECT_EQ(StiffnessCompensationFitLine(x, y, 2, 3, 0.0), 0.0);                         // one point
    EXPECT_EQ(StiffnessCompensationFitLine({2, 2, 2}, {1, 2, 3}, 0, 3, 0.0), 0.0);         // equal loads
    // The two loads of 1e308 add up to more than a double can hold, so the mean becomes infinite
    // and the result is 0.
    EXPECT_EQ(StiffnessCompensationFitLine({0, 1e308, 1e308}, {0, 0, 0}, 0, 3, 0.0), 0.0); // overflowing mean
}

} // namespace
} // namespace orbisk
