#pragma once

#include "images/acquisition_info.h"
#include "images/image_distort.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cv {
class Mat;
}

namespace orbisk {

// Pixel type codes.
enum ImagePixelType : int32_t
{
    IMAGE_MONO8 = 0,
    IMAGE_MONO16 = 1,
    IMAGE_RGB8 = 2,
    IMAGE_RGB16 = 3, // recognised in files and matrices, but no class holds it
};

// File format codes: the format an image is saved in and was loaded from.
enum ImageFileFormat : int32_t
{
    FILE_FORMAT_NONE = -1,
    FILE_FORMAT_TIFF = 0,
    FILE_FORMAT_JPEG = 1,
    FILE_FORMAT_PNG = 2,
    FILE_FORMAT_BMP = 3,
};

// One picture: a camera frame, a loaded frame or one derived from another.
// Rows are contiguous and unpadded; pixel (x, y) has index x + y * width.
// Pixel operations check nothing: callers keep coordinates inside the image
// (region operations clip for them). An image has no lock: one thread fills a
// frame, then hands it on.
class Image
{
public:
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image() = default;

    // Values read come back as 16-bit numbers; values written keep the low
    // 8 or 16 bits the format stores.
    virtual uint16_t GetChannel(int32_t x, int32_t y, int32_t channel) const = 0;
    virtual uint16_t GetValueAt(size_t index) const = 0;
    virtual uint16_t GetValue(int32_t x, int32_t y) const = 0;
    virtual uint16_t GetMeanAt(size_t index) const = 0;
    virtual uint16_t GetMean(int32_t x, int32_t y) const = 0;
    virtual uint16_t GetBlue(int32_t x, int32_t y) const = 0;
    virtual uint32_t GetRaw(int32_t x, int32_t y) const = 0;
    virtual uint16_t GetValueAtBits(size_t index, int32_t bits) const = 0;
    virtual uint16_t GetValueBits(int32_t x, int32_t y, int32_t bits) const = 0;
    virtual void SetChannel(int32_t x, int32_t y, int32_t channel, int32_t value) = 0;
    virtual void SetValueAt(size_t index, int32_t value) = 0;
    virtual void SetValue(int32_t x, int32_t y, int32_t value) = 0;
    virtual void AddSaturated(int32_t x, int32_t y, int32_t channel, int32_t amount) = 0;
    virtual void AddAt(size_t index, int32_t amount) = 0;
    virtual void Add(int32_t x, int32_t y, int32_t amount) = 0;
    virtual void Invert(int32_t x, int32_t y) = 0;
    virtual int32_t GetBitsPerSample() const = 0;
    // Releases the present buffer first; false when memory ran out. A spare
    // image whose pixels take exactly `count` bytes gives up its buffer
    // instead (it is left without pixels): pixels written there land in
    // memory already in use rather than in fresh pages.
    bool AllocateBytes(size_t count, Image* spare = nullptr);
    virtual bool Allocate(uint32_t width, uint32_t height) = 0;

    // "tif", "jpg", "png" or empty.
    std::string GetFileExtension() const;
    // channels * (bits per sample * width * height / 8).
    size_t ByteSize() const;
    size_t PixelCount() const { return static_cast<size_t>(m_Width) * m_Height; }
    uint8_t* GetBuffer() { return m_Pixels.get(); }
    const uint8_t* GetBuffer() const { return m_Pixels.get(); }

    // Pixel-to-physical mapping, rebuilt from the acquisition record. Null when
    // the record asks for none, and also (answering 0) when its scale puts the
    // frame's edges beyond a physical coordinate.
    int32_t UpdateDistortion();
    const CImageDistort* GetDistortion() const { return m_Distortion.get(); }
    CImageDistort* GetDistortion() { return m_Distortion.get(); }
    // Without a mapping, physical coordinates are pixel coordinates.
    int32_t GetPhysicalLeft() const;
    int32_t GetPhysicalRight() const;
    int32_t GetPhysicalTop() const;
    int32_t GetPhysicalBottom() const;
    int32_t PhysicalToPixelIndex(int32_t physicalX, int32_t physicalY) const;
    int32_t PixelIndex(int32_t x, int32_t y) const { return x + y * static_cast<int32_t>(m_Width); }

    // Region operations. Rectangles start at (x1, y1); the end is exclusive and
    // clamped to the last column / row, which therefore stays unfilled.
    void Fill(int32_t value);
    void FillRect(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t value);
    void FillEllipse(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int32_t value);
    // Fills the whole image from the sub-rectangle at (x, y) of a raw frame of
    // the same pixel layout. -1 when the image does not fit inside the frame.
    int32_t CopyFromBuffer(const uint8_t* source, int32_t x, int32_t y, int32_t sourceWidth,
                           int32_t sourceHeight);
    // Mean intensity profiles of the region (w or h of -1: to the edge),
    // saturated at 255. A region shorter than one step gives zeros.
    void ColumnProfile(std::vector<uint32_t>& values, int32_t rowStep, int32_t columnStep, int32_t x,
                       int32_t y, int32_t w, int32_t h) const;
    void RowProfile(std::vector<uint32_t>& values, int32_t rowStep, int32_t columnStep, int32_t x, int32_t y,
                    int32_t w, int32_t h) const;
    static void InvertProfile(std::vector<uint32_t>& values);
    // A header over the pixel buffer, no copy: valid until the buffer is
    // released or reallocated. Left unchanged for an unknown pixel type.
    void ToMat(cv::Mat& matrix);
    // Copies the matrix bytes when their size equals the image's; else
    // nothing, and says so.
    bool CopyFromMat(const cv::Mat& matrix);
    // Keeps the buffer when the size is unchanged.
    void Reallocate(uint32_t width, uint32_t height);

    int32_t m_PixelType;
    int32_t m_FileFormat = FILE_FORMAT_NONE;
    uint16_t m_SignificantBits;
    uint16_t m_BitsPerSample;
    uint16_t m_Channels;
    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    AcquisitionInfo m_Info;

protected:
    Image(int32_t pixelType, uint16_t bitsPerSample, uint16_t channels)
        : m_PixelType(pixelType), m_SignificantBits(bitsPerSample), m_BitsPerSample(bitsPerSample),
          m_Channels(channels)
    {
    }

    size_t Offset(int32_t x, int32_t y) const
    {
        return static_cast<size_t>(x) + static_cast<size_t>(y) * m_Width;
    }

private:
    std::unique_ptr<uint8_t[]> m_Pixels;
    std::unique_ptr<CImageDistort> m_Distortion;
};

} // namespace orbisk
