// The load-cell calibration dialogs offscreen against the emulated
// second-generation controller.
#include "brascot/ui/load_cell_weight_dlg.h"

#include "brascot/core/load_cell_weight_model.h"
#include "brascot/ui/qt_deferred_calls.h"
#include "collections/collect_veltrane_biaxial.h"
#include "controls/report_ctrl.h"
#include "devices/gen2/gen2_fixture.h"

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
        ASSERT_EQ(m_Controller.Connect(), 1);
    }
    LoadCellDialogContext Context(int mode)
    {
        return {nullptr, &m_Controller, &m_Collection, mode, &m_Ui, &m_Timers, nullptr};
    }
    static void Click(QPushButton* button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    orbisk::CollectVeltraneBiaxial m_Collection;
    QtDeferredCalls m_Timers;
};

TEST_F(LoadCellDialogsUiTest, FreeWeightsAreReadFittedAndTheCalculatedFactorIsStored)
{
    CLoadCellCalibrationWeightDlg dialog(Context(1));
    int ended = -1;
    QObject::connect(&dialog, &QDialog::finished, [&](int code) { ended = code; });
    dialog.show();
    EXPECT_EQ(dialog.Readings()->model()->headerData(2, Qt::Horizontal).toString(), "ADC");
    EXPECT_EQ(dialog.WeightLabel()->text(), "Enter Weight (g)");

    for (const char* weight : {"0", "100"}) {
        dialog.WeightEntry()->setText(weight);
        Click(dialog.Button("Read"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Model().IsWorking(); }, 5000));
    }
    ASSERT_EQ(dialog.Model().Readings().GetRowCount(), 2);
    dialog.UnitCombo()->setCurrentIndex(1);
    EXPECT_EQ(dialog.WeightLabel()->text(), "Enter Weight (N)");
    EXPECT_EQ(dialog.FullScale()->text(), "250");
    EXPECT_EQ(dialog.Model().Readings().GetRowCount(), 2) << "rows stay";

    // The emulated load cell reads the same for every weight: a flat line.
    Click(dialog.Button("Run"));
    EXPECT_EQ(dialog.Calculated()->text(), "0");
    dialog.Calculated()->setText("1.9");
    Click(dialog.Button("Use Calculated Calibration"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended != -1; }, 5000));
    EXPECT_EQ(ended, QDialog::Accepted);
    EXPECT_EQ(m_Ui.Questions().back().text, "Load Cell Calibration Successfully Completed.\n");
    EXPECT_NEAR(m_Controller.m_LoadCells[0].calibrationFactor, 1.9 / 9.80665 * 0.3182 * 500.0, 1e-9);
    EXPECT_EQ(m_Controller.Calibrations()[0].serialNumber, 1001);
}

TEST_F(LoadCellDialogsUiTest, FreeWeightZeroIsPostedToTheRunningLoop)
{
    CLoadCellCalibrationWeightDlg dialog(Context(0));
    dialog.show();
    Click(dialog.Button("Zero Load Cells"));
    EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandZeroLoadCells);
    m_Controller.ClearCommandWord(orbisk::kCommandZeroLoadCells);
    Click(dialog.Button("Done"));
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace brascot
