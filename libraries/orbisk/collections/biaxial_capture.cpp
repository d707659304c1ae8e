// Image capture of the biaxial run.
#include "collections/collect_veltrane_biaxial.h"

#include "platform/number_text.h"

#include <cmath>

namespace orbisk {

namespace {

std::string SixDigits(int64_t value)
{
    // At least six digits; longer tests get more rather than a cut name.
    return FormatC("%06lld", static_cast<long long>(value));
}

} // namespace

std::filesystem::path BiaxialRunContext::ImageFileNameWithMs(double ms) const
{
    const auto m = static_cast<int64_t>(std::floor(ms + 0.5));
    std::filesystem::path name = imagePathPrefix;
    name += "." + SixDigits(m / 1000) + "." + FormatC("%03d", static_cast<int>(m % 1000));
    return name;
}

std::filesystem::path BiaxialRunContext::ImageFileName(double ms) const
{
    if (imageNameUnit == 0)
        return ImageFileNameWithMs(ms);
    double v = ms / 1000;
    if (imageNameUnit == 1)
        v /= 60;
    else if (imageNameUnit == 3)
        v *= 1000;
    else if (imageNameUnit == 4)
        v *= 10;
    std::filesystem::path name = imagePathPrefix;
    name += "." + SixDigits(static_cast<int64_t>(std::floor(v + 0.5)));
    return name;
}

int32_t CollectVeltraneBiaxial::ScheduleImageCaptures(int64_t, size_t)
{
    return -1; // no camera of this collection can take images yet
}

void CollectVeltraneBiaxial::CaptureImages()
{
}

} // namespace orbisk
