#include "quenmark/core/stored_test.h"

#include "collections/collection.h"
#include "collections/multi_set_protocol.h"
#include "devices/axis_info_log.h"
#include "devices/device_type.h"
#include "platform/headless_ui_service.h"
#include "platform/text_encoding.h"
#include "review/text_file_lines.h"

#include "testing/test_files.h"

#include <gtest/gtest.h>

#include "testing/test_paths.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

StoredTestLocation Location(const fs::path& folder)
{
    StoredTestLocation location;
    location.testFolder = folder;
    location.testName = "Run1";
    location.collectionType = orbisk::kBiaxialCollectionType;
    location.controllerType = orbisk::kDeviceVtGen2;
    return location;
}

// The fixture as this platform writes it: LF line ends and UTF-8.
fs::path LinuxCopyOfFixture(const std::string& name)
{
    const fs::path from = (orbisk::test::TestDataDir() / "OtherPlatformTest");
    const fs::path to = fs::path(::testing::TempDir()) / ("quenmark_core_" + name);
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(to)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".csv" && ext != ".log")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        std::string line;
        while (review::ReadTextLine(in, line))
            text << line << "\n";
        in.close();
        std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << text.str();
    }
    return to;
}

void ExpectFixtureContents(const StoredTest& test)
{
    const DataTable& table = test.GetDataTable();
    ASSERT_EQ(table.GetRowCount(), 5u);
    EXPECT_EQ(table.GetRowCycles(), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(table.GetRowPhases(), (std::vector<int>{1, 1, 3, 3, 3}));
    EXPECT_EQ(table.GetRowSets(), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(table.GetChannels().at("Temperature (°C)").unit, UnitCelsius);
    EXPECT_EQ(table.GetChannels().at("XForce (mN)").axis, 0);
    EXPECT_EQ(table.GetChannels().at("YDisplacement (µm)").axis, 1);

    // No axis information log: axes come from the data channels.
    EXPECT_FALSE(test.HasAxisTable());
    EXPECT_EQ(test.GetAxisCount(), 2);

    const auto& timing = test.GetTiming().GetPhaseTiming();
    ASSERT_EQ(timing.size(), 2u);
    EXPECT_DOUBLE_EQ(timing[0].end, 2.0);
    EXPECT_DOUBLE_EQ(timing[1].end, 4.0); // closed by the end row

    // Planar biaxial, 250 µm thick, X 4000 µm and Y 6000 µm: 1.5 mm² on axis 0.
    EXPECT_TRUE(test.GetDimensions().IsValid());
    const DataColumnInfo stress = table.GetChannels().at("X Stress (MPa)");
    EXPECT_DOUBLE_EQ(table.GetRow(2)[static_cast<size_t>(stress.column)], 0.02 / 1.5);
    const DataColumnInfo strain = table.GetChannels().at("X Strain ");
    EXPECT_DOUBLE_EQ(table.GetRow(2)[static_cast<size_t>(strain.column)], 0.1);
    EXPECT_TRUE(table.GetChannels().count("Y Stress (MPa)"));

    ASSERT_EQ(test.GetImages().size(), 3u);
    EXPECT_EQ(test.GetImages()[1].displayName, "000001.000.jpg");
    EXPECT_TRUE(test.HasSecondImageSet());
    EXPECT_EQ(test.GetAuxImages().size(), 1u);
    EXPECT_EQ(test.GetImageIndexByName().at("000000.000.jpg"), 0);
    EXPECT_EQ(test.GetTrackingSets(), (std::vector<std::string>{"SetA", "SetB"}));
    EXPECT_EQ(test.FindImageAtTime(0.5), 1);

    const std::vector<TrackedPoint>* points = test.GetTrackedPointsForImage(1);
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->size(), 2u);
    EXPECT_EQ((*points)[0].x, 98);
    EXPECT_EQ(test.GetTrackedPointsForImage(3), nullptr);

    EXPECT_EQ(test.GetComments(), "Specimen 250 µm thick\nsecond line\n");
    EXPECT_EQ(test.GetImageScale(), 1.5);
}

TEST(StoredTestTest, OtherPlatformFolderOpensLikeALinuxOne)
{
    orbisk::HeadlessUiService ui;
    StoredTest windows;
    ASSERT_EQ(
        windows.ReadTestFolder(Location((orbisk::test::TestDataDir() / "OtherPlatformTest").string()), ui),
        kOpenOk);
    ExpectFixtureContents(windows);

    StoredTest linux;
    ASSERT_EQ(linux.ReadTestFolder(Location(LinuxCopyOfFixture("LinuxTest")), ui), kOpenOk);
    ExpectFixtureContents(linux);
    EXPECT_TRUE(ui.Questions().empty());
}

TEST(StoredTestTest, MissingDataTableStopsTheOpen)
{
    const fs::path folder = LinuxCopyOfFixture("NoDataTest");
    fs::remove(folder / "Run1Data.csv");
    orbisk::HeadlessUiService ui;
    StoredTest test;
    EXPECT_EQ(test.ReadTestFolder(Location(folder), ui), kOpenNoDataFile);
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text, "Error no data file to load\n\n" + (folder / "Run1Data.csv").string());
}

// A data table with faults opens with a warning that names the file and
// each kind of fault; the rows that could be read are there.
TEST(StoredTestTest, ADamagedDataTableOpensWithAWarning)
{
    const fs::path folder = LinuxCopyOfFixture("DamagedDataTest");
    std::ofstream(folder / "Run1Data.csv", std::ios::app)
        << "1,Dehnung 37\u00b0C,1-Recover,5,nan,6000,0,0,0,0,37.0\n"
           "1,Dehnung 37\u00b0C,1-Rec";
    orbisk::HeadlessUiService ui;
    StoredTest test;
    ASSERT_EQ(test.ReadTestFolder(Location(folder), ui), kOpenOk);
    EXPECT_EQ(test.GetDataTable().GetRowCount(), 7u);
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text,
              "The test opened, but some of its files are not as they were written:\n"
              "\nRun1Data.csv: 1 row does not hold one value per column (the first is line 8: "
              "\"1,Dehnung 37\u00b0C,1-Rec\")."
              "\nRun1Data.csv: 1 value is no number and read as no value (the first is \"nan\" in line 7).");
    EXPECT_EQ(ui.Questions()[0].flags, orbisk::MB_ICONWARNING);
    EXPECT_EQ(test.GetOpenFindings().size(), 2u);
}

// Image files that cannot be shown open with a warning that names each
// fault with its count and first file; the images are listed all the same.
TEST(StoredTestTest, ImagesThatCannotBeReadOpenWithAWarning)
{
    const fs::path folder = LinuxCopyOfFixture("DamagedImagesTest");
    const fs::path images = folder / "Images";
    std::ofstream(images / "Run1.000003.000.jpg") << "";
    std::ofstream(images / "Run1.000004.000.jpg") << "no picture";
    std::ofstream(images / "Run1.000005.000.jpg") << "\x89PNG\r\n\x1a\n"; // another kind's header
    fs::create_symlink(images / "Gone.jpg", images / "Run1.000006.000.jpg");
    fs::create_directory(images / "Run1.000007.000.jpg");
    std::ofstream(folder / "AuxiliaryImages" / "Run1.000000.000.jpg", std::ios::trunc) << "II*";
    orbisk::HeadlessUiService ui;
    StoredTest test;
    ASSERT_EQ(test.ReadTestFolder(Location(folder), ui), kOpenOk);
    EXPECT_EQ(test.GetImages().size(), 8u);
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text,
              "The test opened, but some of its files are not as they were written:\n"
              "\nImages: 1 image is missing (the first is Run1.000006.000.jpg)."
              "\nImages: 1 image cannot be opened (the first is Run1.000007.000.jpg)."
              "\nImages: 1 image is empty (the first is Run1.000003.000.jpg)."
              "\nImages: 2 files hold no image (the first is Run1.000004.000.jpg)."
              "\nAuxiliaryImages: 1 file holds no image (the first is Run1.000000.000.jpg).");
    EXPECT_EQ(ui.Questions()[0].flags, orbisk::MB_ICONWARNING);
}

// A pipe named as an image is one that cannot be opened, told without
// waiting for a writer that never comes.
TEST(StoredTestTest, APipeNamedAsAnImageIsToldWithoutWaiting)
{
    const fs::path folder = LinuxCopyOfFixture("PipeImageTest");
    ASSERT_EQ(::mkfifo((folder / "Images" / "Run1.000003.000.jpg").c_str(), 0600), 0);
    orbisk::HeadlessUiService ui;
    StoredTest test;
    ASSERT_EQ(test.ReadTestFolder(Location(folder), ui), kOpenOk);
    EXPECT_EQ(
        test.GetOpenFindings(),
        (std::vector<std::string>{"Images: 1 image cannot be opened (the first is Run1.000003.000.jpg)."}));
}

// The images are checked while the data table is read; the warning still
// tells the table's faults first, then the images' in folder order.
TEST(StoredTestTest, TheTablesFindingsComeBeforeTheImages)
{
    const fs::path folder = LinuxCopyOfFixture("DamagedBothTest");
    std::ofstream(folder / "Run1Data.csv", std::ios::app) << "1,Dehnung 37\u00b0C,1-Rec";
    std::ofstream(folder / "Images" / "Run1.000003.000.jpg") << "";
    std::ofstream(folder / "AuxiliaryImages" / "Run1.000000.000.jpg", std::ios::trunc) << "II*";
    orbisk::HeadlessUiService ui;
    StoredTest test;
    ASSERT_EQ(test.ReadTestFolder(Location(folder), ui), kOpenOk);
    EXPECT_EQ(test.GetOpenFindings(),
              (std::vector<std::string>{
                  "Run1Data.csv: 1 row does not hold one value per column (the first is line 7: "
                  "\"1,Dehnung 37\u00b0C,1-Rec\").",
                  "Images: 1 image is empty (the first is Run1.000003.000.jpg).",
                  "AuxiliaryImages: 1 file holds no image (the first is Run1.000000.000.jpg)."}));
}

TEST(StoredTestTest, OptionalFilesMayBeMissing)
{
    const fs::path folder = LinuxCopyOfFixture("BareTest");
    fs::copy_file(folder / "Images" / "Run1.000000.000.jpg", folder / "Run1.000003.000.jpg");
    fs::remove_all(folder / "Logs");
    fs::remove_all(folder / "Images");
    fs::remove_all(folder / "AuxiliaryImages");
    fs::remove_all(folder / "Tracking");
    orbisk::HeadlessUiService ui;
    StoredTest test;
    ASSERT_EQ(test.ReadTestFolder(Location(folder), ui), kOpenOk);
    EXPECT_TRUE(test.GetTiming().GetPhaseTiming().empty());
    EXPECT_TRUE(test.GetTrackedPoints().GetAll().empty());
    EXPECT_FALSE(test.GetDimensions().IsValid());
    EXPECT_FALSE(test.GetDataTable().GetChannels().count("X Stress (MPa)"));
    // Without the image subfolder the images come from the test folder itself.
    ASSERT_EQ(test.GetImages().size(), 1u);
    EXPECT_EQ(test.GetImageFolder(), folder);
    EXPECT_FALSE(test.HasSecondImageSet());
    EXPECT_EQ(test.GetImageScale(), 1.0);
    EXPECT_TRUE(ui.Questions().empty());
}

// Folder names come from the collection file: one that leads out of the test
// folder reads like a missing folder, never another folder's images.
TEST(StoredTestTest, FolderNamesLeadingOutOfTheTestAreNotFollowed)
{
    const fs::path folder = LinuxCopyOfFixture("EscapeTest");
    const fs::path outside = LinuxCopyOfFixture("EscapeOutside");
    for (const std::string& name :
         {"../" + outside.filename().string(), "Images/../../" + outside.filename().string(),
          outside.string() + "/Images", std::string("..")}) {
        StoredTestLocation location = Location(folder);
        location.imagesFolderName = name;
        location.auxiliaryImagesFolderName = name;
        location.trackingFolderName = name;
        orbisk::HeadlessUiService ui;
        StoredTest test;
        ASSERT_EQ(test.ReadTestFolder(location, ui), kOpenOk) << name;
        EXPECT_EQ(test.GetImageFolder(), folder) << name;
        EXPECT_TRUE(test.GetImages().empty()) << name;
        EXPECT_FALSE(test.HasSecondImageSet()) << name;
        EXPECT_TRUE(test.GetTrackingSets().empty()) << name;
    }
}

TEST(StoredTestTest, SecondGenerationBiaxialReadsItsAxisTable)
{
    const fs::path folder = LinuxCopyOfFixture("AxisTableTest");
    std::vector<orbisk::ControllerAxis> axes(2);
    axes[0].SetName("Primary");
    axes[1].SetName("Secondary");
    ASSERT_TRUE(orbisk::WriteAxisInfoLog(folder / "Logs" / "Run1_AxisInfo.log", axes));
    orbisk::HeadlessUiService ui;
    StoredTest test;
    ASSERT_EQ(test.ReadTestFolder(Location(folder), ui), kOpenOk);
    EXPECT_TRUE(test.HasAxisTable());
    EXPECT_EQ(test.GetAxisCount(), 2);
    EXPECT_EQ(test.GetAxisNames(), (std::vector<std::string>{"Primary", "Secondary"}));
    EXPECT_TRUE(test.GetDataTable().GetChannels().count("Primary Stress (MPa)"));

    // Any other test keeps its controller's axis table, log or not; one read
    // without a controller (a micro-compression test that is its template's
    // copy) counts its axes by its data channels.
    StoredTestLocation micro = Location(folder);
    micro.collectionType = orbisk::kMicroCompressionCollectionType;
    micro.axes = axes;
    StoredTest other;
    ASSERT_EQ(other.ReadTestFolder(micro, ui), kOpenOk);
    EXPECT_TRUE(other.HasAxisTable());
    EXPECT_EQ(other.GetAxisCount(), 2);
    micro.axes.clear();
    StoredTest bare;
    ASSERT_EQ(bare.ReadTestFolder(micro, ui), kOpenOk);
    EXPECT_FALSE(bare.HasAxisTable());
    EXPECT_GT(bare.GetAxisCount(), 0);
    EXPECT_EQ(bare.GetAxisCount(), bare.GetDataTable().GetChannelAxisCount());
}

} // namespace
} // namespace quenmark

namespace quenmark {
namespace {

// A copy of a folder that orbisk-runtest wrote (blank test, default set), opened
// through the collection loader with the hardware file beside the program.
fs::path CopyOfRuntestFolder()
{
    // One folder per test: CTest runs the tests of this file side by side.
    const fs::path to = fs::path(::testing::TempDir()) /
                        (std::string("quenmark_core_runtest_") +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
                        "Run1";
    fs::remove_all(to);
    fs::create_directories(to);
    fs::copy((orbisk::test::TestDataDir() / "RuntestRun1"), to, fs::copy_options::recursive);
    return to;
}

TEST(StoredTestOpenTest, OpensTheFolderOfARecordedRun)
{
    const fs::path folder = CopyOfRuntestFolder();
    orbisk::HeadlessUiService ui;
    StoredTest test;
    ASSERT_EQ(test.Open(folder / "Run1.tst", ui), kOpenOk);
    EXPECT_TRUE(ui.Questions().empty());
    ASSERT_NE(test.GetCollection(), nullptr);
    EXPECT_EQ(test.GetLocation().testName, "Run1");

    const DataTable& table = test.GetDataTable();
    ASSERT_EQ(table.GetRowCount(), 21u);
    EXPECT_EQ(table.GetColumnLabels(), (std::vector<std::string>{"Repeat", "Cycle", "Time (S)"}));
    const DataColumnInfo time = table.GetChannels().at("Time (S)");
    EXPECT_EQ(time.kind, ChannelTime);
    EXPECT_EQ(time.unit, UnitSeconds);
    EXPECT_EQ(time.axis, -1);
    EXPECT_EQ(time.column, 0);
    EXPECT_EQ(table.GetRow(20)[0], 20.0);
    for (size_t i = 0; i < 21; ++i) {
        EXPECT_EQ(table.GetRowSets()[i], 1);
        EXPECT_EQ(table.GetRowCycles()[i], 1);
        EXPECT_EQ(table.GetRowPhases()[i], i < 10 ? 1 : 3) << i;
        EXPECT_EQ(table.GetRowRepeats()[i], 1);
    }
    ASSERT_EQ(table.GetSetSummaries().size(), 1u);
    EXPECT_EQ(table.GetSetSummaries()[0].phases, (std::set<int>{1, 3}));

    // Stretch at 0 and Recover at 10; the End row (set 0) is dropped but ends Recover at 20.
    const std::vector<review::PhaseTimingRecord>& timing = test.GetTiming().GetPhaseTiming();
    ASSERT_EQ(timing.size(), 2u);
    EXPECT_EQ(timing[0].phase, 1);
    EXPECT_DOUBLE_EQ(timing[0].end, 10.0);
    EXPECT_EQ(timing[1].phase, 3);
    EXPECT_DOUBLE_EQ(timing[1].start, 10.0);
    EXPECT_DOUBLE_EQ(timing[1].end, 20.0);
    EXPECT_DOUBLE_EQ(test.GetTiming().GetCycleEndTime(0, 0, 0), 20.0);
    // Not in the table: the protocol's nominal time (one set of 20 s).
    EXPECT_DOUBLE_EQ(test.GetTiming().GetSetEndTime(1, 0), 0.0);
    EXPECT_DOUBLE_EQ(test.GetTiming().GetPhaseStartTime(0, 0, 3, 1), 10.0);
}

// The other platform's folder with its test file (CRLF, Windows-1252 set name,
// unit and comments), with the data table as it is and tab-separated: every
// text comes out in UTF-8.
TEST(StoredTestOpenTest, OtherPlatformFolderOpensInUtf8WithEitherDataFile)
{
    const fs::path tabs = fs::path(::testing::TempDir()) / "quenmark_core_OtherPlatformTabs";
    fs::remove_all(tabs);
    fs::copy((orbisk::test::TestDataDir() / "OtherPlatformTest"), tabs, fs::copy_options::recursive);
    std::string data = orbisk::test::ReadFileBytes(tabs / "Run1Data.csv");
    std::replace(data.begin(), data.end(), ',', '\t');
    fs::remove(tabs / "Run1Data.csv");
    std::ofstream(tabs / "Run1Data.xls", std::ios::binary) << data;

    for (const fs::path& folder : {(orbisk::test::TestDataDir() / "OtherPlatformTest"), tabs}) {
        orbisk::HeadlessUiService ui;
        StoredTest test;
        ASSERT_EQ(test.Open(folder / "Run1.tst", ui), kOpenOk) << folder;
        EXPECT_TRUE(ui.Questions().empty());
        const DataTable& table = test.GetDataTable();
        EXPECT_EQ(table.GetRowCount(), 5u);
        EXPECT_EQ(table.GetRow(4)[static_cast<size_t>(table.GetChannels().at("Temperature (°C)").column)],
                  37.2);
        EXPECT_EQ(test.GetCollection()->m_Protocol.GetSetName(0), "Dehnung 37°C");
        ASSERT_EQ(table.GetSetSummaries().size(), 1u);
        EXPECT_EQ(table.GetSetSummaries()[0].setName, "Dehnung 37°C");
        EXPECT_EQ(test.GetComments(), "Specimen 250 µm thick\nsecond line\n");
        for (const std::string& label : table.GetColumnLabels())
            EXPECT_TRUE(orbisk::IsValidUtf8(label)) << label;
    }
    fs::remove_all(tabs);
}

// The headless driver's recordings of one blank test, written as csv and as
// xls (CTest fixture): both open, with the same values. The simulated loads
// carry up to 10 mN of noise; everything else is exact.
TEST(RecordedStoredTest, CsvAndXlsRecordingsOpenWithTheSameValues)
{
    orbisk::HeadlessUiService ui;
    StoredTest csv;
    StoredTest xls;
    ASSERT_EQ(csv.Open(orbisk::test::RecordingsDir() / "csv" / "Run1" / "Run1.tst", ui), kOpenOk);
    ASSERT_EQ(xls.Open(orbisk::test::RecordingsDir() / "xls" / "Run1" / "Run1.tst", ui), kOpenOk);
    EXPECT_TRUE(ui.Questions().empty());
    EXPECT_EQ(xls.FindDataFile().filename(), "Run1Data.xls");

    const DataTable& a = csv.GetDataTable();
    const DataTable& b = xls.GetDataTable();
    EXPECT_EQ(a.GetColumnLabels(), b.GetColumnLabels());
    EXPECT_EQ(a.GetColumnLabels().size(), 11u);
    ASSERT_EQ(a.GetRowCount(), 21u);
    ASSERT_EQ(b.GetRowCount(), 21u);
    EXPECT_EQ(a.GetRowPhases(), b.GetRowPhases());
    EXPECT_EQ(a.GetRowCycles(), b.GetRowCycles());
    EXPECT_EQ(a.GetRowSets(), b.GetRowSets());
    for (const auto& [label, channel] : a.GetChannels()) {
        if (channel.column < 0)
            continue;
        const auto column = static_cast<size_t>(channel.column);
        for (size_t row = 0; row < a.GetRowCount(); ++row) {
            const double x = a.GetRow(row)[column];
            const double y = b.GetRow(row)[column];
            ASSERT_TRUE(std::isfinite(x) && std::isfinite(y)) << label << " row " << row;
            if (channel.kind == ChannelForce)
                EXPECT_NEAR(x, y, 10.0) << label << " row " << row;
            else
                EXPECT_EQ(x, y) << label << " row " << row;
        }
    }
    // The 10-s row: recovering from 500 µm, 5500 µm long.
    const auto value = [&](const char* label) {
        return a.GetRow(10)[static_cast<size_t>(a.GetChannels().at(label).column)];
    };
    EXPECT_EQ(a.GetRowPhases()[10], 3);
    EXPECT_EQ(value("X Displacement (µm)"), 500);
    EXPECT_EQ(value("X Size (µm)"), 5500);
}

// A folder holding both data files is read from the one written last.
TEST(StoredTestTest, TheDataFileWrittenLastIsRead)
{
    const fs::path folder = LinuxCopyOfFixture("BothDataFiles");
    std::string data = orbisk::test::ReadFileBytes(folder / "Run1Data.csv");
    std::replace(data.begin(), data.end(), ',', '\t');
    data += "1\tDehnung 37°C\t1-Recover\t5\t4000\t6000\t0\t0\t0\t0\t37.2\n";
    std::ofstream(folder / "Run1Data.xls", std::ios::binary) << data;
    const auto now = fs::file_time_type::clock::now();
    const struct
    {
        fs::file_time_type csvTime;
        size_t rows;
    } cases[] = {{now - std::chrono::hours(1), 6}, {now + std::chrono::hours(1), 5}};
    for (const auto& c : cases) {
        fs::last_write_time(folder / "Run1Data.csv", c.csvTime);
        fs::last_write_time(folder / "Run1Data.xls", now);
        orbisk::HeadlessUiService ui;
        StoredTest test;
        ASSERT_EQ(test.ReadTestFolder(Location(folder), ui), kOpenOk);
        EXPECT_EQ(test.GetDataTable().GetRowCount(), c.rows);
    }
}

TEST(StoredTestOpenTest, TestFileOfAFileOrAFolder)
{
    const fs::path root = fs::path(::testing::TempDir()) / "quenmark_core_TestFileOf";
    fs::remove_all(root);
    for (const char* folder : {"Run1", "Other", "Two", "None"})
        fs::create_directories(root / folder);
    for (const char* file : {"Run1/Run1.tst", "Run1/Older.tst", "Other/Run7.TST", "Two/A.tst", "Two/B.tst"})
        std::ofstream(root / file) << "";
    EXPECT_EQ(TestFileOf(root / "Two" / "A.tst"), root / "Two" / "A.tst");
    EXPECT_EQ(TestFileOf(root / "Run1"), root / "Run1" / "Run1.tst");
    EXPECT_EQ(TestFileOf(root / "Run1" / ""), root / "Run1" / "Run1.tst");
    EXPECT_EQ(TestFileOf(root / "Other"), root / "Other" / "Run7.TST");
    EXPECT_EQ(TestFileOf(root / "Two"), fs::path());
    EXPECT_EQ(TestFileOf(root / "None"), fs::path());
    // Why none was found.
    EXPECT_EQ(NoTestFileReason(root / "Two"),
              "Several test files (.tst) in " + (root / "Two").string() + ": name the one to open.");
    EXPECT_EQ(NoTestFileReason(root / "None"), "No test file (.tst) to open in " + (root / "None").string());
    EXPECT_EQ(NoTestFileReason(root / "Absent"),
              "Cannot read the folder " + (root / "Absent").string() + ": " +
                  std::make_error_code(std::errc::no_such_file_or_directory).message());
    fs::remove_all(root);
}

// A folder the user may not read is told as such, not as one without a test.
// The superuser reads every folder, so the folder is read from a thread whose
// file-system user is an ordinary one: the kernel then refuses that thread
// alone, as it refuses the user.
TEST(StoredTestOpenTest, AnUnreadableFolderIsToldAsSuch)
{
    const fs::path folder = fs::path(::testing::TempDir()) / "quenmark_core_Unreadable";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "Run1.tst") << "";
    fs::permissions(folder, fs::perms::none);
    std::thread([&] {
        constexpr uid_t kNobody = 65534;
        if (geteuid() == 0) {
            setfsuid(kNobody);
            ASSERT_EQ(setfsuid(static_cast<uid_t>(-1)), kNobody);
        }
        EXPECT_EQ(TestFileOf(folder), fs::path());
        EXPECT_EQ(NoTestFileReason(folder), "Cannot read the folder " + folder.string() + ": " +
                                                std::make_error_code(std::errc::permission_denied).message());
    }).join();
    fs::permissions(folder, fs::perms::owner_all);
    fs::remove_all(folder);
}

// A folder named in the other platform's code page is named readably.
TEST(StoredTestOpenTest, AFolderNamedInTheOtherPlatformsCodePageIsNamedReadably)
{
    const fs::path root = fs::path(::testing::TempDir()) / "quenmark_core_CodePage";
    fs::remove_all(root);
    const fs::path folder = root / "Probe\xe9";
    fs::create_directories(folder);
    EXPECT_EQ(NoTestFileReason(folder), "No test file (.tst) to open in " + root.string() + "/Probe\u00e9");
    fs::remove_all(root);
}

// The test file as its template's copy: its definition without the hardware
// the run writes into it.
void KeepOnlyTheDefinition(const fs::path& testFile)
{
    std::ifstream in(testFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    std::ofstream(testFile, std::ios::binary) << text.substr(text.find("BEGIN_CHARTS"));
}

// The hardware file is needed by a test file that holds no hardware of its
// own; one written at its run opens without it.
TEST(StoredTestOpenTest, MissingHardwareFile)
{
    const fs::path folder = CopyOfRuntestFolder();
    orbisk::HeadlessUiService ui;
    StoredTest own;
    EXPECT_EQ(own.Open(folder / "Run1.tst", ui, folder / "NoHardware.ini"), kOpenOk);
    EXPECT_TRUE(ui.Questions().empty());
    KeepOnlyTheDefinition(folder / "Run1.tst");
    StoredTest test;
    EXPECT_EQ(test.Open(folder / "Run1.tst", ui, folder / "NoHardware.ini"), kOpenNoHardwareFile);
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text, "ERROR\nCannot load or find file: Hardware.ini\n\nHardware.ini must be "
                                      "located in the same\nDirectory as this Brascot executable\n");
    EXPECT_EQ(ui.Questions()[0].flags, orbisk::MB_ICONSTOP);
}

TEST(StoredTestOpenTest, CollectionThatCannotBeLoaded)
{
    const fs::path folder = CopyOfRuntestFolder();
    KeepOnlyTheDefinition(folder / "Run1.tst");
    std::ofstream(folder / "Broken.ini") << "not a hardware file\n";
    // The message says why, so that the user knows what to mend.
    const struct
    {
        fs::path testFile;
        fs::path hardwareFile;
        std::string reason;
    } cases[] = {
        {folder / "Absent.tst", {}, "The file " + (folder / "Absent.tst").string() + " does not exist."},
        {folder / "Run1.tst", folder / "Broken.ini",
         "The hardware file " + (folder / "Broken.ini").string() + " has no BEGIN_FILE header."}};
    for (const auto& c : cases) {
        orbisk::HeadlessUiService ui;
        StoredTest test;
        EXPECT_EQ(test.Open(c.testFile, ui, c.hardwareFile), kOpenCollectionFailed) << c.testFile;
        ASSERT_EQ(ui.Questions().size(), 1u);
        EXPECT_EQ(ui.Questions()[0].text, "Error Loading Collection\n" + c.reason);
        EXPECT_EQ(ui.Questions()[0].flags, orbisk::MB_ICONSTOP);
    }
}

// The images a test's image capture log lists are compared with those its
// folder holds: what is missing and what is extra is in the open's warning.
TEST(StoredTestOpenTest, ImagesAreComparedWithTheImageCaptureLog)
{
    const fs::path picture =
        orbisk::test::TestDataDir() / "OtherPlatformTest" / "Images" / "Run1.000000.000.jpg";
    const struct
    {
        std::vector<const char*> files;
        const char* log;
        std::vector<std::string> findings;
    } cases[] = {
        {{"Run1.000000.000.jpg", "Run1.000001.000.jpg"}, "TestTime(mS)\tImageTime\t\n0\t3\n1000\t1004\n", {}},
        {{"Run1.000000.000.jpg", "Run1.000005.500.jpg"},
         "TestTime(mS)\tImageTime\t\r\n0\t3\r\n1000\t1004\r\n2000\t2002\r\n",
         {"Images: 2 images the image capture log lists are missing (the first is Run1.000001.000).",
          "Images: 1 image is not in the image capture log (the first is Run1.000005.500.jpg)."}},
        {{},
         "TestTime(mS)\tImageTime\t\n0\t3\n",
         {"Images: 1 image the image capture log lists is missing (the first is Run1.000000.000)."}},
        {{"Run1.000000.000.jpg"}, nullptr, {}}, // no log: nothing to compare with
    };
    for (const auto& c : cases) {
        const fs::path folder = CopyOfRuntestFolder();
        fs::create_directories(folder / "Images");
        for (const char* file : c.files)
            fs::copy_file(picture, folder / "Images" / file);
        if (c.log)
            std::ofstream(folder / "Logs" / "Run1_ImageCapture.log", std::ios::binary) << c.log;
        orbisk::HeadlessUiService ui;
        StoredTest test;
        ASSERT_EQ(test.Open(folder / "Run1.tst", ui), kOpenOk);
        std::string expected;
        if (!c.findings.empty()) {
            expected = "The test opened, but some of its files are not as they were written:\n";
            for (const std::string& finding : c.findings)
                expected += "\n" + finding;
        }
        EXPECT_EQ(ui.Questions().empty() ? std::string() : ui.Questions()[0].text, expected)
            << c.files.size();
    }
}

TEST(StoredTestOpenTest, MissingDataTable)
{
    const fs::path folder = CopyOfRuntestFolder();
    fs::remove(folder / "Run1Data.csv");
    orbisk::HeadlessUiService ui;
    StoredTest test;
    EXPECT_EQ(test.Open(folder / "Run1.tst", ui), kOpenNoDataFile);
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text, "Error no data file to load\n\n" + (folder / "Run1Data.csv").string());
}

} // namespace
} // namespace quenmark
