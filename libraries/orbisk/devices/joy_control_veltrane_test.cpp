#include "devices/device_test_support.h"
#include "devices/joy_control_veltrane.h"

#include "devices/vt_controller.h"
#include "platform/clock.h"
#include "platform/message_log.h"
#include "platform/ui_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace orbisk {
namespace {

// Records the operations the executor calls.
class RecordingController final : public vtController
{
public:
    std::vector<std::string> calls;
    std::function<void()> duringZeroLoadCells;
    std::function<void()> duringJog; // a post that lands while the executor starts a jog
    bool clearsOwnJog = false;       // as the second generation's jog does
    int answer = 0;                  // what the moves and the zeroing return

    void Record(std::string call) { calls.push_back(std::move(call)); }
    int Count(const std::string& call) const
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    void ReadSettings(std::istream&, int32_t, std::string&) override {}
    void WriteSettings(std::ostream&) override {}
    int Connect() override { return 0; }
    int Initialize() override { return 0; }
    void ApplySettings() override {}
    void Disconnect() override {}
    void ClearBuffers() override {}
    std::string GetTypeName() const override { return "Recording"; }
    bool AutoDetect(const std::vector<SerialPortInfo>&) override { return false; }
    int UpdateTemperatureSetPoint() override { return 0; }
    int QuerySamples(std::vector<ControllerSample>&, int&, int&, bool) override { return 0; }
    // The comma operator records the call and then gives 0 as the result; the other one-line
    // overrides work the same way.
    int CalibrateZeroPosition() override { return Record("CalibrateZeroPosition"), 0; }
    int MeasureSystemStiffness() override { return Record("MeasureSystemStiffness"), 0; }
    int MoveToSize(double a, double b, int o1, int o2, int o3) override
    {
        // Positions are cut to whole numbers to keep the text short, and the three options are
        // joined without spaces: sizes 12000 and 9000 with options 1, 0, 0 give "MoveToSize 12000
        // 9000 100".
        Record("MoveToSize " + std::to_string(static_cast<int>(a)) + " " +
               std::to_string(static_cast<int>(b)) + " " + std::to_string(o1) + std::to_string(o2) +
               std::to_string(o3));
        return answer;
    }
    int GetMotorScale(int, double&) override { return 0; }
    int SetPositionOrigins() override { return Record("SetPositionOrigins"), answer; }
    int StopMotor(int) override { return 0; }
    int SetSizeWindow(int, bool, int32_t, int32_t) override { return 0; }
    int SetHoldPositions(int, int32_t, int32_t, int32_t, int32_t) override { return 0; }
    int HoldPositions(int) override { return 0; }
    int GetPositions(int32_t&, int32_t&) override { return 0; }
    int ResetActuators(double a, double b) override
    {
        Record("ResetActuators " + std::to_string(static_cast<int>(a)) + " " +
               std::to_string(static_cast<int>(b)));
        return answer;
    }
    int MoveMotorTo(int motor, double position) override
    {
        Record("MoveMotorTo " + std::to_string(motor) + " " + std::to_string(static_cast<int>(position)));
        return answer;
    }
    int SetZeroOffsets(int32_t, int32_t) override { return 0; }
    int SetExternalSyncPulse() override { return 0; }
    int GetMoveTableCount(int&) override { return 0; }
    int GetTemperature(float&) override { return 0; }
    int ApplyMotionSettings(int) override { return 0; }
    void RunMotors(int) override {}
    int StopAllMotors() override { return 0; }
    int ResetAll() override { return 0; }
    double ForceToRaw(int, double) override { return 0.0; }
    int ZeroLoadCells() override
    {
        Record("ZeroLoadCells");
        // The hook runs while the executor is still inside the request, before it clears the
        // command word. That is the moment at which a newer post could be lost.
        if (duringZeroLoadCells) {
            duringZeroLoadCells();
        }
        return answer;
    }
    double CalibrateSpringX() override { return Record("CalibrateSpringX"), 0.0; }
    double CalibrateSpringY() override { return Record("CalibrateSpringY"), 0.0; }
    int ReadForces(double&, double&, double&, int samples) override
    {
        return Record("ReadForces " + std::to_string(samples)), 0;
    }
    void JogMotor(int, int32_t, uint8_t, uint8_t) override {}
    void Jog(const ControllerRequest& request) override
    {
        // The hook comes before the recording, so the text shows whether the request handed in was
        // changed by a post that landed in between.
        if (duringJog) {
            duringJog();
        }
        Record("Jog " + std::to_string(JogCodeOfCommand(request.code)) + " " +
               std::to_string(request.jogSpeed) + " " + std::to_string(request.jogDirection));
        // The clear is given the request that ran, not just its code, so a newer post with the
        // same code can be told apart from it. RepeatJog has no such step, so axis jogs stay in
        // the word even with this flag set.
        if (clearsOwnJog) {
            ClearJogRequest(request);
        }
    }
    void RepeatJog(const ControllerRequest& request) override
    {
        if (duringJog) {
            duringJog();
        }
        Record("RepeatJog " + std::to_string(request.jogAxisSelector) + " " +
               std::to_string(request.jogSpeed));
    }
    int SetCalibrationFactor(int, double) override { return 0; }
    int Preload() override { return Record("Preload"), answer; }
    void SetCurrentSize(double) override {}
    void CheckLoadCellCalibration() override {}
    bool HasStiffnessCompensation() override { return false; }
    double GetStiffnessCompensation(int, double) override { return 0.0; }
    int ApplyFactoryStiffnessCompensation() override
    {
        return Record("ApplyFactoryStiffnessCompensation"), 0;
    }
    void PerformSystemCalibration() override { Record("PerformSystemCalibration"); }
};

// The two positions differ so that a recorded call shows which of them was used. The executor gets
// their addresses and reads them when a request runs, so a case may change them at any time before
// that.
class ManualControlTest : public ::testing::Test
{
protected:
    test::Reports reports;
    ManualClock clock{1000};
    RecordingController controller;
    double positionA = 12000.0;
    double positionB = 9000.0;
};

TEST_F(ManualControlTest, ConstructionReportsTheModeAndToggleFlipsIt)
{
    CJoyControlVeltrane executor(&controller, nullptr, &positionA, &positionB, test::CollectReport, &reports,
                                 clock);
    // The first report comes from the constructor, before any pass has run. The mode starts as
    // set, so the first toggle reports "2" and the second "1" again.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (std::pair<int, std::string>{55, "1"}));
    executor.ToggleMode();
    executor.ToggleMode();
    EXPECT_EQ(reports[1].second, "2");
    EXPECT_EQ(reports[2].second, "1");
    EXPECT_EQ(executor.GetKind(), 6);
}

TEST_F(ManualControlTest, OneShotRequestsRunOnceAndReturnToZero)
{
    CJoyControlVeltrane executor(&controller, nullptr, &positionA, &positionB, test::CollectReport, &reports,
                                 clock);
    struct Case
    {
        int32_t code;
        const char* call;
    } cases[] = {{1, "ZeroLoadCells"},
                 {3, "MoveMotorTo 5 12000"},
                 {4, "MoveMotorTo 4 12000"},
                 {5, "MoveMotorTo 7 9000"},
                 {6, "MoveMotorTo 6 9000"},
                 {7, "ResetActuators 12000 9000"},
                 {8, "MoveToSize 12000 9000 100"},
                 {9, "SetPositionOrigins"},
                 {10, "MoveToSize 0 0 100"},
                 {11, "Preload"},
                 {17, "PerformSystemCalibration"},
                 {19, "CalibrateSpringX"},
                 {20, "CalibrateSpringY"},
                 {21, "ReadForces 5"},
                 {22, "CalibrateZeroPosition"},
                 {23, "MeasureSystemStiffness"},
                 {26, "ApplyFactoryStiffnessCompensation"}};
    for (const Case& c : cases) {
        controller.calls.clear();
        ASSERT_TRUE(controller.PostRequest(c.code));
        // The second pass shows that the word was cleared, since a request still posted would be
        // recorded twice. The clock does not move, so no periodic reading adds a call; the
        // "ReadForces 5" of code 21 comes from the request itself.
        executor.Poll();
        executor.Poll();
        EXPECT_EQ(controller.calls, std::vector<std::string>{c.call}) << c.code;
        EXPECT_EQ(controller.GetCommandWord(), 0) << c.code;
    }
}

// The operator's machine commands say in the message log (and so in the status
// bar) that they ran, or that they failed.
TEST_F(ManualControlTest, MachineCommandsConfirmTheirEnd)
{
    CJoyControlVeltrane executor(&controller, nullptr, &positionA, &positionB, test::CollectReport, &reports,
                                 clock);
    const struct Case
    {
        // The expected text of a failed size move has no ": reason" at its end, because this
        // controller gives no reason for a refusal.
        int32_t code;
        const char* done;
        const char* failed;
    } cases[] = {
        {kCommandZeroLoadCells, "Load Cells Zeroed\n", "The Load Cells could not be Zeroed\n"},
        {kCommandMoveMotor5, "Actuator Moved to the Specified Size\n", "The Actuator could not be Moved\n"},
        {kCommandMoveMotor6, "Actuator Moved to the Specified Size\n", "The Actuator could not be Moved\n"},
        {kCommandResetActuators, "Actuators Reset\n", "The Actuators could not be Reset\n"},
        {kCommandMoveToSize, "Moved to the Specified Size\n", "The Move to the Specified Size Failed\n"},
        {kCommandZeroPositions, "The Current Position is the Zero Size\n",
         "The Zero Size could not be Set\n"},
        {kCommandMoveToCentre, "Moved to the Centre\n", "The Move to the Centre Failed\n"},
        {kCommandMoveToLoad, "Specified Load Reached\n",
         "The Move to the Specified Load Ended before the Load was Reached\n"},
    };
    for (const int answer : {0, -1}) {
        // One value stands for success and failure of all the listed commands: 0 is what the
        // executor takes as done, for the preload too, and -1 as failed.
        controller.answer = answer;
        for (const Case& c : cases) {
            std::ostringstream log;
            MessageLog::SetConsole(&log);
            ASSERT_TRUE(controller.PostRequest(c.code));
            executor.Poll();
            // The console was given the address of a stream local to this round, so it is taken
            // back before that stream is destroyed.
            MessageLog::SetConsole(nullptr);
            EXPECT_EQ(log.str(), answer == 0 ? c.done : c.failed) << c.code;
        }
    }
    // A command that only reads confirms nothing.
    std::ostringstream log;
    MessageLog::SetConsole(&log);
    controller.PostRequest(kCommandReadLoads);
    executor.Poll();
    MessageLog::SetConsole(nullptr);
    EXPECT_EQ(log.str(), "");
}

TEST_F(ManualControlTest, RequestPostedDuringExecutionIsKept)
{
    CJoyControlVeltrane executor(&controller, nullptr, &positionA, &positionB, test::CollectReport, &reports,
                                 clock);
    // The new request lands while the zeroing is still running and replaces code 1 in the word.
    // The executor then clears code 1 only, so code 11 survives and runs on the next pass.
    controller.duringZeroLoadCells = [this] { controller.PostRequest(kCommandMoveToLoad); };
    controller.PostRequest(kCommandZeroLoadCells);
    executor.Poll();
    EXPECT_EQ(controller.GetCommandWord(), kCommandMoveToLoad);
    controller.duringZeroLoadCells = nullptr;
    executor.Poll();
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"ZeroLoadCells", "Preload"}));
    EXPECT_EQ(controller.GetCommandWord(), 0);
}

TEST_F(ManualControlTest, JogsRepeatUntilReplacedOrClearedByTheController)
{
    CJoyControlVeltrane executor(&controller, nullptr, &positionA, &positionB, test::CollectReport, &reports,
                                 clock);
    // A jog that the controller does not clear is handed over again on each pass, so two passes
    // give two equal calls and the word still holds the jog.
    controller.PostJogRequest(kCommandJog6, 250, 1, 0);
    executor.Poll();
    executor.Poll();
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"Jog 6 250 1", "Jog 6 250 1"}));
    EXPECT_EQ(controller.GetCommandWord(), kCommandJog6);

    // The stop of the jog holds off other requests until it has run once.
    controller.PostJogRequest(kCommandJog6, 0, 1, 0);
    EXPECT_FALSE(controller.PostRequest(kCommandZeroLoadCells));
    // This pass runs the stop and acknowledges its generation. After that the word still holds the
    // jog code, but an ordinary request may replace it.
    executor.Poll();
    EXPECT_EQ(controller.calls.back(), "Jog 6 0 1");
    EXPECT_TRUE(controller.PostRequest(kCommandZeroLoadCells));
    executor.Poll();
    EXPECT_EQ(controller.calls.back(), "ZeroLoadCells");

    controller.calls.clear();
    // Now the controller empties the word during the jog itself, so the second pass finds nothing
    // to do and a single call is recorded.
    controller.clearsOwnJog = true;
    controller.PostJogRequest(kCommandJog4, 100, 0, 0);
    executor.Poll();
    executor.Poll();
    EXPECT_EQ(controller.calls, std::vector<std::string>{"Jog 4 100 0"});

    controller.calls.clear();
    // Axis jogs go through RepeatJog instead of Jog. The word is not cleared on this path, so both
    // passes are counted.
    controller.PostAxisJogRequest(1, 100, 0, 0);
    executor.Poll();
    executor.Poll();
    EXPECT_EQ(controller.Count("RepeatJog 1 100"), 2);
}

// A post that lands after the executor picked up a jog changes neither the
// motor nor the speed nor the direction of that jog, and a stop posted then
// still runs on the next pass.
TEST_F(ManualControlTest, AJogRunsWithItsOwnRequestWhateverIsPostedMeanwhile)
{
    CJoyControlVeltrane executor(&controller, nullptr, &positionA, &positionB, test::CollectReport, &reports,
                                 clock);
    controller.clearsOwnJog = true;
    ASSERT_TRUE(controller.PostJogRequest(kCommandJog4, 300, 1, 0));
    controller.duringJog = [this] {
        controller.duringJog = nullptr;
        ASSERT_TRUE(controller.PostJogRequest(kCommandJog4, 0, 0, 0));
    };
    executor.Poll();
    EXPECT_EQ(controller.calls, std::vector<std::string>{"Jog 4 300 1"});
    // The stop has the same command code as the jog that was running, so the code alone could not
    // keep it. It survives because both the clear and the acknowledgement refer to the older
    // request.
    EXPECT_TRUE(controller.HasPendingStop());
    EXPECT_EQ(controller.GetCommandWord(), kCommandJog4);
    executor.Poll();
    EXPECT_EQ(controller.calls.back(), "Jog 4 0 0");
    EXPECT_FALSE(controller.HasPendingStop());
    EXPECT_EQ(controller.GetCommandWord(), kCommandNone);

    controller.calls.clear();
    controller.clearsOwnJog = false;
    // The same check for axis jogs: the first pass must still run axis 1 at 200 although axis 0 at
    // 500 was posted during the call, and the second pass picks up the newer one.
    ASSERT_TRUE(controller.PostAxisJogRequest(1, 200, 1, 0));
    controller.duringJog = [this] {
        controller.duringJog = nullptr;
        ASSERT_TRUE(controller.PostAxisJogRequest(0, 500, 0, 0));
    };
    executor.Poll();
    executor.Poll();
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"RepeatJog 1 200", "RepeatJog 0 500"}));
}

TEST_F(ManualControlTest, HoldSetsTheFlagAndNeverPollsLoads)
{
    CJoyControlVeltrane executor(&controller, nullptr, &positionA, &positionB, test::CollectReport, &reports,
                                 clock);
    controller.PostRequest(kCommandHold);
    for (int pass = 0; pass < 5; ++pass) {
        // Each step of 600 ms is longer than the load period, so a reading would be due on all
        // five passes if the hold did not return first.
        clock.Advance(600);
        executor.Poll();
        EXPECT_TRUE(controller.IsManualHold());
    }
    EXPECT_TRUE(controller.calls.empty());
    EXPECT_EQ(controller.GetCommandWord(), kCommandHold);

    // This hold was posted as a plain request and not counted, so posting code 0 is enough to end
    // it. The load reading that has been due for 3000 ms then happens on the very next pass.
    controller.PostRequest(kCommandNone);
    executor.Poll();
    EXPECT_FALSE(controller.IsManualHold());
    EXPECT_EQ(controller.calls, std::vector<std::string>{"ReadForces 5"});
}

TEST_F(ManualControlTest, CountedHoldsRefuseAllButJogStops)
{
    CJoyControlVeltrane executor(&controller, nullptr, &positionA, &positionB, test::CollectReport, &reports,
                                 clock);
    // Two holders are counted, so a single release must not end the hold.
    controller.AcquireHold();
    controller.AcquireHold();
    executor.Poll();
    EXPECT_TRUE(controller.IsManualHold());
    // While held nothing else is posted: no zeroing, no start, no move.
    EXPECT_FALSE(controller.PostRequest(kCommandNone));
    EXPECT_FALSE(controller.PostRequest(kCommandStartTest));
    EXPECT_FALSE(controller.PostJogRequest(kCommandJog4, 300, 1, 0));
    EXPECT_EQ(controller.GetCommandWord(), kCommandHold);

    // A jog stop passes and runs; the holder then takes the word back.
    ASSERT_TRUE(controller.PostJogRequest(kCommandJog4, 0, 1, 0));
    executor.Poll();
    EXPECT_EQ(controller.calls, std::vector<std::string>{"Jog 4 0 1"});
    // The flag follows the word: once the jog stop has replaced the hold, the pass that runs it
    // drops the flag. The holder must post the hold again, which works as long as the count is
    // above 0.
    EXPECT_FALSE(controller.IsManualHold());
    ASSERT_TRUE(controller.RepostHold());
    executor.Poll();
    EXPECT_TRUE(controller.IsManualHold());

    // The first release keeps the hold for the other holder; the last ends it.
    controller.ReleaseHold();
    EXPECT_EQ(controller.GetCommandWord(), kCommandHold);
    controller.ReleaseHold();
    EXPECT_EQ(controller.GetCommandWord(), kCommandNone);
    executor.Poll();
    EXPECT_FALSE(controller.IsManualHold());
    // With no holder left there is nothing to post again, so the call answers false.
    EXPECT_FALSE(controller.RepostHold());
    controller.ReleaseHold(); // one too many changes nothing
    EXPECT_EQ(controller.GetHoldCount(), 0);
    EXPECT_TRUE(controller.PostRequest(kCommandZeroLoadCells));

    // A release while the word holds another request leaves that request.
    controller.AcquireHold();
    // The jog stop takes the place of the hold in the word while the count is still 1. The release
    // brings the count to 0 but clears only a hold, so the stop is still there to run.
    ASSERT_TRUE(controller.PostJogRequest(kCommandJog5, 0, 0, 0));
    controller.ReleaseHold();
    EXPECT_EQ(controller.GetCommandWord(), kCommandJog5);
}

TEST_F(ManualControlTest, LoadsArePolledEveryHalfSecond)
{
    CJoyControlVeltrane executor(&controller, nullptr, &positionA, &positionB, test::CollectReport, &reports,
                                 clock);
    // The constructor starts the period at the clock's 1000 ms, so the first pass is not due. At
    // 1500 exactly 500 ms have gone by, which is not yet enough; at 1501 the loads are read once,
    // and the pass right after it finds a new period begun.
    executor.Poll();
    clock.Advance(500);
    executor.Poll();
    EXPECT_EQ(controller.Count("ReadForces 5"), 0);
    clock.Advance(1);
    executor.Poll();
    executor.Poll();
    EXPECT_EQ(controller.Count("ReadForces 5"), 1);
}

TEST_F(ManualControlTest, PressureZeroingStaysPendingWhereTheControllerCannot)
{
    CJoyControlVeltrane executor(&controller, nullptr, &positionA, &positionB, test::CollectReport, &reports,
                                 clock);
    controller.PostRequest(kCommandZeroPressureSensor);
    executor.Poll();
    // The request is left in the word rather than dropped, so the following passes would try it
    // again.
    EXPECT_EQ(controller.GetCommandWord(), kCommandZeroPressureSensor);
}

TEST_F(ManualControlTest, PositionsThatAreNotNumbersAreNeverSent)
{
    // Position A alone is made unusable, yet code 5, which moves motor 7 to position B, is refused
    // as well: the executor accepts the two positions together or not at all.
    positionA = std::numeric_limits<double>::quiet_NaN();
    CJoyControlVeltrane executor(&controller, nullptr, &positionA, &positionB, test::CollectReport, &reports,
                                 clock);
    for (int32_t code : {3, 5, 7, 8}) {
        controller.PostRequest(code);
        executor.Poll();
        // A refused request is still cleared, so it is not tried and logged again on the next
        // pass.
        EXPECT_EQ(controller.GetCommandWord(), 0);
    }
    EXPECT_TRUE(controller.calls.empty());
}

TEST_F(ManualControlTest, StartRequestEndsRunAfterThePassWithoutALoadPoll)
{
    CJoyControlVeltrane executor(&controller, nullptr, &positionA, &positionB, test::CollectReport, &reports,
                                 clock);
    // This makes a load reading overdue. Its absence below shows that the start request leaves the
    // pass before the poll.
    clock.Advance(1000);
    controller.PostRequest(kCommandStartTest);
    executor.Run(); // returns after the pass that executes request 12
    EXPECT_TRUE(executor.IsStopRequested());
    EXPECT_EQ(controller.GetCommandWord(), 0);
    EXPECT_EQ(controller.Count("ReadForces 5"), 0);
    // Run has already returned, so even a wait of 0 ms finds the loop ended.
    EXPECT_EQ(executor.Stop(0), 0);
}

TEST_F(ManualControlTest, StopEndsALoopOnAnotherThread)
{
    CJoyControlVeltrane executor(&controller, nullptr, &positionA, &positionB, test::CollectReport, &reports,
                                 clock);
    std::thread loop([&] { executor.Run(); });
    // Without this wait Stop could return 0 before the loop had begun, and the case would not show
    // that a running loop ends.
    while (!executor.IsRunning()) {
        std::this_thread::yield();
    }
    EXPECT_EQ(executor.Stop(), 0);
    // Stop returns as soon as the running flag is clear, when Run may still have its last
    // notification to make. The join keeps the executor alive until the thread has left it.
    loop.join();
    EXPECT_FALSE(executor.IsRunning());
}

// A camera that writes a file per snapshot.
class FileCamera final : public ManualControlCamera
{
public:
    std::vector<std::filesystem::path> saved;
    int refreshes = 0;
    void RefreshPanel() override { ++refreshes; }
    bool SaveSnapshot(const std::filesystem::path& path) override
    {
        // The path is kept and success reported; the file on disk comes from the executor, whose
        // trial open creates it.
        saved.push_back(path);
        return true;
    }
};

// Stands in for the settings dialog: it puts in the folder chosen by the case and answers as
// `accept` says, leaving the number, count and period as the case set them.
class AcceptingEditor final : public SnapshotSettingsEditor
{
public:
    std::string folder;
    bool accept = true;
    bool Edit(SnapshotSettings& settings) override
    {
        settings.folder = folder;
        return accept;
    }
};

class CountingUi final : public UiService
{
public:
    // Whole requests are kept, so a case can check the text and the caption as well as how many
    // boxes were shown.
    std::vector<MessageBoxRequest> boxes;
    int MessageBox(const MessageBoxRequest& request) override
    {
        boxes.push_back(request);
        return IDOK;
    }
    void Report(int, const std::string&) override {}
};

TEST_F(ManualControlTest, SnapshotsAreNumberedAndPaced)
{
    // The process id in the name keeps test runs at the same time out of each other's folder. The
    // folder must exist beforehand, because opening a file does not create its directory.
    const auto folder = std::filesystem::temp_directory_path() / ("snapshots_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    FileCamera camera;
    AcceptingEditor editor;
    editor.folder = folder.string();
    CJoyControlVeltrane executor(&controller, &camera, &positionA, &positionB, test::CollectReport, &reports,
                                 clock);
    EXPECT_EQ(camera.refreshes, 1);
    executor.SetSnapshotEditor(&editor);
    // The wait between images moves the manual clock on instead of sleeping, so the pacing can be
    // measured without taking real time.
    executor.SetSleep([&](int64_t ms) { clock.Advance(ms); });
    executor.Snapshot().number = 7;
    executor.Snapshot().count = 3;
    executor.Snapshot().periodMs = 1000;

    const int64_t start = clock.NowMs();
    controller.PostRequest(kCommandSnapImages);
    executor.Poll();
    ASSERT_EQ(camera.saved.size(), 3u);
    EXPECT_EQ(camera.saved[0], folder / "Setup.007.jpg");
    EXPECT_EQ(camera.saved[2], folder / "Setup.009.jpg");
    // Three images have two waits of 1000 ms between them, hence at least 2000. The numbers used
    // are 7, 8 and 9, which leaves 10 for the next series.
    EXPECT_GE(clock.NowMs() - start, 2000);
    EXPECT_EQ(executor.Snapshot().number, 10);
    EXPECT_EQ(controller.GetCommandWord(), 0);

    // Numbers are filled with zeros to three digits and simply grow longer from 1000 on.
    EXPECT_EQ(SnapshotPath("D", "Setup", 12).filename(), "Setup.012.jpg");
    EXPECT_EQ(SnapshotPath("D", "Setup", 1000).filename(), "Setup.1000.jpg");
    std::filesystem::remove_all(folder);
}

TEST_F(ManualControlTest, SnapshotIntoAMissingFolderWarnsAndKeepsTheNumber)
{
    FileCamera camera;
    AcceptingEditor editor;
    // The parent folder does not exist either, so the trial open fails whatever the rights of the
    // user running the test.
    editor.folder = (std::filesystem::temp_directory_path() / "no_such_folder_for_snapshots" / "x").string();
    CountingUi ui;
    CJoyControlVeltrane executor(&controller, &camera, &positionA, &positionB, test::CollectReport, &reports,
                                 clock);
    executor.SetSnapshotEditor(&editor);
    executor.SetUiService(&ui);
    executor.SetSleep([&](int64_t ms) { clock.Advance(ms); });
    executor.SnapImage();
    // The trial open failed first, so the camera was never asked for a frame. One box appears, and
    // the number stays at 1 for the next attempt.
    EXPECT_TRUE(camera.saved.empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Invalid File Location\nSnapped Image not written:\n" +
                                    (std::filesystem::path(editor.folder) / "Setup.001.jpg").string() +
                                    "\nThe folder does not exist or cannot be written.\nPlease Try Again");
    // The program's own title: a folder chosen wrong is no fault.
    EXPECT_EQ(ui.boxes[0].caption, "");
    EXPECT_EQ(executor.Snapshot().number, 1);
}

TEST(SnapshotSettingsTest, DialogAcceptance)
{
    // "D:" has two characters, one fewer than a folder needs. The name base must not be empty,
    // hold a path separator or hold "..", so that the images stay in the chosen folder.
    EXPECT_FALSE(SnapshotSettingsAcceptable("D:", "Setup"));
    EXPECT_TRUE(SnapshotSettingsAcceptable("/tmp", "Setup"));
    EXPECT_FALSE(SnapshotSettingsAcceptable("/tmp", ""));
    EXPECT_FALSE(SnapshotSettingsAcceptable("/tmp", "../Setup"));
    EXPECT_FALSE(SnapshotSettingsAcceptable("/tmp", "a/b"));
}

TEST(SnapshotSettingsTest, ARefusalSaysWhy)
{
    // Each row breaks at most one rule, so the expected text belongs to that rule alone. "..Setup"
    // is refused even without a separator, and the last row shows that an empty text means the
    // settings are accepted.
    const struct
    {
        const char* folder;
        const char* name;
        const char* problem;
    } cases[] = {
        {"", "Setup", "Please enter the Base Path: the folder the images go to."},
        {"D:", "Setup", "The Base Path \"D:\" is too short to name a folder (at least 3 characters)."},
        {"/tmp", "", "Please enter the Name Base of the images."},
        {"/tmp", "a/b", "The Name Base must be a plain name: it holds \"/\"."},
        {"/tmp", "a\\b", "The Name Base must be a plain name: it holds \"\\\"."},
        {"/tmp", "..Setup", "The Name Base must be a plain name: it holds \"..\"."},
        {"/tmp", "Setup", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SnapshotSettingsProblem(c.folder, c.name), c.problem) << c.folder << " " << c.name;
}

} // namespace
} // namespace orbisk
