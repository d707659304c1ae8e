// The cycle editor offscreen on a first-generation controller that is not connected.
#include "brascot/ui/cycle_param_editor_dlg.h"

#include "brascot/core/set_edit_test_fixture.h"
#include "devices/axis_unit_code.h"
#include "devices/gen1/vt_gen1.h"
#include "platform/headless_ui_service.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brascot {
namespace {

class CycleParamEditorDlgTest : public testing::MachineCodesTest
{
protected:
    // The result points at the fixture's controller, which outlives the dialogs because they are
    // locals of the tests.
    CycleEditModel::Machine Machine()
    {
        CycleEditModel::Machine machine;
        machine.controller = &m_Controller;
        machine.sizes = {10000.0, 10000.0};
        return machine;
    }

    orbisk::vtGen1 m_Controller;
    orbisk::ProtocolSet m_Set;
    orbisk::HeadlessUiService m_Ui;
};

TEST_F(CycleParamEditorDlgTest, UniaxialFamilyShowsXAlone)
{
    // The machine is chosen before the dialog is built, as the constructor sets captions and
    // visibility once.
    SetMachine(orbisk::kSystemTorvanel, 0);
    CCycleParamEditorDlg dialog(m_Set, Machine(), m_Ui);
    // In a window that is not shown every isVisible() is false, so the checks for hidden parts
    // would prove nothing.
    dialog.show();
    EXPECT_EQ(dialog.Axis(0).group->title(), "Magnitude");
    EXPECT_EQ(dialog.Axis(0).preloadLabel->text(), "Preload Magnitude (N)");
    EXPECT_FALSE(dialog.Axis(1).group->isVisible());
    EXPECT_FALSE(dialog.SameAsX()->isVisible());
    EXPECT_FALSE(dialog.SendGroup()->isVisible());
    EXPECT_FALSE(dialog.CustomLoadFunction()->isEnabled());
    EXPECT_EQ(dialog.Axis(0).units->itemText(1), "mm");
}

// Walks through two refusals and one success in the same dialog. "Custom" is turned down by the
// model and "12x" by the field reading; both leave the dialog open.
TEST_F(CycleParamEditorDlgTest, ErrorsKeepItOpenAndOkWritesTheCallersSet)
{
    CCycleParamEditorDlg dialog(m_Set, Machine(), m_Ui);
    dialog.show();
    const auto& x = dialog.Axis(0);
    EXPECT_EQ(x.magnitudeLabel->text(), "Stretch Magnitude");
    EXPECT_EQ(x.function->currentText(), "Ramp");
    x.function->setCurrentText("Custom");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m_Ui.Questions().back().text, "Error:  Custom Control Functions Not yet supported\n");

    x.function->setCurrentText("Ramp");
    x.mode->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the signal is sent by hand, after the index is
    // set, because the handler reads the box.
    x.mode->activated(1);
    EXPECT_EQ(x.magnitudeLabel->text(), "Load Magnitude");
    // The change of mode has replaced the function list, and the earlier choice "Ramp" gives way
    // to "Step".
    EXPECT_EQ(x.function->currentText(), "Step");
    QTest::mouseClick(dialog.SameAsX(), Qt::LeftButton);
    EXPECT_EQ(dialog.Axis(1).mode->currentText(), "Force");
    dialog.Axis(1).magnitude->setText("12x");
    dialog.accept();
    EXPECT_EQ(m_Ui.Questions().back().text,
              "Y Axis Load Magnitude: \"12x\" is not a number.\nPlease enter a number.");
    dialog.Axis(1).magnitude->setText("12");
    dialog.Name()->setText("Cycle1");
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(m_Set.name, "Cycle1");
    EXPECT_EQ(m_Set.mode[1], orbisk::ModeForce);
    EXPECT_EQ(m_Set.function[1], orbisk::FunctionStep);
    // Index 1 is the Y axis, so the corrected 12 went to the axis it was typed for.
    EXPECT_DOUBLE_EQ(m_Set.magnitude[1], 12.0);
}

TEST_F(CycleParamEditorDlgTest, DoNotStretchZeroesAndLocksTheStretch)
{
    CCycleParamEditorDlg dialog(m_Set, Machine(), m_Ui);
    dialog.show();
    dialog.Timing().doNotStretch->click();
    EXPECT_EQ(dialog.Timing().stretch->text(), "0");
    EXPECT_FALSE(dialog.Timing().stretch->isEnabled());
    dialog.Timing().doNotStretch->click();
    // The second click brings back the former 10, so the zero did not destroy it.
    EXPECT_EQ(dialog.Timing().stretch->text(), "10");
    dialog.reject();
    // Cancelling leaves the caller's set untouched.
    EXPECT_DOUBLE_EQ(m_Set.stretchDuration, 10.0);
}

} // namespace
} // namespace brascot
