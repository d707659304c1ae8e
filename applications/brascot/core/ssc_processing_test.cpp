/*
 * Checks the binning, the zero crossing, the report file and the transfer to the controller with
 * small data whose results can be worked out by hand. The report tests share a fixture that gives
 * each test a folder of its own and removes it before and after. The last test sends through an
 * emulated controller and looks at what arrived there, then repeats the calls with the link
 * closed.
 */
#include "brascot/core/ssc_processing.h"

#include "devices/stiffness_compensation_table.h"
#include "platform/csv_fields.h"
#include "platform/number_text.h"
#include "testing/emulated/gen2_fixture.h"
#include "testing/full_disk.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace brascot {
namespace {

// The rows are out of order so that the sorting shows. Loads -2.0 and -1.75 share the first bin:
// their mean is -1.875 N, or -1875 mN, and their positions 1 and 2 mm average to 1500 um. The
// other two loads get a bin each.
TEST(SscProcessing, SamplesAreSortedByLoadAndBinnedByTwoHundredthsOfTheRange)
{
    // Loads from -2 N to 48 N: bins 0.25 N wide; -1.75 lies on the first edge.
    SscSamples samples{{48.0, -1.6, -2.0, -1.75}, {4.0, 3.0, 1.0, 2.0}, {40.0, 30.0, 10.0, 20.0}};
    const SscBins bins = BinSscSamples(samples);
    ASSERT_EQ(bins.loads.size(), 3u);
    EXPECT_DOUBLE_EQ(bins.loads[0], -1875.0) << "the edge sample stays in the lower bin";
    EXPECT_DOUBLE_EQ(bins.loads[1], -1600.0);
    EXPECT_DOUBLE_EQ(bins.loads[2], 48000.0);
    EXPECT_DOUBLE_EQ(bins.positions[0], 1500.0) << "positions follow their loads, in um";
    EXPECT_DOUBLE_EQ(bins.sensor[0], -15.0) << "the sensor reading negated";
    EXPECT_DOUBLE_EQ(bins.sensor[2], -40.0);
}

TEST(SscProcessing, TheZeroCrossingGivesTheReferenceAndTheInsertedZeroPoint)
{
    SscBins bins;
    // Bins 3 and 4 lie evenly around zero load, so the crossing is found at index 4 and both
    // interpolated references are 0.
    bins.loads = {-300, -200, -100, -50, 50, 150, 250};
    bins.positions = {-30, -20, -10, -5, 5, 15, 25};
    bins.sensor = {-3, -2, -1, -0.5, 0.5, 1.5, 2.5};
    SscCurve curve;
    ASSERT_TRUE(ProcessSscBins(bins, 0.25, curve));
    EXPECT_EQ(curve.zeroIndex, 4);
    ASSERT_EQ(curve.loads.size(), 8u);
    EXPECT_EQ(curve.loads[4], 0.0);
    EXPECT_EQ(curve.deflections[4], 0.0);
    // K0 = P0 = 0 here: S = -K, D = P - S = P + K (linear, so smoothing keeps the middle).
    EXPECT_DOUBLE_EQ(curve.loads[6], (50.0 + 150.0 + 250.0) / 3.0);
    // Index 6 lies behind the inserted point, so it is bin 5 smoothed with bins 4 and 6. Their
    // deflections are 5 + 0.5, 15 + 1.5 and 25 + 2.5.
    EXPECT_DOUBLE_EQ(curve.deflections[6], (5.5 + 16.5 + 27.5) / 3.0);
    EXPECT_DOUBLE_EQ(curve.loads[0], -250.0) << "an end averages with its neighbour";
    // S = -K against F: 0.01 um per mN, at 250 mN full scale.
    EXPECT_NEAR(curve.deflectionAtFullScale, -2.5, 1e-9);
}

TEST(SscProcessing, DataWithoutAZeroCrossingIsRefused)
{
    SscCurve curve;
    // A marker that no successful call could leave for these bins, so finding it afterwards shows
    // that the curve was not assigned.
    curve.zeroIndex = 99;
    // In order: no bins, a single bin, one sign throughout, and loads that touch 0 without
    // changing sign.
    const std::vector<SscBins> refused = {
        {},
        {{-5}, {1}, {1}},
        {{10, 20, 30}, {1, 2, 3}, {1, 2, 3}},
        {{-10, 0, -5}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const SscBins& bins : refused)
        EXPECT_FALSE(ProcessSscBins(bins, 10.0, curve)) << bins.loads.size();
    EXPECT_EQ(curve.zeroIndex, 99) << "nothing changed";
    // Equal loads make the range, and with it the bin width, 0; both samples still come out as one
    // bin.
    EXPECT_TRUE(BinSscSamples({{1.0, 1.0}, {0.0, 0.0}, {0.0, 0.0}}).loads.size() == 1u);
}

TEST(SscProcessing, LoadCellDeflectionAtFullScaleIsHalfTheSpanToATenth)
{
    EXPECT_DOUBLE_EQ(LoadCellDeflectionAtFullScale(12.3, -11.9), 12.1);
    // The absolute value makes the order of the two readings irrelevant.
    EXPECT_DOUBLE_EQ(LoadCellDeflectionAtFullScale(-11.9, 12.3), 12.1);
}

class SscReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = std::filesystem::temp_directory_path() /
                 ("orbisk_ssc_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that stopped midway may have left its folder behind, and an old report in it would
        // mislead the checks.
        std::filesystem::remove_all(m_Root);
    }
    void TearDown() override { std::filesystem::remove_all(m_Root); }
    std::filesystem::path m_Root;
};

TEST_F(SscReportTest, TheReportNamesTheDeviceAndListsTheFourteenPoints)
{
    // The space, the slashes and the dots are dropped; an empty serial number still gives a usable
    // file name.
    EXPECT_EQ(SscReportPath(m_Root, "AB 12/..\\x"), m_Root / "Data" / "SSCReportAB12x.csv");
    EXPECT_EQ(SscReportPath(m_Root, ""), m_Root / "Data" / "SSCReport.csv");

    orbisk::StiffnessCompensationTable table;
    std::vector<double> loads;
    std::vector<double> deflections;
    // The 41 loads run from -5000 to 35000, and the deflection has a small quadratic part. The
    // load is 0 at index 5, the index passed to Fit.
    for (int i = 0; i <= 40; ++i) {
        loads.push_back(-5000.0 + 1000.0 * i);
        deflections.push_back(0.002 * loads.back() + 1e-7 * loads.back() * loads.back());
    }
    ASSERT_TRUE(table.Fit(loads, deflections, 5));
    const std::filesystem::path path = SscReportPath(m_Root, "S123");
    ASSERT_TRUE(WriteSscReport(path, "Torvanel Model B", "S123", table, 25.0));

    // The expected text is built from the table's own getters, so this test pins the layout and
    // the number format of the report, not the quality of the fit.
    std::ostringstream expected;
    expected << "System Stiffness Calibration\nTorvanel Model B,Device SerNo S123\n"
             << "Force_N,Pos_um,Typical_N,Typical_um,%difference\n";
    auto g = [](float value) { return orbisk::FormatGeneral(value); };
    for (int i = 0; i < 14; ++i)
        expected << g(table.GetLoad(i)) << ',' << g(table.GetDeflection(i)) << ','
                 << g(table.GetPointLoad(i, 25.0)) << ',' << g(table.GetPointDeflection(i, 25.0)) << ','
                 << g(table.GetPointErrorPercent(i, 25.0)) << '\n';
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, expected.str());
    // The file used while writing must be gone once the report is complete.
    EXPECT_FALSE(std::filesystem::exists(orbisk::PartialFilePath(path)));
}

// The device's serial number text holding a comma, a quote or a line end
// keeps the title line's two fields.
TEST_F(SscReportTest, ASerialNumberHoldingACommaOrALineEndKeepsTheTitlesFields)
{
    const orbisk::StiffnessCompensationTable table;
    const std::filesystem::path path = SscReportPath(m_Root, "S1");
    // The line end comes out as a space and each quote is doubled inside the quoted field, so the
    // column heads still follow on the third line.
    ASSERT_TRUE(WriteSscReport(path, "Torvanel Model B", "S,1\n\"2\"", table, 25.0));
    std::ifstream in(path, std::ios::binary);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    EXPECT_EQ(line, "Torvanel Model B,\"Device SerNo S,1 \"\"2\"\"\"");
    EXPECT_EQ(orbisk::SplitCsvLine(line),
              (std::vector<std::string>{"Torvanel Model B", "Device SerNo S,1 \"2\""}));
    std::getline(in, line);
    EXPECT_EQ(line, "Force_N,Pos_um,Typical_N,Typical_um,%difference");
}

TEST_F(SscReportTest, AnUnwritableFolderIsReported)
{
    std::filesystem::create_directories(m_Root);
    // A plain file with the folder's name makes creating the folder fail.
    std::ofstream(m_Root / "Data") << "a file where the folder should be";
    orbisk::StiffnessCompensationTable table;
    EXPECT_FALSE(WriteSscReport(SscReportPath(m_Root, "1"), "M", "1", table, 10.0));
}

// A report rewritten on a disk that fills up before or part way through it:
// the earlier report stays byte for byte and nothing else is left beside it.
TEST_F(SscReportTest, ARewriteOnAFullDiskKeepsTheEarlierReport)
{
    const orbisk::StiffnessCompensationTable table;
    const std::filesystem::path path = SscReportPath(m_Root, "S1");
    ASSERT_TRUE(WriteSscReport(path, "Torvanel Model B", "S1", table, 25.0));
    const std::string earlier = orbisk::test::ReadFileBytes(path);
    // With no room the first byte already fails; 40 bytes end after the first line, in the middle
    // of the text.
    for (const size_t room : {size_t{0}, size_t{40}}) {
        const orbisk::test::FullDisk disk(room);
        EXPECT_FALSE(WriteSscReport(path, "Torvanel Model C", "S1", table, 50.0, disk.Writer())) << room;
        EXPECT_EQ(orbisk::test::ReadFileBytes(path), earlier) << room;
        // Listing the whole folder also catches a partly written file under another name.
        const std::vector<std::filesystem::path> left(std::filesystem::directory_iterator(path.parent_path()),
                                                      {});
        EXPECT_EQ(left, std::vector<std::filesystem::path>{path}) << room;
    }
}

using SscSendTest = orbisk::Gen2Fixture;

TEST_F(SscSendTest, ThePackedTableAndTheSerialQueryGoThroughTheLinkAndAFailedOneIsTold)
{
    ASSERT_EQ(m_Controller.Connect(), 1);
    orbisk::StiffnessCompensationTable table;
    std::vector<double> loads;
    std::vector<double> deflections;
    for (int i = 0; i <= 40; ++i) {
        loads.push_back(1000.0 * i);
        deflections.push_back(0.002 * loads.back());
    }
    ASSERT_TRUE(table.Fit(loads, deflections, 0));
    // Connecting may already have sent frames, so only the difference says what SendSscTable sent.
    const size_t before = FrameCount();
    ASSERT_TRUE(SendSscTable(m_Controller, table));
    ASSERT_EQ(FrameCount(), before + 1) << "one block";
    const auto packed = table.Pack();
    // The header has its low byte first: 30 + 4 * 256 = 1054. The emulator's curve is compared
    // without these two bytes.
    EXPECT_EQ(packed[0] | (packed[1] << 8), 1054);
    Machine([&](emulators::Gen2State& s) {
        EXPECT_EQ(s.compensationCurve, std::string(packed.begin() + 2, packed.end()));
    });

    EXPECT_EQ(QuerySscDeviceSerial(m_Controller), "VT000123");

    // With the link closed, sending has to report false and the query an empty text rather than an
    // old serial number.
    m_Controller.Disconnect();
    EXPECT_FALSE(SendSscTable(m_Controller, table));
    EXPECT_EQ(QuerySscDeviceSerial(m_Controller), "");
}

} // namespace
} // namespace brascot
