/*
 * Formats a mode as one line of text: 640 x 480 at 30000/1001 gets two extra blanks and "30.0
 * fps"; a zero denominator shows 0.0.
 */
#include "cameras/uvc/video_source.h"

#include "platform/number_text.h"

namespace orbisk {

std::string VideoMode::Description() const
{
    const int small = (width < 1000 ? 1 : 0) + (height < 1000 ? 1 : 0);
    const double rate = rateDenominator != 0 ? static_cast<double>(rateNumerator) / rateDenominator : 0.0;
    return FormatC("%u x %u%s  %s   %.1f fps", width, height,
                   std::string(static_cast<size_t>(small), ' ').c_str(), fourcc.c_str(), rate);
}

} // namespace orbisk
