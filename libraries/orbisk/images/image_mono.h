/*
 * Implements the pixel access of Image for grey pictures with one sample a pixel, in 8 or 16 bits.
 * Every getter ends in a read through Samples(), which views the byte buffer of the base class as
 * typed samples, so Allocate must have succeeded first. Values travel as 16-bit numbers whatever
 * the sample type, and the channel argument is ignored.
 */
#pragma once

#include "images/image.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace orbisk {

// Grey images of one sample type; samples are stored as the processor does
// (16-bit little-endian here).
template <typename Sample> class ImageMono : public Image
{
public:
    uint16_t GetChannel(int32_t x, int32_t y, int32_t) const override { return GetValue(x, y); }
    uint16_t GetValueAt(size_t index) const override { return Samples()[index]; }
    uint16_t GetValue(int32_t x, int32_t y) const override { return Samples()[Offset(x, y)]; }
    uint16_t GetMeanAt(size_t index) const override { return GetValueAt(index); }
    uint16_t GetMean(int32_t x, int32_t y) const override { return GetValue(x, y); }
    uint16_t GetBlue(int32_t x, int32_t y) const override { return GetMean(x, y); }
    uint32_t GetRaw(int32_t x, int32_t y) const override { return GetValue(x, y); }
    uint16_t GetValueAtBits(size_t index, int32_t bits) const override
    {
        return ReduceBits(GetValueAt(index), bits);
    }
    uint16_t GetValueBits(int32_t x, int32_t y, int32_t bits) const override
    {
        return ReduceBits(GetValue(x, y), bits);
    }
    void SetChannel(int32_t x, int32_t y, int32_t, int32_t value) override { SetValue(x, y, value); }
    // Keeps only the low bits of the value: 300 becomes 44 in an 8-bit image.
    void SetValueAt(size_t index, int32_t value) override { Samples()[index] = static_cast<Sample>(value); }
    void SetValue(int32_t x, int32_t y, int32_t value) override
    {
        Samples()[Offset(x, y)] = static_cast<Sample>(value);
    }
    // Clips at the largest sample: 200 + 100 gives 255 in 8 bits. A negative amount does not
    // subtract, since -1 counts as 255 there.
    void AddSaturated(int32_t x, int32_t y, int32_t, int32_t amount) override
    {
        // Only the low bits of the amount count, as an unsigned number.
        const uint32_t sum = uint32_t{GetValue(x, y)} + static_cast<Sample>(amount);
        SetValue(x, y, static_cast<int32_t>(std::min<uint32_t>(sum, std::numeric_limits<Sample>::max())));
    }
    // Wraps instead of clipping: 250 + 10 gives 4 in 8 bits, and a negative amount does subtract.
    void AddAt(size_t index, int32_t amount) override
    {
        Samples()[index] = static_cast<Sample>(Samples()[index] + amount);
    }
    void Add(int32_t x, int32_t y, int32_t amount) override { AddAt(Offset(x, y), amount); }
    void Invert(int32_t x, int32_t y) override
    {
        // The largest value follows the significant bits, not the sample size: with 12 bits it is
        // 4095, so 100 becomes 3995.
        const uint64_t full = (uint64_t{1} << (m_Channels * m_SignificantBits)) - 1;
        SetValue(x, y, static_cast<int32_t>(full - GetValue(x, y)));
    }
    int32_t GetBitsPerSample() const override { return sizeof(Sample) * 8; }
    bool Allocate(uint32_t width, uint32_t height) override
    {
        // The dimensions are stored first because PixelCount() sizes the buffer: 5 by 2 pixels of
        // 16 bits take 20 bytes.
        m_Width = width;
        m_Height = height;
        return AllocateBytes(PixelCount() * sizeof(Sample));
    }

protected:
    ImageMono(int32_t pixelType) : Image(pixelType, sizeof(Sample) * 8, 1) {}

private:
    // Fetched anew on each access, so no stale pointer is left when Allocate changes the buffer.
    Sample* Samples() { return reinterpret_cast<Sample*>(GetBuffer()); }
    const Sample* Samples() const { return reinterpret_cast<const Sample*>(GetBuffer()); }
    // Drops low bits: 0xABC with 12 significant bits becomes 0xAB for 8. A request for as many
    // bits or more returns the value unscaled, which also avoids a negative shift.
    uint16_t ReduceBits(uint16_t value, int32_t bits) const
    {
        return bits >= m_SignificantBits ? value : static_cast<uint16_t>(value >> (m_SignificantBits - bits));
    }
};

class ImageMono8 final : public ImageMono<uint8_t>
{
public:
    ImageMono8() : ImageMono(IMAGE_MONO8) {}
};

class ImageMono16 final : public ImageMono<uint16_t>
{
public:
    ImageMono16() : ImageMono(IMAGE_MONO16) {}
};

} // namespace orbisk
