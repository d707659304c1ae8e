/*
 * Does the image work that is the same for each pixel format: buffer ownership, the physical
 * mapping, fills, frame copies, intensity profiles and the exchange with OpenCV. Fills and
 * profiles go through the virtual SetValue and GetMean, so one body serves all formats, while
 * copies move raw bytes and rely on the size fields matching the buffer. The mapping is computed
 * from the size and the acquisition record and then kept, so UpdateDistortion has to run again
 * after either changes.
 */
#include "images/image.h"

#include "platform/checked_integer.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace orbisk {

bool Image::AllocateBytes(size_t count, Image* spare)
{
    // Releasing first keeps the old and new buffers from existing side by side. The old pixels are
    // lost even when the allocation below fails.
    m_Pixels.reset();
    // The spare's size comes from its own fields, not from the buffer. Those fields stay as they
    // are after the move, so the spare still reports a size while its buffer is null.
    if (spare != nullptr && spare->m_Pixels && spare->ByteSize() == count) {
        m_Pixels = std::move(spare->m_Pixels);
        return true;
    }
    // The new bytes are not initialised; the caller has to write each pixel before reading it.
    m_Pixels.reset(new (std::nothrow) uint8_t[count]);
    return m_Pixels != nullptr;
}

std::string Image::GetFileExtension() const
{
    switch (m_FileFormat) {
    case FILE_FORMAT_TIFF:
        return "tif";
    case FILE_FORMAT_JPEG:
        return "jpg";
    case FILE_FORMAT_PNG:
        return "png";
    case FILE_FORMAT_BMP:
        return "bmp";
    default:
        return {};
    }
}

size_t Image::ByteSize() const
{
    // The cast makes the product size_t, so large images do not wrap at 32 bits. For 640 x 480
    // with three 8-bit channels: 8 * 640 * 480 / 8 = 307200, times 3 = 921600 bytes.
    return m_Channels * (static_cast<size_t>(m_BitsPerSample) * m_Width * m_Height / 8);
}

int32_t Image::UpdateDistortion()
{
    // Dropped before any return, so a mapping for an earlier size or record cannot outlive this
    // call.
    m_Distortion.reset();
    if (m_Info.m_NoDistortion != 0)
        return 1;
    // Integer arithmetic: the sensor centre in the frame's pixels.
    const int32_t width = static_cast<int32_t>(m_Width);
    const int32_t height = static_cast<int32_t>(m_Height);
    // With a full width of 2000, a frame of 1000 starting at 400 has the sensor centre at 1000 -
    // 400 = 600. A frame as wide as the sensor uses its own middle and ignores the position.
    const int32_t offsetX = m_Info.m_FullWidth > m_Width
                                ? static_cast<int32_t>(m_Info.m_FullWidth / 2) - m_Info.m_XPos
                                : width / 2;
    const int32_t offsetY = m_Info.m_FullHeight > m_Height
                                ? static_cast<int32_t>(m_Info.m_FullHeight / 2) - m_Info.m_YPos
                                : height / 2;
    auto distortion = std::make_unique<CImageDistortLinear>(m_Info.m_XScale / 1000.0f,
                                                            m_Info.m_YScale / 1000.0f, offsetX, offsetY);
    // A scale from the record that puts the frame's edges where no physical
    // coordinate reaches (a density of 1e-30 or of infinity) is refused: the
    // image stays in pixels and the answer is 0.
    const bool usable = distortion->GetScaleX() > 0 && distortion->GetScaleY() > 0 &&
                        CheckedInteger<int32_t>(distortion->PixelToPhysicalX(0), Rounding::Down) &&
                        CheckedInteger<int32_t>(distortion->PixelToPhysicalX(width), Rounding::Down) &&
                        CheckedInteger<int32_t>(distortion->PixelToPhysicalY(0), Rounding::Down) &&
                        CheckedInteger<int32_t>(distortion->PixelToPhysicalY(height), Rounding::Down);
    if (!usable)
        return 0;
    m_Distortion = std::move(distortion);
    return 1;
}

namespace {

// Rounds towards minus infinity: -0.5 gives -1, where a plain cast would give 0 and merge the
// units on both sides of zero.
int32_t Floor(double value)
{
    return static_cast<int32_t>(std::floor(value));
}

} // namespace

int32_t Image::GetPhysicalLeft() const
{
    return Floor(m_Distortion ? m_Distortion->PixelToPhysicalX(0) : 0);
}

int32_t Image::GetPhysicalRight() const
{
    // This is the position of the far edge, one past the last column, not of the last pixel.
    return Floor(m_Distortion ? m_Distortion->PixelToPhysicalX(m_Width) : m_Width);
}

int32_t Image::GetPhysicalTop() const
{
    return Floor(m_Distortion ? m_Distortion->PixelToPhysicalY(0) : 0);
}

int32_t Image::GetPhysicalBottom() const
{
    return Floor(m_Distortion ? m_Distortion->PixelToPhysicalY(m_Height) : m_Height);
}

// The index is not checked: without a mapping and with a width of 100, the point (100, 0) gives
// 100, the first pixel of row 1.
int32_t Image::PhysicalToPixelIndex(int32_t physicalX, int32_t physicalY) const
{
    if (!m_Distortion)
        return PixelIndex(physicalX, physicalY);
    return PixelIndex(Floor(m_Distortion->PhysicalToPixelX(physicalX)),
                      Floor(m_Distortion->PhysicalToPixelY(physicalY)));
}

void Image::Fill(int32_t value)
{
    for (uint32_t y = 0; y < m_Height; ++y) {
        for (uint32_t x = 0; x < m_Width; ++x)
            SetValue(static_cast<int32_t>(x), static_cast<int32_t>(y), value);
    }
}

namespace {

// The clipped range of a fill: start inclusive, end exclusive and clamped to
// the last column / row. False when nothing is to be filled.
struct FillRange
{
    int32_t endX;
    int32_t endY;
};

bool ClipFill(int32_t x1, int32_t x2, int32_t y1, int32_t y2, uint32_t width, uint32_t height,
              FillRange& range)
{
    const int64_t w = width;
    const int64_t h = height;
    // A negative start refuses the whole fill instead of being clipped; only the end is clamped.
    if (x2 <= x1 || y2 <= y1 || x2 < 0 || y2 < 0 || x1 < 0 || y1 < 0 || x1 >= w || y1 >= h)
        return false;
    // For a width of 100, an x2 of 99, 100 or 150 gives endX 99, so column 98 is the last one
    // filled.
    range.endX = x2 < w ? x2 : static_cast<int32_t>(w - 1);
    range.endY = y2 < h ? y2 : static_cast<int32_t>(h - 1);
    return true;
}

} // namespace

void Image::FillRect(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t value)
{
    FillRange range{};
    if (!ClipFill(x1, x2, y1, y2, m_Width, m_Height, range))
        return;
    for (int32_t y = y1; y < range.endY; ++y) {
        for (int32_t x = x1; x < range.endX; ++x)
            SetValue(x, y, value);
    }
}

void Image::FillEllipse(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t value)
{
    FillRange range{};
    if (!ClipFill(x1, x2, y1, y2, m_Width, m_Height, range))
        return;
    // Centre and radii come from the requested rectangle, not the clamped one, so an ellipse cut
    // off by the image edge keeps its shape. ClipFill has ensured x2 > x1 and y2 > y1, so neither
    // radius is zero.
    const float cx = static_cast<float>(x1 + x2) / 2.0f;
    const float cy = static_cast<float>(y1 + y2) / 2.0f;
    const double rx = (x2 - x1) / 2.0;
    const double ry = (y2 - y1) / 2.0;
    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    for (int32_t y = y1; y < range.endY; ++y) {
        const double dy = y - cy;
        for (int32_t x = x1; x < range.endX; ++x) {
            const double dx = x - cx;
            // Points exactly on the outline stay out: from 0 to 10 the centre and radius are 5, so
            // on the middle row column 0 gives 1.0 and is skipped, while column 9 gives 0.64.
            if (dx * dx / rx2 + dy * dy / ry2 < 1.0)
                SetValue(x, y, value);
        }
    }
}

// The source must hold sourceWidth * sourceHeight pixels without row padding; its real length
// cannot be checked here. The bounds are compared in 64 bits so that origin plus size cannot wrap.
int32_t Image::CopyFromBuffer(const uint8_t* source, int32_t x, int32_t y, int32_t sourceWidth,
                              int32_t sourceHeight)
{
    // Negative origins would read before the frame.
    if (x < 0 || y < 0 || sourceWidth < 0 || sourceHeight < 0 ||
        static_cast<int64_t>(sourceHeight) < int64_t{y} + m_Height ||
        static_cast<int64_t>(sourceWidth) < int64_t{x} + m_Width)
        return -1;
    const size_t bytesPerPixel = m_BitsPerSample * m_Channels / 8;
    const size_t rowBytes = m_Width * bytesPerPixel;
    for (uint32_t i = 0; i < m_Height; ++i) {
        // With one byte per pixel, a source width of 1000 and origin (10, 5), row 2 starts at 10 +
        // 1000 * 7 = 7010.
        const size_t from =
            bytesPerPixel * (static_cast<size_t>(x) + static_cast<size_t>(sourceWidth) * (y + i));
        std::memcpy(GetBuffer() + i * rowBytes, source + from, rowBytes);
    }
    return 0;
}

namespace {

struct ProfileRegion
{
    int32_t w;
    int32_t h;
};

ProfileRegion ClipProfile(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t width, uint32_t height)
{
    // Only the length is clipped, so the origin must not be negative. For a height of 100, y = 90
    // with h = 20 gives 10, and y = 120 gives -20, which yields no rows.
    if (h == -1 || int64_t{y} + h > height)
        h = static_cast<int32_t>(height) - y;
    if (w == -1 || int64_t{x} + w > width)
        w = static_cast<int32_t>(width) - x;
    return {w, h};
}

size_t Bands(int32_t length, int32_t step)
{
    // Rounds up so that a partial last step gets its own entry: length 10 with step 4 samples at
    // 0, 4 and 8, giving 3.
    return length > 0 ? static_cast<size_t>((length + step - 1) / step) : 0;
}

// One value per step along the profile: the mean over the region across it.
// The divisor is the integer quotient of the region length and the step, not
// the number of samples taken; stored files and thresholds were made that way.
template <typename Mean>
void Profile(std::vector<uint32_t>& values, int32_t alongStart, int32_t alongLength, int32_t alongStep,
             int32_t acrossStart, int32_t acrossLength, int32_t acrossStep, Mean mean)
{
    // Sized and zeroed before the divisor test, so a region too short across still gives a
    // full-length profile.
    values.assign(Bands(alongLength, alongStep), 0);
    const int32_t divisor = acrossLength / acrossStep;
    if (divisor == 0)
        return;
    for (int32_t a = alongStart; a < alongStart + alongLength; a += alongStep) {
        uint32_t sum = 0;
        for (int32_t b = acrossStart; b < acrossStart + acrossLength; b += acrossStep)
            sum += mean(a, b);
        // For length 10 and step 4, three samples are divided by 2: a uniform 100 gives 300 / 2 =
        // 150, and a uniform 200 is capped at 255.
        values[(a - alongStart) / alongStep] = std::min<uint32_t>(sum / divisor, 255);
    }
}

} // namespace

void Image::ColumnProfile(std::vector<uint32_t>& values, int32_t rowStep, int32_t columnStep, int32_t x,
                          int32_t y, int32_t w, int32_t h) const
{
    // A step below 1 would divide by zero or never advance; the caller's list is then left as it
    // was.
    if (rowStep < 1 || columnStep < 1)
        return;
    const ProfileRegion region = ClipProfile(x, y, w, h, m_Width, m_Height);
    Profile(values, x, region.w, columnStep, y, region.h, rowStep,
            [this](int32_t column, int32_t row) { return GetMean(column, row); });
}

void Image::RowProfile(std::vector<uint32_t>& values, int32_t rowStep, int32_t columnStep, int32_t x,
                       int32_t y, int32_t w, int32_t h) const
{
    if (rowStep < 1 || columnStep < 1)
        return;
    const ProfileRegion region = ClipProfile(x, y, w, h, m_Width, m_Height);
    // Profile passes the position along the profile first, here the row, so the lambda swaps the
    // two for GetMean.
    Profile(values, y, region.h, rowStep, x, region.w, columnStep,
            [this](int32_t row, int32_t column) { return GetMean(column, row); });
}

void Image::InvertProfile(std::vector<uint32_t>& values)
{
    // Values must not exceed 255, as the profiles guarantee; a larger one would wrap to a huge
    // unsigned number.
    for (uint32_t& value : values)
        value = 255 - value;
}

void Image::ToMat(cv::Mat& matrix)
{
    int type = 0;
    switch (m_PixelType) {
    case IMAGE_MONO8:
        type = CV_8UC1;
        break;
    case IMAGE_MONO16:
        type = CV_16UC1;
        break;
    case IMAGE_RGB8:
        type = CV_8UC3;
        break;
    case IMAGE_RGB16:
        type = CV_16UC3;
        break;
    default:
        return;
    }
    // No step is given, so OpenCV assumes unpadded rows, as the buffer has. Writing through the
    // matrix changes this image.
    matrix = cv::Mat(static_cast<int>(m_Height), static_cast<int>(m_Width), type, GetBuffer());
}

bool Image::CopyFromMat(const cv::Mat& matrix)
{
    const size_t bytes = ByteSize();
    // A single memcpy needs continuous rows. Only the byte total is compared, so the caller must
    // match shape and pixel type.
    if (GetBuffer() == nullptr || matrix.data == nullptr || !matrix.isContinuous() ||
        matrix.step[0] * matrix.rows != bytes)
        return false;
    std::memcpy(GetBuffer(), matrix.data, bytes);
    return true;
}

void Image::Reallocate(uint32_t width, uint32_t height)
{
    // The buffer test matters for an image that gave its pixels away as a spare: its size is
    // unchanged, yet it needs memory again.
    if (width == m_Width && height == m_Height && GetBuffer() != nullptr)
        return;
    Allocate(width, height);
}

} // namespace orbisk
