/*
 * Exercises the specimen dimensions dialog without a window: what it opens on, what OK checks and
 * stores, and how the log is written and read back. The tests set the dialog's public fields
 * directly, call Ok or UseCurrentSize, then compare the record, the bytes of the log and the texts
 * of the message boxes shown so far. Model and test share one record by reference, so a stored
 * value shows in both. The machine type is a global that a test must set before it builds a model,
 * since the model picks its shapes and units from it when constructed.
 */
#include "brascot/core/specimen_dimension_model.h"

#include "devices/axis_unit_code.h"
#include "devices/controller_system.h"
#include "devices/vt_virtual.h"
#include "images/test_scratch_folder.h"
#include "platform/headless_ui_service.h"
#include "quenmark/core/specimen_dimensions.h"
#include "testing/machine_codes_guard.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace brascot {
namespace {

// Gives each test a log path in a scratch folder, a scripted user interface and a blank record.
// Nothing creates the log here: a test that needs one writes it itself, and the others start with
// none.
class SpecimenDimensionModelTest : public orbisk::ScratchFolder
{
protected:
    std::filesystem::path Log() const { return m_Folder / "T_Dimensions.log"; }
    // The texts of the message boxes in the order they were shown. Plain error messages are
    // recorded among the questions too, so back() is the latest message and size() counts both
    // sorts.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& box : m_Ui.Questions())
            texts.push_back(box.text);
        return texts;
    }

    orbisk::test::MachineCodesGuard m_Codes;
    orbisk::HeadlessUiService m_Ui;
    SpecimenRecord m_Record;
};

// The shape list and the units are checked straight after construction, because no other call has
// to come first. With no log and a blank record, only the machine type decides them: Pryllox puts
// Planar Biaxial first and uses micrometres, while Torvanel leaves that shape out and uses
// millimetres.
TEST_F(SpecimenDimensionModelTest, AFreshRecordFollowsTheMachine)
{
    orbisk::ControllerSystemType = orbisk::kSystemPryllox;
    SpecimenDimensionModel planar(m_Record, Log(), nullptr, m_Ui);
    EXPECT_EQ(planar.Shapes(),
              (std::vector<std::string>{"Planar Biaxial", "Rectangular", "Circular", "Irregular"}));
    EXPECT_EQ(planar.m_ShapeText, "Planar Biaxial");
    EXPECT_EQ(planar.m_CrossSectionUnit, kSpecimenMicrometres);
    EXPECT_EQ(planar.m_GaugeUnit, kSpecimenMicrometres);
    EXPECT_EQ(planar.GetLayout().firstLabel, "Thickness");
    EXPECT_TRUE(planar.GetLayout().lengthsVisible);
    EXPECT_EQ(planar.GetLayout().sizeButton, "Use Current Sizes");

    orbisk::ControllerSystemType = orbisk::kSystemTorvanel;
    SpecimenRecord fresh;
    // A second record keeps this model independent of the one above, which still refers to
    // m_Record.
    SpecimenDimensionModel other(fresh, Log(), nullptr, m_Ui);
    EXPECT_EQ(other.Shapes(), (std::vector<std::string>{"Rectangular", "Circular", "Irregular"}));
    EXPECT_EQ(other.m_ShapeText, "Rectangular");
    EXPECT_EQ(other.m_GaugeUnit, kSpecimenMillimetres);
    // Each shape's own fields; a sphere is not offered and shows as none.
    const std::tuple<const char*, const char*, bool, int> shapes[] = {{"Rectangular", "Width", true, 308},
                                                                      {"Circular", "Diameter", false, 309},
                                                                      {"Irregular", "Area", false, 311},
                                                                      {"", "Width", true, 308}};
    // One model serves all the shapes, because GetLayout works from the shape text at the time of
    // the call and not from the shape the dialog opened with. The empty text falls back to the
    // rectangular layout, picture 308.
    for (const auto& [text, label, thickness, picture] : shapes) {
        other.m_ShapeText = text;
        EXPECT_EQ(other.GetLayout().firstLabel, label) << text;
        EXPECT_EQ(other.GetLayout().thicknessVisible, thickness) << text;
        EXPECT_EQ(other.GetLayout().picture, picture) << text;
    }
    SpecimenRecord sphere;
    sphere.shape = 3;
    EXPECT_EQ(SpecimenDimensionModel(sphere, Log(), nullptr, m_Ui).m_ShapeText, "");
}

// Checks the log against the analysis program's own parser and not only against this program's
// reader, so a change of format on one side alone fails here.
TEST_F(SpecimenDimensionModelTest, PlanarBiaxialLogReadsBackInTheAnalysisProgram)
{
    orbisk::ControllerSystemType = orbisk::kSystemPryllox;
    SpecimenDimensionModel model(m_Record, Log(), nullptr, m_Ui);
    // For a planar biaxial specimen the first field is the thickness, and the Y length takes the
    // place of the cross-section. The second line of the log therefore reads 8000, 0.5, 0: Y
    // length, thickness, and the micrometre unit the Pryllox default gave.
    model.m_First = 0.5;
    model.m_GaugeLength = 10000;
    model.m_YLength = 8000;
    ASSERT_TRUE(model.Ok());
    EXPECT_EQ(orbisk::test::ReadFileBytes(Log()), "4\n8000\t0.5\t0\n10000\t0\n");
    const auto read = quenmark::SpecimenDimensions::FromText(orbisk::test::ReadFileBytes(Log()));
    EXPECT_EQ(read.m_Shape, quenmark::SpecimenDimensions::PlanarBiaxial);
    EXPECT_EQ(read.m_Size, 8000);
    EXPECT_EQ(read.m_Thickness, 0.5);
    EXPECT_EQ(read.m_GaugeLength, 10000);
    EXPECT_EQ(read.m_CrossSectionUnit, quenmark::kUnitMicrometre);
    EXPECT_EQ(read.m_LengthUnit, quenmark::kUnitMicrometre);
    // The record keeps it for the next opening.
    SpecimenDimensionModel again(m_Record, Log(), nullptr, m_Ui);
    // The thickness has to come back into the first field and the Y length into its own, the
    // reverse of the mapping OK used when it stored them.
    EXPECT_EQ(again.m_First, 0.5);
    EXPECT_EQ(again.m_YLength, 8000);
    EXPECT_TRUE(m_Ui.Questions().empty());
}

// A test opened again takes its record back from its log, as this program or
// the analysis program wrote it; a log that holds no record gives none.
TEST_F(SpecimenDimensionModelTest, TheLogReadsBackAsTheRecordItWasWrittenFrom)
{
    EXPECT_EQ(ReadSpecimenDimensionsLog(Log()).shape, -1);                   // no log yet
    // The gauge length is 0.5 with the unit millimetres, which is why 500 micrometres are expected
    // from the record read back.
    m_Record = {1, 0.5, kSpecimenMillimetres, 0.4, 0, kSpecimenMillimetres}; // circular
    // Binary mode keeps the line ends exactly as given, so the reader meets the same bytes on
    // every platform.
    std::ofstream(Log(), std::ios::binary) << SpecimenDimensionsLogText(m_Record);
    const SpecimenRecord back = ReadSpecimenDimensionsLog(Log());
    // Comparing the log texts compares all the fields at once, at the six significant digits the
    // log keeps.
    EXPECT_EQ(SpecimenDimensionsLogText(back), SpecimenDimensionsLogText(m_Record));
    EXPECT_EQ(SpecimenGaugeLengthUm(back), 500.0);

    const struct
    {
        const char* text;
        double gaugeUm; // -1: a blank record
    } cases[] = {
        {"4\r\n6000.000000\t250.500000\t0\r\n4000.000000\t0\r\n", 4000}, // the analysis program's
        {"1\n0.4\t0\t1\n0.5\t1", 500},                                   // no last line end
        {"1\n0.4\t0\t1\n0.5", -1},                                       // cut short
        {"1\n0.4\t0\t1\n0.5\t1\n7\n", -1},                               // more than a record
        {"9\n0.4\t0\t1\n0.5\t1\n", -1},                                  // no shape
        {"1\n0.4\t0\t1\n0.5\t3\n", -1},                                  // no unit
        {"1\n0.4\t0\t1\nnan\t1\n", -1},
        {"1\n0,4\t0\t1\n0,5\t1\n", -1},
    };
    // Both line ends, trailing zeros and a missing last line end are accepted. A missing or extra
    // line, an unknown shape or unit, nan and a decimal comma each make the whole record blank, so
    // no half-read values reach the document.
    for (const auto& c : cases) {
        std::ofstream(Log(), std::ios::binary | std::ios::trunc) << c.text;
        const SpecimenRecord read = ReadSpecimenDimensionsLog(Log());
        EXPECT_EQ(SpecimenGaugeLengthUm(read), c.gaugeUm) << c.text;
        // A gauge length of -1 alone could also come from a record that has a shape but no length,
        // so the shape is checked as well.
        if (c.gaugeUm < 0) {
            EXPECT_EQ(read.shape, -1) << c.text;
        }
    }
}

// Each refused OK leaves the dialog's fields as they are, so the same model can be corrected and
// tried again, as an operator would do.
TEST_F(SpecimenDimensionModelTest, OkChecksTheShapesValuesAndStaysOpen)
{
    orbisk::ControllerSystemType = orbisk::kSystemTorvanel;
    SpecimenDimensionModel model(m_Record, Log(), nullptr, m_Ui);
    const std::tuple<const char*, double, double, const char*> cases[] = {
        {"Rectangular", 0, 1, "Error: Width must be > 0"},
        {"Rectangular", 1, 0, "Error: Thickness must be > 0"},
        {"Circular", -1, 1, "Error: Diameter must be > 0"},
        {"Irregular", 0, 1, "Error: Area must be > 0"},
        {"Planar Biaxial", 0, 1, "Error: Thickness must be > 0"}};
    // The message names the first field by the label of its shape: the same zero is reported as
    // Width, Area or Thickness. Planar Biaxial is not offered on this machine, yet its text is
    // still checked as that shape. The case of -1 shows that negative values are refused like
    // zero.
    for (const auto& [shape, first, thickness, message] : cases) {
        model.m_ShapeText = shape;
        model.m_First = first;
        model.m_Thickness = thickness;
        EXPECT_FALSE(model.Ok()) << shape;
        EXPECT_EQ(Messages().back(), message);
    }
    EXPECT_EQ(m_Record.shape, 4); // stored before the check
    // All the attempts so far were refused, and a refused OK must not create a log.
    EXPECT_FALSE(std::filesystem::exists(Log()));

    model.m_ShapeText = "Circular";
    model.m_First = 2.5;
    model.m_GaugeLength = 12.25;
    EXPECT_TRUE(model.Ok());
    // The thickness of 1 is left over from the last case above. The circular layout hides that
    // field, but its value still goes into the log between the diameter 2.5 and the unit.
    EXPECT_EQ(orbisk::test::ReadFileBytes(Log()), "1\n2.5\t1\t1\n12.25\t1\n");

    // A log that cannot be written is said, and the record is kept.
    SpecimenDimensionModel lost(m_Record, m_Folder / "gone" / "T_Dimensions.log", nullptr, m_Ui);
    EXPECT_TRUE(lost.Ok());
    // Only the start of the message is compared, since the text after it depends on the failure.
    // OK still returns true, so an unwritable log does not trap the operator in the dialog.
    EXPECT_EQ(Messages().back().rfind("Cannot write the dimensions log: ", 0), 0u);
}

// The analysis program saves the dimensions while the dialog is open: OK asks
// before it replaces them, and No keeps the dialog open with the log and the
// document's record as they were. The same record saved there in its own
// notation is no change.
TEST_F(SpecimenDimensionModelTest, OkAsksBeforeItReplacesDimensionsSavedElsewhereMeanwhile)
{
    orbisk::ControllerSystemType = orbisk::kSystemTorvanel;
    const std::string opened = "0\n2\t0.5\t1\n10\t1\n";
    std::ofstream(Log(), std::ios::binary) << opened;
    m_Record = ReadSpecimenDimensionsLog(Log());
    // The model has to be built before the other program's text is written, because a change is
    // judged against what the log held when the dialog opened.
    SpecimenDimensionModel model(m_Record, Log(), nullptr, m_Ui);
    model.m_GaugeLength = 12;
    const std::string theirs = "1\r\n0.400000\t0.000000\t1\r\n0.300000\t1\r\n";
    std::ofstream(Log(), std::ios::binary | std::ios::trunc) << theirs;

    m_Ui.QueueAnswer(orbisk::IDNO);
    EXPECT_FALSE(model.Ok());
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"The specimen dimensions of this test were changed elsewhere "
                                        "while this window was open.\n\nReplace them with the "
                                        "dimensions here?"}));
    EXPECT_EQ(orbisk::test::ReadFileBytes(Log()), theirs);
    // The gauge length of 12 typed here must not have reached the record: after No it still reads
    // 10, as opened.
    EXPECT_EQ(SpecimenDimensionsLogText(m_Record), opened);

    // The same model is asked again. No did not accept the other program's version as the new
    // starting point, so the second OK has to put the question once more.
    m_Ui.QueueAnswer(orbisk::IDYES);
    EXPECT_TRUE(model.Ok());
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_EQ(orbisk::test::ReadFileBytes(Log()), "0\n2\t0.5\t1\n12\t1\n");
    EXPECT_EQ(m_Record.gaugeLength, 12);

    SpecimenDimensionModel again(m_Record, Log(), nullptr, m_Ui);
    again.m_GaugeLength = 15;
    // The log now holds 15 where this dialog opened on 12, but 15 is also what OK is about to
    // store. Both describe the same record, so the count of messages stays at 2, and the log ends
    // up in this program's notation.
    std::ofstream(Log(), std::ios::binary | std::ios::trunc)
        << "0\r\n2.000000\t0.500000\t1\r\n15.000000\t1\r\n";
    EXPECT_TRUE(again.Ok());
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_EQ(orbisk::test::ReadFileBytes(Log()), "0\n2\t0.5\t1\n15\t1\n");
}

// Without a controller the sizes cannot be read; with one, they arrive in the unit the first axis
// shows.
TEST_F(SpecimenDimensionModelTest, CurrentSizeComesFromTheController)
{
    orbisk::ControllerSystemType = orbisk::kSystemPryllox;
    orbisk::vtVirtual controller;
    controller.BuildDefaultAxisTable(0);
    // The two offsets stand in for the sizes of the specimen along X and Y, 12000 and 9000
    // micrometres.
    controller.SetZeroOffsets(12000, 9000);
    EXPECT_FALSE(SpecimenDimensionModel(m_Record, Log(), nullptr, m_Ui).CanUseCurrentSize());
    SpecimenDimensionModel model(m_Record, Log(), &controller, m_Ui);
    ASSERT_TRUE(model.CanUseCurrentSize());
    model.UseCurrentSize();
    EXPECT_EQ(model.m_GaugeLength, 12000);
    EXPECT_EQ(model.m_YLength, 9000);
    EXPECT_EQ(model.m_GaugeUnit, kSpecimenMicrometres);

    // Only the first axis is switched to millimetres, yet both lengths follow it: 12000 becomes 12
    // and 9000 becomes 9, and the gauge unit changes with them.
    controller.m_Axes[0].positionUnitMask |= orbisk::AxisUnitBit(orbisk::kUnitMillimetre);
    model.UseCurrentSize();
    EXPECT_EQ(model.m_GaugeLength, 12);
    EXPECT_EQ(model.m_YLength, 9);
    EXPECT_EQ(model.m_GaugeUnit, kSpecimenMillimetres);
}

// Each case lists shape, gauge length, cross-section, thickness and whether to remind. A gauge
// length of 0 asks for the reminder whatever the shape, as the sphere in the last case shows;
// beyond that, only the rectangular shape needs a thickness.
TEST(SpecimenRecordTest, TheReminderAsksForWhatTheShapeNeeds)
{
    const std::tuple<int, double, double, double, bool> cases[] = {
        {-1, 0, 0, 0, true},  // fresh
        {4, 10, 0, 0, false}, // planar biaxial: the gauge length is enough
        {0, 10, 5, 0, true},  // rectangular without thickness
        {0, 10, 5, 1, false}, {1, 10, 0, 0, true}, {2, 10, 3, 0, false}, {3, 0, 1, 1, true}};
    for (const auto& [shape, gauge, section, thickness, remind] : cases) {
        SpecimenRecord record;
        record.shape = shape;
        record.gaugeLength = gauge;
        record.crossSection = section;
        record.thickness = thickness;
        EXPECT_EQ(IsSpecimenRecordIncomplete(record), remind) << shape << " " << gauge;
    }
}

} // namespace
} // namespace brascot
