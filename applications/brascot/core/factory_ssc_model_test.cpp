/*
 * The tests drive FactorySscModel through its button steps against an emulated second-generation
 * controller and an emulated displacement sensor. Each test builds the model from Context(), which
 * points it at the fixture's controller, collection, user interface and timers and records what
 * the model calls back. A step may still be running when its method returns, so Settle() advances
 * the timers until the model is idle. Only then are the status text, the enabled buttons and the
 * emulator's state compared. The buttons open up in sequence, so a test has to open the model and
 * connect the sensor before it can run, process, report or program.
 */
#include "brascot/core/factory_ssc_model.h"

#include "brascot/core/deferred_calls.h"
#include "brascot/core/ssc_processing.h"
#include "collections/collect_veltrane_biaxial.h"
#include "emulators/accessories/keyence_model.h"
#include "testing/emulated/gen2_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace brascot {
namespace {

namespace fs = std::filesystem;
using Button = FactorySscModel::Button;

// Models are local to the test bodies and hold pointers into this fixture, so they are gone before
// TearDown() takes the port list and the folder away.
class FactorySscModelTest : public orbisk::Gen2Fixture
{
protected:
    void SetUp() override
    {
        orbisk::Gen2Fixture::SetUp();
        ASSERT_EQ(m_Controller.Connect(), 1);
        // The manual-control loop answers every hold at once.
        m_Controller.SetManualHold(true);
        // The process id and the test name keep test processes running side by side out of each
        // other's files.
        m_Root =
            fs::temp_directory_path() / ("factory_ssc_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Root);
        // Only Logs is made here. The report test relies on Data not existing yet, because it puts
        // a plain file in that place.
        fs::create_directories(m_Root / "Logs");
        m_Collection.m_TestFolder = m_Root;
        m_Collection.m_TestName = "Jig";
        ASSERT_TRUE(m_Sensor.Start());
        // This has to come before OfferSensor(), which replaces the current list; TearDown() puts
        // the saved one back for later tests.
        m_SavedPorts = orbisk::CurrentSerialPortList();
        OfferSensor(true);
    }
    void TearDown() override
    {
        orbisk::SetSerialPortList(m_SavedPorts);
        // The collection was given m_Root as its test folder, so it is finished before that folder
        // is deleted.
        m_Collection.Finish();
        fs::remove_all(m_Root);
        orbisk::Gen2Fixture::TearDown();
    }

    // Builds the list anew from the fixture's own ports each time, so OfferSensor(false) after
    // OfferSensor(true) unplugs the sensor again. The added entry carries the emulator's port
    // path, which leads an opened port to m_Sensor.
    void OfferSensor(bool present)
    {
        std::vector<orbisk::SerialPortInfo> ports = m_Ports;
        if (present)
            ports.push_back({"\\\\?\\usb#keygt002#1", "", "", "", true, "", m_Sensor.PortPath()});
        orbisk::SetSerialPortList(std::make_shared<orbisk::FixedSerialPortList>(ports));
    }
    // The move time is copied here, so a test must set m_MoveTimeMs before calling this. m_Test is
    // looked up only when the model executes a run and may be set later.
    FactorySscContext Context()
    {
        FactorySscContext context;
        context.controller = &m_Controller;
        context.collection = &m_Collection;
        context.ui = &m_Ui;
        context.timers = &m_Timers;
        context.root = m_Root;
        context.moveTimeMs = m_MoveTimeMs;
        context.execute = [this] {
            ++m_Executed;
            if (m_Test)
                m_Test();
        };
        context.openReport = [this](const fs::path& path) { m_Opened = path; };
        context.jog = [this](int speed, uint8_t direction) {
            m_Jogs.emplace_back(speed, direction);
            return true;
        };
        return context;
    }
    // Lets the step under way end, as the loop's next rounds would.
    void Settle(FactorySscModel& model)
    {
        // The bound turns a step that never ends into a failure after 5000 rounds of at least 1
        // ms, about five seconds, instead of a hang.
        for (int i = 0; i < 5000 && model.IsBusy(); ++i) {
            // The deferred calls move only when advanced, while the emulated machine runs by the
            // real clock, so each round needs both this and the sleep.
            m_Timers.Advance(HeldControllerTask::kDonePollMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(model.IsBusy());
    }
    // Returns the buttons in the order of the enum, so the expected lists must be written in that
    // order too.
    static std::vector<Button> Enabled(const FactorySscModel& model)
    {
        std::vector<Button> on;
        for (int b = 0; b < FactorySscModel::kButtonCount; ++b)
            if (model.IsEnabled(static_cast<Button>(b)))
                on.push_back(static_cast<Button>(b));
        return on;
    }
    // The preparation begun by Open() has to settle before Connect(). A failed ASSERT leaves only
    // this helper, not the calling test.
    void ConnectSensor(FactorySscModel& model)
    {
        ASSERT_TRUE(model.Open());
        Settle(model);
        model.Connect();
        Settle(model);
        ASSERT_EQ(model.SensorStatus(), "Keyence Sensor Connected and Configured");
    }
    // The stored capacity counts hundredths of a newton: 1000 would be 10 N.
    double CapacityNewton() { return m_Controller.m_LoadCells[0].capacity / 100.0; }
    // A test run as the jig records it: the machine and the sensor deflect in
    // proportion to the load, which passes through zero.
    void RecordJigRun()
    {
        const double capacity = CapacityNewton();
        // The load climbs from -4% to 96% of capacity in steps of 0.1% and is zero at i = 40. At
        // 10 N a point holds 0.004 * 10 + 0.00002 * 100 = 0.042 for the machine and 20 for the
        // sensor.
        for (int i = 0; i <= 1000; ++i) {
            const double load = capacity * (-0.04 + i / 1000.0);
            m_Collection.CollectedSeries().Append(load, 0.004 * load + 0.00002 * load * load, 2.0 * load);
        }
    }

    fs::path m_Root;
    int m_MoveTimeMs = 400;
    ManualDeferredCalls m_Timers;
    emulators::Emulator m_Sensor{std::make_unique<emulators::KeyenceModel>()};
    orbisk::CollectVeltraneBiaxial m_Collection;
    std::shared_ptr<const orbisk::SerialPortList> m_SavedPorts;
    // Stands in for the test run: it fills the collection when the model executes. Left empty, a
    // run is only counted.
    std::function<void()> m_Test;
    int m_Executed = 0;
    fs::path m_Opened;
    std::vector<std::pair<int, uint8_t>> m_Jogs;
};

TEST_F(FactorySscModelTest, OnlyASecondGenerationControllerIsCalibrated)
{
    FactorySscContext context = Context();
    context.controller = nullptr;
    FactorySscModel model(context);
    EXPECT_FALSE(model.Open());
    // Stops here when nothing was asked, since the next line reads the first question.
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_NE(m_Ui.Questions()[0].text.find("vtGen2"), std::string::npos);
}

TEST_F(FactorySscModelTest, TheStepsLeadFromTheSensorToTheProgrammedTable)
{
    // Open() overwrites both values for the calibration, so they are noted first and compared
    // again after Close().
    const double factor = m_Controller.m_Loops[0].position.factor;
    const int32_t speed = m_Controller.m_MotionSettings.velocity[0];
    m_Test = [this] { RecordJigRun(); };
    FactorySscModel model(Context());
    ASSERT_TRUE(model.Open());
    Settle(model);
    EXPECT_DOUBLE_EQ(m_Controller.m_Loops[0].position.factor, 0.01);
    EXPECT_EQ(m_Controller.m_MotionSettings.velocity[0], 3);
    EXPECT_EQ(Enabled(model), std::vector<Button>{Button::ConnectButton});

    OfferSensor(false);
    model.Connect();
    Settle(model);
    EXPECT_EQ(model.SensorStatus(), "Keyence Sensor Not Detected");
    EXPECT_EQ(Enabled(model), std::vector<Button>{Button::ConnectButton});

    OfferSensor(true);
    model.Connect();
    Settle(model);
    EXPECT_EQ(model.SensorStatus(), "Keyence Sensor Connected and Configured");
    EXPECT_NE(m_Collection.DisplacementSensor(), nullptr);
    EXPECT_EQ(Enabled(model), (std::vector<Button>{Button::RunCollectButton, Button::RunLoadCellButton}));

    model.RunCollect();
    Settle(model);
    EXPECT_EQ(m_Executed, 1);
    // The series stays open after the run; Process() closes it once the data is accepted.
    EXPECT_TRUE(m_Collection.CollectedSeries().IsCollecting());
    EXPECT_EQ(Enabled(model), std::vector<Button>{Button::ProcessButton});

    model.Process();
    Settle(model);
    EXPECT_EQ(model.Status(), "System Stiffness Calibration - Success");
    EXPECT_FALSE(m_Collection.CollectedSeries().IsCollecting());
    EXPECT_EQ(Enabled(model), (std::vector<Button>{Button::CreateReportButton, Button::ProgramEepromButton}));
    // The sensor travels 2 um per newton.
    EXPECT_NEAR(model.DeflectionAtFullScale(), 2.0 * CapacityNewton(), 1e-6);

    model.CreateReport();
    Settle(model);
    const fs::path report = m_Root / "Data" / "SSCReportVT000123.csv";
    EXPECT_EQ(model.Status(), "Opening Report: " + report.string());
    EXPECT_EQ(m_Opened, report);
    EXPECT_TRUE(fs::exists(report));
    EXPECT_EQ(Enabled(model), std::vector<Button>{Button::ProgramEepromButton});

    model.ProgramEeprom();
    Settle(model);
    EXPECT_EQ(model.Status(), "System Stiffness Calibration - Programmed to EEPROM Success");
    // The controller holds the packed table without its first two bytes, so the comparison skips
    // them.
    const auto packed = model.Table().Pack();
    Machine([&](emulators::Gen2State& s) {
        EXPECT_EQ(s.compensationCurve, std::string(packed.begin() + 2, packed.end()));
    });
    EXPECT_TRUE(m_Controller.HasStiffnessCompensationTable());

    // Close() may return false while it still has a step to finish. Once that has settled, a
    // second call must succeed.
    if (!model.Close()) {
        Settle(model);
        EXPECT_TRUE(model.Close());
    }
    EXPECT_DOUBLE_EQ(m_Controller.m_Loops[0].position.factor, factor);
    EXPECT_EQ(m_Controller.m_MotionSettings.velocity[0], speed);
    EXPECT_EQ(m_Collection.DisplacementSensor(), nullptr);
}

TEST_F(FactorySscModelTest, DataWithoutAZeroCrossingOrAnUnwritableReportIsRefused)
{
    // A single point at a load of 1.0 has no sign change, so no zero crossing can be found.
    m_Test = [this] { m_Collection.CollectedSeries().Append(1.0, 0.1, 1.0); };
    FactorySscModel model(Context());
    ConnectSensor(model);
    model.RunCollect();
    Settle(model);
    model.Process();
    // The refusal is reported before Process() returns, so no Settle() is needed.
    EXPECT_EQ(model.Status(), kSscNoZeroCrossing);
    // Because the series is still collecting, the jig run below can be appended to it and
    // processed again.
    EXPECT_TRUE(m_Collection.CollectedSeries().IsCollecting());
    EXPECT_EQ(Enabled(model), std::vector<Button>{Button::ProcessButton});
    RecordJigRun();
    model.Process();
    Settle(model);
    EXPECT_EQ(model.Status(), "System Stiffness Calibration - Success");

    // A report that cannot be written says so and can be tried again.
    std::ofstream(m_Root / "Data") << "a file where the folder should be";
    model.CreateReport();
    Settle(model);
    // rfind with position 0 matches only at the start, so this checks the prefix and leaves the
    // path open.
    EXPECT_EQ(model.Status().rfind("Error: the report could not be written to ", 0), 0u) << model.Status();
    EXPECT_TRUE(m_Opened.empty());
    EXPECT_TRUE(model.IsEnabled(Button::CreateReportButton));
}

TEST_F(FactorySscModelTest, MovesAndTheLoadCellTestSayWhetherTheLoadWasReached)
{
    {
        // The emulated specimen takes its load at three quarters of a move's
        // time limit; the machine runs four times as fast as the clock, so a
        // busy computer has most of the limit left to see it.
        Machine([](emulators::Gen2State& s) {
            s.machine.stiffness = 1.0;
            s.machine.timeScale = 4.0;
        });
        // Three quarters of 1600 ms is 1200 ms of machine time, about 300 ms on the clock at four
        // times the speed, which leaves some 1300 ms to notice the load.
        m_MoveTimeMs = 1600;
        FactorySscModel model(Context());
        ConnectSensor(model);
        model.MoveToSmallLoad();
        Settle(model);
        EXPECT_EQ(model.Status(), "Load Achieved");

        model.RunLoadCell();
        Settle(model);
        EXPECT_EQ(model.Status(), "Load Achieved");
        // The emulated sensor reads the same at both ends of the test.
        EXPECT_DOUBLE_EQ(model.DeflectionAtFullScale(), 0.0);
        EXPECT_EQ(Enabled(model), (std::vector<Button>{Button::RunLoadCellButton, Button::ProgramSromButton}));

        // The test above measured 0.0, so a value is set by hand to have something recognisable to
        // find in the load cell's memory.
        model.SetDeflectionAtFullScale(12.1);
        model.ProgramSrom();
        Settle(model);
        EXPECT_EQ(model.Status(), "SROM Programmed - Success");
        orbisk::Gen2LoadCellRom rom;
        ASSERT_EQ(m_Controller.ReadLoadCellSrom(0, rom), 1);
        EXPECT_FLOAT_EQ(rom.further2, 12.1f);
        if (!model.Close()) {
            Settle(model);
            EXPECT_TRUE(model.Close());
        }
    }

    // Without the specimen the load never comes.
    Machine([](emulators::Gen2State& s) {
        s.machine.specimenAttached = false;
        s.machine.timeScale = 1.0;
    });
    m_MoveTimeMs = 400;
    FactorySscModel model(Context());
    ConnectSensor(model);
    model.MoveToSmallLoad();
    Settle(model);
    EXPECT_EQ(model.Status(), "Load Not Achieved - Time Limit Reached");
    // A successful load cell test would replace this with the measured value, 0.0 in the block
    // above, so 12.1 surviving shows that the failed one wrote nothing.
    model.SetDeflectionAtFullScale(12.1);
    model.RunLoadCell();
    Settle(model);
    EXPECT_EQ(model.Status().rfind("Load Not Achieved - ", 0), 0u) << model.Status();
    EXPECT_DOUBLE_EQ(model.DeflectionAtFullScale(), 12.1) << "a failed test changes nothing";
}

// The jogs go to the manual-control loop at the edited speed, and only while
// no step holds it.
TEST_F(FactorySscModelTest, JogsRunAtTheSpeedAndStopOnRelease)
{
    FactorySscModel model(Context());
    ASSERT_TRUE(model.Open());
    model.JogPress(1);
    EXPECT_TRUE(m_Jogs.empty()) << "the controller is being prepared";
    Settle(model);
    model.SetJogSpeed(12);
    model.JogPress(1);
    model.JogRelease();
    model.SetJogSpeed(7);
    model.JogPress(0);
    model.JogRelease();
    using Jog = std::pair<int, uint8_t>;
    // The speed of 12 arrives as 10, the upper limit, while 7 passes unchanged. Each release sends
    // speed 0 with the direction of the press before it. The press made during preparation is
    // dropped, not replayed later.
    EXPECT_EQ(m_Jogs, (std::vector<Jog>{{10, 1}, {0, 1}, {7, 0}, {0, 0}}));
}

} // namespace
} // namespace brascot
