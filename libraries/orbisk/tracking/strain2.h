#pragma once

#include <Eigen/Core>

#include <vector>

namespace orbisk {

// Homogeneous 2-D deformation that best maps the reference points onto the
// current points (least squares, no translation term: callers pass both
// lists relative to an origin of their choice), split into rotation and
// stretch. The lists are not owned and must outlive every computation.
class CStrain2
{
public:
    using Points = std::vector<Eigen::Vector2d>;

    double lambda1 = 0.0;                                 // larger principal stretch
    double lambda2 = 0.0;                                 // smaller principal stretch
    Eigen::Vector2d direction1 = Eigen::Vector2d::Zero(); // not normalised
    Eigen::Vector2d direction2 = Eigen::Vector2d::Zero();
    Eigen::Matrix2d F = Eigen::Matrix2d::Zero(); // current ~ F * reference
    Eigen::Matrix2d U = Eigen::Matrix2d::Zero(); // right stretch, R^T F
    Eigen::Matrix2d R = Eigen::Matrix2d::Zero();

    CStrain2(const Points& reference, const Points& current);
    virtual ~CStrain2() = default;

    // 1, or -1 when the lists differ in length or the normal matrix is singular.
    int FitDeformation(const Points& reference, const Points& current);
    void PolarDecompose();
    int PrincipalStretches(const Eigen::Matrix2d& stretch);
    int Compute();
    // Degrees in [-90, 90]; valid after a polar decomposition.
    double RotationAngle() const;
    // The direction is that of lambda1 in the current configuration.
    int ComputeStretches(double& l1, double& l2, Eigen::Vector2d& direction, double& f00, double& f11);
    // Engineering strains: stretch - 1.
    int ComputeStrains(double& e1, double& e2, Eigen::Vector2d& direction, double& ex, double& ey);

private:
    const Points& m_Reference;
    const Points& m_Current;
};

} // namespace orbisk
