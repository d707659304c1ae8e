/*
 * Drives the specimen-size dialog through its widget accessors, with a headless UI service
 * collecting the questions, and compares the log's exact bytes after accept(). The first test
 * gives the dialog a virtual controller and a hold, so the machine's sizes can be fetched; the
 * second gives it neither and works through shapes and refused input.
 */
#include "brascot/ui/specimen_dialogs.h"

#include "controls/specimen_shape_picture.h"

#include "brascot/core/controller_hold.h"
#include "brascot/core/specimen_dimension_model.h"
#include "brascot/ui/qt_deferred_calls.h"
#include "devices/controller_system.h"
#include "devices/joy_control_veltrane.h"
#include "devices/vt_virtual.h"
#include "images/test_scratch_folder.h"
#include "platform/headless_ui_service.h"
#include "testing/machine_codes_guard.h"
#include "testing/test_files.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

namespace brascot {
namespace {

class SpecimenDimensionDlgTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        orbisk::ScratchFolder::SetUp();
        orbisk::ControllerSystemType = orbisk::kSystemPryllox;
        m_Controller.BuildDefaultAxisTable(0);
        // These two offsets are the sizes the first test expects back in the gauge length (12000)
        // and Y length (9000) fields.
        m_Controller.SetZeroOffsets(12000, 9000);
    }
    std::filesystem::path Log() const { return m_Folder / "T_Dimensions.log"; }

    orbisk::test::MachineCodesGuard m_Codes;
    orbisk::HeadlessUiService m_Ui;
    QtDeferredCalls m_Timers;
    orbisk::vtVirtual m_Controller;
    SpecimenRecord m_Record;
};

TEST_F(SpecimenDimensionDlgTest, PlanarBiaxialTakesTheMachinesSizesAndWritesTheLog)
{
    ControllerHold hold(&m_Controller, m_Timers);
    SpecimenDimensionModel model(m_Record, Log(), &m_Controller, m_Ui);
    SpecimenDimensionDlg dialog(model, &hold, m_Ui);
    dialog.show();
    EXPECT_EQ(dialog.Shape()->currentText(), "Planar Biaxial");
    EXPECT_FALSE(dialog.Thickness()->isVisible());
    EXPECT_TRUE(dialog.YLength()->isVisible());
    EXPECT_EQ(dialog.UseCurrentSize()->text(), "Use Current Sizes");

    // The sizes are read once the loop holds.
    double positions[2] = {0, 0};
    orbisk::CJoyControlVeltrane loop(&m_Controller, nullptr, &positions[0], &positions[1], nullptr, nullptr);
    QTest::mouseClick(dialog.UseCurrentSize(), Qt::LeftButton);
    loop.Poll();
    // The wait runs the event loop, which lets the deferred answer to the click arrive; it gives
    // up after 10 seconds.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return dialog.GaugeLength()->text() == QStringLiteral("12000"); }, 10000));
    EXPECT_EQ(dialog.YLength()->text(), "9000");
    // The callback enables the button right after showing the sizes, within the same call, so no
    // further wait is needed here.
    EXPECT_TRUE(dialog.UseCurrentSize()->isEnabled());

    dialog.First()->setText("0.5");
    dialog.YLength()->setText("8000");
    dialog.GaugeLength()->setText("10000");
    const QString shot = QString::fromStdString(
        (std::filesystem::path(::testing::TempDir()) / "specimen_dimensions.png").string());
    ASSERT_TRUE(dialog.grab().save(shot));
    std::printf("screenshot: %s\n", qPrintable(shot));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The first line is 4 for planar biaxial. Then come the Y length 8000, the first field 0.5 and
    // unit index 0 (µm), and last the gauge length 10000 with its unit index 0.
    EXPECT_EQ(orbisk::test::ReadFileBytes(Log()), "4\n8000\t0.5\t0\n10000\t0\n");
}

TEST_F(SpecimenDimensionDlgTest, ShapesChangeTheFieldsAndRefusalsKeepTheDialogOpen)
{
    SpecimenDimensionModel model(m_Record, Log(), nullptr, m_Ui);
    SpecimenDimensionDlg dialog(model, nullptr, m_Ui);
    dialog.show();
    EXPECT_FALSE(dialog.UseCurrentSize()->isEnabled()); // no controller before a run
    dialog.Shape()->setCurrentText("Rectangular");
    EXPECT_TRUE(dialog.Thickness()->isVisible());
    EXPECT_FALSE(dialog.YLength()->isVisible());
    EXPECT_EQ(dialog.UseCurrentSize()->text(), "Use Current Size");
    // The picture follows the shape chosen.
    for (const auto& [text, shape] :
         {std::pair{"Circular", 1}, std::pair{"Irregular", 2}, std::pair{"Rectangular", 0}}) {
        // Rectangular is current before the loop, so starting with Circular makes each pass a real
        // change. Ending on Rectangular brings the thickness field back for the checks below.
        dialog.Shape()->setCurrentText(QString::fromLatin1(text));
        EXPECT_EQ(dialog.Picture()->Shape(), shape) << text;
    }

    // Refused while the fields are read, before the model judges any size; the question names the
    // field by its label for this shape.
    dialog.First()->setText("abc");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_FALSE(m_Ui.Questions().empty());
    EXPECT_EQ(m_Ui.Questions().back().text,
              "Cross Section Width: \"abc\" is not a number.\nPlease enter a number.");
    dialog.First()->setText("2");
    // Zero is a valid number, so it passes the reading step and only the model's own check refuses
    // it.
    dialog.Thickness()->setText("0");
    dialog.GaugeLength()->setText("10");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m_Ui.Questions().back().text, "Error: Thickness must be > 0");
    dialog.Thickness()->setText("0.1");
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    // Rectangular writes 0 as its shape, then width 2, thickness 0.1 and unit 0, then gauge length
    // 10 and unit 0. Unlike the biaxial log, the first field leads its line here.
    EXPECT_EQ(orbisk::test::ReadFileBytes(Log()), "0\n2\t0.1\t0\n10\t0\n");
}

} // namespace
} // namespace brascot
