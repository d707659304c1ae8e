// The set parameter editors on their real widgets, offscreen.
#include "brascot/ui/set_param_edit_dlg.h"

#include "brascot/core/set_edit_test_fixture.h"
#include "platform/headless_ui_service.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace brascot {
namespace {

using namespace orbisk;
using testing::MakeAxis;
using testing::RatedCamera;
using testing::RecordedGen2;
using testing::UnitBits;

// Masks of the units an axis offers: the position list of a test axis shows "%" before "um", the
// load list millinewtons alone. Tests that depend on list positions rely on that order.
constexpr uint16_t kPositionUnits = UnitBits({kUnitPercent, kUnitMicrometre});
constexpr uint16_t kLoadUnits = UnitBits({kUnitMillinewton});

// Gives each test a three-axis controller, a set to edit and a UI service that records questions
// instead of showing them. A test adjusts m_Controller, m_Set or m_Machine first and builds its
// dialog afterwards, because the widgets are filled on construction.
class SetParamEditDlgTest : public testing::MachineCodesTest
{
protected:
    void SetUp() override
    {
        MachineCodesTest::SetUp();
        m_Controller.m_Axes = {MakeAxis("X", 3, kPositionUnits, kLoadUnits),
                               MakeAxis("Y", 3, kPositionUnits, kLoadUnits),
                               MakeAxis("Z", 3, kPositionUnits, kLoadUnits)};
        // The machine points at the controller's own axis table, so a test that later replaces an
        // entry of m_Controller.m_Axes changes what the next dialog is built from.
        m_Machine.axes = &m_Controller.m_Axes;
        m_Machine.controller = &m_Controller;
        m_Machine.sizes = {5000.0, 5000.0, 0.0};
    }
    std::vector<std::string> QuestionTexts() const
    {
        std::vector<std::string> texts;
        for (const MessageBoxRequest& question : m_Ui.Questions())
            texts.push_back(question.text);
        return texts;
    }
    // Picks an entry as a user would. An ASSERT here ends only this helper, so after an unknown
    // text the calling test runs on with the old selection.
    static void Choose(QComboBox& list, const char* text)
    {
        // findText matches the whole text, so "1" cannot land on "10" or "15".
        const int position = list.findText(QString::fromLatin1(text));
        ASSERT_GE(position, 0) << text;
        list.setCurrentIndex(position);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
        // sent by hand for handlers that listen to it.
        emit list.activated(position);
    }
    // Clicks the button by its text. The click is handled before this returns, so the questions it
    // raised and the dialog's result can be checked on the next line.
    static void ClickOk(QDialog& dialog)
    {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "OK")
                QTest::mouseClick(button, Qt::LeftButton);
    }

    RecordedGen2 m_Controller;
    ProtocolSet m_Set;
    HeadlessUiService m_Ui;
    SetEditModel::Machine m_Machine;
};

TEST_F(SetParamEditDlgTest, OneAxisDoNotStretchAndTheChecksOfOk)
{
    // A stretch duration of zero is what the editor shows as "do not stretch": the box is ticked
    // and the duration field disabled at "0". Clearing the box enables the field and puts "10" in
    // it.
    m_Set.stretchDuration = 0.0;
    CSetParamEdit1Axis dialog(m_Set, m_Machine, m_Ui);
    dialog.show();
    EXPECT_EQ(dialog.Axis(0).group->title(), "X Axis");
    EXPECT_EQ(dialog.Axis(0).mode->currentText(), "Displacement");
    EXPECT_EQ(dialog.Axis(0).units->currentText(), "%");
    EXPECT_EQ(dialog.Axis(0).preloadLabel->text(), "Preload Magnitude (mN)");
    EXPECT_TRUE(dialog.Timing().doNotStretch->isChecked());
    EXPECT_FALSE(dialog.Timing().stretch->isEnabled());
    EXPECT_EQ(dialog.Timing().stretch->text(), "0");
    ASSERT_NE(dialog.SendGroup(), nullptr);
    // isVisibleTo tells a group that was hidden itself from one whose dialog is merely not shown
    // yet. The group exists here but stays hidden.
    EXPECT_FALSE(dialog.SendGroup()->isVisibleTo(&dialog)); // no data-acquisition link
    EXPECT_EQ(dialog.SameAsX(), nullptr);

    QTest::mouseClick(dialog.Timing().doNotStretch, Qt::LeftButton);
    EXPECT_FALSE(dialog.Timing().doNotStretch->isChecked());
    EXPECT_TRUE(dialog.Timing().stretch->isEnabled());
    EXPECT_EQ(dialog.Timing().stretch->text(), "10");

    // Too short a stretch, an image rate above the data rate and 500 um in
    // 0.1 s: one box, in the order of the checks.
    dialog.Timing().stretch->setText("0.1");
    // With no data output, an image rate of 1 already exceeds the data rate. The velocity check
    // fails too: 500 um in 0.1 s is 5000 um/s against a limit of 2500.
    Choose(*dialog.Timing().dataFrequency, "None");
    Choose(*dialog.Timing().imageFrequency, "1");
    ClickOk(dialog);
    // Comparing the whole list also proves that one question was asked, not three. Each message
    // ends with its own newline.
    EXPECT_EQ(
        QuestionTexts(),
        (std::vector<std::string>{
            "Error:  Minimum non-zero Stretch duration = 0.25 S\nError:  Image Output "
            "Frequency Must not exceed Data Output Frequency\nError:  Maximum X Stretch Velocity = 2500 "
            "um/S\n"}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Timing().stretch->text(), "0.1"); // every field as entered
    EXPECT_DOUBLE_EQ(m_Set.stretchDuration, 0.0);

    // A field that is no number keeps the dialog open too.
    dialog.Axis(0).magnitude->setText("ten");
    ClickOk(dialog);
    // The stretch is still 0.1 s, yet the box speaks of the number alone: the fields must parse
    // before their values are checked against the limits.
    EXPECT_EQ(QuestionTexts().back(), "X Axis Magnitude: \"ten\" is not a number.\nPlease enter a number.");
    EXPECT_TRUE(dialog.isVisible());

    // "NoErrors" writes what was entered.
    m_Controller.m_NoErrors = true;
    dialog.Axis(0).magnitude->setText("12.5");
    ClickOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The entry passes through a float, so 0.1 is stored as about 0.1000000015 and a comparison
    // with the double 0.1 would fail. 12.5 has an exact float form and needs no cast.
    EXPECT_EQ(m_Set.stretchDuration, static_cast<double>(0.1f));
    EXPECT_EQ(m_Set.magnitude[0], 12.5);
    EXPECT_EQ(m_Set.dataFrequencyIndex, 15);
    EXPECT_EQ(m_Set.imageFrequencyIndex, 4);
}

// Answers the camera question in its three ways on one dialog: Cancel keeps it open, No opens the
// hardware settings and keeps it open, Yes accepts the set as it is.
TEST_F(SetParamEditDlgTest, OneAxisAsksAboutTheCameraAtTwentyFiveHertz)
{
    RatedCamera camera(30.0, 2448, 2048);
    m_Machine.camera = &camera;
    int sheets = 0;
    // Stands for the hardware sheet and halves the camera's width from 2448 to 1224. The editor
    // must pick up the new width when the sheet returns, which the model and the last question's
    // "(1224x2048)" confirm.
    m_Machine.openHardwareSettings = [&] {
        ++sheets;
        camera.m_Width = 1224;
    };
    m_Set.dataFrequencyIndex = 3;  // 100 Hz
    m_Set.imageFrequencyIndex = 8; // 25 Hz
    CSetParamEdit1Axis dialog(m_Set, m_Machine, m_Ui);
    dialog.show();
    EXPECT_EQ(dialog.Timing().imageFrequency->currentText(), "25");

    m_Ui.QueueAnswer(IDCANCEL); // Reduce Image Output Frequency
    ClickOk(dialog);
    EXPECT_TRUE(dialog.isVisible());
    // Rejected is also the result of a dialog that has not finished, so it is the visibility check
    // above that shows the dialog stayed open.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    m_Ui.QueueAnswer(IDNO); // Reduce Camera Resolution
    ClickOk(dialog);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(dialog.Model().CameraWidth(), 1224);
    m_Ui.QueueAnswer(IDYES); // Apply Anyway
    ClickOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_Set.imageFrequencyIndex, 8);
    EXPECT_NE(m_Ui.Questions().back().text.find("(1224x2048)"), std::string::npos);
}

TEST_F(SetParamEditDlgTest, TwoAxesSameAsXAndAnAxisWithoutModes)
{
    // Leaves Y a units list with one entry, "um" at position 0, while X has "%" at 0 and "um" at
    // 1. Copying X to Y by position therefore shows a difference from copying by text.
    m_Controller.m_Axes[1].positionUnitMask = UnitBits({kUnitMicrometre});
    {
        // The machine code is state outside the dialog, read while the editor is built. It is put
        // back before the main dialog is made, which needs the button visible.
        SetMachine(kSystemSylvaran, 0);
        CSetParamEdit2Axis other(m_Set, m_Machine, m_Ui);
        ASSERT_NE(other.SameAsX(), nullptr);
        EXPECT_FALSE(other.SameAsX()->isVisibleTo(&other));
        SetMachine(kSystemPryllox, 0);
    }
    CSetParamEdit2Axis dialog(m_Set, m_Machine, m_Ui);
    dialog.show();
    ASSERT_TRUE(dialog.SameAsX()->isVisible());
    EXPECT_EQ(dialog.Axis(1).group->title(), "Y Axis");
    const QString shot = QString::fromStdString(
        (std::filesystem::path(::testing::TempDir()) / "set_param_edit_2axis.png").string());
    ASSERT_TRUE(dialog.grab().save(shot));
    std::printf("screenshot: %s\n", qPrintable(shot));
    dialog.Axis(0).magnitude->setText("250");
    Choose(*dialog.Axis(0).units, "um");
    dialog.Axis(0).preloadType->button(PreloadEvery)->click();
    dialog.Axis(0).preload->setText("20");
    QTest::mouseClick(dialog.SameAsX(), Qt::LeftButton);
    EXPECT_EQ(dialog.Axis(1).magnitude->text(), "250");
    // X's "um" is position 1, which Y's list lacks, so the combo box ends up with no selection.
    // After X goes back to "%", position 0 gives Y its "um".
    EXPECT_EQ(dialog.Axis(1).units->currentIndex(), -1); // position 1 of a one-entry list
    EXPECT_EQ(dialog.Axis(1).preloadType->checkedId(), PreloadEvery);
    EXPECT_EQ(dialog.Axis(1).preload->text(), "20");
    Choose(*dialog.Axis(0).units, "%");
    QTest::mouseClick(dialog.SameAsX(), Qt::LeftButton);
    EXPECT_EQ(dialog.Axis(1).units->currentText(), "um"); // the position, not the text

    // Without channels the axis has no mode to offer. Its fields are disabled and the magnitude
    // reads "0" although the set holds 7.
    m_Controller.m_Axes[1].channelMask = 0;
    m_Set.magnitude[1] = 7.0;
    CSetParamEdit2Axis without(m_Set, m_Machine, m_Ui);
    EXPECT_FALSE(without.Axis(1).mode->isEnabled());
    EXPECT_FALSE(without.Axis(1).magnitude->isEnabled());
    EXPECT_FALSE(without.Axis(1).preload->isEnabled());
    EXPECT_EQ(without.Axis(1).magnitude->text(), "0");
    EXPECT_TRUE(without.Axis(0).magnitude->isEnabled());
}

TEST_F(SetParamEditDlgTest, ThreeAxesWithAPressureRegulator)
{
    m_Controller.m_Axes[2] = MakeAxis("Inflate", 3, kPositionUnits, UnitBits({kUnitKiloPascal}), 5);
    // This editor has no send group, so OK must carry the set's send values through unchanged.
    m_Set.sendCom = true;
    m_Set.sendComText = "KEEP";
    CSetParamEdit3Axis dialog(m_Set, m_Machine, m_Ui);
    dialog.show();
    EXPECT_EQ(dialog.SendGroup(), nullptr);
    EXPECT_EQ(dialog.Axis(2).group->title(), "Inflate Axis");
    EXPECT_FALSE(dialog.Axis(2).preload->isEnabled());
    EXPECT_FALSE(dialog.Axis(2).preloadLabel->isEnabled());
    EXPECT_FALSE(dialog.Axis(2).preloadType->button(PreloadNone)->isEnabled());
    EXPECT_TRUE(dialog.Axis(2).magnitude->isEnabled());
    EXPECT_TRUE(dialog.Axis(0).preload->isEnabled());

    // The mode has to be chosen before the units: "kPa" is a load unit of this axis and is looked
    // up in the list that belongs to Force.
    Choose(*dialog.Axis(2).mode, "Force");
    EXPECT_EQ(dialog.Axis(2).function->currentText(), "Ramp");
    Choose(*dialog.Axis(2).units, "kPa");
    dialog.Axis(2).magnitude->setText("5");
    ClickOk(dialog);
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << (QuestionTexts().empty() ? "" : QuestionTexts().back());
    EXPECT_EQ(m_Set.mode[2], ModeForce);
    // The set stores the unit's code, not its position in the list.
    EXPECT_EQ(m_Set.units[2], kUnitKiloPascal);
    EXPECT_TRUE(m_Set.sendCom);
    EXPECT_EQ(m_Set.sendComText, "KEEP");
}

} // namespace
} // namespace brascot
