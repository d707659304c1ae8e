// The load-cell calibration dialogs offscreen against the emulated
// second-generation controller.
#include "brascot/ui/load_cell_spring_dlg.h"
#include "brascot/ui/load_cell_weight_dlg.h"
#include "brascot/ui/srom_program_dlg.h"

#include "brascot/core/load_cell_spring_model.h"
#include "brascot/core/load_cell_weight_model.h"
#include "brascot/core/srom_program_model.h"
#include "brascot/ui/jog_hold_button.h"
#include "brascot/ui/qt_deferred_calls.h"
#include "collections/collect_veltrane_biaxial.h"
#include "controls/report_ctrl.h"
#include "testing/emulated/gen2_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

namespace brascot {
namespace {

class LoadCellDialogsUiTest : public orbisk::Gen2Fixture
{
protected:
    void SetUp() override
    {
        orbisk::Gen2Fixture::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no dialog is opened on a
        // controller that did not connect.
        ASSERT_EQ(m_Controller.Connect(), 1);
    }
    // The context points at fixture members, which outlive the dialogs because those are locals of
    // the test bodies.
    LoadCellDialogContext Context(int mode)
    {
        return {nullptr, &m_Controller, &m_Collection, mode, &m_Ui, &m_Timers, nullptr};
    }
    static void Click(QPushButton* button)
    {
        // A missing button ends only this helper, not the calling test; the test is marked as
        // failed and goes on with its next line.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    orbisk::CollectVeltraneBiaxial m_Collection;
    QtDeferredCalls m_Timers;
};

TEST_F(LoadCellDialogsUiTest, FreeWeightsAreReadFittedAndTheCalculatedFactorIsStored)
{
    CLoadCellCalibrationWeightDlg dialog(Context(1));
    // Starts at a value that no dialog result has, so the wait below can tell "not finished yet"
    // from Rejected (0) and Accepted (1).
    int ended = -1;
    QObject::connect(&dialog, &QDialog::finished, [&](int code) { ended = code; });
    dialog.show();
    EXPECT_EQ(dialog.Readings()->model()->headerData(2, Qt::Horizontal).toString(), "ADC");
    EXPECT_EQ(dialog.WeightLabel()->text(), "Enter Weight (g)");

    for (const char* weight : {"0", "100"}) {
        dialog.WeightEntry()->setText(weight);
        Click(dialog.Button("Read"));
        // A reading runs on after the click. The next weight may be entered only when the model is
        // idle, or the two readings would overlap.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Model().IsWorking(); }, 5000));
    }
    ASSERT_EQ(dialog.Model().Readings().GetRowCount(), 2);
    // Changing the unit relabels the weight entry but must not drop the two readings already
    // taken.
    dialog.UnitCombo()->setCurrentIndex(1);
    EXPECT_EQ(dialog.WeightLabel()->text(), "Enter Weight (N)");
    EXPECT_EQ(dialog.FullScale()->text(), "250");
    EXPECT_EQ(dialog.Model().Readings().GetRowCount(), 2) << "rows stay";

    // The emulated load cell reads the same for every weight: a flat line.
    Click(dialog.Button("Run"));
    // Equal readings at 0 and 100 give a slope of zero, hence a factor of 0.
    EXPECT_EQ(dialog.Calculated()->text(), "0");
    // Typing over the fitted 0 shows that the button stores what the field holds, not the result
    // of the fit.
    dialog.Calculated()->setText("1.9");
    Click(dialog.Button("Use Calculated Calibration"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended != -1; }, 5000));
    EXPECT_EQ(ended, QDialog::Accepted);
    EXPECT_EQ(m_Ui.Questions().back().text, "Load Cell Calibration Successfully Completed.\n");
    // The entered 1.9 is divided by standard gravity, 9.80665, and then scaled: 1.9 / 9.80665 *
    // 0.3182 * 500 is about 30.825.
    EXPECT_NEAR(m_Controller.m_LoadCells[0].calibrationFactor, 1.9 / 9.80665 * 0.3182 * 500.0, 1e-9);
    EXPECT_EQ(m_Controller.Calibrations()[0].serialNumber, 1001);
}

TEST_F(LoadCellDialogsUiTest, FreeWeightZeroIsPostedToTheRunningLoop)
{
    CLoadCellCalibrationWeightDlg dialog(Context(0));
    dialog.show();
    Click(dialog.Button("Zero Load Cells"));
    // The click only posts the command. No control loop runs in this test to take it, so the next
    // line clears it by hand.
    EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandZeroLoadCells);
    m_Controller.ClearCommandWord(orbisk::kCommandZeroLoadCells);
    Click(dialog.Button("Done"));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(LoadCellDialogsUiTest, SpringDialogHoldsTheLoopChecksTheSpringAndCancelRaisesTheAbortFlag)
{
    // Set before the dialog is made, since its constructor already posts the hold that is checked
    // below, before show().
    m_Controller.SetManualHold(true);
    {
        CLoadCellCalibrationDlg dialog(Context(0));
        EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandHold);
        int ended = -1;
        QObject::connect(&dialog, &QDialog::finished, [&](int code) { ended = code; });
        dialog.show();
        EXPECT_EQ(dialog.Axis(0).capacity->text(), "250");
        EXPECT_EQ(dialog.Axis(0).preload->text(), "75000");
        EXPECT_EQ(dialog.Axis(1).previousCaption->text(), "Factory");
        // Run reads the fields before it starts, so clearing the text is enough to make the model
        // refuse with a message.
        dialog.Axis(0).springConstant->clear();
        Click(dialog.Axis(0).run);
        ASSERT_EQ(m_Ui.Questions().size(), 1u);
        EXPECT_EQ(m_Ui.Questions()[0].text, "First Set Spring K");

        // No work is running, so the dialog closes within this call and `ended` can be checked
        // without waiting. The abort flag is raised all the same.
        dialog.reject();
        EXPECT_TRUE(m_Controller.m_Abort.load());
        EXPECT_EQ(ended, QDialog::Rejected);
    }
    // Checked after the inner block, because it is the end of the dialog and its model that
    // withdraws the hold.
    EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandNone) << "the loop is let go";
}

TEST_F(LoadCellDialogsUiTest, SromDialogReadsOnOpeningAndRelabelsAThermistor)
{
    m_Controller.SetManualHold(true);
    SromProgramModel model(&m_Controller, m_Ui, m_Timers);
    CSROMProgramDlg dialog(model);
    dialog.show();
    // Nothing has been clicked: showing the dialog starts the read of the first axis by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Status()->text().startsWith("Axis 1 READ"); }, 5000));
    EXPECT_EQ(dialog.Status()->text(), "Axis 1 READ: srom success | eeprom success");
    EXPECT_EQ(dialog.SerialNumber()->text(), "1001");
    EXPECT_EQ(dialog.Direction()->count(), 2);
    EXPECT_TRUE(dialog.Direction()->isVisible());

    // Index 5 is the thermistor. Its factors are polynomial terms from constant to cubic, and a
    // direction has no meaning for it, so that combo box disappears.
    dialog.SensorType()->setCurrentIndex(5);
    EXPECT_EQ(dialog.FactorLabel(0)->text(), "constant (d)");
    EXPECT_EQ(dialog.FactorLabel(3)->text(), "cubic (a)");
    EXPECT_FALSE(dialog.Direction()->isVisible());
    EXPECT_FALSE(dialog.Factor(1)->isReadOnly());

    dialog.Legacy()->setChecked(true);
    EXPECT_FALSE(dialog.SensorType()->isVisible());
    EXPECT_FALSE(dialog.Excitation()->isVisible());
    dialog.Legacy()->setChecked(false);

    // The channel box is disabled during an access, so its being enabled is the sign that the next
    // read can be started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Channel()->isEnabled(); }, 5000)) << "the access is over";
    // The index counts from zero, so 7 selects axis 8. The selection alone starts the read; its
    // eeprom is not programmed, and the factor is then shown as "-".
    dialog.Channel()->setCurrentIndex(7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.Status()->text().startsWith("Axis 8"); }, 5000));
    EXPECT_EQ(dialog.Status()->text(), "Axis 8 READ: srom success | eeprom not programmed");
    EXPECT_EQ(dialog.Factor(2)->text(), "-");
}

} // namespace
} // namespace brascot
