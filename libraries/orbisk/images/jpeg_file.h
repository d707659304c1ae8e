#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace orbisk {

class Image;
class KeptDecompressor;

// JPEG files over TurboJPEG. A damaged file is reported as a failure; it
// never ends the process.

// Size and pixel type (0 grey, 2 colour, -1 neither) from the header. A file
// that cannot be opened is reported on standard error.
bool JpegReadInfo(const std::filesystem::path& path, uint32_t& width, uint32_t& height, int32_t& pixelType);
// The same from a file already open for reading as `fd` (read from its start,
// wherever its offset stands).
bool JpegReadInfo(int fd, uint32_t& width, uint32_t& height, int32_t& pixelType);
// Decodes into `destination` (grey or RGB rows, unpadded) of `size` bytes.
bool JpegReadPixels(const std::filesystem::path& path, uint8_t* destination, size_t size);
// Baseline JPEG of an 8-bit grey or colour image, honouring the colour byte
// order, as the bytes of its file.
bool JpegEncode(const Image& image, int32_t quality, std::string& bytes);
// The same as a file; a file that could not be written completely is removed.
bool JpegWrite(const std::filesystem::path& path, const Image& image, int32_t quality);

// Decodes JPEG data in memory into colour rows; one decoder serves a stream of
// frames (a camera's Motion-JPEG), and a damaged frame never spoils the next.
class JpegDecoder
{
public:
    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    bool IsReady() const;
    // Into `destination` of `size` bytes, 3 per pixel (B, G, R when
    // `blueFirst`); the frame's size comes back. False for damaged data, a
    // frame larger than the destination, or a warning of the codec.
    bool DecodeColour(const unsigned char* data, size_t length, bool blueFirst, uint8_t* destination,
                      size_t size, int32_t& width, int32_t& height);

private:
    std::unique_ptr<KeptDecompressor> m_Decompressor;
};

} // namespace orbisk
