/*
 * Moves images between files and memory, choosing the codec by extension on loading and by the
 * image's own file format on saving. TIFF and JPEG are read in two passes, header first and then
 * pixels straight into the new image's buffer; PNG and BMP have their size checked from the raw
 * header and are then decoded whole by OpenCV. Load hands its image to the holder once the pixels
 * are in, or without pixels when memory runs out. Saving runs the other way: EncodeImage produces
 * the complete file in memory, SaveFileName settles the name, and one call writes it.
 */
#include "images/image_loader.h"

#include "images/image_rgb8.h"
#include "images/jpeg_file.h"
#include "images/media_codecs.h"
#include "images/tiff_file.h"
#include "platform/message_log.h"
#include "platform/output_file.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace orbisk {

namespace {

// Other layouts, such as 1 bit per sample or four samples per pixel, give -1. 16-bit colour gets
// its own type so that it can be reported, although Load turns it down.
int32_t PixelTypeOfSamples(uint16_t bitsPerSample, uint16_t samplesPerPixel)
{
    if (bitsPerSample == 8 && samplesPerPixel == 1)
        return IMAGE_MONO8;
    if (bitsPerSample == 8 && samplesPerPixel == 3)
        return IMAGE_RGB8;
    if (bitsPerSample == 16 && samplesPerPixel == 1)
        return IMAGE_MONO16;
    if (bitsPerSample == 16 && samplesPerPixel == 3)
        return IMAGE_RGB16;
    return -1;
}

// The length test comes first, because the subtraction would wrap round for a text shorter than
// `end`. Case matters here, unlike in GetFileFormat.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Colour frames in blue, green, red order are turned round, so that every
// file holds red, green, blue as its format says.
const Image& InFileOrder(const Image& image, std::unique_ptr<Image>& scratch)
{
    // The result refers either to `image` or to the copy in `scratch`, so the caller must keep
    // `scratch` alive as long as it uses the result.
    const auto* colour = dynamic_cast<const ImageRGB8*>(&image);
    if (colour == nullptr || !colour->m_BGR)
        return image;
    CImageLoader::CopyImage(scratch, &image);
    if (!scratch || scratch->GetBuffer() == nullptr)
        return image;
    // The swap relies on ToMat laying the matrix over the copy's own buffer: size and type stay
    // the same, so cvtColor writes back into that memory. The flag is then cleared to match the
    // new order.
    cv::Mat pixels;
    scratch->ToMat(pixels);
    cv::cvtColor(pixels, pixels, cv::COLOR_BGR2RGB);
    static_cast<ImageRGB8&>(*scratch).m_BGR = false;
    return *scratch;
}

bool EncodeTiff(const Image& image, bool compress, std::string& bytes)
{
    TiffWriter writer;
    if (!writer.Open())
        return false;
    std::unique_ptr<Image> scratch;
    const Image& ordered = InFileOrder(image, scratch);
    const bool written = writer.Write(ordered.GetBuffer(), ordered.m_Width, ordered.m_Height,
                                      ordered.m_BitsPerSample, ordered.m_Channels, ordered.m_Info, compress);
    // Close also runs after a failed Write and hands over the bytes collected. Both the write and
    // a non-empty result are needed for success.
    bytes = writer.Close();
    return written && !bytes.empty();
}

// PNG and BMP, as OpenCV writes them (".png" or ".bmp").
bool EncodeWithOpenCv(const Image& image, const char* extension, std::string& bytes)
{
    const MediaCodecs* codecs = ProgramMediaCodecs().codecs;
    cv::Mat pixels;
    const_cast<Image&>(image).ToMat(pixels);
    if (codecs == nullptr || pixels.empty())
        return false;
    cv::Mat ordered = pixels;
    const auto* colour = dynamic_cast<const ImageRGB8*>(&image);
    if (colour != nullptr && !colour->m_BGR)
        cv::cvtColor(pixels, ordered, cv::COLOR_RGB2BGR); // OpenCV writes blue, green, red
    std::vector<uchar> encoded;
    // OpenCV reports some failures by exception and others by false; both become false here, so
    // callers deal with result codes alone.
    try {
        if (!codecs->EncodeImage(extension, ordered, encoded))
            return false;
    } catch (const cv::Exception&) {
        return false;
    }
    bytes.assign(encoded.begin(), encoded.end());
    return true;
}

// Most significant byte first, as PNG stores numbers: 00 00 02 80 is 2 x 256 + 128 = 640. Each
// byte is widened before the shift, so that a top byte of 0x80 or more does not run into the sign
// of an int.
uint32_t BigEndian32(const unsigned char* bytes)
{
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

// Least significant byte first, as BMP stores numbers: 80 02 00 00 is 640.
uint32_t LittleEndian32(const unsigned char* bytes)
{
    return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
           (uint32_t{bytes[3]} << 24);
}

// The size a PNG's or a BMP's header gives, read before anything is decoded:
// false when the file is not one.
bool ReadOpenCvHeaderSize(const std::string& path, int32_t fileFormat, uint32_t& width, uint32_t& height)
{
    std::ifstream in(path, std::ios::binary);
    // 26 bytes reach just to the end of the BMP height, at offsets 22 to 25; the PNG sizes end
    // earlier, at 23. A shorter file is refused.
    unsigned char header[26] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        return false;
    if (fileFormat == FILE_FORMAT_PNG) {
        // The signature fills bytes 0 to 7, and the first chunk follows with its length at 8, its
        // name at 12, the width at 16 and the height at 20.
        static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        if (std::memcmp(header, kSignature, sizeof kSignature) != 0 ||
            std::memcmp(header + 12, "IHDR", 4) != 0)
            return false;
        width = BigEndian32(header + 16);
        height = BigEndian32(header + 20);
        return true;
    }
    if (header[0] != 'B' || header[1] != 'M')
        return false;
    // Offset 14 holds the size of the second header, which tells the two layouts apart: with 12,
    // width and height are two bytes each, at 18 and 20.
    if (LittleEndian32(header + 14) == 12) { // the oldest header: 16-bit sizes
        width = header[18] | (uint32_t{header[19]} << 8);
        height = header[20] | (uint32_t{header[21]} << 8);
        return true;
    }
    // A negative height stores the rows top down.
    const auto signedHeight = static_cast<int32_t>(LittleEndian32(header + 22));
    // Subtracting in unsigned arithmetic turns -480 into 480 and is also defined for the lowest
    // int32_t, which has no positive counterpart: that one becomes 2147483648 and fails the size
    // check later.
    width = LittleEndian32(header + 18);
    height =
        signedHeight < 0 ? 0u - static_cast<uint32_t>(signedHeight) : static_cast<uint32_t>(signedHeight);
    return true;
}

// Both limits are needed: 32768 x 32768 passes the side test but has 2^30 pixels against the 2^26
// allowed, while 32768 x 2048 is exactly 2^26 and passes. The product is taken in 64 bits so that
// it cannot wrap. A size of 0 passes, so DecodeWithOpenCv tests for that itself.
bool WithinLargest(uint32_t width, uint32_t height)
{
    return width <= CImageLoader::kMaxSide && height <= CImageLoader::kMaxSide &&
           uint64_t{width} * height <= CImageLoader::kMaxPixels;
}

// Decodes a PNG or a BMP whose header promises no more than the largest image
// into one grey or red-green-blue matrix (an alpha channel is dropped); false
// when the file cannot be read or has no image class (16-bit colour).
bool DecodeWithOpenCv(const std::string& path, int32_t fileFormat, cv::Mat& pixels)
{
    uint32_t width = 0;
    uint32_t height = 0;
    // This comes before the decoder is called, because OpenCV allocates the full picture from the
    // size in the header.
    if (!ReadOpenCvHeaderSize(path, fileFormat, width, height) || width == 0 || height == 0 ||
        !WithinLargest(width, height))
        return false;
    const MediaCodecs* codecs = ProgramMediaCodecs().codecs;
    if (codecs == nullptr)
        return false;
    try {
        // IMREAD_UNCHANGED keeps 16-bit samples and alpha, which the default mode would convert to
        // 8-bit colour. The decoded size must then agree with the header that passed the limit.
        cv::Mat read = codecs->ReadImage(path, cv::IMREAD_UNCHANGED);
        if (read.empty() || static_cast<uint32_t>(read.cols) != width ||
            static_cast<uint32_t>(read.rows) != height)
            return false;
        // Colour is held red, green, blue, as the other files load.
        if (read.channels() == 2)
            cv::extractChannel(read, read, 0);
        else if (read.channels() == 4)
            cv::cvtColor(read, read, cv::COLOR_BGRA2RGB);
        else if (read.channels() == 3)
            cv::cvtColor(read, read, cv::COLOR_BGR2RGB);
        // Tested after alpha has gone, so a 16-bit picture with alpha is down to three channels by
        // now and is refused like plain 16-bit colour.
        const bool grey = read.channels() == 1 && (read.depth() == CV_8U || read.depth() == CV_16U);
        const bool colour = read.channels() == 3 && read.depth() == CV_8U;
        if (!grey && !colour)
            return false;
        // Rows with gaps between them are packed by the clone, so the caller receives one unbroken
        // block.
        pixels = read.isContinuous() ? read : read.clone();
        return true;
    } catch (const cv::Exception&) {
        return false;
    }
}

// Expects a matrix DecodeWithOpenCv has accepted: what is neither three-channel nor 16-bit is
// taken for 8-bit grey.
int32_t PixelTypeOfMat(const cv::Mat& pixels)
{
    if (pixels.channels() == 3)
        return IMAGE_RGB8;
    return pixels.depth() == CV_16U ? IMAGE_MONO16 : IMAGE_MONO8;
}

bool IsOpenCvFormat(int32_t fileFormat)
{
    return fileFormat == FILE_FORMAT_PNG || fileFormat == FILE_FORMAT_BMP;
}

} // namespace

int32_t CImageLoader::GetFileFormat(const std::string& path) const
{
    // Without a dot the whole path serves as the extension, so a file named "tif" counts as TIFF.
    // A dot in a folder name, as in "a.b/c", gives "B/C", which is not in the map.
    const size_t dot = path.rfind('.');
    const std::string extension = StringToUpper(dot == std::string::npos ? path : path.substr(dot + 1));
    const auto found = m_Extensions.find(extension);
    return found == m_Extensions.end() ? FILE_FORMAT_NONE : found->second;
}

void CImageLoader::ReadHeader(const std::string& path, int32_t fileFormat, int32_t& pixelType,
                              uint32_t& byteCount, AcquisitionInfo& info, uint32_t& width,
                              uint32_t& height) const
{
    // Set first, so that each branch that fails or does not apply leaves "unreadable" behind.
    // Width and height are written on success alone and otherwise may keep the caller's values,
    // which should therefore be initialised.
    pixelType = -1;
    byteCount = 0;
    if (fileFormat == FILE_FORMAT_TIFF) {
        TiffReader reader;
        uint16_t bits = 0;
        uint16_t samples = 0;
        if (reader.Open(path) && reader.GetSampleFormat(bits, samples)) {
            pixelType = PixelTypeOfSamples(bits, samples);
            // Without a strip layout or a size the file cannot be read.
            if (!reader.GetDataSize(byteCount) || !reader.ReadHeader(width, height, info))
                pixelType = -1;
        }
        reader.Close();
    } else if (fileFormat == FILE_FORMAT_JPEG) {
        int32_t type = -1;
        if (JpegReadInfo(path, width, height, type)) {
            pixelType = type;
            // The product may wrap for a huge JPEG, but such a size fails the check below and the
            // count is set to 0. Within the limit the most is 3 x 2^26 bytes, which fits in 32
            // bits.
            byteCount = width * height * (type == IMAGE_RGB8 ? 3 : 1);
        }
    } else if (cv::Mat pixels; IsOpenCvFormat(fileFormat) && DecodeWithOpenCv(path, fileFormat, pixels)) {
        // OpenCV reads no header on its own: the type is the decoded image's.
        width = static_cast<uint32_t>(pixels.cols);
        height = static_cast<uint32_t>(pixels.rows);
        pixelType = PixelTypeOfMat(pixels);
        byteCount = static_cast<uint32_t>(pixels.total() * pixels.elemSize());
    }
    if (!WithinLargest(width, height)) {
        pixelType = -1;
        byteCount = 0;
    }
}

int32_t CImageLoader::ReadImageInfo(const std::string& path, uint32_t& width, uint32_t& height,
                                    int32_t& pixelType) const
{
    // An unknown extension returns before the outputs are touched. A known one gives kOk even when
    // reading failed, so the caller has to look at the pixel type as well.
    const int32_t format = GetFileFormat(path);
    if (format == FILE_FORMAT_NONE)
        return kUnknownFormat;
    AcquisitionInfo scratch;
    uint32_t byteCount = 0;
    ReadHeader(path, format, pixelType, byteCount, scratch, width, height);
    return kOk;
}

int32_t CImageLoader::ReadImageInfo(int fd, const std::string& path, uint32_t& width, uint32_t& height,
                                    int32_t& pixelType) const
{
    if (GetFileFormat(path) != FILE_FORMAT_JPEG)
        return ReadImageInfo(path, width, height, pixelType);
    int32_t type = -1;
    // The order matters: JpegReadInfo fills width and height before WithinLargest reads them. For
    // an image too large, the two keep the size found while the type becomes -1.
    pixelType = JpegReadInfo(fd, width, height, type) && WithinLargest(width, height) ? type : -1;
    return kOk;
}

int32_t CImageLoader::LoadImage(std::unique_ptr<Image>& image, const std::string& path) const
{
    return Load(image, path, nullptr);
}

int32_t CImageLoader::LoadImageReusing(std::unique_ptr<Image>& image, const std::string& path) const
{
    // The old image moves out of the holder but stays alive until the function returns, so Load
    // can take over its buffer. This is also why the old image cannot come back after a failure.
    const std::unique_ptr<Image> spare = std::move(image);
    const int32_t result = Load(image, path, spare.get());
    // Load leaves an image without pixels behind when memory runs out; it is dropped here, so a
    // failure gives an empty holder.
    if (result != kOk)
        image.reset();
    return result;
}

int32_t CImageLoader::Load(std::unique_ptr<Image>& image, const std::string& path, Image* spare) const
{
    const int32_t format = GetFileFormat(path);
    if (format == FILE_FORMAT_NONE)
        return kUnknownFormat;
    if (IsOpenCvFormat(format)) {
        cv::Mat pixels;
        if (!DecodeWithOpenCv(path, format, pixels))
            return kBadHeader;
        std::unique_ptr<Image> loaded;
        // PixelTypeOfMat returns one of the three types that have a class, so `loaded` is not null
        // and is used without a test.
        CreateImage(loaded, PixelTypeOfMat(pixels));
        loaded->m_FileFormat = format;
        loaded->m_SignificantBits = loaded->m_BitsPerSample;
        loaded->m_Width = static_cast<uint32_t>(pixels.cols);
        loaded->m_Height = static_cast<uint32_t>(pixels.rows);
        // ByteSize depends on the class, width and height, so these must be set before. `spare` is
        // null when called from LoadImage.
        if (!loaded->AllocateBytes(loaded->ByteSize(), spare)) {
            image = std::move(loaded);
            return kNoMemory;
        }
        loaded->UpdateDistortion();
        if (!loaded->CopyFromMat(pixels))
            return kBadHeader;
        image = std::move(loaded);
        return kOk;
    }
    AcquisitionInfo info;
    int32_t pixelType = -1;
    uint32_t byteCount = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    ReadHeader(path, format, pixelType, byteCount, info, width, height);
    // 16-bit colour has to stop here: CreateImage would leave `loaded` null for it and the next
    // lines use it unchecked.
    if (pixelType == -1 || pixelType == IMAGE_RGB16)
        return kBadHeader;

    std::unique_ptr<Image> loaded;
    CreateImage(loaded, pixelType);
    loaded->m_FileFormat = format;
    loaded->m_SignificantBits = loaded->m_BitsPerSample;
    loaded->m_Width = width;
    loaded->m_Height = height;
    // The record and the size must both be in place before UpdateDistortion. For a JPEG the record
    // still has its initial values.
    loaded->m_Info = info;
    loaded->UpdateDistortion();
    if (!loaded->AllocateBytes(loaded->ByteSize(), spare)) {
        image = std::move(loaded);
        return kNoMemory;
    }
    // The file is opened a second time for its pixels. The buffer's size goes along as the limit,
    // as the file may have changed since its header was read.
    bool read = false;
    if (format == FILE_FORMAT_TIFF) {
        TiffReader reader;
        read = reader.Open(path) && reader.ReadPixels(loaded->GetBuffer(), loaded->ByteSize());
    } else {
        read = JpegReadPixels(path, loaded->GetBuffer(), loaded->ByteSize());
    }
    // `loaded` is thrown away with whatever part was read, and `image` has not been touched yet.
    if (!read)
        return kBadHeader;
    image = std::move(loaded);
    return kOk;
}

std::string CImageLoader::SaveFileName(const std::string& path, const Image& image)
{
    // Three letters go and the dot stays: "shot.tif" becomes "shot.", to which the image's
    // extension is added. "shot" gets the dot first, and an unlisted ending stays, so "shot.v2"
    // becomes "shot.v2.".
    std::string name = path;
    for (const char* extension : {".tif", ".jpg", ".png", ".bmp"}) {
        if (EndsWith(name, extension)) {
            name.resize(name.size() - 3);
            break;
        }
    }
    if (!EndsWith(name, "."))
        name += '.';
    return name + image.GetFileExtension();
}

int32_t CImageLoader::EncodeImage(const Image& image, int32_t jpegQuality, bool compress,
                                  std::string& bytes) const
{
    bytes.clear();
    // The format is tested before the buffer, so an image with neither a writer nor pixels reports
    // kUnknownFormat.
    if (image.m_FileFormat != FILE_FORMAT_TIFF && image.m_FileFormat != FILE_FORMAT_JPEG &&
        !IsOpenCvFormat(image.m_FileFormat))
        return kUnknownFormat;
    if (image.GetBuffer() == nullptr)
        return kWriteFailed;
    bool encoded = false;
    switch (image.m_FileFormat) {
    case FILE_FORMAT_TIFF:
        encoded = EncodeTiff(image, compress, bytes);
        break;
    case FILE_FORMAT_JPEG: {
        // `grey` stays null unless the image is 16-bit, which has to be brought down to 8 bits for
        // the JPEG. The work is done on a copy because ConvertToMono8 replaces the image it is
        // given.
        std::unique_ptr<Image> grey;
        if (image.m_PixelType == IMAGE_MONO16) {
            CopyImage(grey, &image);
            if (ConvertToMono8(grey) != kOk)
                return kWriteFailed;
        }
        encoded = JpegEncode(grey ? *grey : image, jpegQuality, bytes);
        break;
    }
    // PNG and BMP alone arrive here, as other formats were turned away at the top.
    default:
        encoded = EncodeWithOpenCv(image, image.m_FileFormat == FILE_FORMAT_PNG ? ".png" : ".bmp", bytes);
        break;
    }
    return encoded ? kOk : kWriteFailed;
}

int32_t CImageLoader::SaveImage(const Image& image, const std::string& path, int32_t jpegQuality,
                                bool compress, bool /*direct*/) const
{
    std::string bytes;
    // Encoding is finished before a file is opened, so a failure here leaves an existing file
    // under that name as it was.
    const int32_t encoded = EncodeImage(image, jpegQuality, compress, bytes);
    if (encoded != kOk)
        return encoded;
    const std::string name = SaveFileName(path, image);
    if (WriteWholeFile(name, bytes))
        return kOk;
    // Failed JPEG writes are also logged, with the name actually used; for the other formats the
    // result code is the sole sign.
    if (image.m_FileFormat == FILE_FORMAT_JPEG) {
        MessageLog::GetInstance()->Write("Error writing jpg file:\n\t");
        MessageLog::GetInstance()->Write(name);
    }
    return kWriteFailed;
}

} // namespace orbisk
