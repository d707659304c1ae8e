#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace orbisk {

class Image;

// JPEG files over TurboJPEG. A damaged file is reported as a failure; it
// never ends the process.

// Size and pixel type (0 grey, 2 colour, -1 neither) from the header. A file
// that cannot be opened is reported on standard error.
bool JpegReadInfo(const std::filesystem::path& path, uint32_t& width, uint32_t& height, int32_t& pixelType);
// Decodes into `destination` (grey or RGB rows, unpadded) of `size` bytes.
bool JpegReadPixels(const std::filesystem::path& path, uint8_t* destination, size_t size);
// Baseline JPEG of an 8-bit grey or colour image, honouring the colour byte
// order, as the bytes of its file.
bool JpegEncode(const Image& image, int32_t quality, std::string& bytes);
// The same as a file; a file that could not be written completely is removed.
bool JpegWrite(const std::filesystem::path& path, const Image& image, int32_t quality);

} // namespace orbisk
