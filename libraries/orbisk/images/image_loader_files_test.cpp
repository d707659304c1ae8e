/*
 * Exercises CImageLoader on real files in a scratch folder and on damaged samples from the test
 * data directory. Most tests build a patterned image, hand it to SaveImage, which takes the
 * extension from the image's m_FileFormat, then load the file by its full name and compare pixels
 * and metadata. The results form a contract: 0 for success, 2 for a failed write, 3 for an
 * unsupported format, 4 for a file that cannot be loaded. ReadImageInfo differs: it returns 0 for
 * an unreadable header too and reports that as pixel type -1. On failure LoadImage keeps the held
 * image, whereas LoadImageReusing drops it.
 */
#include "images/image_loader.h"
#include "images/image_mono.h"
#include "images/image_rgb8.h"
#include "images/test_media_codecs.h"
#include "images/test_scratch_folder.h"
#include "platform/message_log.h"

#include <opencv2/imgcodecs.hpp>
#include <tiffio.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "testing/test_paths.h"
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace orbisk {
namespace {

using ImageLoaderFiles = ScratchFolder;

// Each pixel is set to x * 300 + y, so values change along both axes. 16-bit grey keeps the whole
// number, while 8-bit grey keeps its low byte: at x = 10, y = 2 the value 3002 is stored as 186.
std::unique_ptr<Image> Ramp(int32_t pixelType, int32_t fileFormat, uint32_t width, uint32_t height)
{
    std::unique_ptr<Image> image;
    // The pixel type must be one that has an image class, because the loop below writes through
    // the pointer without checking it.
    CImageLoader::CreateFilledImage(image, pixelType, fileFormat, width, height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x)
            image->SetValue(static_cast<int32_t>(x), static_cast<int32_t>(y),
                            static_cast<int32_t>(x * 300 + y));
    }
    return image;
}

// Case does not matter, and a bare "tif" or "JpG" with no dot counts as an extension. A dot in a
// folder name does not: "run.jpgs/img_0001" gives -1, the same answer as an unknown extension.
TEST(CImageLoaderFormat, FileFormatFromExtension)
{
    const CImageLoader loader;
    for (auto [path, format] : {std::pair{"a/b.tif", 0},
                                {"a/b.Tif", 0},
                                {"a/b.TIF", 0},
                                {"x.jpg", 1},
                                {"x.jpeg", 1},
                                {"x.TIFF", 0},
                                {"x.png", 2},
                                {"x.Bmp", 3},
                                {"x.gif", -1},
                                {"noextension", -1},
                                {"tif", 0},
                                {"JpG", 1},
                                {"run.jpgs/img_0001", -1}}) {
        EXPECT_EQ(loader.GetFileFormat(path), format) << path;
    }
}

// The image's format decides the extension, not the name passed in. A known lower-case extension
// is replaced and a trailing dot is absorbed, but upper-case ".TIF" is kept and gets ".jpg"
// appended. The two-letter "ab" covers a name shorter than any extension.
TEST(CImageLoaderFormat, SaveNameTakesTheImagesExtension)
{
    ImageMono8 jpeg;
    jpeg.m_FileFormat = FILE_FORMAT_JPEG;
    ImageMono8 tiff;
    tiff.m_FileFormat = FILE_FORMAT_TIFF;
    struct Case
    {
        const char* path;
        const Image* image;
        const char* saved;
    };
    for (const Case& c :
         {Case{"/t/img_0001", &jpeg, "/t/img_0001.jpg"}, Case{"/t/img_0001.tif", &jpeg, "/t/img_0001.jpg"},
          Case{"/t/img_0001.", &jpeg, "/t/img_0001.jpg"}, Case{"/t/img.TIF", &jpeg, "/t/img.TIF.jpg"},
          Case{"/t/img.png", &tiff, "/t/img.tif"},
          // Only a trailing extension counts: frames in such a folder keep their names.
          Case{"/t/run.jpgs/img_0001", &jpeg, "/t/run.jpgs/img_0001.jpg"},
          Case{"/t/run.tif/img_0002", &tiff, "/t/run.tif/img_0002.tif"}, Case{"ab", &jpeg, "ab.jpg"}}) {
        EXPECT_EQ(CImageLoader::SaveFileName(c.path, *c.image), c.saved) << c.path;
    }
}

// Saves and reloads each pixel type that has an image class, checking samples, description and
// calibration. All rounds use the same name, so the later ones write over the file of the round
// before.
TEST_F(ImageLoaderFiles, TiffRoundTripOfEveryFormat)
{
    const CImageLoader loader;
    for (int32_t pixelType : {IMAGE_MONO8, IMAGE_MONO16, IMAGE_RGB8}) {
        std::unique_ptr<Image> image = Ramp(pixelType, FILE_FORMAT_TIFF, 33, 17);
        image->m_Info.m_Camera = 10;
        image->m_Info.m_XScale = 500;
        image->m_Info.m_YScale = 250;
        image->m_Info.m_FullWidth = 100;
        image->m_Info.m_XPos = 4;
        ASSERT_EQ(loader.SaveImage(*image, Path("frame"), 75, true, false), 0);

        // The held image starts as 8-bit grey whatever the file contains, so the 16-bit and colour
        // rounds also prove that LoadImage swaps in the class the file needs.
        std::unique_ptr<Image> loaded = std::make_unique<ImageMono8>();
        ASSERT_EQ(loader.LoadImage(loaded, Path("frame.tif")), 0) << pixelType;
        EXPECT_EQ(loaded->m_PixelType, pixelType);
        EXPECT_EQ(loaded->m_FileFormat, FILE_FORMAT_TIFF);
        EXPECT_EQ(loaded->m_SignificantBits, loaded->m_BitsPerSample);
        EXPECT_EQ(loaded->m_Width, 33u);
        EXPECT_EQ(loaded->m_Height, 17u);
        ASSERT_EQ(loaded->ByteSize(), image->ByteSize());
        EXPECT_EQ(std::memcmp(loaded->GetBuffer(), image->GetBuffer(), image->ByteSize()), 0);
        // Every field of the record must survive except m_Light, which comes back as 255 instead
        // of the value held at saving.
        AcquisitionInfo expected = image->m_Info;
        expected.m_Light = 255;
        EXPECT_EQ(loaded->m_Info, expected);
        ASSERT_NE(loaded->GetDistortion(), nullptr);
        // The factor is 1000 / m_XScale, here 1000 / 500 = 2.
        EXPECT_DOUBLE_EQ(loaded->GetDistortion()->GetScaleX(), 2.0);
        EXPECT_DOUBLE_EQ(loaded->GetDistortion()->PhysicalToPixelX(0), 46.0); // 100 / 2 - 4

        uint32_t width = 0, height = 0;
        // -9 is neither a pixel type nor the -1 of an unreadable header, so a call that never sets
        // the type is noticed.
        int32_t type = -9;
        EXPECT_EQ(loader.ReadImageInfo(Path("frame.tif"), width, height, type), 0);
        EXPECT_EQ(type, pixelType);
        EXPECT_EQ(width, 33u);
    }
}

// With m_BGR set, channel 0 holds blue and channel 2 red. The file stores red first, so the 11 and
// 99 written at (1, 1) come back with their channels exchanged and the flag cleared.
TEST_F(ImageLoaderFiles, ColourInBlueGreenRedOrderIsStoredAsRedGreenBlue)
{
    const CImageLoader loader;
    std::unique_ptr<Image> image = Ramp(IMAGE_RGB8, FILE_FORMAT_TIFF, 4, 2);
    auto& colour = static_cast<ImageRGB8&>(*image);
    colour.m_BGR = true;
    colour.SetChannel(1, 1, 0, 11);
    colour.SetChannel(1, 1, 2, 99);
    ASSERT_EQ(loader.SaveImage(colour, Path("bgr"), 75, true, true), 0);
    std::unique_ptr<Image> loaded;
    ASSERT_EQ(loader.LoadImage(loaded, Path("bgr.tif")), 0);
    EXPECT_FALSE(static_cast<ImageRGB8&>(*loaded).m_BGR);
    EXPECT_EQ(loaded->GetChannel(1, 1, 0), 99);
    EXPECT_EQ(loaded->GetChannel(1, 1, 2), 11);
    EXPECT_TRUE(colour.m_BGR); // the saved image is unchanged
    EXPECT_EQ(colour.GetChannel(1, 1, 0), 11);
}

// JPEG holds 8 bits a sample, so a 16-bit image is reduced on its way to the file. The reduction
// must not touch the caller's pixels, which is why the buffer is copied before saving and compared
// after.
TEST_F(ImageLoaderFiles, JpegSavesAndLoads)
{
    const CImageLoader loader;
    std::unique_ptr<Image> grey16 = Ramp(IMAGE_MONO16, FILE_FORMAT_JPEG, 16, 16);
    grey16->SetValue(3, 3, 0x8000);
    const std::vector<uint8_t> before(grey16->GetBuffer(), grey16->GetBuffer() + grey16->ByteSize());
    // The name ends in .tif but the image's format is JPEG, so the file to load afterwards is
    // img_0001.jpg.
    ASSERT_EQ(loader.SaveImage(*grey16, Path("img_0001.tif"), 100, true, true), 0);
    EXPECT_EQ(std::memcmp(before.data(), grey16->GetBuffer(), before.size()), 0);

    // A null pointer is a valid start: LoadImage creates the image itself.
    std::unique_ptr<Image> loaded;
    ASSERT_EQ(loader.LoadImage(loaded, Path("img_0001.jpg")), 0);
    EXPECT_EQ(loaded->m_PixelType, IMAGE_MONO8);
    EXPECT_EQ(loaded->m_FileFormat, FILE_FORMAT_JPEG);
    EXPECT_NEAR(loaded->GetValue(3, 3), 0x80, 3); // the top 8 bits
    // The ramp holds 10 * 300 + 2 = 3002 here, and its top 8 of 16 bits are 11. The tolerance of 3
    // allows for JPEG's lossy coding.
    EXPECT_NEAR(loaded->GetValue(10, 2), grey16->GetValueBits(10, 2, 8), 3);
}

// Reads the files back with the test codecs instead of the loader, so that a matching mistake in
// the loader's own writing and reading cannot cancel out.
TEST_F(ImageLoaderFiles, PngIsWrittenThroughOpenCv)
{
    const CImageLoader loader;
    std::unique_ptr<Image> colour = Ramp(IMAGE_RGB8, FILE_FORMAT_PNG, 6, 4);
    // Channel 0 is red and the arguments are x, then y. OpenCV addresses row first and keeps blue
    // first, so this sample must turn up at row 1, column 2, byte 2.
    colour->SetChannel(2, 1, 0, 250);
    ASSERT_EQ(loader.SaveImage(*colour, Path("shot"), 75, true, false), 0);
    const cv::Mat read = TestCodecs().ReadImage(Path("shot.png"), cv::IMREAD_UNCHANGED);
    ASSERT_EQ(read.type(), CV_8UC3);
    EXPECT_EQ(read.at<cv::Vec3b>(1, 2)[2], 250); // OpenCV's red is its third byte

    std::unique_ptr<Image> grey16 = Ramp(IMAGE_MONO16, FILE_FORMAT_PNG, 6, 4);
    ASSERT_EQ(loader.SaveImage(*grey16, Path("deep"), 75, true, false), 0);
    const cv::Mat deep = TestCodecs().ReadImage(Path("deep.png"), cv::IMREAD_UNCHANGED);
    // PNG can hold 16-bit grey, so nothing is reduced here, unlike in the JPEG case.
    ASSERT_EQ(deep.type(), CV_16UC1);
    EXPECT_EQ(deep.at<uint16_t>(3, 5), grey16->GetValue(5, 3));
}

// The formats the programs write, and others' PNG and BMP files, read back
// pixel for pixel.
TEST_F(ImageLoaderFiles, PngAndBmpLoadAsTheyWereWritten)
{
    const CImageLoader loader;
    for (const int32_t format : {FILE_FORMAT_PNG, FILE_FORMAT_BMP}) {
        for (const int32_t type : {IMAGE_MONO8, IMAGE_RGB8, IMAGE_MONO16}) {
            if (format == FILE_FORMAT_BMP && type == IMAGE_MONO16)
                continue; // BMP holds 8 bits a sample
            // The odd width matters for BMP, whose rows are padded to a multiple of 4 bytes: 7
            // colour pixels take 21 bytes and are stored as 24. A reader that ignored the padding
            // would shift every row after the first.
            std::unique_ptr<Image> written = Ramp(type, format, 7, 5);
            const std::string name = Path("frame" + std::to_string(type));
            ASSERT_EQ(loader.SaveImage(*written, name, 75, true, false), 0);
            // SaveImage was given a name without extension, so the real path is obtained from the
            // same function that decides the saved name.
            const std::string path = CImageLoader::SaveFileName(name, *written);
            uint32_t width = 0, height = 0;
            int32_t pixelType = -1;
            ASSERT_EQ(loader.ReadImageInfo(path, width, height, pixelType), 0) << path;
            EXPECT_EQ(width, 7u);
            EXPECT_EQ(height, 5u);
            EXPECT_EQ(pixelType, type) << path;
            std::unique_ptr<Image> read;
            ASSERT_EQ(loader.LoadImage(read, path), 0) << path;
            EXPECT_EQ(read->m_FileFormat, format);
            ASSERT_EQ(read->m_PixelType, type) << path;
            // Both formats are lossless, so samples must match exactly. Colour is compared channel
            // by channel, grey through its single value.
            for (int32_t y = 0; y < 5; ++y)
                for (int32_t x = 0; x < 7; ++x)
                    for (int32_t k = 0; k < (type == IMAGE_RGB8 ? 3 : 1); ++k)
                        EXPECT_EQ(type == IMAGE_RGB8 ? read->GetChannel(x, y, k) : read->GetValue(x, y),
                                  type == IMAGE_RGB8 ? written->GetChannel(x, y, k) : written->GetValue(x, y))
                            << path << " " << x << "," << y;
        }
    }
    // Alpha is dropped; grey with alpha stays grey.
    cv::Mat rgba(2, 3, CV_8UC4, cv::Scalar(10, 20, 30, 128));
    // OpenCV takes the scalar as blue, green, red, alpha, so red is 30 and must land in channel 0
    // after loading.
    ASSERT_TRUE(TestCodecs().WriteImage(Path("alpha.png"), rgba, {}));
    std::unique_ptr<Image> read;
    ASSERT_EQ(loader.LoadImage(read, Path("alpha.png")), 0);
    EXPECT_EQ(read->m_PixelType, IMAGE_RGB8);
    EXPECT_EQ(read->GetChannel(1, 1, 0), 30); // red first, as a TIFF loads
}

// An image without a format is refused with 3 before anything reaches the disk. A folder that does
// not exist, or an image with no pixels, gives 2.
TEST_F(ImageLoaderFiles, SaveFailures)
{
    const CImageLoader loader;
    std::unique_ptr<Image> image = Ramp(IMAGE_MONO8, FILE_FORMAT_NONE, 4, 4);
    EXPECT_EQ(loader.SaveImage(*image, Path("none"), 75, true, true), 3);
    EXPECT_TRUE(std::filesystem::is_empty(m_Folder));

    image->m_FileFormat = FILE_FORMAT_TIFF;
    EXPECT_EQ(loader.SaveImage(*image, Path("missing/frame"), 75, true, true), 2);

    std::ostringstream console;
    // Log output is caught in a local stream. It must be detached again before the stream goes out
    // of scope, and the check in between is an EXPECT, which does not return early, so the reset
    // below is reached.
    MessageLog::SetConsole(&console);
    image->m_FileFormat = FILE_FORMAT_JPEG;
    EXPECT_EQ(loader.SaveImage(*image, Path("missing/frame"), 75, true, true), 2);
    MessageLog::SetConsole(nullptr);
    // The message names the final path with its extension, not the name the caller passed.
    EXPECT_EQ(console.str(), "Error writing jpg file:\n\t" + Path("missing/frame.jpg"));

    // Never allocated, so it has no pixels to write. The save must fail and leave no empty file
    // behind.
    ImageMono8 empty;
    empty.m_FileFormat = FILE_FORMAT_TIFF;
    EXPECT_EQ(loader.SaveImage(empty, Path("empty"), 75, true, true), 2);
    EXPECT_FALSE(std::filesystem::exists(Path("empty.tif")));
}

// A disk that fills up in the middle of the strips: the save fails and leaves
// no damaged file. Run in a child so the file-size limit stays there.
TEST_F(ImageLoaderFiles, FailedStripWriteRemovesThePartialFile)
{
    // In this style the child runs the test binary afresh up to the EXPECT_EXIT statement, instead
    // of carrying on from a bare fork, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string name = Path("full");
    auto saveOnFullDisk = [this, &name] {
        // Exceeding the file-size limit raises SIGXFSZ, which kills the process by default.
        // Ignored, it lets the write call fail with an error that SaveImage can handle, so this
        // has to come before the limit.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is 8192 bytes, while the image below has 300 * 200 * 2 = 120000 bytes of
        // samples, so the writing breaks off partway.
        const rlimit limit{8192, 8192};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::unique_ptr<Image> image = Ramp(IMAGE_MONO16, FILE_FORMAT_TIFF, 300, 200);
        const int32_t result = CImageLoader().SaveImage(*image, name, 75, false, true);
        // The child can report only through its exit code: 0 means that the save returned 2 and
        // the partial file is gone.
        ExitChild(result == 2 && !std::filesystem::exists(name + ".tif") ? 0 : 1);
    };
    EXPECT_EXIT(saveOnFullDisk(), ::testing::ExitedWithCode(0), "");
}

// LoadImage must leave the caller's pointer as it was whenever it fails, whether the extension is
// unsupported, the file is missing, the header is unusable or the pixel data is damaged.
TEST_F(ImageLoaderFiles, LoadFailuresLeaveTheHeldImage)
{
    const CImageLoader loader;
    // 16-bit colour: recognised, but no image class holds it.
    {
        TIFF* file = TIFFOpen(Path("rgb16.tif").c_str(), "w");
        ASSERT_NE(file, nullptr);
        // Two pixels of three 16-bit samples, stored as one interleaved strip.
        const uint16_t pixels[6] = {1, 2, 3, 4, 5, 6};
        TIFFSetField(file, TIFFTAG_IMAGEWIDTH, 2u);
        TIFFSetField(file, TIFFTAG_IMAGELENGTH, 1u);
        TIFFSetField(file, TIFFTAG_BITSPERSAMPLE, 16u);
        TIFFSetField(file, TIFFTAG_SAMPLESPERPIXEL, 3u);
        TIFFSetField(file, TIFFTAG_PHOTOMETRIC, static_cast<unsigned>(PHOTOMETRIC_RGB));
        TIFFSetField(file, TIFFTAG_PLANARCONFIG, static_cast<unsigned>(PLANARCONFIG_CONTIG));
        TIFFWriteEncodedStrip(file, 0, const_cast<uint16_t*>(pixels), sizeof pixels);
        TIFFClose(file);
    }
    struct Case
    {
        std::string path;
        int32_t result;
    };
    const std::string data = orbisk::test::TestDataDir().string();
    // A PNG whose header claims 60000 x 60000 pixels: refused before anything is decoded.
    {
        // The stream closes at the end of this block, which puts the bytes on disk before the
        // loads below need them.
        std::ofstream huge(Path("huge.png"), std::ios::binary);
        const unsigned char header[] = {0x89, 'P', 'N',  'G',  '\r', '\n', 0x1A, '\n', 0,    0,
                                        0,    13,  'I',  'H',  'D',  'R',  0,    0,    0xEA, 0x60,
                                        0,    0,   0xEA, 0x60, 8,    0,    0,    0,    0};
        huge.write(reinterpret_cast<const char*>(header), sizeof header);
    }
    ASSERT_TRUE(TestCodecs().WriteImage(Path("rgb16.png"), cv::Mat(2, 2, CV_16UC3, cv::Scalar(1, 2, 3)), {}));
    // frame.gif is never created, yet it gives 3 and not the 4 of a missing file: the extension is
    // judged before the file's absence can matter.
    for (const Case& c : {Case{Path("rgb16.tif"), 4}, Case{Path("missing.tif"), 4},
                          Case{Path("frame.gif"), 3}, Case{Path("missing.bmp"), 4}, Case{Path("huge.png"), 4},
                          Case{Path("rgb16.png"), 4}, Case{data + "/notanimage.tif", 4},
                          Case{data + "/truncated.tif", 4}, Case{data + "/damaged_strips.tif", 4},
                          Case{data + "/truncated.jpg", 4}, Case{data + "/corrupt.jpg", 4},
                          // headers of a few hundred bytes that claim 60000 x 60000 pixels
                          Case{data + "/huge_header.tif", 4}, Case{data + "/huge_header.jpg", 4}}) {
        // The held image is 16-bit grey, and its address is compared after the call, so even a
        // replacement of the same kind would be detected.
        std::unique_ptr<Image> held = std::make_unique<ImageMono16>();
        Image* before = held.get();
        EXPECT_EQ(loader.LoadImage(held, c.path), c.result) << c.path;
        EXPECT_EQ(held.get(), before) << c.path;
    }
    uint32_t width = 0, height = 0;
    int32_t type = 0;
    // For a supported extension the call itself succeeds even when the file is missing or its
    // header is refused. Callers have to test the type for -1 and not rely on the result alone.
    for (const std::string& path :
         {data + "/notanimage.tif", data + "/huge_header.tif", data + "/huge_header.jpg", Path("huge.png"),
          Path("rgb16.png"), Path("missing.bmp")}) {
        EXPECT_EQ(loader.ReadImageInfo(path, width, height, type), 0);
        EXPECT_EQ(type, -1) << path;
    }
    // An unsupported extension is the case that does change the result, as it does for LoadImage.
    EXPECT_EQ(loader.ReadImageInfo(Path("frame.gif"), width, height, type), 3);
}

// A spare of the file's size and pixel type is read into where it lies; any
// other is replaced. Either way the image is the one a fresh load gives.
TEST_F(ImageLoaderFiles, LoadingOverASpareFillsItsBufferWhenItFits)
{
    const CImageLoader loader;
    struct Spare
    {
        int32_t pixelType;
        uint32_t width;
        bool filledInPlace;
    };
    // The formats take different reading paths, so reuse is checked for each of them.
    for (const int32_t format : {FILE_FORMAT_TIFF, FILE_FORMAT_JPEG, FILE_FORMAT_PNG}) {
        std::unique_ptr<Image> written = Ramp(IMAGE_MONO8, format, 33, 17);
        written->m_Info.m_XScale = 500;
        // Puts a block of 201 over columns 3 to 19 and rows 2 to 8, as the end values are
        // exclusive.
        written->FillRect(3, 20, 2, 9, 201);
        const std::string name = Path("next");
        ASSERT_EQ(loader.SaveImage(*written, name, 90, true, false), 0);
        const std::string path = CImageLoader::SaveFileName(name, *written);
        // The reference is a fresh load and not the image that was written, because JPEG does not
        // return the exact pixels.
        std::unique_ptr<Image> fresh;
        ASSERT_EQ(loader.LoadImage(fresh, path), 0) << path;
        // Only the first spare fits. The second is one column too narrow, and the third has the
        // right size but two bytes a sample.
        for (const Spare spare :
             {Spare{IMAGE_MONO8, 33, true}, Spare{IMAGE_MONO8, 32, false}, Spare{IMAGE_MONO16, 33, false}}) {
            // The spare carries a TIFF format and a description of its own, all of which has to
            // give way to what the file says, even when the buffer stays.
            std::unique_ptr<Image> image = Ramp(spare.pixelType, FILE_FORMAT_TIFF, spare.width, 17);
            const uint8_t* buffer = image->GetBuffer();
            ASSERT_EQ(loader.LoadImageReusing(image, path), 0) << path;
            ASSERT_TRUE(image && image->GetBuffer()) << path;
            // Comparing buffer addresses tells whether the pixels were read in place. The old
            // address is not dereferenced, since a replaced spare has already released it.
            EXPECT_EQ(image->GetBuffer() == buffer, spare.filledInPlace) << path << spare.width;
            EXPECT_EQ(image->m_PixelType, IMAGE_MONO8);
            EXPECT_EQ(image->m_FileFormat, format);
            EXPECT_EQ(image->m_Width, 33u);
            EXPECT_EQ(image->m_Height, 17u);
            EXPECT_EQ(image->m_Info, fresh->m_Info) << path;
            EXPECT_EQ(image->GetDistortion() != nullptr, fresh->GetDistortion() != nullptr) << path;
            EXPECT_EQ(std::memcmp(image->GetBuffer(), fresh->GetBuffer(), fresh->ByteSize()), 0) << path;
        }
    }
    // A failed load drops the spare rather than hand back half-read pixels.
    std::unique_ptr<Image> image = Ramp(IMAGE_MONO8, FILE_FORMAT_TIFF, 33, 17);
    const std::string data = orbisk::test::TestDataDir().string();
    // The spare matches the sizes used above, but after a failure the pointer is null, so callers
    // must check it before using the image again.
    EXPECT_EQ(loader.LoadImageReusing(image, data + "/damaged_strips.tif"), 4);
    EXPECT_EQ(image, nullptr);
}

// Read through a file already open, a header tells what it tells read from
// the path, wherever the file's offset stands: a test's images are checked
// with one open each.
TEST_F(ImageLoaderFiles, AnOpenFilesHeaderReadsAsItsPaths)
{
    const CImageLoader loader;
    // The temporary image lives until the end of the full expression, so it is still valid while
    // SaveImage reads it.
    ASSERT_EQ(loader.SaveImage(*Ramp(IMAGE_MONO8, FILE_FORMAT_JPEG, 7, 5), Path("grey"), 75, true, false), 0);
    ASSERT_EQ(loader.SaveImage(*Ramp(IMAGE_RGB8, FILE_FORMAT_JPEG, 6, 4), Path("colour"), 75, true, false),
              0);
    ASSERT_EQ(loader.SaveImage(*Ramp(IMAGE_MONO16, FILE_FORMAT_TIFF, 3, 2), Path("deep"), 75, true, false),
              0);
    const std::string data = orbisk::test::TestDataDir().string();
    // Good headers are mixed with damaged and oversized ones, because both ways of reading have to
    // agree on failures too.
    for (const std::string& path : {Path("grey.jpg"), Path("colour.jpg"), Path("deep.tif"),
                                    data + "/huge_header.jpg", data + "/corrupt.jpg", data + "/truncated.jpg",
                                    data + "/notanimage.tif", data + "/huge_header.tif"}) {
        uint32_t width = 0, height = 0;
        int32_t type = -9;
        ASSERT_EQ(loader.ReadImageInfo(path, width, height, type), 0) << path;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << path;
        // Moves the offset off the start of the file. A reader that began at the current position
        // would miss the first three bytes and not recognise the format.
        ASSERT_EQ(::lseek(fd, 3, SEEK_SET), 3);
        uint32_t openWidth = 0, openHeight = 0;
        int32_t openType = -9;
        // The descriptor stays the caller's: it is closed here, after the call, and not by the
        // loader.
        EXPECT_EQ(loader.ReadImageInfo(fd, path, openWidth, openHeight, openType), 0) << path;
        ::close(fd);
        EXPECT_EQ(openType, type) << path;
        // With type -1 there is no usable header, so width and height are compared only when a
        // pixel type was found.
        if (type >= 0) {
            EXPECT_EQ(std::pair(openWidth, openHeight), std::pair(width, height)) << path;
        }
    }
}

} // namespace
} // namespace orbisk
