#pragma once

#include "images/image.h"
#include "images/image_rect.h"

#include <map>
#include <memory>
#include <string>

namespace orbisk {

// Image factory and file gateway. Operations that create an image take the
// caller's holder, release the image it held and store the new one.
class CImageLoader
{
public:
    // Result codes.
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kNoMemory = 1;
    static constexpr int32_t kWriteFailed = 2;
    static constexpr int32_t kUnknownFormat = 3;
    static constexpr int32_t kBadHeader = 4;

    // The largest image a file may hold: a header of a few bytes must not claim
    // gigabytes before a pixel is read. Far above any camera here (the largest
    // gives 3840 x 2160, 8.3 megapixels).
    static constexpr uint32_t kMaxSide = 32768;
    static constexpr uint64_t kMaxPixels = uint64_t{1} << 26; // 64 megapixels

    CImageLoader();
    virtual ~CImageLoader() = default;

    // Stores a new empty image of the pixel type (null for an unknown type); 1.
    static int32_t CreateImage(std::unique_ptr<Image>& image, int32_t pixelType);
    static void DeleteImage(std::unique_ptr<Image>& image) { image.reset(); }
    // Allocated and filled; no mapping.
    static int32_t CreateFilledImage(std::unique_ptr<Image>& image, int32_t pixelType, int32_t fileFormat,
                                     uint32_t width, uint32_t height, int32_t fill);
    // As above, with the two scales in the record and a mapping built from them.
    static int32_t CreateFilledScaledImage(std::unique_ptr<Image>& image, int32_t pixelType,
                                           int32_t fileFormat, uint32_t width, uint32_t height, double xScale,
                                           double yScale, int32_t fill);

    // Deep copies; a null source gives a null result and 0.
    static int32_t CopyImage(std::unique_ptr<Image>& result, const Image* source);
    // The rectangle (null: the whole image) is normalised in place and must lie
    // inside the source.
    static int32_t CopyImageRegion(std::unique_ptr<Image>& result, const Image* source, ImageRect* rect);
    // Margins (null: none) hold the left, top, right and bottom widths.
    static int32_t CopyImageWithBorder(std::unique_ptr<Image>& result, const Image* source,
                                       const ImageRect* margins, int32_t fill);

    // Replace the held image by an 8-bit grey / colour one; an image already in
    // that format stays. 1 when the new image cannot be allocated (the source stays).
    static int32_t ConvertToMono8(std::unique_ptr<Image>& image);
    static int32_t ConvertToRGB8(std::unique_ptr<Image>& image);

    // From the extension after the last "." (case-insensitive): 0 TIFF (.tif,
    // .tiff), 1 JPEG (.jpg, .jpeg), 2 PNG, 3 BMP; -1 for any other. PNG and
    // BMP are read through OpenCV.
    int32_t GetFileFormat(const std::string& path) const;
    // Pixel type -1 when the file is unreadable or its size beyond the largest
    // image; 3 (16-bit colour) is reported but has no image class. JPEG headers
    // leave `info` untouched.
    void ReadHeader(const std::string& path, int32_t fileFormat, int32_t& pixelType, uint32_t& byteCount,
                    AcquisitionInfo& info, uint32_t& width, uint32_t& height) const;
    // 3 for an unknown extension, else 0 (pixel type -1: unreadable).
    int32_t ReadImageInfo(const std::string& path, uint32_t& width, uint32_t& height,
                          int32_t& pixelType) const;
    // The same for the file `path` already open for reading as `fd`: a JPEG's
    // header is read through it without looking the path up again, any other
    // format's from the path.
    int32_t ReadImageInfo(int fd, const std::string& path, uint32_t& width, uint32_t& height,
                          int32_t& pixelType) const;
    // 0; 3 unknown extension; 4 unreadable or unsupported file, an image beyond
    // the largest, or damaged pixel data (the held image then stays); 1 out of memory (the held image is
    // replaced by one without pixels).
    int32_t LoadImage(std::unique_ptr<Image>& image, const std::string& path) const;
    // As LoadImage, for a caller that no longer needs the held image: the file
    // is read into its buffer when that takes as many bytes as the file's
    // pixels (a series of frames then lands in memory already in use), and
    // on any failure the held image is dropped.
    int32_t LoadImageReusing(std::unique_ptr<Image>& image, const std::string& path) const;
    // Writes the image under `path` with the extension of its file format: 0;
    // 2 the file could not be written (no partial file is left); 3 the format
    // has no writer. PNG and BMP are written through OpenCV. Direct or not,
    // the same bytes are written straight from the image, which stays unchanged.
    int32_t SaveImage(const Image& image, const std::string& path, int32_t jpegQuality, bool compress,
                      bool direct) const;
    // The bytes of the file SaveImage writes (extension: SaveFileName): 0, 2
    // or 3 as there.
    int32_t EncodeImage(const Image& image, int32_t jpegQuality, bool compress, std::string& bytes) const;
    // The name SaveImage writes: a trailing ".tif", ".jpg", ".png" or ".bmp"
    // of the caller's name is dropped and the image's extension appended.
    static std::string SaveFileName(const std::string& path, const Image& image);

private:
    // LoadImage, the new image's buffer taken from `spare` when it fits.
    int32_t Load(std::unique_ptr<Image>& image, const std::string& path, Image* spare) const;

    // Upper-case extension (no dot) to file format.
    std::map<std::string, int32_t> m_Extensions;
};

// ASCII a..z raised; every other byte kept.
std::string StringToUpper(const std::string& text);

} // namespace orbisk
