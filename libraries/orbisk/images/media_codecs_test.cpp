/*
 * Tests loading the codecs module, first from beside the executable and then from a scratch folder
 * where the load must fail. The failing cases move from a missing file to an unusable one to a
 * real library lacking the entry, and each checks what the error names.
 */
#include "images/media_codecs.h"

#include "images/test_scratch_folder.h"
#include "platform/program_folder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <tiffio.h>

#include <fstream>

namespace orbisk {
namespace {

using MediaCodecsTest = ScratchFolder;

TEST_F(MediaCodecsTest, AreLoadedFromBesideTheExecutableOnce)
{
    const MediaCodecsLoad load = LoadMediaCodecs(ExecutableFolder());
    ASSERT_NE(load.codecs, nullptr) << load.error;
    EXPECT_EQ(ProgramMediaCodecs().codecs, load.codecs);
    std::vector<unsigned char> bytes;
    // Encoding a tiny grey image shows that the codecs work, not merely that a pointer came back.
    EXPECT_TRUE(load.codecs->EncodeImage(".png", cv::Mat(2, 3, CV_8UC1, cv::Scalar(7)), bytes));
}

// Whatever stands where the module should be, the load fails with the
// loader's reason, which names what it could not use.
TEST_F(MediaCodecsTest, AFolderWithoutTheModuleGivesTheReason)
{
    const std::filesystem::path module = m_Folder / kMediaCodecsFile;
    {
        SCOPED_TRACE("no file");
        const MediaCodecsLoad load = LoadMediaCodecs(m_Folder);
        EXPECT_EQ(load.codecs, nullptr);
        EXPECT_NE(load.error.find(module.string()), std::string::npos) << load.error;
    }
    {
        SCOPED_TRACE("a file that is no library");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the load.
        std::ofstream(module) << "not a library";
        const MediaCodecsLoad load = LoadMediaCodecs(m_Folder);
        EXPECT_EQ(load.codecs, nullptr);
        EXPECT_NE(load.error.find(module.string()), std::string::npos) << load.error;
    }
    {
        SCOPED_TRACE("a library without the codecs");
        Dl_info tiff{};
        // Finds the file of the library that holds TIFFOpen: a genuine library that loads but
        // doesn't export the entry.
        ASSERT_NE(::dladdr(reinterpret_cast<void*>(&::TIFFOpen), &tiff), 0);
        // The text file must go first, as create_symlink fails on an existing path.
        std::filesystem::remove(module);
        std::filesystem::create_symlink(tiff.dli_fname, module);
        const MediaCodecsLoad load = LoadMediaCodecs(m_Folder);
        EXPECT_EQ(load.codecs, nullptr);
        EXPECT_NE(load.error.find(kMediaCodecsEntry), std::string::npos) << load.error;
    }
}

} // namespace
} // namespace orbisk
