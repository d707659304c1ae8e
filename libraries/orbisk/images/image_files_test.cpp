/*
 * Writes images as TIFF and JPEG, reads them back, and checks that damaged, cut or missing input
 * fails cleanly without harming the next read. TIFF output is checked twice, through libtiff
 * directly for the stored tags and through TiffReader for pixels and record; libtiff also makes
 * the files that TiffWriter would not. JPEG is lossy, so its pixels are compared within a
 * tolerance, and its byte streams are cut or padded at marker positions to build the hard cases.
 * Files made by the tests go to the fixture's folder, while the damaged samples come from the test
 * data folder.
 */
#include "images/image_loader.h"
#include "images/image_mono.h"
#include "images/image_rgb8.h"
#include "images/jpeg_file.h"
#include "images/test_scratch_folder.h"
#include "images/tiff_file.h"
#include "platform/output_file.h"

#include <tiffio.h>

#include "testing/test_paths.h"
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace orbisk {
namespace {

using TiffFile = ScratchFolder;
using JpegFile = ScratchFolder;

// Steps of 7 make neighbouring bytes differ, and i / 640 makes the rows of a 640-byte-wide image
// differ too: 640 * 7 alone is 128 modulo 256, so every second row would repeat. With it, byte 0
// is 0, byte 1 is 7 and byte 640 is 129, so swapped or shifted rows show up.
std::unique_ptr<Image> Pattern(int32_t pixelType, uint32_t width, uint32_t height)
{
    std::unique_ptr<Image> image;
    CImageLoader::CreateFilledImage(image, pixelType, FILE_FORMAT_TIFF, width, height, 0);
    uint8_t* bytes = image->GetBuffer();
    for (size_t i = 0; i < image->ByteSize(); ++i)
        bytes[i] = static_cast<uint8_t>((i * 7 + i / 640) & 0xFF);
    return image;
}

// The zeros stand for tags that the file does not hold, because TIFFGetField leaves its output
// alone when it finds nothing.
struct Tags
{
    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    uint16_t bits = 0, samples = 0, compression = 0, photometric = 0, planar = 0, predictor = 0;
    uint32_t strips = 0;
    tmsize_t stripSize = 0;
    std::string description;
};

Tags ReadTags(const std::string& path)
{
    Tags tags;
    TIFF* file = TIFFOpen(path.c_str(), "r");
    if (file == nullptr)
        return tags;
    char* description = nullptr;
    // TIFFGetField takes variable arguments, so the compiler cannot check these pointers. Each
    // field must have the width libtiff stores: 32 bits for the sizes and rows per strip, 16 bits
    // for the others.
    TIFFGetField(file, TIFFTAG_IMAGEWIDTH, &tags.width);
    TIFFGetField(file, TIFFTAG_IMAGELENGTH, &tags.height);
    TIFFGetField(file, TIFFTAG_ROWSPERSTRIP, &tags.rowsPerStrip);
    TIFFGetField(file, TIFFTAG_BITSPERSAMPLE, &tags.bits);
    TIFFGetField(file, TIFFTAG_SAMPLESPERPIXEL, &tags.samples);
    TIFFGetField(file, TIFFTAG_COMPRESSION, &tags.compression);
    TIFFGetField(file, TIFFTAG_PHOTOMETRIC, &tags.photometric);
    TIFFGetField(file, TIFFTAG_PLANARCONFIG, &tags.planar);
    TIFFGetField(file, TIFFTAG_PREDICTOR, &tags.predictor);
    // The text belongs to libtiff and dies with TIFFClose, so it is copied into the string while
    // the file is still open.
    if (TIFFGetField(file, TIFFTAG_IMAGEDESCRIPTION, &description) == 1)
        tags.description = description;
    tags.strips = TIFFNumberOfStrips(file);
    tags.stripSize = TIFFStripSize(file);
    TIFFClose(file);
    return tags;
}

TEST_F(TiffFile, WritesTheTagsAndReadsBackPixelsAndRecord)
{
    std::unique_ptr<Image> image = Pattern(IMAGE_MONO8, 640, 480);
    image->m_Info.m_Camera = 5;
    image->m_Info.m_XScale = 812.5f;
    image->m_Info.m_Temperature = 21.25f;
    // The predictor stores differences between neighbouring samples in place of the samples, so a
    // snapshot taken before Write shows whether that work reached the caller's buffer.
    const std::vector<uint8_t> before(image->GetBuffer(), image->GetBuffer() + image->ByteSize());
    TiffWriter writer;
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write(image->GetBuffer(), 640, 480, 8, 1, image->m_Info, true));
    // Close hands over the finished file as bytes, and the disk is touched only by WriteWholeFile.
    ASSERT_TRUE(WriteWholeFile(Path("grey.tif"), writer.Close()));
    EXPECT_EQ(std::memcmp(before.data(), image->GetBuffer(), before.size()), 0); // caller's pixels untouched

    const Tags tags = ReadTags(Path("grey.tif"));
    EXPECT_EQ(tags.width, 640u);
    EXPECT_EQ(tags.height, 480u);
    EXPECT_EQ(tags.bits, 8);
    EXPECT_EQ(tags.samples, 1);
    EXPECT_EQ(tags.compression, COMPRESSION_LZW);
    EXPECT_EQ(tags.predictor, PREDICTOR_HORIZONTAL);
    EXPECT_EQ(tags.photometric, PHOTOMETRIC_MINISBLACK);
    EXPECT_EQ(tags.planar, PLANARCONFIG_CONTIG);
    // One row per strip makes 480 strips for 480 rows. The strip size is the size before
    // compression, 640 samples of one byte.
    EXPECT_EQ(tags.rowsPerStrip, 1u);
    EXPECT_EQ(tags.strips, 480u);
    EXPECT_EQ(tags.stripSize, 640);
    EXPECT_EQ(tags.description, image->m_Info.Format());

    TiffReader reader;
    ASSERT_TRUE(reader.Open(Path("grey.tif")));
    uint32_t width = 0, height = 0;
    AcquisitionInfo info;
    ASSERT_TRUE(reader.ReadHeader(width, height, info));
    AcquisitionInfo expected = image->m_Info;
    expected.m_Light = 255; // "?" reads back as unknown
    EXPECT_EQ(info, expected);
    std::vector<uint8_t> pixels(before.size());
    ASSERT_TRUE(reader.ReadPixels(pixels.data(), pixels.size()));
    EXPECT_EQ(pixels, before);
}

TEST_F(TiffFile, ColourAndUncompressedLayouts)
{
    std::unique_ptr<Image> colour = Pattern(IMAGE_RGB8, 5, 3);
    TiffWriter writer;
    ASSERT_TRUE(writer.Open());
    // The last argument turns compression off here, and with it the predictor, which belongs to
    // LZW and so leaves no tag behind.
    ASSERT_TRUE(writer.Write(colour->GetBuffer(), 5, 3, 8, 3, colour->m_Info, false));
    ASSERT_TRUE(WriteWholeFile(Path("colour.tif"), writer.Close()));
    const Tags tags = ReadTags(Path("colour.tif"));
    EXPECT_EQ(tags.photometric, PHOTOMETRIC_RGB);
    EXPECT_EQ(tags.samples, 3);
    EXPECT_EQ(tags.compression, COMPRESSION_NONE);
    EXPECT_EQ(tags.predictor, 0); // absent

    TiffReader reader;
    ASSERT_TRUE(reader.Open(Path("colour.tif")));
    std::vector<uint8_t> pixels(colour->ByteSize());
    ASSERT_TRUE(reader.ReadPixels(pixels.data(), pixels.size()));
    EXPECT_EQ(std::memcmp(pixels.data(), colour->GetBuffer(), pixels.size()), 0); // memory order kept
}

// A file made directly with the library, with what our writer never writes.
void WriteForeignTiff(const std::string& path, uint16_t bits, uint16_t samples, uint16_t photometric,
                      const void* pixels, size_t rowBytes, uint32_t width, uint32_t height)
{
    TIFF* file = TIFFOpen(path.c_str(), "w");
    // A fatal assertion in a helper returns from the helper alone; the calling test runs on.
    ASSERT_NE(file, nullptr);
    TIFFSetField(file, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(file, TIFFTAG_IMAGELENGTH, height);
    // Variable arguments promote 16-bit values to int, so the tags are passed at that width
    // explicitly.
    TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, static_cast<unsigned>(bits));
    TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, static_cast<unsigned>(samples));
    TIFFSetField(file, TIFFTAG_PHOTOMETRIC, static_cast<unsigned>(photometric));
    TIFFSetField(file, TIFFTAG_PLANARCONFIG, static_cast<unsigned>(PLANARCONFIG_CONTIG));
    // With as many rows per strip as the image has, strip 0 holds the whole picture and one write
    // is enough.
    TIFFSetField(file, TIFFTAG_ROWSPERSTRIP, height);
    TIFFWriteEncodedStrip(file, 0, const_cast<void*>(pixels), static_cast<tmsize_t>(rowBytes * height));
    TIFFClose(file);
}

TEST_F(TiffFile, WhiteIsZeroInvertsEightBitsOnly)
{
    const uint8_t grey8[] = {0, 10, 255, 128};
    WriteForeignTiff(Path("w8.tif"), 8, 1, PHOTOMETRIC_MINISWHITE, grey8, 2, 2, 2);
    const uint16_t grey16[] = {0, 1000, 65535, 7};
    WriteForeignTiff(Path("w16.tif"), 16, 1, PHOTOMETRIC_MINISWHITE, grey16, 4, 2, 2);

    TiffReader reader;
    ASSERT_TRUE(reader.Open(Path("w8.tif")));
    uint8_t read8[4] = {};
    ASSERT_TRUE(reader.ReadPixels(read8, sizeof read8));
    // Eight-bit samples come back as 255 minus the stored value, 10 as 245 and 128 as 127, so that
    // 0 is black as in other images.
    EXPECT_EQ(std::vector<int>(read8, read8 + 4), (std::vector<int>{255, 245, 0, 127}));
    uint32_t width = 0, height = 0;
    AcquisitionInfo info;
    info.m_Gain = 3;
    ASSERT_TRUE(reader.ReadHeader(width, height, info));
    EXPECT_EQ(info.m_Gain, 3); // no description: the record stays

    // The reader still holds the first file; opening another on the same object must replace it,
    // and the 16-bit samples come back as stored.
    ASSERT_TRUE(reader.Open(Path("w16.tif")));
    uint16_t read16[4] = {};
    ASSERT_TRUE(reader.ReadPixels(reinterpret_cast<uint8_t*>(read16), sizeof read16));
    EXPECT_EQ(std::vector<int>(read16, read16 + 4), (std::vector<int>{0, 1000, 65535, 7}));

    // The picture needs 2 * 2 = 4 bytes, so a buffer one byte short must be refused rather than
    // filled in part.
    uint8_t tooSmall[3] = {};
    ASSERT_TRUE(reader.Open(Path("w8.tif")));
    EXPECT_FALSE(reader.ReadPixels(tooSmall, sizeof tooSmall));
}

TEST_F(TiffFile, ClosedOrMissingFilesFail)
{
    TiffReader reader;
    uint16_t bits = 0, samples = 0;
    uint32_t size = 0;
    EXPECT_FALSE(reader.GetSampleFormat(bits, samples));
    EXPECT_FALSE(reader.GetDataSize(size));
    EXPECT_FALSE(reader.Open(Path("missing.tif")));
    EXPECT_FALSE(reader.Open((orbisk::test::TestDataDir() / "notanimage.tif").string()));
    TiffWriter writer;
    // A writer that was not opened refuses the write, and its Close yields no bytes, so nothing
    // could be mistaken for a file.
    EXPECT_FALSE(writer.Write(nullptr, 1, 1, 8, 1, AcquisitionInfo(), true));
    EXPECT_TRUE(writer.Close().empty());
}

TEST_F(JpegFile, RoundTripWithinTolerance)
{
    std::unique_ptr<Image> grey;
    CImageLoader::CreateFilledImage(grey, IMAGE_MONO8, FILE_FORMAT_JPEG, 64, 48, 0);
    // A gentle ramp survives JPEG with little loss, and its largest value, 63 * 2 + 47 = 173, fits
    // a byte without wrapping into a hard edge.
    for (int32_t y = 0; y < 48; ++y) {
        for (int32_t x = 0; x < 64; ++x)
            grey->SetValue(x, y, x * 2 + y);
    }
    ASSERT_TRUE(JpegWrite(Path("grey.jpg"), *grey, 95));
    uint32_t width = 0, height = 0;
    // Starting from -9, which matches no expected type, shows that the call really set the value.
    int32_t pixelType = -9;
    ASSERT_TRUE(JpegReadInfo(Path("grey.jpg"), width, height, pixelType));
    EXPECT_EQ(width, 64u);
    EXPECT_EQ(height, 48u);
    EXPECT_EQ(pixelType, IMAGE_MONO8);
    std::vector<uint8_t> pixels(64 * 48);
    ASSERT_TRUE(JpegReadPixels(Path("grey.jpg"), pixels.data(), pixels.size()));
    for (int32_t y = 0; y < 48; ++y) {
        for (int32_t x = 0; x < 64; ++x)
            ASSERT_NEAR(pixels[x + 64 * y], grey->GetValue(x, y), 4) << x << "," << y;
    }
    EXPECT_FALSE(JpegReadPixels(Path("grey.jpg"), pixels.data(), pixels.size() - 1));
}

// A header behind long comments (as behind a large embedded thumbnail) is
// found all the same, however far into the file it lies; a file cut before
// the frame's size is none.
TEST_F(JpegFile, AHeaderFarIntoTheFileIsRead)
{
    std::unique_ptr<Image> grey;
    CImageLoader::CreateFilledImage(grey, IMAGE_MONO8, FILE_FORMAT_JPEG, 64, 48, 0);
    std::string bytes;
    ASSERT_TRUE(JpegEncode(*grey, 95, bytes));
    // Comment segments go in right behind the two-byte start marker. A segment's length field is
    // 16 bits and counts its own two bytes, so 60000 bytes of text are stored as 60002, bytes EA
    // 62, and 120000 must be split into two segments. With 0 the file stays as encoded.
    for (const size_t commentBytes : {size_t{0}, size_t{60000}, size_t{120000}}) {
        std::string file = bytes.substr(0, 2); // start of image
        for (size_t left = commentBytes; left > 0;) {
            const size_t length = std::min<size_t>(left, 60000);
            file += "\xFF\xFE";
            file += static_cast<char>((length + 2) >> 8);
            file += static_cast<char>((length + 2) & 0xFF);
            file += std::string(length, 'c');
            left -= length;
        }
        file += bytes.substr(2);
        std::ofstream(Path("far.jpg"), std::ios::binary | std::ios::trunc) << file;
        uint32_t width = 0, height = 0;
        int32_t pixelType = -9;
        ASSERT_TRUE(JpegReadInfo(Path("far.jpg"), width, height, pixelType)) << commentBytes;
        EXPECT_EQ(width, 64u) << commentBytes;
        EXPECT_EQ(height, 48u) << commentBytes;
        EXPECT_EQ(pixelType, IMAGE_MONO8) << commentBytes;
    }
    // Cut before its frame, a file holds tables but no picture.
    const size_t frame = bytes.find("\xFF\xC0");
    // FF C0 opens a baseline frame, which carries the picture's size. Finding none would make the
    // cut below keep the whole file.
    ASSERT_NE(frame, std::string::npos);
    std::ofstream(Path("tables.jpg"), std::ios::binary | std::ios::trunc) << bytes.substr(0, frame);
    uint32_t width = 0, height = 0;
    int32_t pixelType = -9;
    EXPECT_FALSE(JpegReadInfo(Path("tables.jpg"), width, height, pixelType));
}

// A thread reads header after header: each file's reads as it does on a
// thread that has read none, whatever the files before it held (no picture,
// tables only, damage, a header far in, another size and colour).
TEST_F(JpegFile, AHeaderReadsAsAloneWhateverWasReadBefore)
{
    std::unique_ptr<Image> grey;
    CImageLoader::CreateFilledImage(grey, IMAGE_MONO8, FILE_FORMAT_JPEG, 64, 48, 0);
    ASSERT_TRUE(JpegWrite(Path("grey.jpg"), *grey, 95));
    std::unique_ptr<Image> colour;
    CImageLoader::CreateFilledImage(colour, IMAGE_RGB8, FILE_FORMAT_JPEG, 32, 16, 0);
    ASSERT_TRUE(JpegWrite(Path("colour.jpg"), *colour, 95));
    std::string bytes;
    ASSERT_TRUE(JpegEncode(*grey, 95, bytes));
    std::ofstream(Path("tables.jpg"), std::ios::binary | std::ios::trunc)
        << bytes.substr(0, bytes.find("\xFF\xC0"));
    std::ofstream(Path("far.jpg"), std::ios::binary | std::ios::trunc)
        << bytes.substr(0, 2) << "\xFF\xFE\xEA\x62" << std::string(60000, 'c') << bytes.substr(2);
    const std::string data = orbisk::test::TestDataDir().string() + "/";
    const std::vector<std::string> files{
        Path("tables.jpg"),      Path("grey.jpg"), data + "corrupt.jpg",   Path("colour.jpg"),
        data + "notanimage.tif", Path("far.jpg"),  data + "truncated.jpg", data + "huge_header.jpg"};
    // Each read starts from the same defaults, so comparing whole records also covers what a
    // failing read leaves in its outputs.
    struct Info
    {
        bool read = false;
        uint32_t width = 0;
        uint32_t height = 0;
        int32_t pixelType = -9;
        bool operator==(const Info&) const = default;
    };
    const auto readInfo = [](const std::string& file) {
        Info info;
        info.read = JpegReadInfo(file, info.width, info.height, info.pixelType);
        return info;
    };
    // A new thread per file has no reads behind it, which gives the reference results. Each is
    // joined before the next starts, so the reads do not overlap and the captured references stay
    // valid.
    std::vector<Info> alone(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        std::thread([&, i] { alone[i] = readInfo(files[i]); }).join();
    // The grey, colour and far files must read, and the tables and the TIFF must not. For the
    // corrupt, truncated and huge-header files either answer will do, as long as it stays the same
    // below.
    EXPECT_TRUE(alone[1].read && alone[3].read && alone[5].read);
    EXPECT_FALSE(alone[0].read || alone[4].read);
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < files.size(); ++i) {
            // The second round runs backwards, so files meet other predecessors: the grey file
            // follows the tables in the first round and the corrupt file in the second.
            const size_t k = round == 0 ? i : files.size() - 1 - i;
            EXPECT_EQ(readInfo(files[k]), alone[k]) << files[k];
        }
    }
}

TEST_F(JpegFile, ColourByteOrderIsHonoured)
{
    for (bool bgr : {false, true}) {
        std::unique_ptr<Image> image;
        CImageLoader::CreateFilledImage(image, IMAGE_RGB8, FILE_FORMAT_JPEG, 32, 32, 0);
        // The cast holds because the loader was asked for IMAGE_RGB8. The flag has to be set
        // before writing, since it tells the encoder which stored channel is red.
        auto& colour = static_cast<ImageRGB8&>(*image);
        colour.m_BGR = bgr;
        for (int32_t y = 0; y < 32; ++y) {
            for (int32_t x = 0; x < 32; ++x) {
                colour.SetChannel(x, y, 0, bgr ? 40 : 200); // stored order
                colour.SetChannel(x, y, 1, 120);
                colour.SetChannel(x, y, 2, bgr ? 200 : 40);
            }
        }
        ASSERT_TRUE(JpegWrite(Path("colour.jpg"), colour, 95));
        uint32_t width = 0, height = 0;
        int32_t pixelType = -9;
        ASSERT_TRUE(JpegReadInfo(Path("colour.jpg"), width, height, pixelType));
        EXPECT_EQ(pixelType, IMAGE_RGB8);
        std::vector<uint8_t> rgb(32 * 32 * 3);
        ASSERT_TRUE(JpegReadPixels(Path("colour.jpg"), rgb.data(), rgb.size()));
        // The reader gives red first for both stored orders. Pixel 100 is column 4 of row 3, but
        // any pixel would do, as the picture is one flat colour.
        EXPECT_NEAR(rgb[3 * 100 + 0], 200, 4) << "red, bgr " << bgr;
        EXPECT_NEAR(rgb[3 * 100 + 1], 120, 4);
        EXPECT_NEAR(rgb[3 * 100 + 2], 40, 4);
    }
}

// A camera decodes frame after frame with one decoder: a damaged frame, or
// one cut short (which the codec only warns of), fails alone and never spoils
// the sound frame after it.
TEST(JpegDecoderTest, ADamagedFrameFailsAloneAndTheNextDecodesAsBefore)
{
    const std::unique_ptr<Image> picture = Pattern(IMAGE_RGB8, 64, 48);
    std::string sound;
    ASSERT_TRUE(JpegEncode(*picture, 90, sound));
    const size_t scan = sound.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    std::string scrambled = sound;
    // FF DA opens the scan, and its header is shorter than 40 bytes, so the headers and the first
    // coded bytes stay intact. The last two bytes, the end marker, stay as well, so the damage
    // lies in the coded data alone.
    std::fill(scrambled.begin() + static_cast<std::ptrdiff_t>(scan) + 40, scrambled.end() - 2, '\xFF');
    const auto fileBytes = [](const char* name) {
        std::ifstream file(orbisk::test::TestDataDir() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    // The cases range from damage in the pixel data to no picture at all. The four-byte one needs
    // its explicit length, because its third byte is zero and would end a plain C string.
    const std::vector<std::pair<std::string, std::string>> damaged{
        {"cut short in the scan", sound.substr(0, scan + (sound.size() - scan) / 2)},
        {"cut short in the header", sound.substr(0, scan / 2)},
        {"tables only", sound.substr(0, sound.find("\xFF\xC0"))},
        {"scrambled scan", scrambled},
        {"not a picture", std::string("\xFF\xD8\x00\x01", 4)},
        {"corrupt file", fileBytes("corrupt.jpg")},
        {"truncated file", fileBytes("truncated.jpg")}};

    JpegDecoder decoder;
    ASSERT_TRUE(decoder.IsReady());
    std::vector<uint8_t> first(64 * 48 * 3);
    std::vector<uint8_t> pixels(first.size());
    // A decode that reports success with another size counts as a failure here too.
    const auto decode = [&](const std::string& bytes, std::vector<uint8_t>& into) {
        int32_t width = 0;
        int32_t height = 0;
        const bool decoded =
            decoder.DecodeColour(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), true,
                                 into.data(), into.size(), width, height);
        return decoded && width == 64 && height == 48;
    };
    ASSERT_TRUE(decode(sound, first));
    for (const auto& [name, bytes] : damaged) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(decode(bytes, pixels));
        // Clearing the buffer keeps pixels left from an earlier round from passing as a fresh
        // decode.
        std::fill(pixels.begin(), pixels.end(), 0);
        EXPECT_TRUE(decode(sound, pixels));
        EXPECT_EQ(pixels, first);
    }
}

TEST_F(JpegFile, DamagedAndMissingFilesFailWithoutEndingTheProcess)
{
    // Room for three channels, so that the damaged files are not turned away for a small buffer if
    // they hold a 64 by 48 colour picture.
    std::vector<uint8_t> pixels(64 * 48 * 3);
    uint32_t width = 0, height = 0;
    int32_t pixelType = -9;
    for (const char* name : {"truncated.jpg", "corrupt.jpg"}) {
        const std::string path = (orbisk::test::TestDataDir() / name).string();
        EXPECT_FALSE(JpegReadPixels(path, pixels.data(), pixels.size())) << name;
    }
    EXPECT_FALSE(
        JpegReadInfo((orbisk::test::TestDataDir() / "notanimage.tif").string(), width, height, pixelType));

    testing::internal::CaptureStderr();
    EXPECT_FALSE(JpegReadInfo(Path("missing.jpg"), width, height, pixelType));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "can't open " + Path("missing.jpg") + "\n");
    // Neither failed header read above may have written the type, so it still holds its starting
    // value.
    EXPECT_EQ(pixelType, -9);

    std::unique_ptr<Image> grey;
    CImageLoader::CreateFilledImage(grey, IMAGE_MONO8, FILE_FORMAT_JPEG, 8, 8, 1);
    // The parent folders do not exist, so the file cannot be created and the write must report
    // that.
    EXPECT_FALSE(JpegWrite(Path("no/such/folder.jpg"), *grey, 75));
}

} // namespace
} // namespace orbisk
