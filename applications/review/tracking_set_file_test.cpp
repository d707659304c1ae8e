/*
 * Checks the set file as exact bytes and as a round trip, then the handling of broken, partial and
 * unwritable files and of cut image names. The fixture supplies an empty temporary folder and
 * GridA, a filled set that points to the fixture's own structure. Most tests adjust such a set or
 * write a file text by hand, then compare what a read leaves in a set.
 */
#include "review/object_data.h"
#include "review/tracking_set_file.h"

#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace review {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so m_Structure starts out with just the
// point from SetUp. Sets from GridA point into the fixture and must not outlive it.
class TrackingSetFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's folder.
        // Removing the folder first clears leftovers from an earlier process with the same id.
        m_Dir = fs::temp_directory_path() / ("tracking_set_file_test_" + std::to_string(::getpid()));
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir);
        ZPoint p;
        p.m_Id = 1;
        p.m_X = 12.5f;
        p.m_Y = 40;
        p.m_Value = 3;
        m_Structure.m_Points[1] = p;
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    std::string Path(const std::string& name) const { return (m_Dir / name).string(); }

    TrackingSet GridA()
    {
        TrackingSet set;
        set.name = "Grid A";
        set.imageDir = "D:\\Tests\\Run 1\\Images";
        set.sourceImage = "img1.tif";
        set.targetImages = {"img2.tif"};
        set.plainImageNames = true;
        set.searchX = 25;
        set.searchY = 13;
        set.templateX = 31;
        set.templateY = 31;
        set.structure = &m_Structure;
        return set;
    }

    fs::path m_Dir;
    objectdata m_Structure;
};

TEST_F(TrackingSetFileTest, GoldenFileAndReadBack)
{
    TrackingSet set = GridA();
    ASSERT_TRUE(TrackingSetFileWrite(Path("Grid A.trk"), set));
    // The expected structure text comes from the same writer, so this test pins down where the
    // list stands in the file and its line ends, not its format.
    std::ostringstream structure;
    m_Structure.WriteStructureList(structure, "\r\n");
    // Numbers that GridA does not set are the defaults, such as 10, 4, 8 and 0.5. Of the two empty
    // lines after them, the first is the empty otherSetName and the second ends the section. Test
    // folder and stretch sections are absent because those fields are empty.
    EXPECT_EQ(orbisk::test::ReadFileBytes(Path("Grid A.trk")), "##ImageDir\r\n"
                                                               "D:\\Tests\\Run[_]1\\Images\r\n"
                                                               "\r\n"
                                                               "##TrackingParams\r\n"
                                                               "25\t13\t31\t31\t0\t0\r\n"
                                                               "Grid A\r\n"
                                                               "\r\n"
                                                               "##AdvancedTrackingParams\r\n"
                                                               "10\t0\t0\t4\t8\t0.5\t0\t0\t0\t0\t0\r\n"
                                                               "\r\n"
                                                               "\r\n"
                                                               "##NewTrackingParams\r\n"
                                                               "1\t1\r\n"
                                                               "\r\n"
                                                               "##TrackingImages\r\n"
                                                               "img1.tif\r\n"
                                                               "img2.tif\r\n"
                                                               "\r\n" +
                                                                   structure.str());

    objectdata readStructure;
    TrackingSet back;
    // The file holds neither of these two settings, so the caller has to supply them before
    // reading.
    back.structure = &readStructure;
    back.plainImageNames = true;
    ASSERT_TRUE(TrackingSetFileRead(Path("Grid A.trk"), back));
    EXPECT_EQ(back.name, "Grid A");
    EXPECT_EQ(back.imageDir, set.imageDir);
    EXPECT_EQ(back.sourceImage, "img1.tif");
    EXPECT_EQ(back.targetImages, set.targetImages);
    EXPECT_EQ(back.searchX, 25);
    EXPECT_EQ(back.searchY, 13);
    EXPECT_EQ(back.templateY, 31);
    EXPECT_EQ(back.degreeRange, 8);
    EXPECT_EQ(back.angleIncrement, 0.5);
    EXPECT_EQ(back.otherSetName, "");
    ASSERT_EQ(readStructure.m_Points.size(), 1u);
    EXPECT_EQ(readStructure.m_Points[1].m_X, 12.5f);
    // Without a test folder section the folder above the images is taken.
    EXPECT_EQ(back.testFolder, "D:\\Tests\\Run 1");
}

TEST_F(TrackingSetFileTest, EveryFieldRoundTripsAndReadingTwiceGivesTheSameRecord)
{
    TrackingSet set = GridA();
    set.testFolder = "/data/My Test";
    // Two blanks in a row would be lost if the name were read word by word instead of as a line.
    set.name = "Set  with blanks";
    set.otherSetName = "Other set";
    set.fromOtherSet = true;
    set.includeRotation = true;
    // More digits than the file keeps: the value is written rounded and comes back as 1.05235.
    set.degreeRange = 1.0523456;
    set.hybridEvery = 3;
    set.binningSearch = 2;
    set.stretchX = {1.01, 1.02, 1.03};
    set.stretchY = {0.99, 0.98, 0.97};
    // "c[_]d.tif" already contains the escape, so it reads back as "c d.tif"; the stored form
    // cannot tell the two apart.
    set.targetImages = {"a b.tif", "c[_]d.tif", "e.tif"};
    ASSERT_TRUE(TrackingSetFileWrite(Path("s.trk"), set));
    EXPECT_NE(orbisk::test::ReadFileBytes(Path("s.trk")).find("##StretchValues\r\n3\r\n1.01\t0.99\r\n"),
              std::string::npos);

    objectdata readStructure;
    TrackingSet back;
    back.structure = &readStructure;
    // The second pass reads into an already filled set. If the lists were not cleared first,
    // stretchX would then hold 6 values instead of 3.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(TrackingSetFileRead(Path("s.trk"), back));
        EXPECT_EQ(back.testFolder, "/data/My Test");
        EXPECT_EQ(back.name, "Set  with blanks");
        EXPECT_EQ(back.otherSetName, "Other set");
        EXPECT_TRUE(back.fromOtherSet);
        EXPECT_TRUE(back.includeRotation);
        EXPECT_EQ(back.degreeRange, 1.05235);
        EXPECT_EQ(back.hybridEvery, 3);
        EXPECT_EQ(back.binningSearch, 2);
        EXPECT_EQ(back.stretchX, (std::vector<double>{1.01, 1.02, 1.03}));
        EXPECT_EQ(back.stretchY.size(), 3u);
        EXPECT_EQ(back.targetImages, (std::vector<std::string>{"a b.tif", "c d.tif", "e.tif"}));
    }
}

TEST_F(TrackingSetFileTest, RecordedTestImagesAreStoredByTheirMiddleName)
{
    // The cases cover two dots, more than two, one and none. With one dot the part behind it is
    // kept, so "Run 1.tif" becomes "tif".
    const struct
    {
        const char* name;
        const char* stored;
    } cases[] = {{"Test.0012.tif", "0012"}, {"A.B.C.tif", "B.C"}, {"Run 1.tif", "tif"}, {"plain", "plain"}};
    for (const auto& c : cases)
        EXPECT_EQ(StoredImageName(c.name, false), c.stored);
    EXPECT_EQ(StoredImageName("Run.0001.tif", true), "Run.0001.tif");
}

TEST_F(TrackingSetFileTest, FailuresLeaveTheRecordAndSayWhy)
{
    TrackingSet set = GridA();
    EXPECT_FALSE(TrackingSetFileRead(Path("missing.trk"), set));
    EXPECT_EQ(set.message, "Error: Cannot load file: " + Path("missing.trk") + "\n");

    // Each text fails at another point: a word that is no number, a number missing at the end, a
    // path in either set name, and two bad structure lists. In the last one, 1e39 is beyond the
    // range of a float, about 3.4e38.
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"##TrackingParams\n25 x 31 31 0 0\nName\n", "Error: Cannot read file: "},
        {"##NewTrackingParams\n1", "Error: Cannot read file: "},
        {"##TrackingParams\n1 1 1 1 0 0\n../../etc\n", "Error: Invalid tracking set name in file: "},
        {"##AdvancedTrackingParams\n10 0 0 4 8 0.5 0 0 0 1 0\nsub/dir\n",
         "Error: Invalid tracking set name in file: "},
        // a structure list cut short, or with a point beyond any image
        {"##TrackingImages\nsrc.tif\n## Structure Points List\n2 # number polygon points\n1 2 3 4 1 # x\n",
         "Error: Cannot read file: "},
        {"##TrackingImages\nsrc.tif\n## Structure Points List\n1 # n p p\n1e39 2 3 4 1 # x\n"
         "## Structure Polygons List\n0 # number polygons\n",
         "Error: Cannot read file: "},
    };
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the read starts.
        std::ofstream(Path("bad.trk"), std::ios::binary) << c.text;
        TrackingSet target = GridA();
        EXPECT_FALSE(TrackingSetFileRead(Path("bad.trk"), target)) << c.text;
        EXPECT_EQ(target.message, c.message + Path("bad.trk") + "\n");
        // The third text parses fully, with searchX as 1, before its name is refused. Finding 25
        // here shows that parsed values do not reach the caller's set on failure.
        EXPECT_EQ(target.name, "Grid A");
        EXPECT_EQ(target.searchX, 25);
    }
}

TEST_F(TrackingSetFileTest, PartialFilesKeepDefaultsAndIgnoreStrayWords)
{
    // The stray words and the unknown section are skipped word by word. The text stops right after
    // "t2.tif", with no line end or structure list, and must still read.
    std::ofstream(Path("part.trk"), std::ios::binary)
        << "stray words ##Unknown 5\n##NewTrackingParams\n2\t3\n"
           "##TrackingImages\nsrc.tif\nt1.tif\nt2.tif";
    TrackingSet set;
    ASSERT_TRUE(TrackingSetFileRead(Path("part.trk"), set));
    EXPECT_EQ(set.binningTemplate, 2);
    EXPECT_EQ(set.binningSearch, 3);
    EXPECT_EQ(set.hybridEvery, 10);
    EXPECT_EQ(set.sourceImage, "src.tif");
    EXPECT_EQ(set.targetImages.size(), 2u);
}

TEST_F(TrackingSetFileTest, UnwritablePathSetsTheMessage)
{
    TrackingSet set = GridA();
    // Three folder levels are missing, while the writer makes one at most, so the write fails.
    // Unlike the read errors, this message has no line end.
    const std::string path = Path("no/such/folder/x.trk");
    EXPECT_FALSE(TrackingSetFileWrite(path, set));
    EXPECT_EQ(set.message, "Cannot open output file: " + path);
}

TEST_F(TrackingSetFileTest, CutNamesOfARecordedTestFindTheirImages)
{
    const fs::path images = m_Dir / "Images";
    fs::create_directories(images);
    for (const char* name :
         {"Run 1.000001.000.jpg", "Run 1.000002.500.jpg", "Run 1.000003.000.jpg", "notes.txt"})
        std::ofstream(images / name) << "x";
    TrackingSet set = GridA();
    set.imageDir = images.string();
    // Makes the writer cut the names: "Run 1.000001.000.jpg" goes into the file as "000001.000".
    set.plainImageNames = false;
    set.sourceImage = "Run 1.000001.000.jpg";
    set.targetImages = {"Run 1.000002.500.jpg", "Run 1.000003.000.jpg"};
    ASSERT_TRUE(TrackingSetFileWrite(Path("Run.trk"), set));

    objectdata structure;
    TrackingSet back;
    back.structure = &structure;
    // Reading alone leaves the names cut; the lookup in the image folder is a separate call, made
    // once imageDir is known.
    ASSERT_TRUE(TrackingSetFileRead(Path("Run.trk"), back));
    EXPECT_EQ(back.sourceImage, "000001.000");
    back.targetImages.push_back("000009.000"); // no such image: it stays as stored
    ResolveStoredImageNames(back);
    EXPECT_EQ(back.sourceImage, "Run 1.000001.000.jpg");
    EXPECT_EQ(back.targetImages,
              (std::vector<std::string>{"Run 1.000002.500.jpg", "Run 1.000003.000.jpg", "000009.000"}));

    // Plain image files are stored whole and left alone.
    TrackingSet plain = GridA();
    plain.imageDir = images.string();
    // This equals the cut name of an image in the folder, so a lookup would find a match. It stays
    // because plainImageNames is set.
    plain.sourceImage = "000001.000";
    ResolveStoredImageNames(plain);
    EXPECT_EQ(plain.sourceImage, "000001.000");
}

} // namespace
} // namespace review
