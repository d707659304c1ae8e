#pragma once

#include "images/acquisition_info.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct tiff;

namespace orbisk {

// Short-lived TIFF reader: opened, used and closed within one load.
// Only strip-organised files with contiguous samples are read.
class TiffReader
{
public:
    // Silences libtiff's warnings and errors for the rest of the process.
    TiffReader();
    ~TiffReader();
    TiffReader(const TiffReader&) = delete;
    TiffReader& operator=(const TiffReader&) = delete;

    bool Open(const std::filesystem::path& path);
    // SamplesPerPixel is 1 when absent; BitsPerSample must be present.
    bool GetSampleFormat(uint16_t& bitsPerSample, uint16_t& samplesPerPixel);
    // Strip size times strip count.
    bool GetDataSize(uint32_t& byteCount);
    // Applies the image description to `info` when the file has one.
    bool ReadHeader(uint32_t& width, uint32_t& height, AcquisitionInfo& info);
    // Reads every strip into `destination` (at most `size` bytes); 8-bit
    // white-is-zero files come back inverted. False when a strip cannot be read
    // or the layout does not fit the buffer.
    bool ReadPixels(uint8_t* destination, size_t size);
    void Close();

private:
    tiff* m_File = nullptr;
};

struct TiffMemoryFile;

// Short-lived TIFF writer: one directory, one row per strip, the acquisition
// text as the image description. The file is built in memory and written by
// the caller in one piece, so that a disk that fills up never meets the
// library half way through a file.
class TiffWriter
{
public:
    TiffWriter();
    ~TiffWriter();
    TiffWriter(const TiffWriter&) = delete;
    TiffWriter& operator=(const TiffWriter&) = delete;

    // Starts an empty file.
    bool Open();
    // LZW with the horizontal predictor when compressing. False when a tag or a
    // strip could not be written, or the data did not reach the file.
    bool Write(const uint8_t* pixels, uint32_t width, uint32_t height, uint16_t bitsPerSample,
               uint16_t channels, const AcquisitionInfo& info, bool compress);
    // Ends the file and hands over its bytes; nothing when none was open.
    std::string Close();

private:
    tiff* m_File = nullptr;
    std::unique_ptr<TiffMemoryFile> m_Memory;
};

} // namespace orbisk
