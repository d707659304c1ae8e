#include "images/jpeg_file.h"

#include "images/image_rgb8.h"
#include "platform/file_bytes.h"
#include "platform/output_file.h"
#include "platform/uninitialized_allocator.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbisk {

namespace {

struct HandleCloser
{
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct BufferFree
{
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

// Bytes of a file open as `fd` read from its start into `room`, as far as
// the file goes: how many.
size_t ReadFromStart(int fd, std::span<unsigned char> room)
{
    return orbisk::ReadAt(fd, std::as_writable_bytes(room), 0);
}

// The whole of a file open as `fd`.
std::optional<std::vector<unsigned char>> ReadOpenFile(int fd)
{
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    std::vector<unsigned char> data(static_cast<size_t>(std::max<off_t>(status.st_size, 0)));
    data.resize(ReadFromStart(fd, data));
    return data;
}

std::optional<std::vector<unsigned char>> ReadFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    auto data = fd < 0 ? std::nullopt : ReadOpenFile(fd);
    if (fd >= 0)
        ::close(fd);
    if (!data)
        std::fprintf(stderr, "can't open %s\n", path.c_str());
    return data;
}

struct Header
{
    int width = 0;
    int height = 0;
    int pixelType = -1;
};

bool ReadHeader(void* handle, std::span<const unsigned char> data, Header& header)
{
    int subsampling = 0;
    int colourSpace = 0;
    if (data.empty() || tjDecompressHeader3(handle, data.data(), data.size(), &header.width, &header.height,
                                            &subsampling, &colourSpace) != 0)
        return false;
    // Data that ends before a frame (tables only, or cut short) gives no size
    // and yet no error.
    if (header.width <= 0 || header.height <= 0)
        return false;
    // The codec's default output: grey for one component, RGB for three.
    if (colourSpace == TJCS_GRAY)
        header.pixelType = 0;
    else if (colourSpace == TJCS_YCbCr || colourSpace == TJCS_RGB)
        header.pixelType = 2;
    else
        header.pixelType = -1;
    return true;
}

} // namespace

// A decompressor kept from one piece of data to the next. One that failed is
// not trusted with the next: the codec is left part way through the failed
// data and fails the next sound one too, so it is made afresh.
class KeptDecompressor
{
public:
    bool IsReady() const { return m_Handle != nullptr; }

    // Whether `use` succeeded with the decompressor.
    template <typename Use> bool Run(Use use)
    {
        if (m_Handle && use(m_Handle.get()))
            return true;
        m_Handle.reset(tjInitDecompress());
        return false;
    }

private:
    Handle m_Handle{tjInitDecompress()};
};

namespace {

// What a thread reads headers with, kept from one to the next: an open
// checks thousands of them, and a decompressor and room for the bytes made
// for each cost about what reading the header did.
class HeaderReader
{
public:
    // The first bytes of a file, as far as a header nearly always lies.
    static constexpr size_t kHeaderBytes = 64 * 1024;

    static HeaderReader& OfThisThread()
    {
        thread_local HeaderReader reader;
        return reader;
    }

    // The first bytes of the file open as `fd`, in room kept for them.
    std::span<const unsigned char> ReadStart(int fd)
    {
        return std::span(m_Start).first(ReadFromStart(fd, m_Start));
    }

    bool Read(std::span<const unsigned char> data, Header& header)
    {
        return m_Decompressor.Run([&](void* handle) { return ReadHeader(handle, data, header); });
    }

private:
    HeaderReader() = default;

    KeptDecompressor m_Decompressor;
    std::vector<unsigned char, UninitializedAllocator<unsigned char>> m_Start =
        std::vector<unsigned char, UninitializedAllocator<unsigned char>>(kHeaderBytes);
};

} // namespace

bool JpegReadInfo(const std::filesystem::path& path, uint32_t& width, uint32_t& height, int32_t& pixelType)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "can't open %s\n", path.c_str());
        return false;
    }
    const bool read = JpegReadInfo(fd, width, height, pixelType);
    ::close(fd);
    return read;
}

bool JpegReadInfo(int fd, uint32_t& width, uint32_t& height, int32_t& pixelType)
{
    // The header is at the start: its first bytes nearly always hold it, and
    // a test opening reads thousands of headers. Only a header beyond them (a
    // large embedded thumbnail or comment) costs reading the whole file.
    HeaderReader& reader = HeaderReader::OfThisThread();
    const std::span<const unsigned char> start = reader.ReadStart(fd);
    Header header;
    if (!reader.Read(start, header)) {
        if (start.size() < HeaderReader::kHeaderBytes)
            return false;
        const auto data = ReadOpenFile(fd);
        if (!data || !reader.Read(*data, header))
            return false;
    }
    width = static_cast<uint32_t>(header.width);
    height = static_cast<uint32_t>(header.height);
    pixelType = header.pixelType;
    return true;
}

bool JpegReadPixels(const std::filesystem::path& path, uint8_t* destination, size_t size)
{
    const auto data = ReadFile(path);
    if (!data)
        return false;
    Handle handle(tjInitDecompress());
    Header header;
    if (!handle || !ReadHeader(handle.get(), *data, header) || header.pixelType < 0)
        return false;
    const int components = header.pixelType == 2 ? 3 : 1;
    const size_t rowSize = static_cast<size_t>(header.width) * components;
    if (rowSize * static_cast<size_t>(header.height) > size)
        return false;
    // Warnings (a truncated file) count as failures too.
    return tjDecompress2(handle.get(), data->data(), data->size(), destination, header.width,
                         static_cast<int>(rowSize), header.height, components == 3 ? TJPF_RGB : TJPF_GRAY,
                         0) == 0;
}

bool JpegEncode(const Image& image, int32_t quality, std::string& bytes)
{
    bytes.clear();
    if (image.GetBuffer() == nullptr || image.m_BitsPerSample != 8 || image.m_Width == 0 ||
        image.m_Height == 0)
        return false;
    Handle handle(tjInitCompress());
    if (!handle)
        return false;
    int pixelFormat = TJPF_GRAY;
    int subsampling = TJSAMP_GRAY;
    if (image.m_PixelType == 2) {
        const auto* colour = dynamic_cast<const ImageRGB8*>(&image);
        pixelFormat = colour != nullptr && colour->m_BGR ? TJPF_BGR : TJPF_RGB;
        subsampling = TJSAMP_420; // the codec's default for colour
    }
    unsigned char* encoded = nullptr;
    unsigned long encodedSize = 0;
    const int result = tjCompress2(handle.get(), image.GetBuffer(), static_cast<int>(image.m_Width), 0,
                                   static_cast<int>(image.m_Height), pixelFormat, &encoded, &encodedSize,
                                   subsampling, quality, 0);
    std::unique_ptr<unsigned char, BufferFree> owned(encoded);
    if (result != 0)
        return false;
    bytes.assign(reinterpret_cast<const char*>(encoded), encodedSize);
    return true;
}

bool JpegWrite(const std::filesystem::path& path, const Image& image, int32_t quality)
{
    std::string bytes;
    return JpegEncode(image, quality, bytes) && WriteWholeFile(path, bytes);
}

JpegDecoder::JpegDecoder() : m_Decompressor(std::make_unique<KeptDecompressor>()) {}

JpegDecoder::~JpegDecoder() = default;

bool JpegDecoder::IsReady() const
{
    return m_Decompressor->IsReady();
}

bool JpegDecoder::DecodeColour(const unsigned char* data, size_t length, bool blueFirst, uint8_t* destination,
                               size_t size, int32_t& width, int32_t& height)
{
    if (data == nullptr || length == 0)
        return false;
    return m_Decompressor->Run([&](void* handle) {
        int subsampling = 0;
        int colourSpace = 0;
        int w = 0;
        int h = 0;
        if (tjDecompressHeader3(handle, data, static_cast<unsigned long>(length), &w, &h, &subsampling,
                                &colourSpace) != 0)
            return false;
        if (w <= 0 || h <= 0 || static_cast<size_t>(w) * static_cast<size_t>(h) * 3 > size)
            return false;
        width = w;
        height = h;
        // Warnings (a truncated frame) count as failures too.
        return tjDecompress2(handle, data, static_cast<unsigned long>(length), destination, w, w * 3, h,
                             blueFirst ? TJPF_BGR : TJPF_RGB, 0) == 0;
    });
}

} // namespace orbisk
