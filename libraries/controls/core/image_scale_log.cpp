/*
 * Reads an image scale from the first word of a log and gives it as text in two forms, one for
 * writing to the log and one with 17 digits for comparing. The edit object compares readings as
 * text, so both sides must come from ScaleReading.
 */
#include "controls/core/image_scale_log.h"

#include "platform/number_text.h"

#include <fstream>
#include <sstream>

namespace controls {
namespace {

// The scale as SharedLogEdit compares it: every digit a double holds.
std::string ScaleReading(double scale)
{
    return orbisk::FormatGeneral(scale, 17);
}

// The first word, when it is a number.
double ScaleOf(std::istream& text)
{
    std::string word;
    double scale = 1.0;
    if (text >> word && orbisk::ParseDouble(word, scale))
        return scale;
    // A missing or empty file, or a first word that is no number, counts as scale 1.
    return 1.0;
}

} // namespace

double ReadImageScaleLog(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return ScaleOf(file);
}

std::string ImageScaleLogText(double scale)
{
    return orbisk::FormatGeneral(scale);
}

SharedLogEdit ImageScaleLogEdit(const std::filesystem::path& path)
{
    return ImageScaleLogEdit(path, ReadImageScaleLog(path));
}

SharedLogEdit ImageScaleLogEdit(const std::filesystem::path& path, double shown)
{
    return SharedLogEdit([path] { return ScaleReading(ReadImageScaleLog(path)); },
                         "The image scale of this test was changed elsewhere while this window was open.\n\n"
                         "Replace it with the scale here?",
                         ScaleReading(shown));
}

// Goes through the written text and back, because that text may hold fewer digits than the scale
// and the log would then read differently.
std::string ImageScaleLogReading(double scale)
{
    std::istringstream written(ImageScaleLogText(scale));
    return ScaleReading(ScaleOf(written));
}

} // namespace controls
