// A biaxial test on the simulated controller with a temperature controller, a
// contact sensor and a data link, each an emulator on a pseudo-terminal.
#include "collections/collect_veltrane_biaxial.h"

#include "collections/collection_file.h"

#include "devices/accessories/keyence_gt.h"
#include "devices/accessories/labview_device.h"
#include "devices/accessories/thor_temp_control_tc200.h"
#include "devices/vt_virtual.h"
#include "emulators/accessories/keyence_model.h"
#include "emulators/accessories/line_recorder_model.h"
#include "emulators/accessories/tc200_model.h"
#include "emulators/core/emulator.h"
#include "platform/number_text.h"

#include "testing/log_capture.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace orbisk {
namespace {

namespace fs = std::filesystem;

// The cells of one column of a comma-separated data file, header left out.
std::vector<std::string> Column(const std::string& data, size_t column)
{
    std::vector<std::string> cells;
    std::istringstream in(data);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string cell;
        for (size_t i = 0; i <= column; ++i)
            if (!std::getline(fields, cell, ','))
                cell.clear();
        cells.push_back(cell);
    }
    return cells;
}

class BiaxialAccessoriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("biaxial_accessories_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Logs");
        collection.m_TestFilePath = folder / "Run1.tst";
        collection.m_TestFolder = folder;
        collection.m_TestName = "Run1";
        collection.m_DataFileFormat = 1;
        collection.SetUiService(&ui);
        auto controller = std::make_unique<vtVirtual>(deviceClock);
        controller->SetId(1);
        collection.m_Devices.emplace(1, std::move(controller));
        for (emulators::Emulator* emulator : {&temperatureEmulator, &sensorEmulator, &linkEnd})
            ASSERT_TRUE(emulator->Start());
        // The accessories as a hardware file names them, read by the collection file.
        const fs::path hardware = folder / "Hardware.ini";
        std::ofstream(hardware)
            << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\n\nBEGIN_DEVICES\n"
            << "2\tThorTempControlTC200\t" << temperatureEmulator.PortPath()
            << "\tAutoDetectCOM\tTemperature\t37\n"
            << "3\tKeyenceGT\t" << sensorEmulator.PortPath() << "\n"
            << "4\tLabviewDevice\t" << linkEnd.PortPath() << "\t9600\n";
        std::unique_ptr<Collection> loaded;
        std::string token;
        ASSERT_EQ(CollectionFile().Load(loaded, hardware, folder / "none.tst", token, true), 1);
        for (int32_t id : {2, 3, 4}) {
            ASSERT_EQ(loaded->m_Devices.count(id), 1u);
            collection.m_Devices.insert(loaded->m_Devices.extract(id));
        }
        {
            auto lock = sensorEmulator.LockModel();
            static_cast<emulators::KeyenceModel&>(sensorEmulator.Model()).State().displacementMm = -0.0125;
        }
        collection.SetUiCallback(&Readout, this);
        auto& columns = collection.m_Parameters.m_OutputColumns;
        columns = {OutputColumn::MakeColumn(ColumnCycle),
                   OutputColumn::MakeColumn(ColumnTime_S),
                   OutputColumn::MakeColumn(ColumnTemperature_C),
                   OutputColumn::MakeColumn(ColumnKeyence_um),
                   OutputColumn::MakeAxisColumn(0, ColumnForce_mN),
                   OutputColumn::MakeAxisColumn(0, ColumnCompensation_um),
                   OutputColumn::MakeAxisColumn(0, ColumnSize_um)};
    }
    void TearDown() override
    {
        collection.Finish();
        fs::remove_all(folder);
    }

    // Initialize, Setup and the run's preparation, then ticks of 50 ms of the
    // test clock until the run ends. `connected` runs once the devices are up.
    void Run(const std::function<void()>& connected = {})
    {
        ASSERT_EQ(collection.Initialize(), 1);
        if (connected)
            connected();
        collection.RequestTestStart();
        ASSERT_EQ(collection.Setup(), 1);
        ASSERT_EQ(collection.PrepareRun(), 1);
        int ticks = 0;
        do {
            clock.Advance(CollectVeltraneBiaxial::kTimerPeriodMs);
            deviceClock.Advance(CollectVeltraneBiaxial::kTimerPeriodMs);
        } while (collection.Tick() && !collection.WaitForEnd(0) && ++ticks < 2000);
        collection.FinishRun();
        EXPECT_EQ(collection.m_EndCode, 0);
    }

    std::string LinkBytes()
    {
        // The link's last line is sent by the tick that joined its worker; the
        // pty may still be carrying it.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            std::string bytes;
            {
                auto lock = linkEnd.LockModel();
                bytes = static_cast<emulators::LineRecorderModel&>(linkEnd.Model()).Bytes();
            }
            if (bytes.size() >= expectedLinkBytes || std::chrono::steady_clock::now() > limit)
                return bytes;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The readouts, from whichever thread sends them.
    static void Readout(std::string text, int code, void* self)
    {
        auto* test = static_cast<BiaxialAccessoriesTest*>(self);
        std::lock_guard lock(test->readoutLock);
        if (code == kUiTemperature)
            test->lastTemperature = text;
        if (code == kUiDeviceFault)
            test->deviceFaults.push_back(text);
    }
    bool NoTemperatureShown()
    {
        std::lock_guard lock(readoutLock);
        return lastTemperature == "NC";
    }

    fs::path folder;
    ManualClock clock{1000};
    ManualClock deviceClock{1000};
    HeadlessUiService ui;
    emulators::Emulator temperatureEmulator{std::make_unique<emulators::Tc200Model>()};
    emulators::Emulator sensorEmulator{std::make_unique<emulators::KeyenceModel>()};
    emulators::Emulator linkEnd{std::make_unique<emulators::LineRecorderModel>()};
    size_t expectedLinkBytes = 0;
    std::mutex readoutLock;
    std::string lastTemperature;
    std::vector<std::string> deviceFaults;
    CollectVeltraneBiaxial collection{clock};
};

TEST_F(BiaxialAccessoriesTest, DeviceValuesInTheDataAndSetLinesOnTheLink)
{
    ProtocolSet first;
    first.stretchDuration = 1;
    first.recoveryDuration = 1;
    first.repetitions = 2;
    first.sendCom = true;
    first.sendComText = "FIRST";
    ProtocolSet second = first;
    second.repetitions = 1;
    second.sendComText = "SECOND";
    collection.m_Protocol.InsertSet(0, first);
    collection.m_Protocol.InsertSet(1, second);
    collection.m_Parameters.m_SystemCompensation = 0;
    Run();

    const std::string data = test::ReadFileBytes(folder / "Run1Data.csv");
    EXPECT_EQ(data.substr(0, data.find('\n')), "Cycle,Time_S,Temperature_\xC2\xB0"
                                               "C,X_Keyence_um,X_Force_mN,X_Compensation_um,X_Size_um");
    const std::vector<std::string> temperatures = Column(data, 2);
    ASSERT_GE(temperatures.size(), 6u);
    for (const std::string& cell : temperatures)
        EXPECT_EQ(cell, "24.5");
    for (const std::string& cell : Column(data, 3))
        EXPECT_EQ(cell, "-12.5");
    // With the compensation off the machine's stiffness is not known: its
    // column is empty rather than 0, and the sizes are the positions.
    for (const std::string& cell : Column(data, 5))
        EXPECT_EQ(cell, "");

    // One line at the start of each cycle of each set.
    expectedLinkBytes = std::string("FIRSTFIRSTSECOND").size();
    EXPECT_EQ(LinkBytes(), "FIRSTFIRSTSECOND");
}

// Failed readings leave their cells empty; the machine's stiffness shows in
// its own column and is taken off the sizes.
TEST_F(BiaxialAccessoriesTest, FailedReadingsAreEmptyAndCompensationIsApplied)
{
    collection.m_Parameters.m_SystemCompensation = 1;
    ProtocolSet set;
    set.stretchDuration = 1;
    set.recoveryDuration = 1;
    collection.m_Protocol.InsertSet(0, set);
    // The controller stops giving its value after the connection.
    Run([this] {
        {
            auto lock = temperatureEmulator.LockModel();
            static_cast<emulators::Tc200Model&>(temperatureEmulator.Model()).State().failValueLine = true;
        }
        // Until the readings have seen it.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < limit && !NoTemperatureShown())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });

    const std::string data = test::ReadFileBytes(folder / "Run1Data.csv");
    const std::vector<std::string> temperatures = Column(data, 2);
    ASSERT_FALSE(temperatures.empty());
    for (const std::string& cell : temperatures)
        EXPECT_EQ(cell, "");
    // The simulated machine is a planar biaxial one: 30 um at ten times the
    // load cell's capacity, taken off the size.
    const double c0 = collection.Controller()->m_LoadCells[0].capacity * 10;
    const std::vector<std::string> forces = Column(data, 4);
    const std::vector<std::string> compensations = Column(data, 5);
    const std::vector<std::string> sizes = Column(data, 6);
    ASSERT_EQ(forces.size(), compensations.size());
    bool loaded = false;
    for (size_t i = 0; i < forces.size(); ++i) {
        double force = 0, compensation = 0, size = 0;
        ASSERT_TRUE(ParseDouble(forces[i], force) && ParseDouble(compensations[i], compensation) &&
                    ParseDouble(sizes[i], size))
            << data;
        EXPECT_NEAR(compensation, force * 30 / c0, 0.06 * 30 / c0);
        loaded |= compensation != 0;
        EXPECT_NEAR(size - std::round(size + compensation), -compensation, 0.01);
    }
    EXPECT_TRUE(loaded) << data;
}

struct AccessoryFaultCase
{
    const char* device;
    emulators::EmulatorFault fault;
    const char* faultText; // empty: nothing to report
};

class BiaxialAccessoryFaultTest : public BiaxialAccessoriesTest,
                                  public ::testing::WithParamInterface<AccessoryFaultCase>
{
protected:
    emulators::Emulator& EmulatorOf(const std::string& device)
    {
        return device == "KeyenceGT"       ? sensorEmulator
               : device == "LabviewDevice" ? linkEnd
                                           : temperatureEmulator;
    }
};

// An accessory whose link fails during the run is told at once, in the log
// and to the window, and is kept for the end; the test goes on to its end
// without it, its cells empty from then on. The data link only sends: what
// its far end sends back is never read, so garbage there changes nothing.
TEST_P(BiaxialAccessoryFaultTest, IsReportedAndTheTestGoesOn)
{
    const AccessoryFaultCase& c = GetParam();
    const std::string device = c.device;
    ProtocolSet set;
    set.stretchDuration = 2;
    set.recoveryDuration = 2;
    set.repetitions = 2;
    set.dataFrequencyIndex = 9;
    set.sendCom = true;
    set.sendComText = "CYCLE";
    collection.m_Protocol.InsertSet(0, set);
    test::LogCapture log;
    ASSERT_EQ(collection.Initialize(), 1);
    collection.RequestTestStart();
    ASSERT_EQ(collection.Setup(), 1);
    ASSERT_EQ(collection.PrepareRun(), 1);
    emulators::Emulator& emulator = EmulatorOf(device);
    const auto tick = [this] {
        clock.Advance(CollectVeltraneBiaxial::kTimerPeriodMs);
        deviceClock.Advance(CollectVeltraneBiaxial::kTimerPeriodMs);
        return collection.Tick() && !collection.WaitForEnd(0);
    };
    // A second into the test the device fails; the readings get real time to
    // find it (the data link finds it with its next line).
    int ticks = 0;
    while (ticks < 20 && tick())
        ++ticks;
    if (c.fault == emulators::EmulatorFault::DropLink)
        emulator.DropLink();
    else
        emulator.InjectFault(c.fault, -1);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (*c.faultText && device != "LabviewDevice" && collection.GetAccessoryFaults().empty() &&
           std::chrono::steady_clock::now() < limit && tick()) {
        ++ticks;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    while (++ticks < 2000 && tick()) {
    }
    collection.FinishRun();
    EXPECT_EQ(collection.m_EndCode, 0) << collection.GetStopReason();

    const std::vector<std::string> faults = collection.GetAccessoryFaults();
    if (!*c.faultText) {
        EXPECT_TRUE(faults.empty());
        expectedLinkBytes = std::string("CYCLECYCLE").size();
        EXPECT_EQ(LinkBytes(), "CYCLECYCLE");
        return;
    }
    const std::string text = device + " on " + emulator.PortPath() + ": " + c.faultText;
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].rfind(text, 0), 0u) << faults[0];
    EXPECT_EQ(log.Count("ERROR - " + text), 1u) << log.Text();
    {
        std::lock_guard lock(readoutLock);
        ASSERT_EQ(deviceFaults.size(), 1u);
        EXPECT_EQ(deviceFaults[0], faults[0]);
    }
    if (device == "LabviewDevice") {
        // The second cycle's line never reached the far end.
        expectedLinkBytes = std::string("CYCLE").size();
        EXPECT_EQ(LinkBytes(), "CYCLE");
        return;
    }
    const std::string data = test::ReadFileBytes(folder / "Run1Data.csv");
    const std::vector<std::string> cells = Column(data, device == "KeyenceGT" ? 3 : 2);
    ASSERT_GT(cells.size(), 60u);
    // Before the fault a value, long after it none.
    EXPECT_FALSE(cells.front().empty());
    for (size_t i = cells.size() - 30; i < cells.size(); ++i)
        EXPECT_EQ(cells[i], "") << "row " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Accessories, BiaxialAccessoryFaultTest,
    ::testing::Values(
        AccessoryFaultCase{"ThorTempControlTC200", emulators::EmulatorFault::DropLink, "the link was lost"},
        AccessoryFaultCase{"ThorTempControlTC200", emulators::EmulatorFault::Silence, "no answer"},
        AccessoryFaultCase{"ThorTempControlTC200", emulators::EmulatorFault::Garbled, "unreadable replies"},
        AccessoryFaultCase{"KeyenceGT", emulators::EmulatorFault::DropLink, "the link was lost"},
        AccessoryFaultCase{"KeyenceGT", emulators::EmulatorFault::Silence, "no answer"},
        AccessoryFaultCase{"KeyenceGT", emulators::EmulatorFault::Garbled, "unreadable replies"},
        AccessoryFaultCase{"LabviewDevice", emulators::EmulatorFault::DropLink, "the link was lost"},
        AccessoryFaultCase{"LabviewDevice", emulators::EmulatorFault::Garbled, ""}));

// The factory calibration connects its contact sensor to a collection whose
// hardware is up, and records load, displacement and reading of every data row.
TEST_F(BiaxialAccessoriesTest, AnAddedSensorIsReadAndTheRowsAreRecordedWhileCollecting)
{
    std::unique_ptr<Device> device = std::move(collection.m_Devices.extract(3).mapped());
    std::unique_ptr<KeyenceGT> sensor(dynamic_cast<KeyenceGT*>(device.release()));
    ASSERT_NE(sensor, nullptr);
    collection.m_Parameters.m_OutputColumns.push_back(OutputColumn::MakeAxisColumn(0, ColumnDisplacement_mm));
    ProtocolSet set;
    set.stretchDuration = 1;
    set.recoveryDuration = 1;
    collection.m_Protocol.InsertSet(0, set);
    Run([&] {
        ASSERT_EQ(sensor->Connect(), 0);
        // Id 2 is the temperature controller's: the sensor takes the next free one.
        ASSERT_TRUE(collection.AddDisplacementSensor(2, std::move(sensor)));
        ASSERT_NE(collection.DisplacementSensor(), nullptr);
        EXPECT_EQ(collection.DisplacementSensor()->GetId(), 3);
        EXPECT_DOUBLE_EQ(collection.ReadDisplacementSensor(), -12.5);
        collection.CollectedSeries().Start();
    });
    collection.CollectedSeries().Stop();

    const std::string data = test::ReadFileBytes(folder / "Run1Data.csv");
    const std::vector<std::string> readings = Column(data, 3);
    const std::vector<std::string> forces = Column(data, 4);
    const std::vector<std::string> displacements = Column(data, 7);
    const CollectedSeries series = collection.CollectedSeries().Series();
    ASSERT_GE(readings.size(), 2u);
    ASSERT_EQ(series.loads.size(), readings.size());
    ASSERT_EQ(series.positions.size(), readings.size());
    ASSERT_EQ(series.sensor.size(), readings.size());
    const double dir = collection.GetAxisDirection(0);
    for (size_t i = 0; i < readings.size(); ++i) {
        EXPECT_EQ(readings[i], "-12.5");
        EXPECT_DOUBLE_EQ(series.sensor[i], dir * -12.5);
        double force = 0, displacement = 0;
        ASSERT_TRUE(ParseDouble(forces[i], force) && ParseDouble(displacements[i], displacement)) << data;
        EXPECT_NEAR(series.loads[i], force / 1000, 0.00005);
        EXPECT_NEAR(series.positions[i], displacement, 1e-9);
    }

    collection.RemoveDisplacementSensor();
    EXPECT_EQ(collection.DisplacementSensor(), nullptr);
    EXPECT_EQ(collection.m_Devices.count(3), 0u);
    EXPECT_TRUE(std::isnan(collection.ReadDisplacementSensor()));
}

// Without collecting nothing is recorded.
TEST_F(BiaxialAccessoriesTest, NothingIsRecordedUnlessCollecting)
{
    ProtocolSet set;
    set.stretchDuration = 1;
    set.recoveryDuration = 1;
    collection.m_Protocol.InsertSet(0, set);
    Run();
    EXPECT_TRUE(collection.CollectedSeries().Series().loads.empty());
}

} // namespace
} // namespace orbisk
