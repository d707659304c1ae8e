/*
 * Exercises the set check, the trial angle count, the time read from an image name and the
 * coordinate export. The check tests start from one valid set, change what the case is about and
 * compare the whole message text, so an extra, missing or reordered error fails them. The export
 * test goes through real files in a temporary folder: it saves one result per image, runs the
 * export and compares the bytes of the table.
 */
#include "review/object_data.h"
#include "review/tracking_runner.h"
#include "review/tracking_set_checks.h"

#include "platform/headless_ui_service.h"

#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace review {
namespace {

namespace fs = std::filesystem;

// Builds a set that passes when all points count: one point, plain names, and odd sizes so that no
// warning arises. The set only points to the structure, so the caller must keep the structure
// alive as long as the set is used.
TrackingSet ValidSet(objectdata& structure)
{
    ZPoint p;
    p.m_Id = 1;
    structure.m_Points[1] = p;
    TrackingSet set;
    set.name = "Set";
    set.sourceImage = "a.tif";
    set.targetImages = {"b.tif"};
    set.structure = &structure;
    set.searchX = 25;
    set.searchY = 13;
    set.templateX = 31;
    set.templateY = 31;
    return set;
}

TEST(CheckTrackingSet, AValidSetPassesSilently)
{
    objectdata structure;
    TrackingSet set = ValidSet(structure);
    // The two trailing spaces must go and the two inner ones must survive.
    set.name = "My  Set  ";
    orbisk::HeadlessUiService ui;
    EXPECT_EQ(CheckTrackingSet(false, set, &ui, "Brascot"), 2);
    EXPECT_EQ(set.name, "My  Set");
    // A set in order must not bring up a message box.
    EXPECT_TRUE(ui.Questions().empty());
    EXPECT_FALSE(set.hasError || set.hasWarning);

    // Group outlines may grow or shrink by as much as an image is wide.
    for (const int32_t expand : {32768, -32768}) {
        // The defaults, 8 degrees at 0.5 with groups of 4, pass the other rotation checks, so the
        // margin alone decides. The limit itself is still accepted in both directions.
        set.includeRotation = true;
        set.expandPixels = expand;
        EXPECT_EQ(CheckTrackingSet(false, set, &ui, "Brascot"), 2) << expand;
    }
}

TEST(CheckTrackingSet, AllErrorsInOneBoxAndNoSizeAdjusted)
{
    objectdata structure;
    TrackingSet set;
    // Trimmed to an empty name, which must give the Required error and no second one about folder
    // names.
    set.name = "   ";
    set.structure = &structure;
    // Even on purpose: it must still be 24 afterwards, because the check returns its errors before
    // it raises sizes.
    set.searchX = 24;
    orbisk::HeadlessUiService ui;
    EXPECT_EQ(CheckTrackingSet(false, set, &ui, "Brascot"), -1);
    const std::string text = "Error:  Tracking Name is Required \n"
                             "Error:  Source Image is Required \n"
                             "Error:  Target Image(s) is Required \n"
                             "Error:  No Points exist\n";
    EXPECT_EQ(set.message, text);
    EXPECT_TRUE(set.hasError);
    // An assertion that stops the test, since the next lines read the first entry.
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].text, text);
    EXPECT_EQ(ui.Questions()[0].caption, "Brascot");
    EXPECT_EQ(set.searchX, 24);
}

TEST(CheckTrackingSet, EvenSizesAreRaisedWithAWarningEach)
{
    objectdata structure;
    TrackingSet set = ValidSet(structure);
    set.searchX = 24;
    set.searchY = 0; // the smallest size: one pixel once made odd
    set.templateY = 30;
    orbisk::HeadlessUiService ui;
    EXPECT_EQ(CheckTrackingSet(false, set, &ui, ""), 1);
    EXPECT_EQ(set.searchX, 25);
    EXPECT_EQ(set.searchY, 1);
    EXPECT_EQ(set.templateX, 31);
    EXPECT_EQ(set.templateY, 31);
    // Three warnings in the order X, Y, template Y; template X was odd already and adds none.
    EXPECT_EQ(set.warning, "Warning:  Search Region Size X must be Odd.  Adjusting Number\n"
                           "Warning:  Search Region Size Y must be Odd.  Adjusting Number\n"
                           "Warning:  Source Template Size Y must be Odd.  Adjusting Number\n");
    EXPECT_TRUE(set.hasWarning);
    EXPECT_EQ(ui.Questions().size(), 1u);
}

TEST(CheckTrackingSet, SetsThatCannotBeTrackedSafelyAreRefused)
{
    const struct
    {
        // Lambdas without captures convert to this plain function pointer, which lets each case
        // sit in a constant table.
        void (*change)(TrackingSet&);
        const char* error;
    } cases[] = {
        {[](TrackingSet& s) { s.structure->m_Points[1].m_Selected = 0; },
         "Error:  No Selected Points exist\n"},
        {[](TrackingSet& s) { s.name = "../x"; }, "Error:  Tracking Name must be a plain folder name \n"},
        {[](TrackingSet& s) {
             s.fromOtherSet = true;
             s.otherSetName = "a/b";
         },
         "Error:  Other Tracking Set Name must be a plain folder name \n"},
        {[](TrackingSet& s) {
             // One bad name is enough; the good one before it must not hide it.
             s.targetImages = {"b.tif", "../../elsewhere/c.tif"};
         },
         "Error:  Image Names must be plain file names \n"},
        {[](TrackingSet& s) { s.sourceImage = "/tmp/a.tif"; },
         "Error:  Image Names must be plain file names \n"},
        {[](TrackingSet& s) { s.targetImages = {".."}; }, "Error:  Image Names must be plain file names \n"},
        {[](TrackingSet& s) {
             s.useDeformableTemplates = true;
             // The Y list stays empty and so is too short for the one target image. The value 1.0
             // is within range, which keeps the range error out of the message.
             s.stretchX = {1.0};
         },
         "Error:  Stretch Values are Required for every Target Image \n"},
        {[](TrackingSet& s) {
             s.includeRotation = true;
             // RotationTrialAngles returns 0 for this increment too, yet the error about too many
             // angles must not appear beside this one.
             s.angleIncrement = 0;
         },
         "Error:  Angle Increment must be greater than 0 \n"},
        {[](TrackingSet& s) {
             s.includeRotation = true;
             s.degreeRange = -1;
         },
         "Error:  Degree Range must not be negative \n"},
        {[](TrackingSet& s) {
             s.includeRotation = true;
             s.degreeRange = 180;
             // 360 / 0.09 is 4000 steps, so 4001 angles, over the limit of 3601.
             s.angleIncrement = 0.09;
         },
         "Error:  Degree Range and Angle Increment give more than 3601 Angles \n"},
        {[](TrackingSet& s) {
             s.includeRotation = true;
             s.angleIncrement = 1e-308; // the count would not fit an int
         },
         "Error:  Degree Range and Angle Increment give more than 3601 Angles \n"},
        {[](TrackingSet& s) {
             s.includeRotation = true;
             s.rigidGroupSize = 0;
         },
         "Error:  Group Size must be at least 1 \n"},
        {[](TrackingSet& s) {
             s.includeRotation = true;
             s.expandPixels = 32769;
         },
         "Error:  Polygon Expand must lie within 32768 pixels \n"},
        {[](TrackingSet& s) {
             s.includeRotation = true;
             // Its magnitude does not fit an int32_t; the check widens the value to int64_t before
             // it takes the absolute value.
             s.expandPixels = std::numeric_limits<int32_t>::min();
         },
         "Error:  Polygon Expand must lie within 32768 pixels \n"},
        {[](TrackingSet& s) { s.searchX = -2; }, "Error:  Search Region Size X must not be negative \n"},
        {[](TrackingSet& s) { s.searchY = -1; }, "Error:  Search Region Size Y must not be negative \n"},
        {[](TrackingSet& s) { s.templateX = std::numeric_limits<int32_t>::min(); },
         "Error:  Source Template Size X must not be negative \n"},
        {[](TrackingSet& s) { s.templateY = -31; }, "Error:  Source Template Size Y must not be negative \n"},
        {[](TrackingSet& s) { s.searchX = 32769; },
         "Error:  Search Region Size X must lie within 32768 pixels \n"},
        {[](TrackingSet& s) { s.searchY = std::numeric_limits<int32_t>::max(); },
         "Error:  Search Region Size Y must lie within 32768 pixels \n"},
        {[](TrackingSet& s) { s.templateX = 1 << 30; },
         "Error:  Source Template Size X must lie within 32768 pixels \n"},
        {[](TrackingSet& s) { s.templateY = 40001; },
         "Error:  Source Template Size Y must lie within 32768 pixels \n"},
        {[](TrackingSet& s) {
             s.useDeformableTemplates = true;
             // Two stretches for one target image pass the length check, but the surplus entry
             // must still be within range.
             s.stretchX = {1.0, 1e9};
             s.stretchY = {1.0, 1.0};
         },
         "Error:  Stretch Values must lie within 0.1 and 10 \n"},
        {[](TrackingSet& s) {
             s.useDeformableTemplates = true;
             s.stretchX = {1.0, 1.0};
             // Both values are refused, yet the message appears once, since one condition covers
             // both lists.
             s.stretchY = {std::nan(""), 0.0};
         },
         "Error:  Stretch Values must lie within 0.1 and 10 \n"},
    };
    for (const auto& c : cases) {
        // A new structure each time, because a case may change the points through the set's
        // pointer.
        objectdata structure;
        TrackingSet set = ValidSet(structure);
        c.change(set);
        // Only selected points count here, which the first case needs. The null ui shows that the
        // message is stored without a message box.
        EXPECT_EQ(CheckTrackingSet(true, set, nullptr, ""), -1) << c.error;
        const bool selected = std::string(c.error).find("Selected") != std::string::npos;
        // The point from ValidSet is not selected, so the other cases carry that error as well. It
        // comes first because the check looks at the points before the names, sizes and rotation
        // values these cases change.
        EXPECT_EQ(set.message, selected ? std::string(c.error)
                                        : "Error:  No Selected Points exist\n" + std::string(c.error));
    }
}

TEST(RotationTrialAngles, CountsBothSidesAndRefusesWhatIsNotBounded)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // Range 8 at 0.5 is 32 steps and so 33 angles; range 0 leaves the single middle angle; 180 at
    // 0.1 lands exactly on the limit. With 1e308 the doubling overflows to infinity, which fails
    // the comparison with the limit and gives 0.
    const struct
    {
        double range;
        double increment;
        int angles;
    } cases[] = {
        {8.0, 0.5, 33},    {0.0, 0.5, 1}, {180.0, 0.1, 3601}, {180.0, 0.09, 0}, {8.0, 1e-308, 0},
        {1e308, 1e-10, 0}, {8.0, 0.0, 0}, {-1.0, 0.5, 0},     {8.0, kNaN, 0},   {kInfinity, 0.5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RotationTrialAngles(c.range, c.increment), c.angles) << c.range << " " << c.increment;
}

TEST(ImageTimeFromName, ReadsTheTimeBetweenTheThirdLastAndTheLastDot)
{
    EXPECT_EQ(ImageTimeFromName("Run.0004.12.500.tif"), 12.5);
    // With only two dots there is no third last one, and the time is read from the start of the
    // name.
    EXPECT_EQ(ImageTimeFromName("3.5.tif"), 3.5);
    // No number stands before the extension, so the time is 0.
    EXPECT_EQ(ImageTimeFromName("img1.tif"), 0);
}

TEST(ExportTrackingCoordinates, OneRowPerImageWithTheSourceColumns)
{
    // The process id keeps test runs at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("export_coords_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    TrackingSet set;
    set.testFolder = dir.string();
    set.name = "Grid";
    set.sourceImage = "Run.0001.0.000.tif";
    set.targetImages = {"Run.0002.12.500.tif", "Run.0003.25.000.tif"};
    const float xs[3][3] = {{1.5f, 2, 3}, {11, 12, 13}, {21, 22, 23}};
    const std::string names[3] = {set.sourceImage, set.targetImages[0], set.targetImages[1]};
    for (int image = 0; image < 3; ++image) {
        objectdata s;
        // Out of order on purpose: the table must list 1, 3, 7. Column k of xs belongs to ids[k],
        // so in the source row X1 is 2 and X3 is 1.5.
        const uint32_t ids[3] = {3, 1, 7};
        for (int k = 0; k < 3; ++k) {
            // Point 3 keeps its columns, as the source image has it, and the third row shows two
            // empty cells there.
            if (image == 2 && ids[k] == 3)
                continue; // deleted in the third image
            ZPoint p;
            p.m_Id = ids[k];
            p.m_X = xs[image][k];
            // Seven digits, to pin down that the table holds six significant ones: 1.23457e+06.
            p.m_Y = 1234567.0f;
            s.m_Points[p.m_Id] = p;
        }
        // Saved under the path the export is expected to read from; a failed save ends the test
        // here rather than as a confusing difference in the table.
        ASSERT_TRUE(s.SaveToFile(TrackingResultPath(set, names[image]), nullptr));
    }
    ExportTrackingCoordinates(set);
    EXPECT_EQ(orbisk::test::ReadFileBytes(dir / "Grid_Coords.csv"),
              "Grid Point Coordinates (pixels)\n"
              "FileName,Time(S),X1,Y1,X3,Y3,X7,Y7\n"
              "Run.0001.0.000.tif,0,2,1.23457e+06,1.5,1.23457e+06,3,1.23457e+06\n"
              "Run.0002.12.500.tif,12.5,12,1.23457e+06,11,1.23457e+06,13,1.23457e+06\n"
              "Run.0003.25.000.tif,25,22,1.23457e+06,,,23,1.23457e+06\n");
    fs::remove_all(dir);
}

} // namespace
} // namespace review
