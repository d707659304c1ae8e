/*
 * Tests measuring on drawn shapes of known width, then the export with a loader that draws its
 * images, and last both together on recorded frames. Most expected values follow from the box: the
 * scan line spacing is the box width divided by the line count plus one, rounded down. The export
 * tests compare the written file with the full expected text.
 */
#include "quenmark/core/edge_tracker.h"

#include "images/test_scratch_folder.h"
#include "platform/headless_ui_service.h"
#include "quenmark/core/data_column_info.h"
#include "quenmark/core/stored_test.h"
#include "quenmark/core/test_images.h"
#include "testing/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

namespace quenmark {
namespace {

using test::BandImage;
using test::ColourCopy;
using test::ColourImage;
using test::GreyCopy;

// The x of each scan line in the overlay's order, enough to check the spacing without the rows.
std::vector<int> SampleColumns(const EdgeTracker& tracker)
{
    std::vector<int> columns;
    for (const orbisk::CnPixelLoc& point : tracker.Overlay().GetSamplePoints())
        columns.push_back(point.x);
    return columns;
}

// Sets the box and the line count only; there are no widths, average or overlay until Measure is
// called.
EdgeTracker Tracker(int left, int top, int right, int bottom, int lines)
{
    EdgeTracker tracker;
    tracker.SetBoundary(left, top, right, bottom);
    tracker.m_LineCount = lines;
    return tracker;
}

TEST(EdgeTracker, MeasuresTheWidthOfABand)
{
    EdgeTracker tracker = Tracker(10, 20, 110, 90, 6);
    tracker.Measure(*BandImage(40, 60));
    // Six lines over 100 pixels are 100 / 7 = 14 apart, from 10 + 14 = 24 to 10 + 6 * 14 = 94.
    // Neither side of the box gets a line of its own.
    EXPECT_EQ(SampleColumns(tracker), (std::vector<int>{24, 38, 52, 66, 80, 94}));
    const std::vector<orbisk::EdgePair> pairs = tracker.Overlay().GetEdgePairs();
    ASSERT_EQ(pairs.size(), 6u);
    // The edge with the larger y comes first in a pair; the width is 60 - 40 = 20.
    EXPECT_EQ(pairs[0], (orbisk::EdgePair{{24, 60}, {24, 40}}));
    EXPECT_EQ(pairs[5], (orbisk::EdgePair{{94, 60}, {94, 40}}));
    EXPECT_EQ(tracker.Widths(), std::vector<double>(6, 20.0));
    EXPECT_EQ(tracker.Average(), 20.0);
}

TEST(EdgeTracker, SubPixelEdgesMeasureWithinAPixel)
{
    // The true width is 20 in both cases, but the edges lie 0.4 and 0.5 off the whole pixel rows,
    // hence the tolerance of one pixel.
    for (const auto& [top, bottom] : {std::pair{40.4, 60.4}, std::pair{40.5, 60.5}}) {
        EdgeTracker tracker = Tracker(10, 20, 110, 90, 6);
        tracker.Measure(*BandImage(top, bottom));
        // Without this an empty list would pass, as the loop below would have nothing to compare.
        ASSERT_EQ(tracker.Widths().size(), 6u) << top;
        for (double width : tracker.Widths())
            EXPECT_NEAR(width, 20, 1) << top;
        ASSERT_TRUE(tracker.Average());
        EXPECT_NEAR(*tracker.Average(), 20, 1) << top;
    }
}

TEST(EdgeTracker, FollowsTheWidthOfADisc)
{
    // A disc of radius 40 around (100, 70) covers rows 30 to 110 and columns 60 to 140. The box
    // below spans rows 20 to 120 and columns 80 to 120, so each scan line crosses both edges of
    // the disc.
    const auto disc = ColourImage(200, 140, [](int x, int y) {
        return (x - 100) * (x - 100) + (y - 70) * (y - 70) <= 40 * 40 ? 1.0 : 0.0;
    });
    EdgeTracker tracker = Tracker(80, 20, 120, 120, 6);
    tracker.Measure(*disc);
    const std::vector<int> columns = SampleColumns(tracker);
    // The spacing is 40 / 7 = 5. Rounding down leaves the lines off centre: the first is 15 left
    // of the middle, the last 10 right of it.
    EXPECT_EQ(columns, (std::vector<int>{85, 90, 95, 100, 105, 110}));
    ASSERT_EQ(tracker.Widths().size(), columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        const double dx = columns[i] - 100;
        // The chord at distance dx from the centre: 80 at column 100, and 2 * sqrt(1600 - 225),
        // about 74.2, at column 85.
        EXPECT_NEAR(tracker.Widths()[i], 2 * std::sqrt(40 * 40 - dx * dx), 1) << columns[i];
    }
}

TEST(EdgeTracker, SmallBoxesClearTheOverlayButKeepTheWidths)
{
    const auto band = BandImage(40, 60);
    EdgeTracker tracker = Tracker(10, 20, 110, 90, 6);
    // Gives the tracker widths and an overlay, so the small box that follows has something to
    // clear and something to keep.
    tracker.Measure(*band);
    // 19 wide: not measured; the corners may come in any order.
    tracker.SetBoundary(29, 10, 10, 110);
    tracker.Measure(*band);
    EXPECT_FALSE(tracker.Overlay().m_Valid);
    EXPECT_TRUE(tracker.Overlay().GetSamplePoints().empty());
    EXPECT_TRUE(tracker.Overlay().GetEdgePairs().empty());
    // These are still the results of the first box, although the overlay no longer shows any
    // lines.
    EXPECT_EQ(tracker.Widths(), std::vector<double>(6, 20.0));
    EXPECT_EQ(tracker.Average(), 20.0);
    // 20 by 20 is measured.
    tracker.SetBoundary(40, 30, 60, 50);
    tracker.Measure(*band);
    EXPECT_TRUE(tracker.Overlay().m_Valid);
    // Rows 30 to 50 take in the band's edge at 40 but not the one at 60, so the check stops at the
    // sample points.
    EXPECT_EQ(tracker.Overlay().GetSamplePoints().size(), 6u);
}

TEST(EdgeTracker, TheBoxIsClippedToTheImage)
{
    // Reaching past the right and bottom edges: only the image's part is scanned.
    EdgeTracker tracker = Tracker(150, 20, 260, 300, 4);
    tracker.Measure(*BandImage(40, 60));
    // The last column and row of the image. The clipped box is 199 - 150 = 49 wide and 119 - 20 =
    // 99 high, still large enough to measure.
    EXPECT_EQ(tracker.Overlay().m_Right, 199);
    EXPECT_EQ(tracker.Overlay().m_Bottom, 119);
    EXPECT_EQ(tracker.Widths(), std::vector<double>(4, 20.0));
    // Wholly outside: nothing left to measure.
    tracker.SetBoundary(300, 20, 400, 100);
    // Both sides, 300 and 400, are clamped to column 199, which leaves a width of 0 and so counts
    // as a box that is too small.
    tracker.Measure(*BandImage(40, 60));
    EXPECT_FALSE(tracker.Overlay().m_Valid);
}

TEST(EdgeTracker, LineCounts)
{
    const auto band = BandImage(40, 60);
    // No lines: nothing changes, not even the overlay.
    for (int lines : {0, -3}) {
        EdgeTracker tracker = Tracker(10, 20, 110, 90, 6);
        tracker.Measure(*band);
        tracker.m_LineCount = lines;
        // This box is only 5 wide and would clear the overlay if its size were looked at. That the
        // overlay survives shows that Measure tests the line count first.
        tracker.SetBoundary(10, 20, 15, 90);
        tracker.Measure(*band);
        EXPECT_TRUE(tracker.Overlay().m_Valid) << lines;
        EXPECT_EQ(tracker.Overlay().GetSamplePoints().size(), 6u) << lines;
        EXPECT_EQ(tracker.Widths().size(), 6u) << lines;
    }
    // 10 lines over 30 pixels: spacing 30 / 11 = 2.
    EdgeTracker ten = Tracker(10, 20, 40, 90, 10);
    ten.Measure(*band);
    // The remainder of the division is not spread over the lines, so the last one stands at 30,
    // ten pixels short of the right side.
    EXPECT_EQ(SampleColumns(ten), (std::vector<int>{12, 14, 16, 18, 20, 22, 24, 26, 28, 30}));
    // 40 lines over 30 pixels: 30 lines, spacing 0, all on the left edge.
    EdgeTracker forty = Tracker(10, 20, 40, 90, 40);
    forty.Measure(*band);
    EXPECT_EQ(SampleColumns(forty), std::vector<int>(30, 10));
    // Lines that fall on the same column still give a width each.
    EXPECT_EQ(forty.Widths().size(), 30u);
}

TEST(EdgeTracker, AGreyImageMeasuresAsItsColourCopy)
{
    EdgeTracker tracker = Tracker(10, 20, 110, 90, 6);
    // The expected values are those of the colour band in the first test, so the pixel format must
    // not affect the result.
    tracker.Measure(*GreyCopy(*BandImage(40, 60)));
    EXPECT_EQ(tracker.Overlay().GetEdgePairs().size(), 6u);
    EXPECT_EQ(tracker.Widths(), std::vector<double>(6, 20.0));
    EXPECT_EQ(tracker.Average(), 20.0);
}

// Runs exports into a scratch folder with drawn images, and notes in `loaded` which records the
// loader was asked for.
class DilationExport : public orbisk::ScratchFolder
{
protected:
    // Two images, at 0 s and 1.5 s, with the band; their files are never read.
    DilationImageSource Source(int timeUnit)
    {
        DilationImageSource source;
        source.images = {review::ImageRecord::FromPath(m_Folder / "Run1.000000.000.jpg", "Run1"),
                         review::ImageRecord::FromPath(m_Folder / "Run1.000001.500.jpg", "Run1")};
        source.timeUnit = timeUnit;
        // The loader writes to the fixture through `this`, so the source must not be used after
        // the fixture is gone.
        source.load = [this](const review::ImageRecord& record) {
            loaded.push_back(record.displayName);
            return std::unique_ptr<orbisk::Image>(BandImage(40, 60));
        };
        return source;
    }

    std::string Read(const std::string& name) const
    {
        // Binary, so that the CR LF line ends reach the comparison unchanged. A file that cannot
        // be opened reads as an empty string.
        std::ifstream in(m_Folder / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Display names, which lack the "Run1." at the front of the file names.
    const std::vector<std::string> m_Names = {"000000.000.jpg", "000001.500.jpg"};
    const std::atomic<bool> m_Go{false};
    std::vector<std::string> loaded;
};

TEST_F(DilationExport, WritesOneRowPerImage)
{
    const std::string header = "Line Number 1,Line Number 2,Line Number 3,Average Dilation\r\n";
    const EdgeTracker tracker = Tracker(10, 20, 110, 90, 3);
    struct Case
    {
        int unit;
        std::string expected;
    };
    for (const Case& c :
         {Case{UnitSeconds, "Time (S)," + header + "0,20,20,20,20\r\n1.5,20,20,20,20\r\n"},
          Case{UnitMilliseconds, "Time (mS)," + header + "0,20,20,20,20\r\n1500,20,20,20,20\r\n"},
          Case{-1, header + "20,20,20,20\r\n20,20,20,20\r\n"}}) {
        // The same path is written in all three rounds, so the later ones also show that an
        // existing file is replaced. The second image's time appears as 1.5 in seconds and 1500 in
        // milliseconds, and with unit -1 the rows start directly with the widths.
        const DilationExportOutcome outcome =
            tracker.ExportDilations(m_Folder / "Dilations1.csv", m_Names, Source(c.unit), m_Go);
        EXPECT_EQ(outcome.write, ExportWrite::Written);
        EXPECT_TRUE(outcome.missing.empty());
        EXPECT_EQ(Read("Dilations1.csv"), c.expected) << c.unit;
    }
    // The tracker itself measured nothing.
    EXPECT_TRUE(tracker.Widths().empty());
    EXPECT_FALSE(tracker.Overlay().m_Valid);
}

TEST_F(DilationExport, NamesWithoutAnImageAreLeftOutAndListed)
{
    DilationImageSource source = Source(UnitSeconds);
    // The second image's file cannot be read.
    source.load = [](const review::ImageRecord& record) {
        return record.displayName == "000001.500.jpg" ? nullptr
                                                      : std::unique_ptr<orbisk::Image>(BandImage(40, 60));
    };
    // The second name matches no record and the third has a record but no loadable image. Both end
    // up in the missing list, in the order of the names, and neither leaves a row.
    const DilationExportOutcome outcome =
        Tracker(10, 20, 110, 90, 3)
            .ExportDilations(m_Folder / "d.csv", {"000000.000.jpg", "000009.000.jpg", "000001.500.jpg"},
                             source, m_Go);
    EXPECT_EQ(outcome.write, ExportWrite::Written);
    EXPECT_EQ(outcome.missing, (std::vector<std::string>{"000009.000.jpg", "000001.500.jpg"}));
    EXPECT_EQ(Read("d.csv"),
              "Time (S),Line Number 1,Line Number 2,Line Number 3,Average Dilation\r\n0,20,20,20,20\r\n");
}

TEST_F(DilationExport, ImagesThatCannotBeMeasuredGetEmptyRows)
{
    // A box too small for the images: no widths, and none carried over from elsewhere.
    EdgeTracker tracker = Tracker(10, 20, 110, 90, 2);
    // Leaves widths of 20 in the tracker that exports; they would show up in the rows if the
    // export measured with a full copy of it.
    tracker.Measure(*BandImage(40, 60));
    tracker.SetBoundary(10, 20, 20, 90);
    tracker.ExportDilations(m_Folder / "d.csv", m_Names, Source(-1), m_Go);
    // Two empty widths, each with its comma, and an empty average make ",,". The images did load,
    // so they keep their rows instead of counting as missing.
    EXPECT_EQ(Read("d.csv"), "Line Number 1,Line Number 2,Average Dilation\r\n,,\r\n,,\r\n");
}

TEST_F(DilationExport, FailuresAndCancelLeaveNoFile)
{
    const EdgeTracker tracker = Tracker(10, 20, 110, 90, 3);
    // The folder "missing" does not exist, so the file cannot be created there.
    const DilationExportOutcome failed =
        tracker.ExportDilations(m_Folder / "missing" / "d.csv", m_Names, Source(UnitSeconds), m_Go);
    EXPECT_EQ(failed.write, ExportWrite::Failed);
    EXPECT_FALSE(failed.reason.empty());

    std::ofstream(m_Folder / "d.csv") << "earlier";
    // The failed export above did load its images; the list is emptied so that it shows the
    // cancelled export alone.
    loaded.clear();
    const std::atomic<bool> cancel{true};
    const DilationExportOutcome cancelled =
        tracker.ExportDilations(m_Folder / "d.csv", m_Names, Source(UnitSeconds), cancel);
    // The flag is set before the start, so the export returns ahead of its first image and the
    // earlier file keeps its content.
    EXPECT_EQ(cancelled.write, ExportWrite::Cancelled);
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(Read("d.csv"), "earlier");
    // Only d.csv is in the folder, so neither export left a partial file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_Folder), {}), 1);
}

// The frames the headless driver recorded (CTest fixture): 8-bit grey, as the
// control program writes them. Each is measured, with the widths of its
// colour copy, and the dilation export has a row of widths for every one.
TEST(RecordedEdgeTracking, TheRecordingsGreyFramesAreMeasured)
{
    orbisk::HeadlessUiService ui;
    StoredTest test;
    ASSERT_EQ(test.Open(orbisk::test::RecordingsDir() / "csv" / "Run1" / "Run1.tst", ui), kOpenOk);
    const DilationImageSource source = DilationImagesOf(test);
    ASSERT_GE(source.images.size(), 2u);
    // Across the middle of the frame, where the specimen lies between the grips.
    const EdgeTracker tracker = Tracker(400, 100, 880, 860, 6);
    std::vector<std::string> names;
    for (const review::ImageRecord& record : source.images) {
        SCOPED_TRACE(record.displayName);
        names.push_back(record.displayName);
        const std::unique_ptr<orbisk::Image> frame = source.load(record);
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->m_PixelType, orbisk::IMAGE_MONO8);
        // Two copies of the unmeasured tracker, so neither result can be carried over from the
        // other or from the previous frame.
        EdgeTracker grey = tracker;
        grey.Measure(*frame);
        EdgeTracker colour = tracker;
        colour.Measure(*ColourCopy(*frame));
        // Two empty lists would also be equal, so the count is checked before the comparison with
        // the colour copy.
        ASSERT_EQ(grey.Widths().size(), 6u);
        ASSERT_TRUE(grey.Average());
        EXPECT_GT(*grey.Average(), 0);
        EXPECT_EQ(grey.Widths(), colour.Widths());
        EXPECT_EQ(grey.Overlay().GetEdgePairs(), colour.Overlay().GetEdgePairs());
    }
    const std::filesystem::path csv = std::filesystem::path(::testing::TempDir()) / "RecordedDilations.csv";
    const std::atomic<bool> go{false};
    const DilationExportOutcome outcome = tracker.ExportDilations(csv, names, source, go);
    EXPECT_EQ(outcome.write, ExportWrite::Written);
    EXPECT_TRUE(outcome.missing.empty());
    std::ifstream in(csv);
    std::string line;
    // Takes the heading line, which is not counted as a row.
    std::getline(in, line);
    size_t rows = 0;
    while (std::getline(in, line)) {
        ++rows;
        // Time, six widths and their average, none of them empty.
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 7) << line;
        EXPECT_EQ(line.find(",,"), std::string::npos) << line;
    }
    EXPECT_EQ(rows, names.size());
    // The file lies in the general temporary folder, not in a scratch folder, so the test removes
    // it itself.
    std::filesystem::remove(csv);
}

} // namespace
} // namespace quenmark
