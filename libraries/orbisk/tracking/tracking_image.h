#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace orbisk {

class Image;

// Linear pixel-to-image-unit mapping per axis: pixel = units / scale + offset.
struct LinearMapping
{
    double scaleX = 1.0;
    double scaleY = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
};

// What the tracker reads of an image: its size, its samples reduced to 10
// significant bits and its mapping to image units. Grey images are wrapped
// without a copy (the image must outlive the view); other formats are
// converted once, so the inner loops of a search never make a virtual call.
class TrackingImage
{
public:
    static constexpr int kBits = 10;

    TrackingImage() = default;
    // Move-only: an owning view points into its own buffer.
    TrackingImage(const TrackingImage&) = delete;
    TrackingImage& operator=(const TrackingImage&) = delete;
    TrackingImage(TrackingImage&&) = default;
    TrackingImage& operator=(TrackingImage&&) = default;
    static TrackingImage Wrap8(const uint8_t* data, int width, int height, const LinearMapping& mapping);
    static TrackingImage Wrap16(const uint16_t* data, int width, int height, int significantBits,
                                const LinearMapping& mapping);
    // A view of an image: grey images without a copy, colour images as their
    // luminance. The image must outlive the view and keep its buffer.
    static TrackingImage FromImage(const Image& image);
    // Takes samples that already hold at most 10 significant bits.
    static TrackingImage Own(std::vector<uint16_t> samples, int width, int height,
                             const LinearMapping& mapping);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    const LinearMapping& Mapping() const { return m_Mapping; }

    int ValueAt(int64_t index) const
    {
        return m_Data8 ? m_Data8[index] : static_cast<int>(m_Data16[index] >> m_Shift);
    }
    int Value(int x, int y) const { return ValueAt(static_cast<int64_t>(y) * m_Width + x); }
    // The samples for inner loops: 8-bit ones, or 16-bit ones to be shifted right by Shift().
    const uint8_t* Data8() const { return m_Data8; }
    const uint16_t* Data16() const { return m_Data16; }
    int Shift() const { return m_Shift; }

    double PhysicalToPixelX(double x) const { return x / m_Mapping.scaleX + m_Mapping.offsetX; }
    double PhysicalToPixelY(double y) const { return y / m_Mapping.scaleY + m_Mapping.offsetY; }
    double PixelToPhysicalX(double x) const { return (x - m_Mapping.offsetX) * m_Mapping.scaleX; }
    double PixelToPhysicalY(double y) const { return (y - m_Mapping.offsetY) * m_Mapping.scaleY; }
    double PixelSizeX() const { return m_Mapping.scaleX; }
    double PixelSizeY() const { return m_Mapping.scaleY; }

    // Edges of the image in image units, rounded down.
    int PhysicalLeft() const { return static_cast<int>(std::floor(PixelToPhysicalX(0))); }
    int PhysicalRight() const { return static_cast<int>(std::floor(PixelToPhysicalX(m_Width))); }
    int PhysicalTop() const { return static_cast<int>(std::floor(PixelToPhysicalY(0))); }
    int PhysicalBottom() const { return static_cast<int>(std::floor(PixelToPhysicalY(m_Height))); }

    // Linear pixel index of an integer position in image units; no bounds check.
    int64_t PhysicalToPixelIndex(int x, int y) const
    {
        return static_cast<int64_t>(std::floor(PhysicalToPixelX(x))) +
               static_cast<int64_t>(std::floor(PhysicalToPixelY(y))) * m_Width;
    }

private:
    const uint8_t* m_Data8 = nullptr;
    const uint16_t* m_Data16 = nullptr;
    int m_Shift = 0;
    std::vector<uint16_t> m_Owned;
    int m_Width = 0;
    int m_Height = 0;
    LinearMapping m_Mapping;
};

} // namespace orbisk
