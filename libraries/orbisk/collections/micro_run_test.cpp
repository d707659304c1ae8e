// Whole micro-compression tests on the simulated rigs: a template of two
// sets (compress and hold, then release) run from Setup to its closing
// sample, and the files, images and motor commands it leaves.
#include "collections/micro_rig_fixture.h"

#include "devices/axis_unit_code.h"
#include "devices/controller_system.h"
#include "platform/number_text.h"

#include "testing/full_disk.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

namespace orbisk {
namespace {

std::vector<std::string> Lines(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

double Number(const std::string& text)
{
    double value = NAN;
    ParseDouble(text, value);
    return value;
}

// Data and image frequency indexes of the protocol.
constexpr int32_t kData15Hz = 8, kData5Hz = 10, kImages5Hz = 5;

template <class Rig> class MicroRunTest : public Rig
{
protected:
    void SetUp() override
    {
        Rig::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        CollectVeltraneTamplor& c = this->collection;
        testFolder = std::filesystem::temp_directory_path() / ("micro_run_" + std::to_string(::getpid()));
        std::filesystem::remove_all(testFolder);
        std::filesystem::create_directories(testFolder / "Logs");
        std::filesystem::create_directories(testFolder / "Images");
        c.m_TestFolder = testFolder;
        c.m_TestName = "Spec1";
        c.m_TestFilePath = testFolder / "Spec1.tst";
        c.SetSpecimenSize(500);
        c.m_UiCallback = &Record;
        c.m_UiUserData = this;
        // The run takes its scale from the zoom and the camera: the rig's.
        c.FirstCamera()->SetPixPerUmPerZoom(this->rig.GetSettings().pixelsPerMicron /
                                            c.m_Parameters.GetZoom());
    }
    void TearDown() override
    {
        Rig::TearDown();
        std::filesystem::remove_all(testFolder);
    }

    // Compress to a tip displacement of 20 um in 1 s and hold 1 s, then back to 0 in 1 s.
    void TwoSets(int32_t function, int32_t dataIndex)
    {
        ProtocolSet press;
        press.name = "Press";
        press.function[2] = function;
        press.units[2] = kUnitMicrometre;
        press.magnitude[2] = 20.0;
        press.stretchDuration = 1.0;
        press.holdTime = 1.0;
        press.recoveryDuration = 0.0;
        press.dataFrequencyIndex = dataIndex;
        press.imageFrequencyIndex = kImages5Hz;
        press.tolerance = 1.0;
        ProtocolSet release = press;
        release.name = "Release";
        release.magnitude[2] = 0.0;
        release.holdTime = 0.0;
        // A step limit of 0 keeps the base still in the hold: the force at
        // its end is compared with the rig's at rest.
        this->collection.m_Parameters.m_HoldPhaseControl = true;
        this->collection.m_Parameters.m_HoldPhaseLimit = 0;
        this->collection.m_Protocol.InsertSet(0, press);
        this->collection.m_Protocol.InsertSet(1, release);
    }
    int32_t RunTest()
    {
        CollectVeltraneTamplor& c = this->collection;
        c.ManualRequest().word = MicroManualRequest::kEndManualControl;
        if (c.Setup() != 1)
            return -100;
        c.Start();
        bool go = true;
        const int32_t result = c.Run(&go);
        c.Finish();
        return result;
    }
    static void Record(std::string text, int code, void* self)
    {
        auto* test = static_cast<MicroRunTest*>(self);
        std::lock_guard<std::mutex> lock(test->reportLock);
        if (code == 47)
            test->forces.emplace_back(Number(text), test->rig.Force() * 1000.0);
        if (code == 49)
            test->phases.push_back(text);
    }
    std::vector<std::vector<std::string>> Rows()
    {
        std::vector<std::vector<std::string>> rows;
        const std::vector<std::string> lines = Lines(testFolder / "Spec1Data.csv");
        for (size_t i = 1; i < lines.size(); ++i)
            rows.push_back(test::CommaFields(lines[i]));
        return rows;
    }
    // The rows' (set, cycle) groups in order with their sizes and first times.
    struct Group
    {
        std::string set, cycle;
        size_t rows;
        std::string firstTime;
    };
    std::vector<Group> Groups()
    {
        std::vector<Group> groups;
        for (const auto& row : Rows()) {
            if (groups.empty() || groups.back().set != row[0] || groups.back().cycle != row[1])
                groups.push_back({row[0], row[1], 0, row[2]});
            ++groups.back().rows;
        }
        return groups;
    }
    // What every run of the two sets leaves, whatever its rig.
    void ExpectTwoSetFiles()
    {
        const std::vector<Group> groups = Groups();
        ASSERT_EQ(groups.size(), 4u);
        const std::vector<std::pair<std::string, std::string>> expected{
            {"Press", "1-Compress"}, {"Press", "1-Hold"}, {"Release", "1-Compress"}, {"Release", "1-End"}};
        for (size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].set, expected[i].first) << i;
            EXPECT_EQ(groups[i].cycle, expected[i].second) << i;
        }
        EXPECT_EQ(groups[3].rows, 1u);
        const std::vector<std::string> timing = Lines(testFolder / "Logs" / "Spec1_PhaseTiming.csv");
        ASSERT_EQ(timing.size(), 5u);
        EXPECT_EQ(timing[0], "Set,SetName,Cycle,Phase,StartTime(s)");
        EXPECT_EQ(timing[1], "1,Press,1,Compress," + groups[0].firstTime);
        EXPECT_EQ(timing[2], "1,Press,1,Hold," + groups[1].firstTime);
        EXPECT_EQ(timing[3], "2,Release,1,Compress," + groups[2].firstTime);
        EXPECT_EQ(timing[4], "2,Release,1,End," + groups[3].firstTime);
        // One tracking row and one image a saved sample, named by its time.
        const std::vector<std::string> points = Lines(testFolder / "Logs" / "Spec1_TrackingPoint.csv");
        ASSERT_GE(points.size(), 8u);
        EXPECT_EQ(points[0], "Time (mS),XPixel,YPixel");
        std::set<std::string> expectedImages;
        for (size_t i = 1; i < points.size(); ++i) {
            std::string digits = test::CommaFields(points[i])[0];
            expectedImages.insert("Spec1." + std::string(8 - digits.size(), '0') + digits + ".tif");
        }
        std::set<std::string> images;
        for (const auto& entry : std::filesystem::directory_iterator(testFolder / "Images"))
            images.insert(entry.path().filename().string());
        EXPECT_EQ(images, expectedImages);
        // The force at the end of the hold is the rig's.
        const size_t lastHold = groups[0].rows + groups[1].rows - 1;
        std::lock_guard<std::mutex> lock(reportLock);
        ASSERT_GT(forces.size(), lastHold);
        const auto [reported, real] = forces[lastHold];
        EXPECT_GT(real, 1000.0);
        EXPECT_NEAR(reported, real, 0.02 * real);
        EXPECT_EQ(phases.front(), "1 0 0");
        EXPECT_EQ(phases.back(), "4 0 1");
        EXPECT_EQ(phases.size(), 8u);
    }
    void ExpectDeformationRatioRows()
    {
        const std::vector<std::string> ratios =
            Lines(testFolder / "Logs" / "Spec1_TissueDeformationRatio.csv");
        ASSERT_GE(ratios.size(), 2u);
        EXPECT_EQ(ratios[0], "Time (mS),TissueDeformationRatio");
        for (size_t i = 1; i < ratios.size(); ++i) {
            const double r = Number(test::CommaFields(ratios[i])[1]);
            EXPECT_TRUE(r >= 0.15 && r <= 0.85) << ratios[i];
        }
    }

    std::filesystem::path testFolder;
    std::mutex reportLock;
    std::vector<std::pair<double, double>> forces;
    std::vector<std::string> phases;
};

class TesterRunTest : public MicroRunTest<MicroTesterRigTest>
{
protected:
    std::vector<std::string> Jogs()
    {
        auto lock = emulator.LockModel();
        return Tester().jogs;
    }
};

TEST_F(TesterRunTest, TwoSetsRunToTheirEndAtFifteenHertzUnderVelocityControl)
{
    TwoSets(FunctionRamp, kData15Hz);
    ASSERT_EQ(RunTest(), 1);
    ExpectTwoSetFiles();
    const std::vector<Group> groups = Groups();
    // 1 s at 15 Hz: 15 steps, each with its row, on the grid of sample times.
    EXPECT_EQ(groups[0].rows, 15u);
    EXPECT_EQ(groups[1].rows, 15u);
    const auto rows = Rows();
    EXPECT_EQ(rows[1][2], "67");
    EXPECT_EQ(rows[2][2], "133");
    EXPECT_EQ(rows[3][2], "200");
    EXPECT_FALSE(ZMotorMoving());
    EXPECT_FALSE(collection.HadWriteErrors());
}

TEST_F(TesterRunTest, AStepSetCommandsOnlyNumbersAndAStopKeepsTheRows)
{
    TwoSets(FunctionStep, kData15Hz);
    std::thread stopper([this] {
        // Stopped in the hold of the first set.
        for (int i = 0; i < 400 && Groups().size() < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        collection.Stop();
    });
    EXPECT_EQ(RunTest(), -1);
    stopper.join();
    const std::vector<std::string> jogs = Jogs();
    ASSERT_GT(jogs.size(), 10u);
    for (const std::string& jog : jogs)
        EXPECT_EQ(jog.find_first_of("nNiI", jog.find('(')), std::string::npos) << jog; // no nan, no inf
    EXPECT_TRUE(std::isfinite(collection.m_GainEstimate));
    EXPECT_FALSE(ZMotorMoving());
    const std::vector<Group> groups = Groups();
    ASSERT_GE(groups.size(), 2u);
    EXPECT_EQ(groups[0].rows, 15u);
    EXPECT_EQ(groups.back().cycle, "1-Hold");
}

// Every data row on disk is whole: as many fields as the header.
void ExpectWholeRows(const std::filesystem::path& file)
{
    const std::string bytes = test::ReadFileBytes(file);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), '\n');
    const std::vector<std::string> lines = Lines(file);
    for (const std::string& line : lines)
        EXPECT_EQ(test::CommaFields(line).size(), test::CommaFields(lines[0]).size()) << line;
}

// A stop in each phase of the two sets (15 rows per phase) ends the run with
// the motor stopped and the rows written so far whole.
class TesterStopTest : public TesterRunTest, public ::testing::WithParamInterface<size_t>
{
};

TEST_P(TesterStopTest, AStopInEveryPhaseStopsTheMotorAndKeepsTheRows)
{
    const size_t stopAfterRows = GetParam();
    TwoSets(FunctionRamp, kData15Hz);
    std::thread stopper([this, stopAfterRows] {
        for (int i = 0; i < 600 && Rows().size() < stopAfterRows; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        collection.Stop();
    });
    EXPECT_EQ(RunTest(), -1);
    stopper.join();
    EXPECT_FALSE(ZMotorMoving());
    const size_t rows = Rows().size();
    EXPECT_GE(rows, stopAfterRows);
    EXPECT_LT(rows, 45u);
    ExpectWholeRows(testFolder / "Spec1Data.csv");
}

INSTANTIATE_TEST_SUITE_P(PressHoldRelease, TesterStopTest, ::testing::Values(5u, 20u, 35u));

// A disk that fills up during the run stops it, says why, and keeps what was
// written whole.
TEST_F(TesterRunTest, AFullDiskStopsTheRunWithTheMotorStopped)
{
    TwoSets(FunctionRamp, kData15Hz);
    test::FullDisk disk(size_t{1} << 40);
    collection.SetFileWriteFunction(disk.Writer());
    std::thread filler([this, &disk] {
        for (int i = 0; i < 600 && Rows().size() < 5; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        disk.SetRoom(5); // the next write is cut short, later ones fail
    });
    EXPECT_EQ(RunTest(), -1);
    filler.join();
    EXPECT_EQ(collection.m_EndCode, CollectVeltraneTamplor::kEndWriteFailed);
    EXPECT_NE(collection.GetStopReason().find(std::strerror(ENOSPC)), std::string::npos)
        << collection.GetStopReason();
    EXPECT_GT(disk.Refused(), 0u);
    EXPECT_FALSE(ZMotorMoving());
    EXPECT_LT(Rows().size(), 45u);
    ExpectWholeRows(testFolder / "Spec1Data.csv");
}

TEST_F(TesterRunTest, AWorkerThatCannotStartStopsTheRunWithTheMotorsReleased)
{
    TwoSets(FunctionRamp, kData15Hz);
    int started = 0;
    collection.SetThreadStarter([&started](std::function<void()> work) {
        // The first steps run; then the system has no thread left.
        if (++started > 20)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(work));
    });
    EXPECT_EQ(RunTest(), -1);
    EXPECT_EQ(collection.m_EndCode, CollectVeltraneTamplor::kEndWorkerNotStarted);
    EXPECT_EQ(collection.GetStopReason(), "A worker thread could not be started.");
    EXPECT_NE(m_Console.str().find("ERROR - A worker thread could not be started"), std::string::npos);
    EXPECT_FALSE(ZMotorMoving());
    EXPECT_FALSE(Rows().empty());
}

using PiezoRunTest = MicroRunTest<PiezoSensorRigTest>;

TEST_F(PiezoRunTest, TwoSetsRunToTheirEndWithRelativeMovesAtFiveHertz)
{
    TwoSets(FunctionRamp, kData5Hz);
    ASSERT_EQ(RunTest(), 1);
    ExpectTwoSetFiles();
    ExpectDeformationRatioRows();
    // A ramp takes every step, late or not.
    EXPECT_EQ(Groups()[0].rows, 5u);
    EXPECT_EQ(Groups()[2].rows, 5u);
    EXPECT_NEAR(rig.TipUm(), 0.0, 2.0);
}

TEST_F(TesterRunTest, APhaseShorterThanOneStepOnlyStopsTheMotor)
{
    collection.m_LoopRate = 15.0;
    CollectVeltraneTamplor::PhaseArguments a;
    a.duration = 0.05;
    a.target = 10.0;
    const size_t before = Jogs().size();
    EXPECT_EQ(collection.RunPhase(a), 1);
    const std::vector<std::string> jogs = Jogs();
    ASSERT_EQ(jogs.size(), before + 1);
    EXPECT_EQ(jogs.back(), "Jogging(35,1,0.00,0,1)");
    EXPECT_TRUE(Rows().empty());
}

TEST_F(PiezoRunTest, AStepThatDoesNotReachItsTargetEndsAfterTwentyCorrections)
{
    collection.m_ImageFolder = testFolder / "Images" / "Spec1";
    collection.m_LoopRate = 5.0;
    collection.m_TestStartClock = SteadyClock::Instance().NowMs();
    CollectVeltraneTamplor::PhaseArguments a;
    a.zFunction = FunctionStep;
    // Off the tracking's quarter-micrometre grid: no tolerance is met, and
    // the tip crossing the target does not end it either.
    a.target = 30.1;
    a.tolerance = 0.0;
    a.tolCorOver = true;
    EXPECT_EQ(collection.StepPhase(a), 1);
    std::lock_guard<std::mutex> lock(reportLock);
    EXPECT_EQ(forces.size(), 21u); // the first sample and 20 corrections
}

using StageRunTest = MicroRunTest<StageRigTest>;

TEST_F(StageRunTest, TwoSetsRunToTheirEndOnTheStage)
{
    TwoSets(FunctionRamp, kData5Hz);
    ASSERT_EQ(RunTest(), 1);
    ExpectTwoSetFiles();
    ExpectDeformationRatioRows();
}

using StagePiezoRunTest = MicroRunTest<StagePiezoRigTest>;

TEST_F(StagePiezoRunTest, StepSetsRunToTheirEndWithBoundedCorrections)
{
    TwoSets(FunctionStep, kData5Hz);
    ASSERT_EQ(RunTest(), 1);
    ExpectTwoSetFiles();
    ExpectDeformationRatioRows();
    // One sample and at most 20 corrections a step.
    EXPECT_LE(Groups()[0].rows, 21u);
}

} // namespace
} // namespace orbisk
