/*
 * Checks the deformation fit and its decomposition on point sets mapped through known matrices, so
 * the expected stretches, strains and angles follow from the matrix entries. The last test covers
 * lists that cannot be fitted.
 */
#include "tracking/strain2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orbisk {
namespace {

CStrain2::Points Square()
{
    return {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0.5, 0.2}};
}

// Applies the matrix with rows (a, b) and (c, d), without a translation, because the fit has no
// term for one.
CStrain2::Points Map(const CStrain2::Points& in, double a, double b, double c, double d)
{
    CStrain2::Points out;
    for (const auto& p : in)
        out.emplace_back(a * p.x() + b * p.y(), c * p.x() + d * p.y());
    return out;
}

TEST(CStrain2, IdentityHasNoStrainAndNoDirection)
{
    const auto ref = Square();
    CStrain2 strain(ref, ref);
    // Starting at 9 proves that the zeros below were really written.
    double e1 = 9, e2 = 9, ex = 9, ey = 9;
    Eigen::Vector2d dir;
    ASSERT_EQ(strain.ComputeStrains(e1, e2, dir, ex, ey), 1);
    EXPECT_NEAR(e1, 0, 1e-12);
    EXPECT_NEAR(e2, 0, 1e-12);
    EXPECT_NEAR(ex, 0, 1e-12);
    EXPECT_NEAR(ey, 0, 1e-12);
    EXPECT_NEAR(dir.norm(), 0, 1e-12);
    // Exact equality holds because a tiny difference of the off-diagonal terms selects the
    // identity for R.
    EXPECT_EQ(strain.RotationAngle(), 0);
}

TEST(CStrain2, StretchInX)
{
    const auto ref = Square();
    const auto cur = Map(ref, 1.1, 0, 0, 1);
    CStrain2 strain(ref, cur);
    double e1 = 0, e2 = 0, ex = 0, ey = 0;
    Eigen::Vector2d dir;
    ASSERT_EQ(strain.ComputeStrains(e1, e2, dir, ex, ey), 1);
    EXPECT_NEAR(strain.lambda1, 1.1, 1e-12);
    EXPECT_NEAR(strain.lambda2, 1.0, 1e-12);
    EXPECT_NEAR(e1, 0.1, 1e-12);
    EXPECT_NEAR(ex, 0.1, 1e-12);
    EXPECT_NEAR(ey, 0.0, 1e-12);
    EXPECT_NEAR(strain.RotationAngle(), 0, 1e-12);
    // The direction is not normalised: its x is w - lambda1 - q = 1 - 1.1 - 0 = -0.1, so both sign
    // and length are part of the expectation.
    EXPECT_NEAR(dir.x(), -0.1, 1e-12);
    EXPECT_NEAR(dir.y(), 0, 1e-12);
}

TEST(CStrain2, RotationByMinusTenDegrees)
{
    // A negative angle exercises the branch that negates R after finding negative stretches.
    const double r = -10.0 * M_PI / 180.0;
    const auto ref = Square();
    const auto cur = Map(ref, std::cos(r), -std::sin(r), std::sin(r), std::cos(r));
    CStrain2 strain(ref, cur);
    ASSERT_EQ(strain.Compute(), 1);
    EXPECT_NEAR(strain.RotationAngle(), -10, 1e-9);
    EXPECT_NEAR(strain.lambda1, 1, 1e-9);
    EXPECT_NEAR(strain.lambda2, 1, 1e-9);
}

TEST(CStrain2, NearlyIsotropicStretchGivesNoNaN)
{
    const auto ref = Square();
    // With nearly equal stretches the discriminant is a difference of almost equal numbers and may
    // round below zero.
    const auto cur = Map(ref, 1.0000001, 0, 0, 1.0000001);
    CStrain2 strain(ref, cur);
    ASSERT_EQ(strain.Compute(), 1);
    EXPECT_FALSE(std::isnan(strain.lambda1));
    EXPECT_FALSE(std::isnan(strain.lambda2));
    EXPECT_NEAR(strain.lambda1, 1.0000001, 1e-7);
}

TEST(CStrain2, UnfittableListsFailAndWriteNothing)
{
    const CStrain2::Points one{{3.7, 1.3}};
    const CStrain2::Points three{{1, 0}, {0, 1}, {1, 1}};
    const CStrain2::Points four{{1, 0}, {0, 1}, {1, 1}, {2, 1}};
    const CStrain2::Points line{{1, 1}, {2, 2}, {-3, -3}};
    struct Case
    {
        const CStrain2::Points& ref;
        const CStrain2::Points& cur;
    } cases[] = {{one, one}, {three, four}, {line, line}};
    for (const Case& c : cases) {
        CStrain2 strain(c.ref, c.cur);
        double e1 = 7, e2 = 7, ex = 7, ey = 7;
        Eigen::Vector2d dir(7, 7);
        EXPECT_EQ(strain.ComputeStrains(e1, e2, dir, ex, ey), -1);
        EXPECT_EQ(e1, 7);
        // F keeps its initial zeros, since the fit assigns it only after its checks pass.
        EXPECT_EQ(strain.F, Eigen::Matrix2d::Zero());
    }
}

} // namespace
} // namespace orbisk
