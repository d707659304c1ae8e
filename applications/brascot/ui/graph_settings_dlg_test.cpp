/*
 * Drives the real dialog against three chart settings and a headless UI service that records the
 * messages. Each test builds a model over the fixture's charts, edits the widgets, presses OK and
 * then checks the charts themselves. Covered are a changed scaling, a change of actuator and a
 * refused number.
 */
#include "brascot/ui/graph_settings_dlg.h"

#include "collections/chart_settings.h"
#include "devices/axis_unit_code.h"
#include "devices/controller_system.h"
#include "platform/headless_ui_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace brascot {
namespace {

using namespace orbisk;

// Makes an axis with a position and a load channel. Each position unit sets its own bit in the
// mask, so one axis can offer several units, while load has millinewton alone.
ControllerAxis Axis(const char* name, std::initializer_list<int> positionUnits)
{
    ControllerAxis axis;
    axis.SetName(name);
    axis.channelMask = kAxisPositionChannel | kAxisLoadChannel;
    for (int unit : positionUnits)
        axis.positionUnitMask |= AxisUnitBit(unit);
    axis.loadUnitMask = AxisUnitBit(kUnitMillinewton);
    return axis;
}

class GraphSettingsDlgTest : public ::testing::Test
{
protected:
    // The horizontal axis is set to auto and the vertical one isn't, which is why the first test
    // expects "Auto" on X and "Fixed" on Y.
    GraphSettingsDlgTest()
    {
        for (ChartSettings& chart : m_Charts) {
            chart.m_HorizontalUnit = DataUnitTime_S;
            chart.m_VerticalUnit = DataUnitForce_mN;
            chart.m_HorizontalMax = 60;
            chart.m_VerticalMax = 250;
            chart.m_HorizontalAuto = true;
        }
    }
    // The model gets pointers to the fixture's charts, so what Apply writes can be checked in
    // m_Charts.
    GraphSettingsModel Model(int system)
    {
        return GraphSettingsModel(
            {&m_Charts[0], &m_Charts[1], &m_Charts[2]},
            {Axis("Stretch", {kUnitMicrometre, kUnitPercent}), Axis("Shear", {kUnitMillimetre})}, 0, system);
    }
    // Clicks the button instead of calling accept, so the button box's connection is tested as
    // well.
    static void PressOk(CGraphSettingsDlg& dialog)
    {
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

    std::array<ChartSettings, 3> m_Charts;
    HeadlessUiService m_Ui;
};

TEST_F(GraphSettingsDlgTest, ShowsTheChartsAndWritesAChangedScaling)
{
    GraphSettingsModel model = Model(kSystemTorvanelPlus);
    CGraphSettingsDlg dialog(model, m_Ui);
    // isVisible is true only when the parents are shown too, so the actuator check below needs
    // this.
    dialog.show();
    const CGraphSettingsDlg::GraphControls& first = dialog.Controls(0);
    EXPECT_EQ(dialog.windowTitle(), "Graph Settings");
    EXPECT_EQ(first.x.channel->currentText(), "Time (S)");
    EXPECT_EQ(first.y.channel->currentText(), "Force (mN)");
    EXPECT_EQ(first.x.scaling->currentText(), "Auto");
    EXPECT_EQ(first.y.scaling->currentText(), "Fixed");
    EXPECT_EQ(first.y.maximum->text(), "250");
    EXPECT_TRUE(first.actuator->isVisible());
    EXPECT_EQ(first.actuator->currentText(), "Stretch");
    EXPECT_NE(dialog.ClearBetweenCycles(), nullptr);

    // Fixed has no flag of its own: it is expected as both the auto and the scroll flag being off.
    first.x.scaling->setCurrentIndex(kScalingFixed);
    PressOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.Changed());
    EXPECT_FALSE(m_Charts[0].m_HorizontalAuto);
    EXPECT_FALSE(m_Charts[0].m_HorizontalScroll);
    EXPECT_TRUE(m_Charts[1].m_HorizontalAuto);
}

TEST_F(GraphSettingsDlgTest, AnotherActuatorRefillsItsGraphsChannels)
{
    GraphSettingsModel model = Model(kSystemTorvanelPlus);
    CGraphSettingsDlg dialog(model, m_Ui);
    const CGraphSettingsDlg::GraphControls& second = dialog.Controls(1);
    second.actuator->setCurrentIndex(1);
    // setCurrentIndex doesn't emit activated, so the signal is sent by hand to stand for a user's
    // choice.
    emit second.actuator->activated(1);
    EXPECT_EQ(second.x.channel->currentText(), "Time (S)");
    EXPECT_EQ(second.y.channel->currentText(), "Force (mN)"); // the third entry
    EXPECT_EQ(second.y.channel->count(), 3);
    PressOk(dialog);
    EXPECT_EQ(m_Charts[1].m_AxisIndex, 1);
    EXPECT_EQ(m_Charts[0].m_AxisIndex, 0);
}

TEST_F(GraphSettingsDlgTest, ATextThatIsNoNumberKeepsTheDialogOpen)
{
    GraphSettingsModel model = Model(kSystemPryllox);
    CGraphSettingsDlg dialog(model, m_Ui);
    // Without show, the checks for hidden actuator widgets would pass whatever the dialog did.
    dialog.show();
    // No actuator choice on a planar biaxial machine.
    EXPECT_FALSE(dialog.Controls(2).actuator->isVisible());
    EXPECT_FALSE(dialog.Controls(2).actuatorLabel->isVisible());

    // Graph 0 is read before graph 2 is refused, so this scaling already reaches the model. The
    // chart must still be on auto afterwards.
    dialog.Controls(0).x.scaling->setCurrentIndex(kScalingScroll);
    dialog.Controls(2).y.minimum->setText("1,5");
    PressOk(dialog);
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "YAxis Min: \"1,5\" is not a number.\nPlease enter a number.");
    EXPECT_TRUE(m_Charts[0].m_HorizontalAuto); // nothing written

    // A value equal in single precision is no change.
    dialog.Controls(0).x.scaling->setCurrentIndex(kScalingAuto);
    // Spaces around a number are no reason to refuse it.
    dialog.Controls(2).y.minimum->setText(" 0 ");
    dialog.Controls(2).y.maximum->setText("250.0001");
    PressOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.Changed());
}

} // namespace
} // namespace brascot
