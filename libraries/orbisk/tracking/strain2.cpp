/*
 * Fits a 2x2 deformation to point pairs, splits it into a rotation and a symmetric stretch, and
 * reports stretches, strains and an angle. The Compute methods fit first and decompose only when
 * that succeeds, so a failed fit leaves the earlier results in place. The rotation angle comes
 * from the R of the last decomposition.
 */
#include "tracking/strain2.h"

#include <Eigen/LU>

#include <algorithm>
#include <cmath>

namespace orbisk {

CStrain2::CStrain2(const Points& reference, const Points& current)
    : m_Reference(reference), m_Current(current)
{
}

int CStrain2::FitDeformation(const Points& reference, const Points& current)
{
    // One point pair spans no plane; rounding could hide the singular matrix.
    if (reference.size() != current.size() || reference.size() < 2)
        return -1;
    // Normal equations of the least squares fit. Both rows of F share this matrix and differ only
    // in their right-hand side.
    Eigen::Matrix2d normal = Eigen::Matrix2d::Zero();
    Eigen::Vector2d bx = Eigen::Vector2d::Zero();
    Eigen::Vector2d by = Eigen::Vector2d::Zero();
    for (size_t i = 0; i < reference.size(); ++i) {
        const Eigen::Vector2d& X = reference[i];
        normal += X * X.transpose();
        bx += X * current[i].x();
        by += X * current[i].y();
    }
    if (normal.determinant() == 0.0)
        return -1;
    const Eigen::Matrix2d inverse = normal.inverse();
    F.row(0) = (inverse * bx).transpose();
    F.row(1) = (inverse * by).transpose();
    return 1;
}

void CStrain2::PolarDecompose()
{
    const double g = F(1, 0) - F(0, 1);
    if (std::abs(g) < 1e-8) {
        R.setIdentity();
    } else {
        // t is the cotangent of the rotation angle and k its sine without the sign, so R may come
        // out half a turn off. For -10 degrees it is first the rotation by 170.
        const double t = (F(0, 0) + F(1, 1)) / g;
        const double k = 1.0 / std::sqrt(t * t + 1.0);
        R << k * t, -k, k, k * t;
    }
    U = R.transpose() * F;
    PrincipalStretches(U);
    // Negative stretches reveal that half turn; negating R turns 170 degrees back into -10.
    if (lambda1 < 0.0 || lambda2 < 0.0) {
        R = -R;
        U = R.transpose() * F;
        PrincipalStretches(U);
    }
}

int CStrain2::PrincipalStretches(const Eigen::Matrix2d& stretch)
{
    const double p = stretch(0, 0), q = stretch(0, 1), r = stretch(1, 0), w = stretch(1, 1);
    const double tr = p + w;
    // An almost isotropic stretch can round the discriminant below zero.
    const double e = std::sqrt(std::max(0.0, tr * tr - 4.0 * (w * p - r * q)));
    lambda1 = (tr + e) / 2.0;
    lambda2 = (tr - e) / 2.0;
    direction1 = Eigen::Vector2d(w - lambda1 - q, p - lambda1 - r);
    direction2 = Eigen::Vector2d(w - lambda2 - q, p - lambda2 - r);
    return 1;
}

int CStrain2::Compute()
{
    if (FitDeformation(m_Reference, m_Current) < 0)
        return -1;
    PolarDecompose();
    return 1;
}

double CStrain2::RotationAngle() const
{
    // Rounding can push the sine just past 1, where asin returns NaN.
    return std::asin(std::clamp(R(1, 0), -1.0, 1.0)) * 57.29577951308232;
}

int CStrain2::ComputeStretches(double& l1, double& l2, Eigen::Vector2d& direction, double& f00, double& f11)
{
    if (FitDeformation(m_Reference, m_Current) < 0)
        return -1;
    f00 = F(0, 0);
    f11 = F(1, 1);
    PolarDecompose();
    // The stretch directions belong to the reference configuration; R carries this one into the
    // current one.
    direction1 = R * direction1;
    direction = direction1;
    l1 = lambda1;
    l2 = lambda2;
    return 1;
}

int CStrain2::ComputeStrains(double& e1, double& e2, Eigen::Vector2d& direction, double& ex, double& ey)
{
    double l1 = 0, l2 = 0, f00 = 0, f11 = 0;
    if (ComputeStretches(l1, l2, direction, f00, f11) < 0)
        return -1;
    e1 = l1 - 1.0;
    e2 = l2 - 1.0;
    // These come from the diagonal of F and so include rotation: a pure 10 degree turn gives ex of
    // about -0.015 while e1 stays 0.
    ex = f00 - 1.0;
    ey = f11 - 1.0;
    return 1;
}

} // namespace orbisk
