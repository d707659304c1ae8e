/*
 * Reads and writes single pixels in a buffer of three interleaved bytes per pixel. Coordinates
 * pass through Offset to a pixel index, which Pixel multiplies by three to reach the bytes. The
 * writes keep only the low eight bits of their argument, and the channel writes choose their bytes
 * through one shared selector mask.
 */
#include "images/image_rgb8.h"

#include <algorithm>

namespace orbisk {

namespace {

// Which bytes a channel selector touches, as bits 0..2; 0 for an unknown selector.
uint8_t SelectorMask(int32_t channel)
{
    constexpr uint8_t kMasks[] = {0b001, 0b010, 0b100, 0b111, 0b011, 0b101, 0b110};
    // The range check comes before the lookup, so selectors such as -1 or 7 give an empty mask and
    // never index outside the table.
    return channel >= 0 && channel < 7 ? kMasks[channel] : 0;
}

uint16_t ReduceBits(uint16_t value, int32_t bits, uint16_t significantBits)
{
    // Keeps the most significant bits: 200 with 8 significant bits, asked for in 4, gives 200 >> 4
    // = 12. Asking for as many bits as there are, or more, returns the value unchanged and keeps
    // the shift count from going negative.
    return bits >= significantBits ? value : static_cast<uint16_t>(value >> (significantBits - bits));
}

} // namespace

uint16_t ImageRGB8::GetChannel(int32_t x, int32_t y, int32_t channel) const
{
    if (channel < 0 || channel > 2)
        return GetValue(x, y);
    return Pixel(Offset(x, y))[channel];
}

uint16_t ImageRGB8::GetValueAt(size_t index) const
{
    const uint8_t* p = Pixel(index);
    // The weights add up to 100, so the result stays within 0..255; the division truncates.
    return static_cast<uint16_t>((30 * p[0] + 59 * p[1] + 11 * p[2]) / 100);
}

uint16_t ImageRGB8::GetMeanAt(size_t index) const
{
    const uint8_t* p = Pixel(index);
    return static_cast<uint16_t>((p[0] + p[1] + p[2]) / 3);
}

uint32_t ImageRGB8::GetRaw(int32_t x, int32_t y) const
{
    const uint8_t* p = Pixel(Offset(x, y));
    return p[0] + 256u * p[1] + 65536u * p[2];
}

uint16_t ImageRGB8::GetValueAtBits(size_t index, int32_t bits) const
{
    return ReduceBits(GetValueAt(index), bits, m_SignificantBits);
}

uint16_t ImageRGB8::GetValueBits(int32_t x, int32_t y, int32_t bits) const
{
    return ReduceBits(GetValue(x, y), bits, m_SignificantBits);
}

void ImageRGB8::SetChannel(int32_t x, int32_t y, int32_t channel, int32_t value)
{
    const uint8_t mask = SelectorMask(channel);
    uint8_t* p = Pixel(Offset(x, y));
    for (int k = 0; k < 3; ++k) {
        if (mask & (1 << k))
            p[k] = static_cast<uint8_t>(value);
    }
}

void ImageRGB8::SetValue(int32_t x, int32_t y, int32_t value)
{
    uint8_t* p = Pixel(Offset(x, y));
    p[0] = p[1] = p[2] = static_cast<uint8_t>(value);
}

void ImageRGB8::AddSaturated(int32_t x, int32_t y, int32_t channel, int32_t amount)
{
    const uint8_t mask = SelectorMask(channel);
    // Only the low byte counts, so 266 adds 10 and -10 adds 246: this method can't darken a pixel.
    // The sum below is an int, so 250 + 10 reaches the cap as 260 instead of wrapping first.
    const int add = static_cast<uint8_t>(amount);
    uint8_t* p = Pixel(Offset(x, y));
    for (int k = 0; k < 3; ++k) {
        if (mask & (1 << k))
            p[k] = static_cast<uint8_t>(std::min(p[k] + add, 255));
    }
}

void ImageRGB8::AddAt(size_t index, int32_t amount)
{
    GetBuffer()[index] = static_cast<uint8_t>(GetBuffer()[index] + amount);
}

void ImageRGB8::Add(int32_t x, int32_t y, int32_t amount)
{
    // AddAt takes a byte offset, so the pixel index is tripled here.
    const size_t byte = 3 * Offset(x, y);
    for (size_t k = 0; k < 3; ++k)
        AddAt(byte + k, amount);
}

void ImageRGB8::Invert(int32_t x, int32_t y)
{
    uint8_t* p = Pixel(Offset(x, y));
    for (int k = 0; k < 3; ++k)
        p[k] = static_cast<uint8_t>(255 - p[k]);
}

bool ImageRGB8::Allocate(uint32_t width, uint32_t height)
{
    m_Width = width;
    m_Height = height;
    return AllocateBytes(PixelCount() * 3);
}

} // namespace orbisk
