#include "collections/collect_veltrane_biaxial.h"
#include "collections/live_window_test.h"

#include "cameras/virtual_camera.h"
#include "devices/controller_system.h"
#include "devices/vt_virtual.h"
#include "display/display_settings_store.h"
#include "images/image_rgb8.h"
#include "platform/csv_fields.h"
#include "platform/message_log.h"
#include "platform/number_text.h"

#include "testing/full_disk.h"
#include "testing/simulated_biaxial_run.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace orbisk {
namespace {

namespace fs = std::filesystem;

using test::ReadFileBytes;

size_t LineCount(const std::string& text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A biaxial collection on the simulated controller, whose samples are released
// by a clock the test moves: the run is driven tick by tick, without waiting.
class BiaxialRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("biaxial_run_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        test::PlaceSimulatedBiaxialRun(collection, folder, deviceClock, ui);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Initialize, Setup with the start request already posted, and the run's preparation.
    int32_t Prepare()
    {
        if (collection.Initialize() != 1)
            return -1;
        collection.RequestTestStart();
        if (collection.Setup() != 1)
            return -1;
        return collection.PrepareRun();
    }

    // Ticks every 50 ms of the test clock until the run ends; the number of ticks.
    int RunToEnd(int limit = 2000)
    {
        int ticks = 0;
        // The real timer stops itself when a tick stops the test; so does this loop.
        do {
            clock.Advance(CollectVeltraneBiaxial::kTimerPeriodMs);
            deviceClock.Advance(CollectVeltraneBiaxial::kTimerPeriodMs);
            ++ticks;
        } while (collection.Tick() && !collection.WaitForEnd(0) && ticks < limit);
        collection.FinishRun();
        return ticks;
    }

    fs::path folder;
    ManualClock clock{1000};
    ManualClock deviceClock{1000}; // releases the simulated samples

    HeadlessUiService ui;
    CollectVeltraneBiaxial collection{clock};
};

TEST_F(BiaxialRunTest, DefaultSetRunsToItsEnd)
{
    collection.m_Protocol.InsertSet(0, ProtocolSet{});
    ASSERT_EQ(Prepare(), 1);
    EXPECT_EQ(collection.GetRunContext()->samples.size(), static_cast<size_t>(kSampleRingSize));
    RunToEnd();
    EXPECT_EQ(collection.m_EndCode, 0);
    EXPECT_EQ(ReadFileBytes(folder / "Logs" / "Run1_MoveTable.log"),
              "15\t5500\t5000\t10000\n79\t5000\t5000\t10000\n");
    const std::string data = ReadFileBytes(folder / "Run1Data.csv");
    EXPECT_EQ(LineCount(data), 22u);
    EXPECT_EQ(data.substr(0, data.find('\n', data.find('\n') + 1) + 1),
              "Repeat,Cycle,Time_S\n1,1-Stretch,0.000\n");
    EXPECT_NE(data.find("1,1-Stretch,9.000\n1,1-Recover,10.000\n"), std::string::npos);
    EXPECT_NE(data.find("1,1-Recover,20.000\n"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(folder / "Logs" / "Run1_PhaseTiming.csv"),
              "Set,SetName,Cycle,Phase,StartTime(s),DataTime(s),Repeat\n1,Data1,1,Stretch,0,0,1\n"
              "1,Data1,1,Recover,10,10,1\n0,Unknown,0,End,20,20,1\n");
    EXPECT_EQ(ReadFileBytes(folder / "Logs" / "Run1_ImageCapture.log"), "TestTime(mS)\tImageTime\t\n");
}

// Set names go to the files in UTF-8 whatever their letters: those the
// other platform's code page holds and those it does not.
TEST_F(BiaxialRunTest, SetNamesAreWrittenInUtf8WhateverTheirLetters)
{
    const std::string names[] = {"Main, 37\xC2\xB0"
                                 "C \"\xC3\xA4\"",
                                 "Set \"\xCE\xB1\", 2\xC3\xA4"};
    for (int s = 0; s < 2; ++s) {
        ProtocolSet set;
        set.name = names[s];
        collection.m_Protocol.InsertSet(s, set);
    }
    ASSERT_TRUE(collection.OpenOutputFiles());
    collection.WritePhaseTimingRow(0, 0, 1, 0, 0, 1);
    collection.WritePhaseTimingRow(1, 0, 1, 5, 5, 1);
    EXPECT_EQ(ReadFileBytes(folder / "Logs" / "Run1_PhaseTiming.csv"),
              "Set,SetName,Cycle,Phase,StartTime(s),DataTime(s),Repeat\n"
              "1,\"Main, 37\xC2\xB0"
              "C \"\"\xC3\xA4\"\"\",1,Stretch,0,0,1\n"
              "2,\"Set \"\"\xCE\xB1\"\", 2\xC3\xA4\",1,Stretch,5,5,1\n");
}

// A set name holding the separator or a quote is quoted: the rows keep their
// columns and the phase timing its fields, in both data file forms.
TEST_F(BiaxialRunTest, SetNamesHoldingTheSeparatorOrAQuoteAreQuoted)
{
    ProtocolSet set;
    set.name = "Main, 37C \"soft\"";
    collection.m_Protocol.InsertSet(0, set);
    collection.m_Parameters.m_OutputColumns = {OutputColumn::MakeColumn(ColumnSetName),
                                               OutputColumn::MakeColumn(ColumnCycle),
                                               OutputColumn::MakeColumn(ColumnTime_S)};
    for (const int32_t format : {1, 0}) {
        SCOPED_TRACE(format);
        collection.m_DataFileFormat = format;
        ASSERT_TRUE(collection.OpenOutputFiles());
        collection.WritePhaseTimingRow(0, 0, 1, 0, 0, 1);
        EXPECT_EQ(ReadFileBytes(folder / "Logs" / "Run1_PhaseTiming.csv"),
                  "Set,SetName,Cycle,Phase,StartTime(s),DataTime(s),Repeat\n"
                  "1,\"Main, 37C \"\"soft\"\"\",1,Stretch,0,0,1\n");
        EXPECT_EQ(test::CommaFields("1,\"Main, 37C \"\"soft\"\"\",1,Stretch,0,0,1")[1], set.name);
    }
    collection.m_DataFileFormat = 1;
    ASSERT_EQ(Prepare(), 1);
    RunToEnd();
    EXPECT_EQ(collection.m_EndCode, 0);
    std::istringstream data(ReadFileBytes(folder / "Run1Data.csv"));
    std::string line;
    ASSERT_TRUE(std::getline(data, line));
    EXPECT_EQ(line, "SetName,Cycle,Time_S");
    size_t rows = 0;
    while (std::getline(data, line)) {
        const std::vector<std::string> fields = test::CommaFields(line);
        ASSERT_EQ(fields.size(), 3u) << line;
        EXPECT_EQ(fields[0], "Main, 37C \"soft\"");
        EXPECT_EQ(fields[1].substr(0, 2), "1-") << line;
        ++rows;
    }
    EXPECT_GT(rows, 10u);
}

// The controller's axis names head the axis columns: one holding the
// separator, a quote or a line end is quoted, so the header keeps a column
// per value in both data file forms.
TEST_F(BiaxialRunTest, AxisNamesHoldingTheSeparatorKeepTheHeadersColumns)
{
    ASSERT_EQ(collection.Initialize(), 1);
    std::vector<ControllerAxis>& axes = collection.Controller()->m_Axes;
    axes.resize(2);
    axes[0].SetName("Pull, left");
    axes[1].SetName("Tab\t\"Y\"");
    collection.m_Parameters.m_OutputColumns = {OutputColumn::FromToken("Time_S"),
                                               OutputColumn::FromToken("0XForce_mN"),
                                               OutputColumn::FromToken("1YForce_mN")};
    const struct
    {
        int32_t format;
        const char* fileName;
        const char* header;
        char separator;
    } cases[] = {
        {1, "Run1Data.csv", "Time_S,\"Pull, left_Force_mN\",\"Tab\t\"\"Y\"\"_Force_mN\"\n", ','},
        {0, "Run1Data.xls", "Time_S\tPull, left_Force_mN\t\"Tab\t\"\"Y\"\"_Force_mN\"\n", '\t'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        collection.m_DataFileFormat = c.format;
        ASSERT_TRUE(collection.OpenOutputFiles());
        const std::string header = ReadFileBytes(folder / c.fileName);
        EXPECT_EQ(header, c.header);
        EXPECT_EQ(SplitCsvLine(header.substr(0, header.size() - 1), c.separator),
                  (std::vector<std::string>{"Time_S", "Pull, left_Force_mN", "Tab\t\"Y\"_Force_mN"}));
    }
}

struct Received
{
    std::vector<std::pair<int, std::string>> reports;
    std::vector<std::array<double, 4>> points; // view, series, x, y
    int redraws = 0;
};

TEST_F(BiaxialRunTest, ChartPointsAndReadouts)
{
    collection.m_Protocol.InsertSet(0, ProtocolSet{});
    auto chart = std::make_unique<ChartSettings>(1);
    chart->InitDefaults({{1, 2}, {1, 2}}, false); // displacement (um) against time
    chart->m_ViewLinks[2] = 7;
    collection.m_Charts.emplace(1, std::move(chart));
    Received received;
    collection.SetUiCallback(
        [](std::string text, int code, void* r) {
            static_cast<Received*>(r)->reports.emplace_back(code, std::move(text));
        },
        &received);
    collection.m_ChartPointCallback = [](int32_t view, int32_t series, double x, double y, void* r) {
        static_cast<Received*>(r)->points.push_back({double(view), double(series), x, y});
    };
    collection.m_ChartPointUserData = &received;
    collection.m_ChartRedrawCallback = [](int32_t, int32_t, void* r) {
        ++static_cast<Received*>(r)->redraws;
    };
    collection.m_ChartRedrawUserData = &received;
    ASSERT_EQ(Prepare(), 1);
    received.reports.clear(); // the set-up reports its own positions
    RunToEnd();
    ASSERT_FALSE(received.points.empty());
    // X of the default set stretches by 10 % of 5000 um in 10 s and comes back.
    double peak = 0;
    for (const auto& p : received.points) {
        EXPECT_EQ(p[0], 7);
        EXPECT_GE(p[2], 0.0);
        EXPECT_LE(p[2], 20.0);
        if (p[1] == 0)
            peak = std::max(peak, p[3]);
    }
    EXPECT_NEAR(peak, 500, 10);
    EXPECT_GT(received.redraws, 0);
    int positions = 0;
    for (const auto& [code, text] : received.reports)
        positions += code == 50;
    EXPECT_GE(positions, 39); // twice per second of samples over 20 s
    EXPECT_LE(positions, 42);
}

TEST_F(BiaxialRunTest, ControllerThatNeverSendsTimesOut)
{
    collection.m_Protocol.InsertSet(0, ProtocolSet{});
    ASSERT_EQ(Prepare(), 1);
    // The simulated controller's clock stands still: no sample ever arrives.
    int ticks = 0;
    do {
        clock.Advance(CollectVeltraneBiaxial::kTimerPeriodMs);
        ++ticks;
    } while (collection.Tick() && ticks < 1000);
    EXPECT_LT(ticks, 1000);
    EXPECT_EQ(collection.m_EndCode, 6);
}

TEST_F(BiaxialRunTest, SetThatCannotBeGeneratedIsRefusedBeforeAnythingMoves)
{
    ProtocolSet set;
    set.function[0] = FunctionStep; // a displacement axis cannot step
    collection.m_Protocol.InsertSet(0, ProtocolSet{});
    collection.m_Protocol.InsertSet(1, set);
    ASSERT_EQ(collection.Initialize(), 1);
    collection.RequestTestStart();
    ASSERT_EQ(collection.Setup(), 1);
    EXPECT_EQ(collection.PrepareRun(), -1);
    EXPECT_EQ(collection.GetRunContext()->nextEntry, 0);
    ASSERT_FALSE(ui.Questions().empty());
    EXPECT_EQ(ui.Questions().back().text, "Error Generating Instruction Set");
}

// A missing Logs folder is made again; one that cannot be made (a file holds
// its name) stops the run before the motors.
TEST_F(BiaxialRunTest, ALogsFolderThatCannotBeMadeStopsTheRunBeforeTheMotors)
{
    collection.m_Protocol.InsertSet(0, ProtocolSet{});
    fs::remove_all(folder / "Logs");
    std::ofstream(folder / "Logs") << "not a folder";
    EXPECT_EQ(Prepare(), -1);
    EXPECT_EQ(collection.GetRunContext()->nextEntry, 0);
}

TEST_F(BiaxialRunTest, AMissingLogsFolderIsMadeBeforeTheRun)
{
    collection.m_Protocol.InsertSet(0, ProtocolSet{});
    fs::remove_all(folder / "Logs");
    EXPECT_EQ(Prepare(), 1);
    EXPECT_TRUE(fs::is_directory(folder / "Logs"));
}

TEST_F(BiaxialRunTest, LoadLimitStopsWithReasonThree)
{
    ProtocolSet set;
    set.magnitude[0] = 50; // loads follow the displacement: 2500 at the top
    collection.m_Protocol.InsertSet(0, set);
    collection.m_Parameters.m_RangeLimits[0].forceMax = 1000;
    ASSERT_EQ(collection.Initialize(), 1);
    collection.m_Parameters.m_RangeLimits[0].forceMax = 1000; // Initialize fills only unset limits
    collection.RequestTestStart();
    ASSERT_EQ(collection.Setup(), 1);
    ASSERT_EQ(collection.PrepareRun(), 1);
    const int ticks = RunToEnd();
    EXPECT_EQ(collection.m_EndCode, 3);
    EXPECT_LT(ticks, 200);
}

TEST_F(BiaxialRunTest, PreloadStepThenTheMainPass)
{
    ProtocolSet set;
    set.preloadType[0] = PreloadFirst;
    set.preloadMagnitude[0] = 100;
    set.stretchDuration = 2;
    set.recoveryDuration = 2;
    collection.m_Protocol.InsertSet(0, set);
    collection.m_DataFileFormat = 0;
    ASSERT_EQ(Prepare(), 1);
    RunToEnd();
    EXPECT_EQ(collection.m_EndCode, 0);
    const std::string table = ReadFileBytes(folder / "Logs" / "Run1_MoveTable.log");
    EXPECT_EQ(table.substr(0, table.find('\n') + 1), "Preload\t100\t0\n");
    EXPECT_EQ(LineCount(table), 3u);
    const std::string data = ReadFileBytes(folder / "Run1Data.xls");
    EXPECT_EQ(data.substr(0, data.find('\n') + 1), "Repeat\tCycle\tTime_S\n");
    EXPECT_NE(data.find("\t1-Preload\t"), std::string::npos);
    EXPECT_NE(data.find("\t1-Stretch\t"), std::string::npos);
    EXPECT_NE(ReadFileBytes(folder / "Logs" / "Run1_PhaseTiming.csv").find("1,Data1,1,Preload,0,0,1\n"),
              std::string::npos);
}

TEST_F(BiaxialRunTest, OperatorStopEndsAWaitingRun)
{
    collection.m_Protocol.InsertSet(0, ProtocolSet{});
    ASSERT_EQ(collection.Initialize(), 1);
    collection.RequestTestStart();
    ASSERT_EQ(collection.Setup(), 1);
    // The stop comes once the motors run: one during the preparation is
    // another case (StopWhileTheRunIsPreparedKeepsTheMotorsStill).
    std::thread stopper([&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!collection.IsRunActive() && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        collection.Stop();
    });
    // The simulated samples never come (its clock stands still): only the stop ends the run.
    EXPECT_EQ(collection.Run(nullptr), 1);
    stopper.join();
    EXPECT_EQ(collection.m_EndCode, CollectVeltraneBiaxial::kEndStoppedByOperator);
}

// A refused jog reaches the caller, so that a stop is posted again rather than lost.
TEST_F(BiaxialRunTest, JogRequestsReportARefusedPost)
{
    EXPECT_TRUE(collection.RequestJog(kJogXMinus, 0, 0, 0)); // no controller yet: nothing moves
    ASSERT_EQ(collection.Initialize(), 1);
    vtController& controller = *collection.Controller();
    EXPECT_FALSE(collection.RequestJog(kJogXMinus - 1, 3, 0, 0));

    ASSERT_TRUE(collection.RequestJog(kJogXPlus, 3, 1, 0));
    ASSERT_TRUE(collection.RequestJog(kJogXPlus, 0, 1, 0));
    EXPECT_TRUE(collection.RequestJog(kJogXPlus, 0, 1, 0)); // the pending stop itself
    EXPECT_FALSE(collection.RequestJog(kJogYMinus, 0, 1, 0));
    EXPECT_FALSE(collection.RequestJogAxis(1, 0, 1, 0));
    EXPECT_EQ(controller.GetRequest().code, kCommandJog5);

    controller.AcknowledgeJog(controller.GetRequest().jogGeneration);
    EXPECT_TRUE(collection.RequestJog(kJogYMinus, 0, 1, 0));
    EXPECT_EQ(controller.GetRequest().code, kCommandJog6);
}

TEST_F(BiaxialRunTest, StopWhileTheRunIsPreparedKeepsTheMotorsStill)
{
    collection.m_Protocol.InsertSet(0, ProtocolSet{});
    ASSERT_EQ(collection.Initialize(), 1);
    collection.RequestTestStart();
    ASSERT_EQ(collection.Setup(), 1);
    // The operator stops as the run writes its start time, the last step
    // before the motors would start.
    MessageLog::GetInstance()->SetCallback(
        [](std::string message, void* c) {
            if (message == "\n\n")
                static_cast<CollectVeltraneBiaxial*>(c)->Stop();
        },
        &collection);
    const int32_t prepared = collection.PrepareRun();
    MessageLog::GetInstance()->SetCallback(nullptr, nullptr);
    EXPECT_EQ(prepared, -1);
    EXPECT_EQ(collection.m_EndCode, CollectVeltraneBiaxial::kEndStoppedByOperator);
}

// Where in the set-up the operator stops.
enum class StopStage
{
    BeforeInitialize,
    SetupStart,
    SetUpLoop,
    TestStartCallback,
};

class BiaxialStopStageTest : public BiaxialRunTest, public ::testing::WithParamInterface<StopStage>
{
};

// A stop made at any stage of the set-up holds until the run would start:
// nothing after it starts the motors, and the run says why it did not start.
TEST_P(BiaxialStopStageTest, StopDuringSetUpHoldsToTheEnd)
{
    collection.m_Protocol.InsertSet(0, ProtocolSet{});
    int32_t result = 0;
    switch (GetParam()) {
    case StopStage::BeforeInitialize:
        collection.Stop();
        result = collection.Initialize();
        break;
    case StopStage::SetupStart:
        ASSERT_EQ(collection.Initialize(), 1);
        collection.SetUiCallback(
            [](std::string, int code, void* c) {
                if (code == 52)
                    static_cast<CollectVeltraneBiaxial*>(c)->Stop();
            },
            &collection);
        collection.RequestTestStart();
        result = collection.Setup();
        break;
    case StopStage::SetUpLoop: {
        ASSERT_EQ(collection.Initialize(), 1);
        // No start request: only the stop ends the operator's set-up loop.
        std::promise<int32_t> done;
        std::thread setup([&] { done.set_value(collection.Setup()); });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        collection.Stop();
        std::future<int32_t> ended = done.get_future();
        const bool returned = ended.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (!returned)
            collection.RequestTestStart(); // let the thread end before failing
        setup.join();
        ASSERT_TRUE(returned);
        result = ended.get();
        break;
    }
    case StopStage::TestStartCallback:
        ASSERT_EQ(collection.Initialize(), 1);
        collection.m_TestStartCallback = [](void* c) {
            static_cast<CollectVeltraneBiaxial*>(c)->Stop();
            return int32_t{1};
        };
        collection.m_TestStartUserData = &collection;
        collection.RequestTestStart();
        result = collection.Setup();
        break;
    }
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(collection.IsStopRequested());
    EXPECT_EQ(collection.Run(nullptr), -1);
    EXPECT_EQ(collection.m_EndCode, CollectVeltraneBiaxial::kEndStoppedByOperator);
    EXPECT_EQ(collection.GetStopReason(), "Test stopped by the operator.");
    EXPECT_FALSE(fs::exists(folder / "Run1Data.csv"));
    EXPECT_FALSE(fs::exists(folder / "Logs" / "Run1_MoveTable.log"));
}

INSTANTIATE_TEST_SUITE_P(Stages, BiaxialStopStageTest,
                         ::testing::Values(StopStage::BeforeInitialize, StopStage::SetupStart,
                                           StopStage::SetUpLoop, StopStage::TestStartCallback));

// The run's first tick after the operator's stop is not read as the end of the test.
TEST_F(BiaxialRunTest, StopAfterTheStartKeepsItsReasonAndTheRowsSoFar)
{
    collection.m_Protocol.InsertSet(0, ProtocolSet{});
    ASSERT_EQ(Prepare(), 1);
    for (int i = 0; i < 60; ++i) {
        clock.Advance(CollectVeltraneBiaxial::kTimerPeriodMs);
        deviceClock.Advance(CollectVeltraneBiaxial::kTimerPeriodMs);
        ASSERT_TRUE(collection.Tick());
    }
    collection.Stop(CollectVeltraneBiaxial::kEndTerminated, "Terminated.");
    deviceClock.Advance(30000); // the simulated program would have ended by now
    EXPECT_FALSE(collection.Tick());
    collection.FinishRun();
    EXPECT_EQ(collection.m_EndCode, CollectVeltraneBiaxial::kEndTerminated);
    EXPECT_EQ(collection.GetStopReason(), "Terminated.");
    const std::string phases = ReadFileBytes(folder / "Logs" / "Run1_PhaseTiming.csv");
    // The rows up to the stop, and the End row where the run stopped.
    EXPECT_NE(ReadFileBytes(folder / "Run1Data.csv").find("1,1-Stretch,2.000\n"), std::string::npos);
    EXPECT_NE(phases.find("\n0,Unknown,0,End,"), std::string::npos) << phases;
}

// A disk that fills up during the run stops the test: whole rows stay, no
// partial image is left, the capture log lists exactly the images saved.
TEST_F(BiaxialRunTest, FullDiskStopsTheTestAndKeepsWhatWasWrittenWhole)
{
    auto camera = std::make_unique<VirtualCamera>();
    VirtualCamera& frames = *camera;
    camera->SetClock(clock);
    camera->SetId(1);
    collection.m_Cameras.emplace(1, std::move(camera));
    collection.m_Protocol.InsertSet(0, ProtocolSet{});
    test::FullDisk disk(size_t{1} << 40);
    collection.SetFileWriteFunction(disk.Writer());
    ASSERT_EQ(Prepare(), 1);
    frames.StopGrabbing(); // frames are taken as the test's clock moves
    int ticks = 0;
    bool running = true;
    for (; running && ticks < 400; ++ticks) {
        if (ticks == 120)
            disk.SetRoom(5); // the next write is cut short, later ones fail
        clock.Advance(CollectVeltraneBiaxial::kTimerPeriodMs);
        deviceClock.Advance(CollectVeltraneBiaxial::kTimerPeriodMs);
        frames.GrabToRing();
        running = collection.Tick();
    }
    collection.FinishRun();
    EXPECT_LT(ticks, 140);
    EXPECT_EQ(collection.m_EndCode, CollectVeltraneBiaxial::kEndWriteFailed);
    EXPECT_NE(collection.GetStopReason().find(std::string("(") + std::strerror(ENOSPC) + ")"),
              std::string::npos)
        << collection.GetStopReason();
    EXPECT_GT(disk.Refused(), 0u);

    const std::string data = ReadFileBytes(folder / "Run1Data.csv");
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data.back(), '\n');
    std::istringstream rows(data);
    size_t count = 0;
    for (std::string row; std::getline(rows, row); ++count)
        EXPECT_EQ(std::count(row.begin(), row.end(), ','), 2) << row;
    EXPECT_GE(count, 5u);

    std::set<std::string> saved;
    for (const auto& entry : fs::directory_iterator(folder / "Images")) {
        EXPECT_EQ(entry.path().extension(), ".tif") << entry.path();
        EXPECT_GT(entry.file_size(), 0u);
        saved.insert(entry.path().filename().string());
    }
    std::istringstream log(ReadFileBytes(folder / "Logs" / "Run1_ImageCapture.log"));
    std::string line;
    std::getline(log, line);
    std::set<std::string> logged;
    for (; std::getline(log, line);)
        logged.insert("Run1." + FormatC("%06d.%03d", std::stoi(line) / 1000, std::stoi(line) % 1000) +
                      ".tif");
    EXPECT_EQ(logged, saved);
    EXPECT_FALSE(saved.empty());
}

// Strain from image tracking on the simulated machine: the simulated
// camera's specimen stretches with the controller's displacement.
class BiaxialStrainControlTest : public BiaxialRunTest
{
protected:
    void AddCameraAndWindow()
    {
        const LiveWindowForTest live = AddLiveWindowForTest(collection);
        m_Camera = live.camera;
        m_Window = live.window;
        m_Camera->SetClock(clock);
    }

    VirtualCamera* m_Camera = nullptr;
    Display* m_Window = nullptr;
};

TEST_F(BiaxialStrainControlTest, MarkersNeedTheFirstCameraAndItsWindow)
{
    collection.m_Protocol.InsertSet(0, ProtocolSet{});
    ASSERT_EQ(collection.Initialize(), 1);
    EXPECT_EQ(collection.DetectTrackingPoints(), -1);
    EXPECT_FALSE(collection.MarkerTracker().IsActive());
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_NE(ui.Questions()[0].text.find("needs the first camera"), std::string::npos);
    EXPECT_EQ(collection.OptimizeTrackingPoints(), -1);
}

// Markers placed from the window's rectangle follow a 10 % ramp: the measured
// strain column follows the nominal one within 0.5 %, and the tracking-points
// file has its header and a row for each image, at the image's time.
TEST_F(BiaxialStrainControlTest, TrackedStrainFollowsTheRamp)
{
    AddCameraAndWindow();
    ProtocolSet set;
    set.stretchDuration = 4;
    set.recoveryDuration = 4;
    collection.m_Protocol.InsertSet(0, set);
    collection.m_Parameters.m_OutputColumns = {OutputColumn::MakeColumn(ColumnTime_S),
                                               OutputColumn::MakeAxisColumn(0, ColumnNominalStrain),
                                               OutputColumn::MakeAxisColumn(0, ColumnMeasuredStrain),
                                               OutputColumn::MakeAxisColumn(1, ColumnMeasuredStrain)};
    ASSERT_EQ(collection.Initialize(), 1);
    m_Window->ChangeOverlay(
        [](DisplayOverlay& overlay) { overlay.m_ResizeRect.SetEdges(440, 840, 330, 630); });
    ASSERT_EQ(collection.DetectTrackingPoints(), 1);
    EXPECT_TRUE(collection.MarkerTracker().IsActive());
    const std::vector<MarkerPairSet> sets = collection.MarkerTracker().Sets();
    ASSERT_EQ(sets.size(), 2u); // the planar biaxial product: both axes
    EXPECT_EQ(sets[0].orientation, 0);
    EXPECT_EQ(sets[1].orientation, 1);
    EXPECT_DOUBLE_EQ(sets[0].referenceGauge, 400);
    EXPECT_TRUE(m_Window->Overlay().m_ResizeRect.m_ShowMarkerPairs);
    EXPECT_EQ(m_Window->Overlay().m_ResizeRect.m_MarkerPairSets.size(), 2u);

    collection.RequestTestStart();
    ASSERT_EQ(collection.Setup(), 1);
    ASSERT_EQ(collection.PrepareRun(), 1);
    m_Camera->StopGrabbing(); // frames are taken as the test's clock moves
    bool running = true;
    for (int ticks = 0; running && ticks < 400; ++ticks) {
        clock.Advance(CollectVeltraneBiaxial::kTimerPeriodMs);
        deviceClock.Advance(CollectVeltraneBiaxial::kTimerPeriodMs);
        m_Camera->GrabToRing();
        running = collection.Tick() && !collection.WaitForEnd(0);
        // One step a tick: the test's clock waits for the tracking.
        collection.FinishStrainControlStep();
    }
    collection.FinishRun();
    ASSERT_EQ(collection.m_EndCode, 0);

    std::istringstream data(ReadFileBytes(folder / "Run1Data.csv"));
    std::string row;
    std::getline(data, row);
    EXPECT_EQ(row, "Time_S,X_NominalStrain_%,X_MeasuredStrain_%,Y_MeasuredStrain_%");
    int rows = 0;
    double largest = 0;
    for (; std::getline(data, row); ++rows) {
        const std::vector<std::string> cells = test::CommaFields(row);
        ASSERT_EQ(cells.size(), 4u) << row;
        EXPECT_NEAR(LeadingDouble(cells[2]), LeadingDouble(cells[1]), 0.5) << row;
        EXPECT_NEAR(LeadingDouble(cells[3]), 0, 0.5) << row;
        largest = std::max(largest, LeadingDouble(cells[2]));
    }
    EXPECT_EQ(rows, 9);
    EXPECT_GT(largest, 9.5);

    const std::string points = ReadFileBytes(folder / "Logs" / "Run1_TrackingPoints.csv");
    std::istringstream lines(points);
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ(header.rfind("Time (mS),0_0_LowX,0_0_LowY,0_0_LowV,0_0_HighX", 0), 0u);
    EXPECT_EQ(std::count(header.begin(), header.end(), ','), 36);
    std::string times;
    for (std::string line; std::getline(lines, line);)
        times += line.substr(0, line.find(',')) + " ";
    std::istringstream log(ReadFileBytes(folder / "Logs" / "Run1_ImageCapture.log"));
    std::string captured;
    std::getline(log, row);
    for (; std::getline(log, row);)
        captured += row.substr(0, row.find('\t')) + " ";
    EXPECT_EQ(times, captured);
    EXPECT_EQ(captured, "0 1000 2000 3000 4000 5000 6000 7000 ");
}

// Markers that coincide along their axis give no strain: the step sends
// nothing and counts as failed tracking, and no strain that is no number is kept.
TEST_F(BiaxialStrainControlTest, MarkersWithoutAGaugeFailTheTracking)
{
    AddCameraAndWindow();
    collection.m_Protocol.InsertSet(0, ProtocolSet{});
    ASSERT_EQ(collection.Initialize(), 1);
    m_Window->ChangeOverlay(
        [](DisplayOverlay& overlay) { overlay.m_ResizeRect.SetEdges(640, 640, 330, 630); });
    ASSERT_EQ(collection.DetectTrackingPoints(), 1);
    EXPECT_EQ(collection.MarkerTracker().Sets()[0].referenceGauge, 0);
    collection.RequestTestStart();
    ASSERT_EQ(collection.Setup(), 1);
    ASSERT_EQ(collection.PrepareRun(), 1);
    m_Camera->StopGrabbing();
    for (int ticks = 0; ticks < 3; ++ticks) {
        clock.Advance(CollectVeltraneBiaxial::kTimerPeriodMs);
        deviceClock.Advance(CollectVeltraneBiaxial::kTimerPeriodMs);
        collection.Tick();
        collection.FinishStrainControlStep();
    }
    EXPECT_TRUE(collection.MarkerTracker().TrackingFailed());
    EXPECT_EQ(collection.GetImageStrain(0), 0);
    collection.Stop();
    collection.FinishRun();
}

// On a protocol on image strain the markers replace the first live window's
// selection rectangle; ticking "don't tell again" on the hint also switches
// off the window's own message.
TEST_F(BiaxialStrainControlTest, StrainSetupHintTurnsTheWindowsRectangleAndMessageOff)
{
    DisplaySettingsStore::InstallSharedStore(std::make_shared<InMemorySettingsStore>());
    AddCameraAndWindow();
    ProtocolSet set;
    set.mode[0] = ModeDispFromImage;
    collection.m_Protocol.InsertSet(0, set);
    ASSERT_EQ(collection.Initialize(), 1);
    ui.QueueAnswer(static_cast<int>(IDOK | MB_DONOTTELLAGAIN));
    EXPECT_EQ(collection.CheckStrainFromImageSetup(collection.m_Protocol), 1);
    ASSERT_EQ(ui.Questions().size(), 1u);
    // The planar product needs no word on the camera's arrows.
    EXPECT_EQ(ui.Questions()[0].text.find("Arrows"), std::string::npos);
    EXPECT_FALSE(m_Window->Overlay().m_ShowStrainControlMsg);
    EXPECT_FALSE(m_Window->Overlay().m_ShowResizeRect);
}

// The line edges along the first live window's profile columns go into its
// overlay for it to draw.
TEST_F(BiaxialStrainControlTest, ProfileEdgesAlongTheWindowsColumns)
{
    AddCameraAndWindow();
    collection.m_Protocol.InsertSet(0, ProtocolSet{});
    ASSERT_EQ(collection.Initialize(), 1);
    EXPECT_FALSE(collection.IsProfileWidthMeasurementOn());
    m_Window->ChangeOverlay([](DisplayOverlay& overlay) {
        overlay.m_ShowScanLines = true;
        overlay.m_CornerX1 = 100;
        overlay.m_CornerY1 = 40;
        overlay.m_CornerX2 = 300;
        overlay.m_CornerY2 = 180;
        overlay.m_LineProfile.SetProfileBox(100, 40, 300, 180, 3);
    });
    EXPECT_TRUE(collection.IsProfileWidthMeasurementOn());
    ImageRGB8 frame;
    frame.Allocate(400, 200);
    for (uint32_t y = 0; y < 200; ++y)
        for (uint32_t x = 0; x < 400; ++x)
            for (int32_t c = 0; c < 3; ++c)
                frame.SetChannel(x, y, c, y >= 90 && y < 112 ? 20 : 220);
    const std::vector<EdgePair> pairs = collection.FindProfileEdges(frame);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[1].first.y, 90);
    EXPECT_EQ(pairs[1].second.y, 112);
    EXPECT_EQ(m_Window->Overlay().m_LineProfile.GetEdgePairs(), pairs);
}

// The dilation columns hold the widths of the dark line that the first live
// window's profile columns cross in each frame of the run (here a grip of the
// simulated camera's grey frames), and stay empty while no line is measured.
class BiaxialDilationTest : public BiaxialStrainControlTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(BiaxialDilationTest, TheColumnsHoldMeasuredWidthsOrNothing)
{
    const bool measured = GetParam();
    AddCameraAndWindow();
    collection.m_Parameters.m_OutputColumns = {OutputColumn::MakeColumn(ColumnTime_S),
                                               OutputColumn::MakeColumn(ColumnAvgDilation_um),
                                               OutputColumn::MakeColumn(ColumnDilation_um)};
    ProtocolSet set;
    set.stretchDuration = 0.5;
    set.recoveryDuration = 0.5;
    set.dataFrequencyIndex = 9; // 10 Hz
    collection.m_Protocol.InsertSet(0, set);
    ASSERT_EQ(collection.Initialize(), 1);
    if (measured)
        // Three scan lines down the left edge, across the grips of the frame's side.
        m_Window->ChangeOverlay([](DisplayOverlay& overlay) {
            overlay.m_ShowScanLines = true;
            overlay.m_CornerY2 = 900;
            overlay.m_LineProfile.SetProfileBox(4, 0, 24, 900, 3);
        });
    ASSERT_EQ(collection.IsProfileWidthMeasurementOn(), measured);
    collection.RequestTestStart();
    ASSERT_EQ(collection.Setup(), 1);
    ASSERT_EQ(collection.PrepareRun(), 1);
    RunToEnd();
    ASSERT_EQ(collection.m_EndCode, 0) << collection.GetStopReason();

    std::istringstream data(ReadFileBytes(folder / "Run1Data.csv"));
    std::string header;
    std::getline(data, header);
    EXPECT_EQ(header, measured ? "Time_S,X_AvgDilation_um,Dilation_um_1,Dilation_um_2,Dilation_um_3,"
                               : "Time_S,X_AvgDilation_um,");
    size_t rows = 0;
    for (std::string row; std::getline(data, row); ++rows) {
        std::vector<std::string> cells;
        std::istringstream in(row);
        for (std::string cell; std::getline(in, cell, ',');)
            cells.push_back(cell);
        if (!measured) {
            EXPECT_EQ(row.substr(row.find(',')), ",,") << row;
            continue;
        }
        ASSERT_EQ(cells.size(), 5u) << row;
        for (size_t i = 1; i < cells.size(); ++i) {
            double width = 0;
            EXPECT_TRUE(ParseDouble(cells[i], width) && width > 0) << row;
        }
    }
    EXPECT_GE(rows, 5u);
}

INSTANTIATE_TEST_SUITE_P(MeasuredOrNot, BiaxialDilationTest, ::testing::Bool());

// The rotary encoder is marked by dragging a box on the second camera's live
// window; without that window there is nothing to mark.
TEST_F(BiaxialStrainControlTest, TheRotaryEncoderBoxIsOnTheSecondLiveWindow)
{
    AddCameraAndWindow();
    const LiveWindowForTest second = AddLiveWindowForTest(collection, 2);
    second.camera->SetClock(clock);
    collection.m_Protocol.InsertSet(0, ProtocolSet{});
    EXPECT_FALSE(collection.IsRotaryEncoderUndefined());
    ASSERT_EQ(collection.Initialize(), 1);
    EXPECT_TRUE(collection.IsRotaryEncoderUndefined());
    const auto drag = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        second.window->ChangeOverlay([=](DisplayOverlay& overlay) {
            overlay.m_CornerX1 = x1;
            overlay.m_CornerY1 = y1;
            overlay.m_CornerX2 = x2;
            overlay.m_CornerY2 = y2;
        });
        return collection.IsRotaryEncoderUndefined();
    };
    EXPECT_TRUE(drag(10, 20, 60, 20));
    EXPECT_TRUE(drag(10, 20, 10, 80));
    EXPECT_FALSE(drag(60, 80, 10, 20));
    // The first window's box is not the encoder's.
    m_Window->ChangeOverlay([](DisplayOverlay& overlay) { overlay.m_CornerX2 = overlay.m_CornerX1; });
    EXPECT_FALSE(collection.IsRotaryEncoderUndefined());
}

TEST(MoveTableTest, StepCounts)
{
    CollectVeltraneBiaxial collection;
    struct Case
    {
        int32_t function;
        int64_t ms;
        int32_t phase;
        int32_t steps;
    };
    for (const Case& c :
         {Case{FunctionRamp, 10000, PhaseStretch, 1}, Case{FunctionRamp, 100000, PhaseStretch, 4},
          Case{FunctionSinusoid, 10000, PhaseStretch, 10}, Case{FunctionSinusoid, 1000, PhaseRecover, 4},
          Case{FunctionRamp, 60000, PhaseHold, 2}, Case{FunctionRamp, 0, PhaseStretch, 0}})
        EXPECT_EQ(collection.GetStepCount(c.function, FunctionRamp, c.ms, c.phase), c.steps) << c.ms;
    EXPECT_NEAR(CollectVeltraneBiaxial::DisplacementToStrainPercent(1000, 100, FunctionRamp), 10.0, 1e-9);
    EXPECT_NEAR(CollectVeltraneBiaxial::DisplacementToStrainPercent(1000, 100, FunctionStrain), 9.531, 1e-3);
    EXPECT_EQ(CollectVeltraneBiaxial::DisplacementToStrainPercent(1000, 100, FunctionStep), 100);
}

TEST(SpringVariant, LoadsFromPositionsAndTheProfile)
{
    const double coefficients[4] = {0.2, -0.001, 0.03, -0.002};
    // X moved 100 um and Y 40 um from where the program started; the profile
    // moved 10 um and turned 3 degrees.
    const SpringMeasurement m =
        CollectVeltraneBiaxial::SpringLoads({1100, 540}, {1000, 500}, 10, 3, coefficients);
    const double term0 = 50 - 10, term1 = 40 - 3;
    EXPECT_DOUBLE_EQ(m.imageStrain[0], 60);
    EXPECT_DOUBLE_EQ(m.imageStrain[1], 3);
    EXPECT_DOUBLE_EQ(m.load[0], (term1 * -0.001 + 0.2) * term0);
    EXPECT_DOUBLE_EQ(m.load[1], (term0 * -0.002 + 0.03) * term1 * 1000);
}

TEST_F(BiaxialRunTest, MaintenanceTipOnTorvanelOnceAMonth)
{
    ASSERT_EQ(collection.Initialize(), 1);
    EXPECT_EQ(collection.ShowMaintenanceTip(200), 0); // not a Torvanel machine
    EXPECT_TRUE(ui.Questions().empty());
    ControllerSystemType = kSystemTorvanel;
    DisplaySettingsStore().WriteValue("LastMaintenanceDay", 350);
    collection.ShowMaintenanceTip(20);
    collection.ShowMaintenanceTip(25);
    ControllerSystemType = -1;
    ASSERT_EQ(ui.Questions().size(), 1u);
    EXPECT_EQ(ui.Questions()[0].caption, "Torvanel Maintenance Tip:");
    EXPECT_EQ(DisplaySettingsStore().ReadValue("LastMaintenanceDay", 1), 20);
}

TEST(MaintenanceTipTest, DaysAcrossTheTurnOfTheYear)
{
    struct Case
    {
        int last, today, elapsed;
    };
    for (const Case& c : {Case{350, 20, 36}, Case{340, 5, 31}, Case{350, 10, 26}, Case{10, 45, 35}})
        EXPECT_EQ(CollectVeltraneBiaxial::MaintenanceDaysElapsed(c.last, c.today), c.elapsed);
}

TEST(ImageNameTest, Names)
{
    BiaxialRunContext context;
    context.imagePathPrefix = "Run1";
    EXPECT_EQ(context.ImageFileName(0).string(), "Run1.000000.000");
    EXPECT_EQ(context.ImageFileName(12345).string(), "Run1.000012.345");
    EXPECT_EQ(context.ImageFileName(1234567).string(), "Run1.001234.567");
    EXPECT_EQ(context.ImageFileName(1234567890123.0).string(), "Run1.1234567890.123");
    context.imageNameUnit = 3;
    EXPECT_EQ(context.ImageFileName(0).string(), "Run1.000000");
    EXPECT_EQ(context.ImageFileName(1234567).string(), "Run1.1234567");
}

} // namespace
} // namespace orbisk
