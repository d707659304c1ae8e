// The factory stiffness compensation dialog offscreen against the emulated
// second-generation controller, its manual-control loop and the contact sensor.
#include "brascot/ui/factory_ssc_dlg.h"

#include "brascot/core/ssc_processing.h"
#include "brascot/ui/gen2_loop_fixture.h"
#include "collections/collect_veltrane_biaxial.h"
#include "emulators/accessories/keyence_model.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace brascot {
namespace {

namespace fs = std::filesystem;
using B = FactorySscModel::Button;

class FactorySscDialogUiTest : public Gen2LoopFixture
{
protected:
    // The base fixture comes first, as the machine and the connection rest on it. The folder, the
    // sensor and the port list follow, before a test builds its model.
    void SetUp() override
    {
        Gen2LoopFixture::SetUp();
        Machine([](emulators::Gen2State& s) { s.machine.stiffness = 1.0; });
        Connect();
        // The process id keeps test processes running side by side out of each other's folder. A
        // leftover with the same id is removed first.
        m_Root = fs::temp_directory_path() / ("factory_ssc_dlg_" + std::to_string(::getpid()));
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "Logs");
        m_Collection.m_TestFolder = m_Root;
        m_Collection.m_TestName = "Jig";
        ASSERT_TRUE(m_Sensor.Start());
        // The port list is shared by the whole process, so the current one is kept for TearDown().
        m_SavedPorts = orbisk::CurrentSerialPortList();
        // Extends a copy of m_Ports, so the ports already there stay listed beside the emulated
        // sensor's.
        std::vector<orbisk::SerialPortInfo> ports = m_Ports;
        ports.push_back({"\\\\?\\usb#keygt002#1", "", "", "", true, "", m_Sensor.PortPath()});
        orbisk::SetSerialPortList(std::make_shared<orbisk::FixedSerialPortList>(ports));
    }
    // Takes things down in reverse: the collection finishes before its folder is deleted, and the
    // base fixture goes last.
    void TearDown() override
    {
        orbisk::SetSerialPortList(m_SavedPorts);
        m_Collection.Finish();
        fs::remove_all(m_Root);
        Gen2LoopFixture::TearDown();
    }
    // The context points at fixture members and its lambdas capture the fixture, so a model built
    // from it must end within the test.
    FactorySscContext Context()
    {
        FactorySscContext context;
        context.controller = &m_Controller;
        context.collection = &m_Collection;
        context.ui = &m_Ui;
        context.timers = &m_Timers;
        context.root = m_Root;
        context.moveTimeMs = 400;
        // The loaded test as the jig records it.
        context.execute = [this] {
            const double capacity = m_Controller.m_LoadCells[0].capacity / 100.0;
            for (int i = 0; i <= 1000; ++i) {
                // Runs from -0.04 at i = 0 through zero at i = 40 to 0.96 at i = 1000, times
                // capacity. The other two values are proportional to the load: a load of 10 gives
                // 0.04 and 20.
                const double load = capacity * (-0.04 + i / 1000.0);
                m_Collection.CollectedSeries().Append(load, 0.004 * load, 2.0 * load);
            }
        };
        // Only records the path, which the test later compares with the status text.
        context.openReport = [this](const fs::path& path) { m_Opened = path; };
        return context;
    }
    // The click runs the handler at once; the wait then processes events until the model is idle,
    // for ten seconds at most. A failed ASSERT leaves this helper only, and the calling test goes
    // on.
    static void ClickAndWait(QPushButton* button, const FactorySscModel& model)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.IsBusy(); }, 10000));
    }

    fs::path m_Root;
    emulators::Emulator m_Sensor{std::make_unique<emulators::KeyenceModel>()};
    orbisk::CollectVeltraneBiaxial m_Collection;
    std::shared_ptr<const orbisk::SerialPortList> m_SavedPorts;
    fs::path m_Opened;
};

TEST_F(FactorySscDialogUiTest, TheStepsRunFromTheButtonsAndClosingPutsTheControllerBack)
{
    // Read before Open(), so the last checks compare with the controller as it was before the
    // model used it.
    const double factor = m_Controller.m_Loops[0].position.factor;
    FactorySscModel model(Context());
    ASSERT_TRUE(model.Open());
    FactorySSCCalibrationDlg dialog(model);
    // -1 is neither Rejected (0) nor Accepted (1), so it marks a dialog that has not finished.
    int ended = -1;
    QObject::connect(&dialog, &QDialog::finished, [&](int code) { ended = code; });
    dialog.show();
    // Opening can leave the model busy, and the buttons are judged only once it is idle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.IsBusy(); }, 10000));
    EXPECT_TRUE(dialog.Button(B::ConnectButton)->isEnabled());
    EXPECT_FALSE(dialog.Button(B::RunCollectButton)->isEnabled());
    EXPECT_FALSE(dialog.Button(B::ProcessButton)->isEnabled());

    ClickAndWait(dialog.Button(B::ConnectButton), model);
    EXPECT_EQ(dialog.SensorStatus()->text(), "Keyence Sensor Connected and Configured");
    EXPECT_FALSE(dialog.Button(B::ConnectButton)->isEnabled());

    ClickAndWait(dialog.SmallLoadButton(), model);
    EXPECT_EQ(dialog.Status()->text(), "Load Achieved");

    ClickAndWait(dialog.Button(B::RunCollectButton), model);
    // Collected data opens the way to Process and closes the load-cell route.
    EXPECT_TRUE(dialog.Button(B::ProcessButton)->isEnabled());
    EXPECT_FALSE(dialog.Button(B::RunLoadCellButton)->isEnabled());
    ClickAndWait(dialog.Button(B::ProcessButton), model);
    EXPECT_EQ(dialog.Status()->text(), "System Stiffness Calibration - Success");
    ClickAndWait(dialog.Button(B::CreateReportButton), model);
    EXPECT_EQ(dialog.Status()->text().toStdString(), "Opening Report: " + m_Opened.string());
    ClickAndWait(dialog.Button(B::ProgramEepromButton), model);
    EXPECT_EQ(dialog.Status()->text(), "System Stiffness Calibration - Programmed to EEPROM Success");

    // The close may have to wait for the controller's settings, so the test waits for finished()
    // instead of checking at once.
    dialog.reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended != -1; }, 10000));
    EXPECT_EQ(ended, QDialog::Rejected);
    EXPECT_DOUBLE_EQ(m_Controller.m_Loops[0].position.factor, factor);
    EXPECT_EQ(m_Collection.DisplacementSensor(), nullptr);
}

// Stop cuts the load-cell test short; the status says so.
TEST_F(FactorySscDialogUiTest, StopEndsTheLoadCellTest)
{
    FactorySscContext context = Context();
    // Longer than the fixture's 400, to leave time to press Stop while the step still runs.
    context.moveTimeMs = 3000;
    FactorySscModel model(context);
    ASSERT_TRUE(model.Open());
    FactorySSCCalibrationDlg dialog(model);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.IsBusy(); }, 10000));
    ClickAndWait(dialog.Button(B::ConnectButton), model);
    Machine([](emulators::Gen2State& s) { s.machine.specimenAttached = false; });
    // Clicked directly, since ClickAndWait() would wait for the very step that is to be
    // interrupted.
    QTest::mouseClick(dialog.Button(B::RunLoadCellButton), Qt::LeftButton);
    // Stop is enabled only while the model is busy, so this also shows that the step has started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.StopButton()->isEnabled(); }, 5000));
    QTest::mouseClick(dialog.StopButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.IsBusy(); }, 10000));
    EXPECT_EQ(dialog.Status()->text(), FactorySscModel::kStoppedText);
    dialog.reject();
}

} // namespace
} // namespace brascot
