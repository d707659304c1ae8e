/*
 * Tests the point export on jobs filled in by hand, without MakePointExportJob. The fixture saves
 * small structures as tracking results in a scratch folder, lists them as images and, for strains,
 * supplies a reference structure. The tests then compare the text or file that comes out, and
 * check the cancel and failure outcomes. The plain tests at the end need no files: they cover the
 * checks before an export and the reading of times from file names.
 */
#include "review/point_export.h"

#include "review/tracking_runner.h"

#include "images/test_scratch_folder.h"
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace review {
namespace {

namespace fs = std::filesystem;

// Images with no tracking set: the copy of the results is made from a structure map.
class NoImages final : public TrackedStructures::Document
{
public:
    int GetImageCount() const override { return 0; }
    std::string GetImageFileName(int) const override { return {}; }
    std::string GetSelectedTrackingSetName() const override { return {}; }
};

// Says stop at the step whose number it was given: with 2, the first Step leaves 1 and goes on,
// the second leaves 0 and cancels. A m_Total of -1 means that Start was not called.
class CancelAfter final : public TrackingProgress
{
public:
    explicit CancelAfter(int steps) : m_Steps(steps) {}
    void Start(int total) override { m_Total = total; }
    bool Step() override { return --m_Steps > 0; }
    int m_Steps;
    int m_Total = -1;
};

// A point at each position, ids from 1, and with four points the cell of corners 1..4.
objectdata Structure(const std::vector<std::pair<float, float>>& points)
{
    objectdata s;
    uint32_t id = 0;
    for (const auto& [x, y] : points) {
        ZPoint& p = s.m_Points[++id];
        p.m_Id = id;
        p.m_X = x;
        p.m_Y = y;
    }
    if (points.size() == 4) {
        ZPoly& cell = s.m_Polygons[1];
        cell.m_Id = 1;
        // Corners are point ids in order round the cell, so the positions passed in must follow
        // its outline.
        cell.m_Corners = {1, 2, 3, 4};
        s.UpdateCentroids();
    }
    return s;
}

// Binary mode keeps the line ends as written, so the text can be compared byte for byte.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Empty lines are kept, but the line end closing the text adds no extra entry; the line count in
// the strain test relies on both.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Holds the job that the tests fill step by step: AddImage appends an image, and UseReference
// supplies what strain values are measured against.
class PointExportTest : public orbisk::ScratchFolder
{
protected:
    // The image's tracking result, and the image in the job's list.
    void AddImage(const std::string& fileName, const objectdata* result)
    {
        // Only the last extension is replaced: "Run1.000012.345.jpg" gets the result
        // "Run1.000012.345.O".
        const fs::path path = m_Folder / (fileName.substr(0, fileName.rfind('.')) + ".O");
        // With a null result no file is saved, yet the image is still listed with its path, as for
        // an image that was not tracked.
        if (result) {
            ASSERT_TRUE(result->SaveToFile(path.string(), nullptr));
        }
        m_Job.images.push_back({fileName, path});
    }

    // Strains measured against the reference square.
    void UseReference(const objectdata& reference)
    {
        // This object ends with the function, while the copy made from it stays in the job for the
        // export to use.
        TrackedStructures tracked(m_NoImages);
        tracked.Adopt({{{0, reference}}, 0});
        m_Job.tracked = std::make_unique<TrackedStructuresCopy>(tracked);
    }

    NoImages m_NoImages;
    PointExportJob m_Job;
};

TEST_F(PointExportTest, CoordinatesOfTwoImagesLeaveAMissingPointEmpty)
{
    m_Job.output = m_Folder / "Coords1.csv";
    // The four flags are coordinates, principal strains, coordinate strains and deformation
    // tensor, in that order.
    m_Job.choice = {true, false, false, false};
    m_Job.pointIds = {1, 2};
    const objectdata first = Structure({{10, 20}, {30, 40}});
    // Point 2 is left out, so the second row must end in two empty cells.
    const objectdata second = Structure({{11, 20}});
    AddImage("Run1.000012.345.jpg", &first);
    AddImage("Run1.000013.000.jpg", &second);
    CancelAfter progress(100);
    ASSERT_EQ(WritePointExport(m_Job, &progress), ExportOutcome::Written);
    EXPECT_EQ(progress.m_Total, 2);
    EXPECT_EQ(ReadFile(m_Job.output), "Grid Point Coordinates (pixels)\n"
                                      "FileName,Time(S),X1,Y1,X2,Y2\n"
                                      "Run1.000012.345.jpg,12.345,10,20,30,40\n"
                                      "Run1.000013.000.jpg,13,11,20,,\n");
}

TEST_F(PointExportTest, StrainBlocksFollowInOrderWithTheirAveragingInTheTitles)
{
    const objectdata reference = Structure({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    // The 10 by 10 square is stretched to 11 along x only. That gives a strain of (11 - 10) / 10 =
    // 0.1 in x and 0 in y, with the principal axis along x at angle 0.
    const objectdata stretched = Structure({{0, 0}, {0, 10}, {11, 10}, {11, 0}});
    UseReference(reference);
    m_Job.choice = {false, true, true, false};
    m_Job.polygonIds = {1, 2};
    AddImage("Run1.000001.500.jpg", &stretched);
    AddImage("Run1.000002.000.jpg", nullptr); // no result: the cells stay empty
    // The same job is built twice with only the averaging changed, so the text must not depend on
    // an earlier build.
    for (bool sixteen : {false, true}) {
        m_Job.sixteenPoints = sixteen;
        const std::optional<std::string> text = BuildPointExportText(m_Job, nullptr);
        ASSERT_TRUE(text);
        const std::vector<std::string> lines = Lines(*text);
        // Five blocks of five lines: an empty line, the title, the header and one row for each of
        // the two images.
        ASSERT_EQ(lines.size(), 5u * 5u);
        const std::string average = sixteen ? "(16 point" : "(4 point";
        const char* titles[] = {"Principal Strain1 Values ", "Principal Strain2 Values ",
                                "Principal Axis Angle(Degrees from X Axis)", "Coordinate Strain X - Values ",
                                "Coordinate Strain Y - Values "};
        const char* headers[] = {"Strain1_", "Strain2_", "Angle_", "StrainX_", "StrainY_"};
        const double values[] = {0.1, 0, 0, 0.1, 0};
        for (size_t b = 0; b < 5; ++b) {
            const size_t at = b * 5;
            // Each title begins with a line end: the file begins with an empty line.
            EXPECT_EQ(lines[at], "");
            EXPECT_EQ(lines[at + 1], std::string(titles[b]) + average +
                                         " least squares average) (Grid Cells are numbered from the top "
                                         "left corner - down and then across)");
            EXPECT_EQ(lines[at + 2], "FileName,Time(S)," + std::string(headers[b]) + "1," + headers[b] + "2");
            const std::string row = lines[at + 3];
            ASSERT_EQ(row.rfind("Run1.000001.500.jpg,1.5,", 0), 0u) << row;
            ASSERT_EQ(row.back(), ',') << "polygon 2 is missing: " << row;
            // The name, the time and their commas take 24 characters. Leaving out the final comma
            // as well, 25 in all, gives the cell of polygon 1.
            const std::string cell = row.substr(24, row.size() - 25);
            if (!sixteen) { // the lone cell has no neighbourhood to average over
                EXPECT_NEAR(orbisk::LeadingDouble(cell), values[b], 1e-5) << row;
            }
            // The image without a result keeps its name and time, followed by one empty cell for
            // each of the two polygons.
            EXPECT_EQ(lines[at + 4], "Run1.000002.000.jpg,2,,");
        }
    }
}

TEST_F(PointExportTest, CancelOrAnUnwritableFolderLeaveNoFile)
{
    // Principal strains are chosen but no reference is supplied, so `tracked` is null and the
    // strain calculation is skipped.
    m_Job.choice = {true, true, false, false};
    m_Job.pointIds = {1};
    const objectdata one = Structure({{1, 2}});
    AddImage("Run1.000001.000.jpg", &one);
    AddImage("Run1.000002.000.jpg", &one);
    m_Job.output = m_Folder / "Coords1.csv";
    // The second Step, after the last image, is the one that cancels: both images have been read,
    // yet no file may appear.
    CancelAfter cancel(2);
    EXPECT_EQ(WritePointExport(m_Job, &cancel), ExportOutcome::Cancelled);
    EXPECT_FALSE(fs::exists(m_Job.output));

    // The parent folder does not exist, and the export must report the failure without creating
    // it.
    m_Job.output = m_Folder / "missing" / "Coords1.csv";
    EXPECT_EQ(WritePointExport(m_Job, nullptr), ExportOutcome::NotCreated);
    EXPECT_FALSE(fs::exists(m_Folder / "missing"));
    EXPECT_EQ(CannotCreateFileText(m_Job.output), "Cannot open output file: " + m_Job.output.string());
}

TEST(PointExport, ChecksCollectEveryErrorInOrder)
{
    // Only the deformation tensor is ticked, which does not count as something to export, so the
    // third error appears too.
    EXPECT_EQ(CheckPointExport("", 0, {false, false, false, true}),
              "Error:  Output Filename is Required \nError:  No Images Selected \n"
              "Error:  Please Select something to Export \n");
    // One section is enough to pass.
    EXPECT_EQ(CheckPointExport("a.csv", 1, {false, false, true, false}), "");
    EXPECT_EQ(CheckPointExport("a.csv", 1, {false, false, false, false}),
              "Error:  Please Select something to Export \n");
}

TEST(PointExport, ImageTimeFromTheFileName)
{
    EXPECT_DOUBLE_EQ(ImageTimeFromFileName("Run1.000012.345.jpg"), 12.345);
    // Dots are counted from the end, so a dot within the test name does no harm.
    EXPECT_DOUBLE_EQ(ImageTimeFromFileName("My.Test.000001.250.tif"), 1.25);
    // With only two dots the digits are read as milliseconds: 1533 gives 1.533 s.
    EXPECT_DOUBLE_EQ(ImageTimeFromFileName("Spec1.00001533.jpg"), 1.533);
    EXPECT_DOUBLE_EQ(ImageTimeFromFileName("image.jpg"), 0);
    // Without a dot there is no test name to split off, and the function returns 0 early.
    EXPECT_DOUBLE_EQ(ImageTimeFromFileName("image"), 0);
}

} // namespace
} // namespace review
