#pragma once

#include "images/image.h"

namespace orbisk {

// 24-bit colour. The pixel operations work on the three bytes as stored; only
// painting and the JPEG writer look at the byte order.
class ImageRGB8 final : public Image
{
public:
    ImageRGB8() : Image(IMAGE_RGB8, 8, 3) {}

    // Channel 0..2: that byte; any other channel: the luminance.
    uint16_t GetChannel(int32_t x, int32_t y, int32_t channel) const override;
    // Luminance (30 * byte 0 + 59 * byte 1 + 11 * byte 2) / 100.
    uint16_t GetValueAt(size_t index) const override;
    uint16_t GetValue(int32_t x, int32_t y) const override { return GetValueAt(Offset(x, y)); }
    uint16_t GetMeanAt(size_t index) const override;
    uint16_t GetMean(int32_t x, int32_t y) const override { return GetMeanAt(Offset(x, y)); }
    uint16_t GetBlue(int32_t x, int32_t y) const override { return Pixel(Offset(x, y))[2]; }
    // byte 0 + 256 * byte 1 + 65536 * byte 2.
    uint32_t GetRaw(int32_t x, int32_t y) const override;
    uint16_t GetValueAtBits(size_t index, int32_t bits) const override;
    uint16_t GetValueBits(int32_t x, int32_t y, int32_t bits) const override;
    // Selector: 0, 1, 2 one byte; 3 all; 4 bytes 0+1; 5 bytes 0+2; 6 bytes 1+2;
    // any other changes nothing.
    void SetChannel(int32_t x, int32_t y, int32_t channel, int32_t value) override;
    // `index` is a byte offset into the buffer, not a pixel index.
    void SetValueAt(size_t index, int32_t value) override
    {
        GetBuffer()[index] = static_cast<uint8_t>(value);
    }
    void SetValue(int32_t x, int32_t y, int32_t value) override;
    void AddSaturated(int32_t x, int32_t y, int32_t channel, int32_t amount) override;
    // `index` is a byte offset; wraps around.
    void AddAt(size_t index, int32_t amount) override;
    void Add(int32_t x, int32_t y, int32_t amount) override;
    void Invert(int32_t x, int32_t y) override;
    int32_t GetBitsPerSample() const override { return 8; }
    bool Allocate(uint32_t width, uint32_t height) override;

    // Clear: red, green, blue. Set: blue, green, red (camera frames).
    bool m_BGR = false;

private:
    uint8_t* Pixel(size_t index) { return GetBuffer() + 3 * index; }
    const uint8_t* Pixel(size_t index) const { return GetBuffer() + 3 * index; }
};

} // namespace orbisk
