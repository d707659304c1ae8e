/*
 * Drives the hardware sheet and its pages without showing a window, checking both the widgets and
 * what reaches the device. The first fixture puts the sheet over a virtual controller, with a
 * settable camera when a test asks for one; the second connects to an emulated machine and steps
 * timers by hand to control when the hold is reported. Tests select tabs, type or click as a user
 * would, apply, and then compare controller, camera, parameters or emulator state.
 */
#include "brascot/ui/hardware_settings_sheet.h"

#include "brascot/core/controller_hold.h"
#include "brascot/core/deferred_calls.h"
#include "brascot/core/hardware_test_camera.h"
#include "brascot/ui/hardware_camera_page_widget.h"
#include "brascot/ui/hardware_heater_page_widget.h"
#include "brascot/ui/hardware_info_page_widgets.h"
#include "brascot/ui/hardware_machine_page_widgets.h"
#include "cameras/camera_type.h"
#include "collections/collection_parameters.h"
#include "collections/display.h"
#include "devices/axis_unit_code.h"
#include "devices/vt_virtual.h"
#include "platform/headless_ui_service.h"
#include "testing/emulated/gen2_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace brascot {
namespace {

// A sheet over a simulated controller, with or without a camera.
class HardwareSheetTest : public ::testing::Test
{
protected:
    HardwareSheetTest()
    {
        m_Context.controller = &m_Controller;
        m_Context.parameters = &m_Parameters;
        m_Context.unsaved = &m_Unsaved;
        m_Context.liveDisplay = &m_Display;
        m_Context.cameraOrientation = &m_Orientation;
        // High enough for the sync pulse page to be enabled; SyncPulseNeedsFirmware17 lowers it to
        // 1650 to see the page turned off.
        m_Controller.m_FirmwareRevision = 1700;
    }
    CHardwareSettingsSheet& Open(std::vector<HardwarePage> pages, bool camera = false)
    {
        m_Context.camera = camera ? &m_Camera : nullptr;
        m_Context.pages = std::move(pages);
        // The context is filled in first because the constructor already makes the page of tab 0.
        m_Sheet = std::make_unique<CHardwareSettingsSheet>(m_Context, m_Ui);
        return *m_Sheet;
    }
    template <class Page> Page& Show(int tab)
    {
        // Selecting the tab is what makes its page; for the tab already current nothing changes,
        // and Page finds the one made earlier.
        m_Sheet->Tabs()->setCurrentIndex(tab);
        auto* page = dynamic_cast<Page*>(m_Sheet->Page(tab));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    void Type(QLineEdit* field, const QString& text)
    {
        field->clear();
        // Key clicks raise textEdited, which the pages connect to Modified; setText would leave
        // the Apply button off.
        QTest::keyClicks(field, text);
    }

    orbisk::vtVirtual m_Controller;
    orbisk::CollectionParameters m_Parameters;
    SettableCamera m_Camera{orbisk::CAMERA_DMK33UX};
    orbisk::HeadlessDisplay m_Display{orbisk::DisplayVideo};
    int32_t m_Orientation = 0;
    bool m_Unsaved = false;
    HardwareSheetContext m_Context;
    orbisk::HeadlessUiService m_Ui;
    // Declared last so it goes first: the sheet and its pages refer to the context, controller and
    // user interface above.
    std::unique_ptr<CHardwareSettingsSheet> m_Sheet;
};

TEST_F(HardwareSheetTest, OpensOnItsFirstPageAndAppliesOnlyPagesShown)
{
    CHardwareSettingsSheet& sheet = Open({HardwarePage::Controller, HardwarePage::ExternalSyncPulse});
    EXPECT_EQ(sheet.windowTitle(), "Hardware Settings");
    EXPECT_EQ(sheet.Tabs()->tabText(sheet.Tabs()->currentIndex()), "Controller");
    EXPECT_FALSE(sheet.ApplyButton()->isEnabled());
    EXPECT_EQ(sheet.Page(1), nullptr) << "made when first shown";
    // Changed behind the sheet's back after it opened. The sync pulse page was not made, so OK has
    // no page to write a divisor and the 50 survives.
    m_Controller.m_SyncPulseDivisor = 50;
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(m_Controller.m_SyncPulseDivisor, 50);
    EXPECT_FALSE(m_Unsaved);
}

TEST_F(HardwareSheetTest, SyncDivisorIsClampedAndShown)
{
    CHardwareSettingsSheet& sheet = Open({HardwarePage::Controller, HardwarePage::ExternalSyncPulse});
    auto& page = Show<CHardwareSyncPulsePage>(1);
    EXPECT_FALSE(page.Generate()->isChecked());
    EXPECT_EQ(page.Divisor()->text(), "100");
    page.Generate()->click();
    EXPECT_TRUE(sheet.ApplyButton()->isEnabled());
    const std::pair<const char*, const char*> cases[] = {{"40000", "32767"}, {"0", "1"}, {"250", "250"}};
    for (const auto& [typed, shown] : cases) {
        // click() does nothing on a disabled button, and a successful Apply disables it; typing
        // the next value turns it on again.
        Type(page.Divisor(), typed);
        sheet.ApplyButton()->click();
        EXPECT_EQ(page.Divisor()->text(), shown);
        EXPECT_EQ(QString::number(m_Controller.m_SyncPulseDivisor), shown);
    }
    EXPECT_TRUE(m_Unsaved);
    // With Generate off, the controller holds -1 in place of a divisor.
    page.Generate()->click();
    sheet.accept();
    EXPECT_EQ(m_Controller.m_SyncPulseDivisor, -1);

    Type(page.Divisor(), "abc");
    EXPECT_FALSE(page.ReadFields());
    EXPECT_EQ(m_Ui.Questions().back().text,
              "Pulse Frequency Divisor: \"abc\" is not a whole number within the field's range.\n"
              "Please enter an integer.");
}

TEST_F(HardwareSheetTest, SyncPulseNeedsFirmware17)
{
    m_Controller.m_FirmwareRevision = 1650;
    // A divisor of 10 is stored, yet the old firmware makes the page show Generate as unchecked.
    m_Controller.m_SyncPulseDivisor = 10;
    Open({HardwarePage::ExternalSyncPulse});
    auto& page = Show<CHardwareSyncPulsePage>(0);
    EXPECT_FALSE(page.Generate()->isChecked());
    EXPECT_FALSE(page.Generate()->isEnabled());
    EXPECT_FALSE(page.Divisor()->isEnabled());
    EXPECT_EQ(page.FirmwareNote()->text(), "Requires Firmware Rev. 1.7 or Higher");
}

TEST_F(HardwareSheetTest, CameraPageRefusesALongShutterButKeepsTheNewResolution)
{
    CHardwareSettingsSheet& sheet = Open({HardwarePage::Camera, HardwarePage::Controller}, true);
    EXPECT_EQ(sheet.Tabs()->tabText(0), "Camera");
    EXPECT_TRUE(sheet.ApplyButton()->isEnabled()) << "the camera page is modified from the start";
    auto& page = Show<CHardwareCameraPage>(0);
    // isVisibleTo tells whether the field would show if the page did; isVisible would be false for
    // all of them, as the sheet is never shown.
    EXPECT_FALSE(page.Focus()->isVisibleTo(&page));
    EXPECT_TRUE(page.Shutter()->isVisibleTo(&page));
    page.Resolution()->setCurrentIndex(1);
    Type(page.Shutter(), "60");
    // 60 is over the camera's limit of 50, so the page keeps the sheet open. The resolution chosen
    // beside it has already reached the camera and the overlay, and the collection is marked
    // unsaved.
    sheet.accept();
    EXPECT_NE(sheet.result(), QDialog::Accepted);
    ASSERT_FALSE(m_Ui.Questions().empty());
    EXPECT_EQ(m_Ui.Questions().back().text, "Error:  Maximum Shutter = 50 mS\n");
    EXPECT_EQ(m_Camera.GetFormatText(), "2048x2048");
    EXPECT_EQ(m_Display.Overlay().m_InfoText, "2048x2048 ");
    EXPECT_TRUE(m_Unsaved);

    Type(page.Shutter(), "25");
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(m_Camera.ReadShutter(), 25.0);
}

TEST_F(HardwareSheetTest, WebCameraHidesShutterAndGain)
{
    // Declared before the sheet so that it outlives the page working on it.
    SettableCamera web(orbisk::CAMERA_LOGITECH_WEBCAM);
    m_Context.pages = {HardwarePage::Camera};
    m_Context.camera = &web;
    CHardwareSettingsSheet sheet(m_Context, m_Ui);
    auto* page = dynamic_cast<CHardwareCameraPage*>(sheet.Page(0));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->Shutter()->isVisibleTo(page));
    EXPECT_FALSE(page->Gain()->isVisibleTo(page));
    EXPECT_TRUE(page->Focus()->isVisibleTo(page));
    EXPECT_FALSE(page->Orientation()->isVisibleTo(page));
}

TEST_F(HardwareSheetTest, LoadCellsAndSpring)
{
    m_Controller.m_Axes.resize(2);
    m_Controller.m_Axes[0].SetName("X");
    m_Controller.m_Axes[0].loadUnitMask = orbisk::AxisUnitBit(orbisk::kUnitMillinewton);
    m_Controller.m_Axes[1].SetName("Y");
    m_Controller.m_Axes[1].loadUnitMask = orbisk::AxisUnitBit(orbisk::kUnitNewton);
    // Both cells have the same capacity but different units: 2500 shows as 25000 in millinewtons
    // and as 25 in newtons, a factor of 1000.
    m_Controller.m_LoadCells[0].capacity = 2500;
    m_Controller.m_LoadCells[1].capacity = 2500;
    m_Controller.m_LoadCells[0].calibrationFactor = 2.345;
    Open({HardwarePage::LoadCells, HardwarePage::Spring});
    auto& cells = Show<CHardwareLoadCellPage>(0);
    EXPECT_EQ(cells.Group(0).values[0]->text(), "25000");
    EXPECT_EQ(cells.Group(1).values[0]->text(), "25");
    EXPECT_EQ(cells.Group(1).labels[0]->text(), "Full Scale (N)");
    EXPECT_EQ(cells.Group(0).values[1]->text(), "2.35");
    EXPECT_FALSE(cells.Group(2).group->isVisibleTo(&cells));

    auto& spring = Show<CHardwareSpringPage>(1);
    m_Sheet->ApplyButton()->click();
    EXPECT_FALSE(m_Unsaved) << "values as shown are unchanged";
    Type(spring.Coefficient(4), "9.5");
    m_Sheet->ApplyButton()->click();
    EXPECT_TRUE(m_Unsaved);
    EXPECT_DOUBLE_EQ(m_Parameters.m_SpringCoefficients[4], 9.5);
}

// The heater and motor-driver pages against the emulated second generation,
// the manual-control loop acknowledging the hold as the test says.
class HardwareSheetGen2Test : public orbisk::Gen2Fixture
{
protected:
    void SetUp() override
    {
        orbisk::Gen2Fixture::SetUp();
        Machine([](emulators::Gen2State& state) {
            state.heater[2] = 4.5;
            state.config[22] = 6;
            state.config[25] = 3;
            // Axis 0 is paired and axis 1 is not, which gives the driver page one group with a
            // partner row and one without.
            state.motors[0].paired = true;
            state.motors[0].partner = 3;
            state.motors[1].paired = false;
        });
        ASSERT_EQ(m_Controller.Connect(), 1);
        m_Context.controller = &m_Controller;
        m_Context.parameters = &m_Parameters;
        m_Context.unsaved = &m_Unsaved;
        m_Context.factoryAccess = true;
        m_Context.hold = &m_Hold;
        m_Context.refreshSetPoint = [this] { ++m_SetPointRefreshes; };
        m_Context.pages = {HardwarePage::Heater, HardwarePage::MotorDrivers};
    }

    ManualDeferredCalls m_Timers;
    // Takes m_Timers, so it has to come after it: members are initialised in the order they are
    // declared.
    ControllerHold m_Hold{&m_Controller, m_Timers};
    orbisk::CollectionParameters m_Parameters;
    bool m_Unsaved = false;
    int m_SetPointRefreshes = 0;
    HardwareSheetContext m_Context;
};

TEST_F(HardwareSheetGen2Test, HeaterGainsAppearOnceTheLoopHolds)
{
    // Making the sheet makes the heater page, which asks for the hold at once: the command word is
    // set before a timer has run.
    CHardwareSettingsSheet sheet(m_Context, m_Ui);
    auto* page = dynamic_cast<CHardwareTemperaturePage*>(sheet.Page(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(m_Controller.GetCommandWord(), orbisk::kCommandHold);
    EXPECT_EQ(page->Gain(0)->text(), "0");
    m_Timers.Advance(ControllerHold::kPollMs);
    EXPECT_EQ(page->Gain(0)->text(), "0") << "not before the loop holds";
    EXPECT_FALSE(page->Gain(0)->isEnabled());
    // Stands for the loop's answer; the next poll sees it, and only then do the gains show the
    // machine's 4.5 and become editable.
    m_Controller.SetManualHold(true);
    m_Timers.Advance(ControllerHold::kPollMs);
    EXPECT_EQ(page->Gain(0)->text(), "4.5");
    EXPECT_TRUE(page->Gain(0)->isEnabled());

    page->ResetButton()->click();
    EXPECT_EQ(page->Gain(0)->text(), "1");
    // setText raises no textEdited, so the Apply button is not involved; accept reads the fields
    // of each page made.
    page->SetPoint()->setText("38.5");
    page->Gain(2)->setText("0.25");
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(m_Unsaved);
    EXPECT_EQ(m_SetPointRefreshes, 1);
    // The set point ends up in heater[5] and the third gain in heater[4], the array whose element
    // 2 supplied the first gain.
    Machine([](emulators::Gen2State& state) {
        EXPECT_DOUBLE_EQ(state.heater[5], 38.5);
        EXPECT_DOUBLE_EQ(state.heater[4], 0.25);
    });
}

TEST_F(HardwareSheetGen2Test, MotorDriversOnceTheLoopHolds)
{
    // The loop holds before the sheet opens, so the drivers are there as soon as the page is made,
    // with no timer advanced.
    m_Controller.SetManualHold(true);
    CHardwareSettingsSheet sheet(m_Context, m_Ui);
    sheet.Tabs()->setCurrentIndex(1);
    auto* page = dynamic_cast<HardwareMotorDriverPage*>(sheet.Page(1));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Group(0).values[0]->text(), "DMMDyn4");
    EXPECT_EQ(page->Group(0).values[1]->text(), "TMC2209");
    EXPECT_FALSE(page->Group(1).values[1]->isVisibleTo(page));
}

} // namespace
} // namespace brascot
