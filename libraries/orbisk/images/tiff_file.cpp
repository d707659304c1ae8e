/*
 * Reads strip-organised TIFF files from disk and builds new ones in memory, both through libtiff.
 * The reader opens a file by its path, and its queries and pixel reads then work on that one
 * handle, failing while nothing is open. The writer hands libtiff a set of callbacks that treat a
 * growing string as the file, so Open, Write and Close must run in that order, and the bytes are
 * complete only once Close has returned them. Both classes close a handle they still hold before
 * opening another and when destroyed.
 */
#include "images/tiff_file.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace orbisk {

namespace {

// libtiff reports through its return values; its own messages would reach
// standard error without a file name, so they are silenced for the process.
void SilenceLibraryMessages()
{
    // The handlers are global to libtiff and both constructors come here, perhaps on different
    // threads, so the once_flag makes a single caller set them while others wait.
    static std::once_flag silenced;
    std::call_once(silenced, [] {
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
    });
}

} // namespace

// The file a TiffWriter builds: bytes and the position libtiff reads and writes at.
struct TiffMemoryFile
{
    std::string bytes;
    size_t position = 0;
};

namespace {

// The cast holds because TiffWriter::Open passes its TiffMemoryFile as the client handle, and
// libtiff gives that pointer back to each callback unchanged.
TiffMemoryFile& Memory(thandle_t handle)
{
    return *static_cast<TiffMemoryFile*>(handle);
}

tmsize_t MemoryRead(thandle_t handle, void* data, tmsize_t size)
{
    TiffMemoryFile& file = Memory(handle);
    if (size < 0 || file.position >= file.bytes.size())
        return 0;
    // A read across the end is cut to what is left: with 100 bytes and the position at 90, a
    // request for 20 returns 10.
    const size_t n = std::min(static_cast<size_t>(size), file.bytes.size() - file.position);
    std::memcpy(data, file.bytes.data() + file.position, n);
    file.position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t MemoryWrite(thandle_t handle, void* data, tmsize_t size)
{
    TiffMemoryFile& file = Memory(handle);
    if (size < 0)
        return -1;
    const size_t n = static_cast<size_t>(size);
    // Only a write past the end grows the string, and resize fills a gap left by an earlier seek
    // with zero bytes. A write further back overwrites in place, which libtiff needs when it fills
    // in offsets after the data they point to.
    if (file.position + n > file.bytes.size())
        file.bytes.resize(file.position + n);
    std::memcpy(file.bytes.data() + file.position, data, n);
    file.position += n;
    return size;
}

toff_t MemorySeek(thandle_t handle, toff_t offset, int whence)
{
    TiffMemoryFile& file = Memory(handle);
    const uint64_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? file.bytes.size() : 0;
    // toff_t is unsigned, so a backward seek arrives as a huge number and the sum wraps round to
    // the right place: position 100 with an offset of -20 gives 80. A seek to before the start
    // wraps to a value near 2^64, which the limit below turns down, leaving the position as it
    // was.
    const uint64_t target = base + offset;
    // Far beyond any image of this program: a damaged offset, not a file.
    if (target > (uint64_t{1} << 40))
        return static_cast<toff_t>(-1);
    file.position = static_cast<size_t>(target);
    return target;
}

// Nothing is released here: the bytes belong to the TiffWriter, which still has to hand them over
// after libtiff has closed its handle.
int MemoryClose(thandle_t)
{
    return 0;
}

toff_t MemorySize(thandle_t handle)
{
    return Memory(handle).bytes.size();
}

// Returning 0 tells libtiff that mapping is not available, so it keeps to the read and seek
// callbacks.
int NoMap(thandle_t, void**, toff_t*)
{
    return 0;
}

void NoUnmap(thandle_t, void*, toff_t) {}

} // namespace

TiffReader::TiffReader()
{
    SilenceLibraryMessages();
}

TiffReader::~TiffReader()
{
    Close();
}

bool TiffReader::Open(const std::filesystem::path& path)
{
    Close();
    m_File = TIFFOpen(path.c_str(), "r");
    return m_File != nullptr;
}

bool TiffReader::GetSampleFormat(uint16_t& bitsPerSample, uint16_t& samplesPerPixel)
{
    if (m_File == nullptr || TIFFGetField(m_File, TIFFTAG_BITSPERSAMPLE, &bitsPerSample) != 1)
        return false;
    if (TIFFGetField(m_File, TIFFTAG_SAMPLESPERPIXEL, &samplesPerPixel) != 1)
        samplesPerPixel = 1;
    return true;
}

bool TiffReader::GetDataSize(uint32_t& byteCount)
{
    if (m_File == nullptr)
        return false;
    // The last strip is counted as a full one, so the result can exceed the pixel data: 10 rows of
    // 100 bytes in strips of 4 rows give 3 strips of 400, or 1200 bytes for 1000 of pixels.
    const tmsize_t stripSize = TIFFStripSize(m_File);
    const uint32_t strips = TIFFNumberOfStrips(m_File);
    if (stripSize <= 0 || strips == 0)
        return false;
    byteCount = static_cast<uint32_t>(stripSize * strips);
    return true;
}

bool TiffReader::ReadHeader(uint32_t& width, uint32_t& height, AcquisitionInfo& info)
{
    if (m_File == nullptr || TIFFStripSize(m_File) <= 0 || TIFFNumberOfStrips(m_File) == 0)
        return false;
    // Both sizes go into locals first, so a file that lacks one of them leaves the caller's width
    // and height untouched.
    uint32_t w = 0;
    uint32_t h = 0;
    if (TIFFGetField(m_File, TIFFTAG_IMAGELENGTH, &h) != 1 ||
        TIFFGetField(m_File, TIFFTAG_IMAGEWIDTH, &w) != 1)
        return false;
    width = w;
    height = h;
    char* description = nullptr;
    if (TIFFGetField(m_File, TIFFTAG_IMAGEDESCRIPTION, &description) == 1 && description != nullptr)
        info.Parse(description);
    return true;
}

bool TiffReader::ReadPixels(uint8_t* destination, size_t size)
{
    if (m_File == nullptr)
        return false;
    const tmsize_t stripSize = TIFFStripSize(m_File);
    const uint32_t strips = TIFFNumberOfStrips(m_File);
    uint16_t bitsPerSample = 0;
    if (stripSize <= 0 || strips == 0 || TIFFGetField(m_File, TIFFTAG_BITSPERSAMPLE, &bitsPerSample) != 1)
        return false;
    // Tiles or separate planes would not land where the image expects them.
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(m_File, TIFFTAG_PLANARCONFIG, &planar);
    if (TIFFIsTiled(m_File) || planar != PLANARCONFIG_CONTIG)
        return false;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    if (TIFFGetField(m_File, TIFFTAG_PHOTOMETRIC, &photometric) != 1)
        photometric = PHOTOMETRIC_MINISBLACK;
    // White-is-zero samples are turned round only at 8 bits, where 0 becomes 255; at other depths
    // they are returned as stored.
    const bool invert = photometric == PHOTOMETRIC_MINISWHITE && bitsPerSample == 8;

    uint32_t height = 0;
    uint32_t rowsPerStrip = 0;
    if (TIFFGetField(m_File, TIFFTAG_IMAGELENGTH, &height) != 1)
        return false;
    TIFFGetFieldDefaulted(m_File, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // A file without the tag gets libtiff's default, the largest 32-bit number, meaning one strip
    // for the whole image; the clamp brings that down to the height. The lower bound of 1 keeps a
    // stored 0 from giving strips without rows.
    rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, std::max<uint32_t>(height, 1));

    size_t offset = 0;
    for (uint32_t i = 0; i < strips; ++i) {
        // The last strip may hold fewer rows; every strip must fit the buffer.
        const uint32_t firstRow = std::min<uint64_t>(uint64_t{i} * rowsPerStrip, height);
        // For 10 rows in strips of 4, the strips start at rows 0, 4 and 8 and hold 4, 4 and 2
        // rows. Capping firstRow at the height keeps this unsigned subtraction from wrapping when
        // the file lists more strips than its rows need.
        const uint32_t rows = std::min(rowsPerStrip, height - firstRow);
        const tmsize_t expected = TIFFVStripSize(m_File, rows);
        if (expected < 0 || offset + static_cast<size_t>(expected) > size)
            return false;
        // A strip that gives fewer bytes than its rows take is damaged: the
        // rest of the buffer would keep whatever it held before.
        const tmsize_t read = TIFFReadEncodedStrip(m_File, i, destination + offset, expected);
        if (read != expected)
            return false;
        if (invert) {
            for (tmsize_t b = 0; b < read; ++b)
                destination[offset + b] = static_cast<uint8_t>(255 - destination[offset + b]);
        }
        // Strips before the last are full, so stepping by the full strip size packs them without
        // gaps; after a shorter last strip the offset is not used again.
        offset += static_cast<size_t>(stripSize);
    }
    return true;
}

void TiffReader::Close()
{
    if (m_File != nullptr)
        TIFFClose(m_File);
    m_File = nullptr;
}

TiffWriter::TiffWriter() : m_Memory(std::make_unique<TiffMemoryFile>())
{
    SilenceLibraryMessages();
}

TiffWriter::~TiffWriter()
{
    Close();
}

bool TiffWriter::Open()
{
    // This must come before the memory is emptied, because closing an unfinished file can still
    // write into it. The bytes of that file are dropped.
    Close();
    *m_Memory = TiffMemoryFile();
    // "m": the memory file offers no mapping.
    m_File = TIFFClientOpen("image", "wm", m_Memory.get(), MemoryRead, MemoryWrite, MemorySeek, MemoryClose,
                            MemorySize, NoMap, NoUnmap);
    return m_File != nullptr;
}

bool TiffWriter::Write(const uint8_t* pixels, uint32_t width, uint32_t height, uint16_t bitsPerSample,
                       uint16_t channels, const AcquisitionInfo& info, bool compress)
{
    if (m_File == nullptr || pixels == nullptr)
        return false;
    const std::string description = info.Format();
    const uint16_t samples = channels == 1 ? 1 : 3;
    bool ok =
        TIFFSetField(m_File, TIFFTAG_ROWSPERSTRIP, 1u) == 1 &&
        TIFFSetField(m_File, TIFFTAG_BITSPERSAMPLE, static_cast<unsigned>(bitsPerSample)) == 1 &&
        TIFFSetField(m_File, TIFFTAG_SAMPLESPERPIXEL, static_cast<unsigned>(samples)) == 1 &&
        TIFFSetField(m_File, TIFFTAG_IMAGEWIDTH, width) == 1 &&
        TIFFSetField(m_File, TIFFTAG_IMAGELENGTH, height) == 1 &&
        TIFFSetField(m_File, TIFFTAG_PHOTOMETRIC,
                     static_cast<unsigned>(channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB)) == 1 &&
        TIFFSetField(m_File, TIFFTAG_PLANARCONFIG, static_cast<unsigned>(PLANARCONFIG_CONTIG)) == 1 &&
        TIFFSetField(m_File, TIFFTAG_COMPRESSION,
                     static_cast<unsigned>(compress ? COMPRESSION_LZW : COMPRESSION_NONE)) == 1 &&
        // Uncompressed files cannot carry the tag; no predictor is its default.
        (!compress ||
         TIFFSetField(m_File, TIFFTAG_PREDICTOR, static_cast<unsigned>(PREDICTOR_HORIZONTAL)) == 1) &&
        TIFFSetField(m_File, TIFFTAG_IMAGEDESCRIPTION, description.c_str()) == 1;
    // Rows are taken to follow each other without padding: 640 pixels of 3 channels at 16 bits
    // make 3 * 1280 = 3840 bytes. With one row per strip, the row number is also the strip number.
    const size_t rowSize = channels * (static_cast<size_t>(bitsPerSample) * width / 8);
    for (uint32_t row = 0; ok && row < height; ++row) {
        // The library takes no const buffer but predicts in a copy of its own.
        ok = TIFFWriteEncodedStrip(m_File, row, const_cast<uint8_t*>(pixels + row * rowSize),
                                   static_cast<tmsize_t>(rowSize)) >= 0;
    }
    // Flushing here lets a failure to write the remaining data or the directory show in the
    // result, since TIFFClose returns nothing.
    return ok && TIFFFlush(m_File) == 1;
}

std::string TiffWriter::Close()
{
    if (m_File == nullptr)
        return {};
    // TIFFClose may still write through the callbacks, so it has to finish before the string is
    // moved out. Open puts a fresh TiffMemoryFile in place before the writer is used again.
    TIFFClose(m_File);
    m_File = nullptr;
    return std::move(m_Memory->bytes);
}

} // namespace orbisk
