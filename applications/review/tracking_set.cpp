/*
 * Bounds the number of rotation trial angles and vets strings before they serve as file or folder
 * names.
 */
#include "review/tracking_set.h"

#include <cmath>

namespace review {

int RotationTrialAngles(double degreeRange, double angleIncrement)
{
    // Negated comparisons, so that NaN is refused too.
    if (!(angleIncrement > 0) || !(degreeRange >= 0) || !std::isfinite(degreeRange))
        return 0;
    // In double first: a tiny increment gives a count far beyond any int.
    const double angles = std::floor(2.0 * degreeRange / angleIncrement + 1.0 + 0.5);
    // Range 8 at 0.5 gives floor(33.5) = 33; 180 at 0.09 gives 4001, over the limit, so 0.
    return angles <= kMaxRotationTrialAngles ? static_cast<int>(angles) : 0;
}

bool IsPlainFileName(const std::string& name)
{
    if (name.empty() || name.size() > 255 || name == "." || name == "..")
        return false;
    for (char c : name) {
        // Without the cast, a signed char would make bytes from 0x80 up look like control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

bool IsSafeSetName(const std::string& name)
{
    return IsPlainFileName(name) && name.find("..") == std::string::npos;
}

} // namespace review
