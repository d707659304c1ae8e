/*
 * Checks the folder helpers against real files and folders, since most of their results depend on
 * the file system. Path splitting needs no folder; the other tests build their own entries in a
 * scratch folder, then check the return value and what is left on disk. Found entries are sorted
 * before several of them are compared by name, because the listing order is the file system's own.
 * Files are written and read back in binary mode, so line endings are compared byte for byte.
 */
#include "images/dir_util.h"
#include "images/test_scratch_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace orbisk {
namespace {

using DirUtilFolder = ScratchFolder;

void Touch(const std::string& path, const std::string& content = "")
{
    // The temporary stream closes at the end of the statement, so the content is written out
    // before the next step looks for it.
    std::ofstream(path, std::ios::binary) << content;
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Works on a copy, so the caller's list keeps its listing order, which the extension test still
// needs after comparing.
std::vector<std::string> Sorted(std::vector<std::string> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

TEST(DirUtilL, SplitPaths)
{
    DirUtilL util;
    struct Case
    {
        const char* path;
        bool split;
        const char* folder;
        const char* name;
    };
    for (const Case& c :
         {Case{"C:\\Data\\run1.txt", true, "C:\\Data", "run1.txt"}, Case{"C:\\Data\\", true, "C:\\Data", ""},
          Case{"/data/run1/a.txt", true, "/data/run1", "a.txt"},
          Case{"/data\\mixed.txt", true, "/data", "mixed.txt"}, Case{"file.txt", false, "-", "-"}}) {
        // The dash marks values that must survive a failed split: file.txt has no separator, so
        // both outputs still hold it afterwards.
        std::string folder = "-", name = "-";
        EXPECT_EQ(util.SplitPath(c.path, folder, name), c.split) << c.path;
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(name, c.name);
    }

    std::list<std::string> components{"tail"};
    util.SplitPathComponents("C:\\a\\b", components);
    EXPECT_EQ(components, (std::list<std::string>{"C:", "a", "b", "tail"}));
    components.clear();
    // Four separators give five components, of which the first, third and last are empty.
    util.SplitPathComponents("/x//y/", components);
    EXPECT_EQ(components, (std::list<std::string>{"", "x", "", "y", ""}));
    components.clear();
    util.SplitPathComponents("single", components);
    EXPECT_EQ(components, (std::list<std::string>{"single"}));
}

TEST_F(DirUtilFolder, Listings)
{
    const std::string folder = m_Folder.string();
    Touch(Path("a.txt"));
    std::filesystem::create_directory(Path("sub"));
    std::vector<std::string> files{"kept"};
    EXPECT_TRUE(DirUtilL::GetFiles(files, folder));
    EXPECT_EQ(files, (std::vector<std::string>{"kept", folder + "/a.txt"}));
    std::vector<std::string> names;
    EXPECT_TRUE(DirUtilL::GetSubdirectories(names, folder));
    EXPECT_EQ(names, (std::vector<std::string>{"sub"}));
    // A missing folder still answers true, so a caller cannot tell it from an empty one by the
    // result.
    EXPECT_TRUE(DirUtilL::GetFiles(files, Path("missing")));
    EXPECT_EQ(files.size(), 2u);

    DirUtilL util;
    EXPECT_TRUE(util.IsDirectory(Path("sub")));
    EXPECT_FALSE(util.IsDirectory(Path("a.txt")));
    EXPECT_FALSE(util.IsDirectory(Path("missing")));
    EXPECT_TRUE(util.PathExists(Path("a.txt")));
    EXPECT_FALSE(util.PathExists(Path("missing")));
}

TEST_F(DirUtilFolder, FilesByExtensionContainTheTarget)
{
    const std::string folder = m_Folder.string();
    for (const char* name : {"A.TIF", "x.tiff", "x.tif.old", ".tif", "b.jpg"})
        Touch(Path(name));
    std::filesystem::create_directory(Path("run.tif"));
    Touch(Path("run.tif/inner.tif"));
    DirUtilL util;
    std::vector<std::string> files;
    // The name .tif has its match at position 0 and is left out; x.tiff matches because the target
    // need not end the name. The folder run.tif is listed like a file.
    EXPECT_TRUE(util.GetFilesByExtension(files, folder, "tif", true));
    EXPECT_EQ(Sorted(files), Sorted({folder + "/A.TIF", folder + "/x.tiff", folder + "/x.tif.old",
                                     folder + "/run.tif", folder + "/run.tif/inner.tif"}));
    // A subfolder's matches come before the subfolder itself.
    const auto inner = std::find(files.begin(), files.end(), folder + "/run.tif/inner.tif");
    const auto outer = std::find(files.begin(), files.end(), folder + "/run.tif");
    EXPECT_LT(inner, outer);

    files.clear();
    EXPECT_TRUE(util.GetFilesByExtension(files, folder, "TIF", false));
    // These are A.TIF, x.tiff, x.tif.old and the folder run.tif; inner.tif is not reached without
    // recursion.
    EXPECT_EQ(files.size(), 4u);
}

TEST_F(DirUtilFolder, FindFilesWithPrefixSuffixAndFilter)
{
    const std::string folder = m_Folder.string();
    for (const char* name : {"A_RAW.tif", "b_raw.tif", "c.tif", "c.jpg", "d.TIF"})
        Touch(Path(name));
    DirUtilL util;
    std::vector<std::string> files;
    std::string filter = "raw";
    // Of the five names, c.jpg fails the suffix and both raw names fail the filter, which leaves
    // c.tif and d.TIF.
    EXPECT_TRUE(util.FindFiles(files, folder, "", ".tif", &filter));
    EXPECT_EQ(filter, "RAW");
    EXPECT_EQ(Sorted(files), Sorted({folder + "/c.tif", folder + "/d.TIF"}));
    files.clear();
    EXPECT_TRUE(util.FindFiles(files, folder, "c", "", nullptr));
    EXPECT_EQ(Sorted(files), Sorted({folder + "/c.jpg", folder + "/c.tif"}));
    files.clear();
    std::string empty;
    // An empty filter is contained in every name and so excludes everything, unlike a null filter,
    // which excludes nothing.
    EXPECT_TRUE(util.FindFiles(files, folder, "", "", &empty));
    EXPECT_TRUE(files.empty());
}

TEST_F(DirUtilFolder, MakePathCreatesTheChain)
{
    const std::string chain = Path("a") + "/b";
    int32_t error = 0;
    EXPECT_EQ(DirUtilL::MakePath(chain, error), 0);
    EXPECT_TRUE(std::filesystem::is_directory(chain));
    EXPECT_EQ(DirUtilL::MakePath(chain, error), -1); // nothing left to create
    EXPECT_EQ(DirUtilL::MakePath("", error), -1);
    EXPECT_EQ(DirUtil().MakePath(Path("c") + "\\d", error), 0); // stored paths may use "\"
    EXPECT_TRUE(std::filesystem::is_directory(Path("c") + "/d"));

    DirUtilL util;
    // MakeDirectory makes a single level: an existing folder and a missing parent both answer -1,
    // and errno tells them apart.
    EXPECT_EQ(util.MakeDirectory(chain, error), -1);
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(util.MakeDirectory(Path("x/y"), error), -1);
    EXPECT_EQ(error, ENOENT);
}

TEST_F(DirUtilFolder, DeleteDirectoryIsNotRecursive)
{
    std::filesystem::create_directories(Path("flat"));
    Touch(Path("flat/1.tif"));
    Touch(Path("flat/2.tif"));
    EXPECT_TRUE(DirUtilL::DeleteDirectory(Path("flat")));
    EXPECT_FALSE(std::filesystem::exists(Path("flat")));

    std::filesystem::create_directories(Path("nested/sub"));
    Touch(Path("nested/1.tif"));
    // The subfolder keeps nested from being removed, yet its file is already gone: a false result
    // does not mean that nothing was deleted.
    EXPECT_FALSE(DirUtilL::DeleteDirectory(Path("nested")));
    EXPECT_FALSE(std::filesystem::exists(Path("nested/1.tif")));
    EXPECT_TRUE(std::filesystem::is_directory(Path("nested/sub")));
    EXPECT_FALSE(DirUtilL::DeleteDirectory(Path("missing")));
}

TEST_F(DirUtilFolder, ReplaceInFileThroughAWorkFile)
{
    const std::string path = Path("template.txt");
    Touch(path, "Name\tx\r\nTemperatureWarnings\t1 and TemperatureWarnings\t1\nlast line");
    DirUtilL util;
    // Lines are rewritten with a bare newline: the carriage return goes, the last line gains an
    // ending, and the second match in a line stays.
    EXPECT_EQ(util.ReplaceInFile(path, "TemperatureWarnings\t1", "TemperatureWarnings\t0"), 1);
    EXPECT_EQ(Slurp(path), "Name\tx\nTemperatureWarnings\t0 and TemperatureWarnings\t1\nlast line\n");
    EXPECT_FALSE(std::filesystem::exists(path + "~"));

    EXPECT_EQ(util.ReplaceInFile(path, "", ">"), 1);
    EXPECT_EQ(Slurp(path), ">Name\tx\n>TemperatureWarnings\t0 and TemperatureWarnings\t1\n>last line\n");

    EXPECT_EQ(util.ReplaceInFile(Path("missing.txt"), "a", "b"), -1);
    EXPECT_FALSE(std::filesystem::exists(Path("missing.txt~")));

    // The work file cannot be made: the original stays as it was.
    std::filesystem::create_directory(path + "~");
    EXPECT_EQ(util.ReplaceInFile(path, ">", ""), -1);
    EXPECT_EQ(Slurp(path), ">Name\tx\n>TemperatureWarnings\t0 and TemperatureWarnings\t1\n>last line\n");
}

} // namespace
} // namespace orbisk
