// Run of the biaxial collection and the move table it sends to the controller.
#include "collections/collect_veltrane_biaxial.h"
#include "devices/axis_unit_code.h"
#include "devices/device_type.h"
#include "devices/gen2/gen2_program.h"
#include "devices/vt_controller.h"
#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"

#include <cmath>
#include <filesystem>
#include <numbers>

namespace orbisk {

namespace {

// Targets must be finite and within what a 32-bit controller field holds.
bool UsableTarget(double value)
{
    // The bound lies a little below the 32-bit maximum of 2,147,483,647, so a value that passes
    // still fits after rounding. NaN and infinity fail at isfinite.
    return std::isfinite(value) && std::fabs(value) < 2.0e9;
}

// A usable target, rounded; 0 stands for none, which the callers have refused before.
int32_t RoundToInt(double value)
{
    return UsableTarget(value) ? CheckedInteger<int32_t>(value, Rounding::HalfUp).value_or(0) : 0;
}

// One of n steps of a phase; the step count keeps a step within 30 s.
uint16_t StepDurationMs(int64_t durationMs, int32_t n)
{
    // GetStepCount doubles n until durationMs / n is at most 30000, which fits the 16-bit field. A
    // phase of 70 s goes from 1 to 2 to 4 steps, each of 17500 ms. The steps of a phase all get
    // the same duration. n must not be 0; both callers divide only inside a loop that runs n
    // times.
    return CheckedInteger<uint16_t>(static_cast<double>(durationMs) / n, Rounding::HalfUp).value_or(0);
}

// The protocol's durations were checked when the template was taken.
int64_t DurationMs(double seconds)
{
    return CheckedInteger<int64_t>(seconds * 1000, Rounding::HalfUp).value_or(0);
}

// An axis' position after step k of n of a stretch by the fraction q from `start`.
bool StretchTarget(int32_t function, double q, double start, int32_t k, int32_t n, double& value)
{
    // e is the fraction of `start` added after this step; k counts from 0, so k + 1 steps are
    // done. With start 5000, q 0.1 and one step, a ramp ends at 5500 and a strain at 5000 *
    // exp(0.1), about 5525.9. The sinusoid follows half a cosine wave, slow at both ends, and
    // reaches q exactly at the last step.
    double e;
    switch (function) {
    case FunctionRamp:
        e = (k + 1) * q / n;
        break;
    case FunctionStrain:
        e = std::exp((k + 1) * q / n) - 1;
        break;
    case FunctionSinusoid:
        e = (0.5 - 0.5 * std::cos((k + 1) * std::numbers::pi / n)) * q;
        break;
    default:
        return false;
    }
    value = start + e * start;
    return true;
}

// An axis' position after step k of n of the recovery from `from`: the peak
// the stretch reached, or, without a stretch, the peak it would have reached.
bool RecoveryTarget(int32_t function, double q, double from, bool stretched, int32_t k, int32_t n,
                    double& value)
{
    // After a stretch the peak is `from` itself: from 5500 with q 0.1 the amplitude is 5500 - 5500
    // / 1.1 = 500, and the ramp ends at 5000. Without a stretch the peak is only calculated: from
    // 5000 it would be 5500, the amplitude is again 500, and the recovery ends at 4500, below
    // where it began.
    double peak = from;
    if (!stretched)
        peak = function == FunctionStrain ? from * std::exp(q) : from * (1 + q);
    const double amplitude = peak - peak / (1 + q);
    switch (function) {
    case FunctionStrain:
        // The exponential runs down from the peak, and from - peak shifts the whole curve so that
        // it begins at `from`. After a stretch that shift is 0.
        value = peak * std::exp(-(k + 1) * q / n) + (from - peak);
        return true;
    case FunctionRamp:
        value = from - amplitude * (k + 1) / n;
        return true;
    case FunctionSinusoid:
        value = from - (0.5 - 0.5 * std::cos((k + 1) * std::numbers::pi / n)) * amplitude;
        return true;
    default:
        return false;
    }
}

bool MakeFolder(const std::filesystem::path& folder)
{
    // create_directories returns false for a folder that already exists, so is_directory decides
    // that case. The error_code overloads report a failure as false instead of throwing. An empty
    // path needs no folder and counts as made.
    std::error_code error;
    return folder.empty() || std::filesystem::create_directories(folder, error) ||
           std::filesystem::is_directory(folder, error);
}

} // namespace

// Returns -1 if the preparation refused or a stop came before the motors started, otherwise the
// result of FinishRun. The timer is started only after PrepareRun, whose last act is to start the
// motors.
int32_t CollectVeltraneBiaxial::Run(bool*)
{
    if (PrepareRun() != 1)
        return -1;
    m_TimerPeriodMs = kTimerPeriodMs;
    StartSamplingTimer(m_TimerPeriodMs);
    WaitForEnd(-1);
    MessageLog::GetInstance()->Write("Sampling Finished\n");
    return FinishRun();
}

// Returns 1 only through StartMotors; every other way out leaves the run unstarted. The order
// matters: values are checked first, then the steps are built, the limits set, the files opened
// and the first moves or the program sent, and the motors run last. A new check belongs before the
// step that relies on it.
int32_t CollectVeltraneBiaxial::PrepareRun()
{
    // A stop since the set-up began stays: this run never starts.
    if (m_AbortRequested || m_StopRequested || !m_Controller || !m_RunContext)
        return -1;
    // A fault of the set-up (a probe, a reply the set-up read again) is not the run's.
    for (const auto& [id, device] : m_Devices)
        device->ClearLinkFault();
    if (m_Controller->IsEmergencyStopPressed())
        return RefuseStart("Emergency Stop Depressed",
                           "Emergency Stop Depressed\n\nThe test was not started.");
    BiaxialRunContext& context = *m_RunContext;
    m_ChartSampleIndex = 0;
    context.samples.resize(kSampleRingSize);

    // The test starts where the actuators stand.
    const int axes = std::min(m_Controller->GetAxisCount(), vtController::kMaxAxes);
    const std::vector<double> positions = m_Controller->ReadAxisPositions();
    // The copy takes the smaller of both sizes: with fewer readings than axes the remaining start
    // positions keep their earlier values, and surplus readings are ignored.
    std::copy_n(positions.begin(), std::min(positions.size(), m_StartPositions.size()),
                m_StartPositions.begin());

    // Every value of every set is checked before anything moves: a set that
    // fails later would end the test half way.
    // The move table's displacements are relative to where the actuators stand;
    // the second generation's program is given the specimen's size.
    const bool program = m_Controller->RunsDownloadedProgram();
    const std::string refused =
        program ? CheckRunValues(m_Parameters.m_SampleSizeX_um, m_Parameters.m_SampleSizeY_um)
                : CheckRunValues(m_StartPositions[0], m_StartPositions[1]);
    if (!refused.empty())
        return RefuseStart(refused, refused + "\n\nThe test was not started.");
    Gen2Program steps;
    const std::vector<double> starts(m_StartPositions.begin(), m_StartPositions.begin() + axes);
    // The order of each && matters: the steps must exist before BuildTestProgram gets them, and
    // the functions are checked before the move table is built. An empty result counts as a
    // failure too. Sets whose durations are all 0 and which have no preload, for example, give a
    // move table without a step.
    const bool generated =
        program ? MakeGen2Program(steps) && !m_Controller->BuildTestProgram(axes, steps, starts).empty()
                : CanGenerateProtocol() && BuildMoveTable() == 1 && !context.moveTable.empty();
    if (!generated)
        return RefuseStart("Error Generating Instruction Set", "Error Generating Instruction Set");

    // The limits go to the controller before the program or the first moves do, so they are in
    // place when the motors start.
    if (program) {
        if (!ApplyProgramLimits()) {
            m_Controller->StopAllMotors();
            return RefuseStart("The controller did not accept the limits of the test.",
                               "The controller did not accept the limits of the test.\n\nThe test was not "
                               "started.");
        }
    } else {
        ApplyMoveTableLimits();
    }

    // The files go nowhere without their folders (a test folder copied without
    // them still runs); find out before the motors start.
    if (!MakeFolder(m_TestFolder / "Logs") || !MakeFolder(context.imagePathPrefix.parent_path()) ||
        !OpenOutputFiles()) {
        MessageLog::GetInstance()->Printf("Cannot Create or Open Biaxial Test Log file.\n");
        return RefuseStart("The test files cannot be written in " + m_TestFolder.string(),
                           "The test files cannot be written in\n" + m_TestFolder.string() +
                               "\n\nThe test was not started.");
    }

    if (program) {
        // Anything but 0 is a failure here, and the motors are told to stop before the refusal is
        // shown.
        if (m_Controller->DownloadTestProgram(axes, steps, starts) != 0) {
            m_Controller->StopAllMotors();
            return RefuseStart("The test program could not be sent to the controller.",
                               "The test program could not be sent to the controller.\n\nThe test was not "
                               "started.");
        }
        // Samples of the run only: its indices then match the ring positions.
        m_Controller->RestartSampling();
        // The program took the starts, so they fit a counter.
        context.programStart = {
            CheckedInteger<int32_t>(starts[0], Rounding::HalfAway).value_or(0),
            CheckedInteger<int32_t>(axes > 1 ? starts[1] : 0.0, Rounding::HalfAway).value_or(0)};
    } else {
        // freeEntries starts at 0, so nothing is streamed if the call leaves it alone, and a
        // negative answer counts as 0. At most three entries go out before the table is armed:
        // with room for 10 and a table of 2 steps, 2 are sent. nextEntry remembers where the
        // streaming goes on.
        int freeEntries = 0;
        m_Controller->GetMoveTableRoom(freeEntries);
        StreamEntries(std::min({std::max(freeEntries, 0), 3, static_cast<int>(context.moveTable.size())}));
        // StreamEntries returns nothing, so a refused move is seen only through moveRefused. A
        // preload at the head of the table is no refusal: it sets forceEntryPending and the start
        // goes on.
        if (context.moveRefused || m_Controller->ArmMoveTable() != 0) {
            m_Controller->StopMoveTable();
            m_Controller->StopAllMotors();
            return RefuseStart("The controller did not accept the moves of the test.",
                               "The controller did not accept the moves of the test.\n\nThe test was not "
                               "started.");
        }
    }

    // The spring variant measures its springs from the second camera's frames.
    if (m_Controller->IsSylvaranSpring() && SetupProfileReference() != 1)
        return RefuseStart("The spring profile needs the second camera and its live window.",
                           "The spring profile needs the second camera and its live window.\n\nThe test was "
                           "not started.");
    return StartMotors();
}

// Sets the position windows for a controller that is fed from the move table. PrepareRun calls it
// before the first entry is streamed.
void CollectVeltraneBiaxial::ApplyMoveTableLimits()
{
    m_Controller->ApplyMotionSettings(0);
    m_Controller->SetExternalSyncPulse();
    const RangeLimits& lx = m_Parameters.m_RangeLimits[0];
    const RangeLimits& ly = m_Parameters.m_RangeLimits[1];
    // With two axes, motors 4 and 5 share the X limits and motors 6 and 7 the Y limits.
    if (m_Controller->GetAxisCount() == 2) {
        m_Controller->SetSizeWindow(4, true, lx.positionMin, lx.positionMax);
        m_Controller->SetSizeWindow(6, true, ly.positionMin, ly.positionMax);
        m_Controller->SetSizeWindow(5, true, lx.positionMin, lx.positionMax);
        m_Controller->SetSizeWindow(7, true, ly.positionMin, ly.positionMax);
    } else {
        // All four windows are switched off first and that of motor 4 is switched on afterwards.
        // In the other order the loop would switch off the one window that is needed.
        for (int motor = 4; motor <= 7; ++motor)
            m_Controller->SetSizeWindow(motor, false, 0, 0);
        m_Controller->SetSizeWindow(4, true, lx.positionMin, lx.positionMax);
    }
}

// Returns 1 once the motors run and -1 if a stop came first. Everything that can refuse the test
// has to happen before this call.
int32_t CollectVeltraneBiaxial::StartMotors()
{
    float temperature = 0;
    m_Controller->GetTemperature(temperature);
    LogTimeStamp();
    {
        // Under the lock of Stop: a stop during the preparation keeps the motors
        // still, and one after this block finds them running and stops them.
        std::lock_guard<std::mutex> lock(m_EventLock);
        if (m_StopRequested || m_AbortRequested) {
            MessageLog::GetInstance()->Write("The test was stopped before it started.\n");
            return -1;
        }
        // The flags are set and the devices linked to the run before RunMotors, all under the same
        // lock, so whoever takes m_EventLock next finds either no run at all or one fully marked
        // as active.
        m_EventSet = false;
        m_RunActive = true;
        for (const auto& [id, device] : m_Devices)
            device->SetRunLink(true);
        m_Controller->RunMotors(m_RunContext->nextEntry);
    }
    m_TestStartClock = m_Clock.NowMs();
    m_RunContext->firstTickMs = -1;
    return 1;
}

// Takes the run down in order: the move table is stopped, the samples are read once more, the rows
// still open are written, and only then are the devices released and the test ended. It returns 1
// for a stopped run and for one with write failures as well; the end code and the stop reason tell
// these apart.
int32_t CollectVeltraneBiaxial::FinishRun()
{
    BiaxialRunContext& context = *m_RunContext;
    m_Controller->StopMoveTable();
    int moveTableCount = 0;
    // This last read has to come before WriteRemainingRows, which writes rows only up to
    // ringIndex.
    m_Controller->QuerySamples(context.samples, context.ringIndex, moveTableCount, true);
    // A run that was stopped keeps its rows up to the stop and says where it ended.
    if (!m_EndRowWritten)
        WriteRemainingRows();
    m_RunActive = false;
    for (const auto& [id, device] : m_Devices)
        device->SetRunLink(false);
    EndTest();
    // Looked at after the remaining rows are written and EndTest has run, so that a failure
    // recorded by then is still told to the operator.
    if (m_WriteFailed) {
        std::string what;
        {
            // The text is copied under its own lock, which is released before m_EventLock is
            // taken. The two are therefore not held together here, and the message box opens with
            // neither held.
            std::lock_guard<std::mutex> lock(m_WriteFailureLock);
            what = m_WriteFailure;
        }
        {
            // Even a test that ran to its end is not complete without its files.
            std::lock_guard<std::mutex> lock(m_EventLock);
            // Only these three end codes give way to the write failure. A run that ended for
            // another reason keeps its code and its text, and the message box still appears.
            if (m_EndCode == 0 || m_EndCode == kEndStoppedByOperator || m_EndCode == kEndTerminated) {
                m_EndCode = kEndWriteFailed;
                m_StopReason = "Test data could not be written: " + what + ".";
            }
        }
        Ui().MessageBox("Error:\tSome test data could not be written to the test folder:\n\t" + what +
                            "\n\nRows and images written before the error are kept.",
                        "Data Not Saved.", MB_OK | MB_ICONWARNING);
    }
    return 1;
}

// Writes the rows from rowRingIndex up to ringIndex, then the closing row of the phase timing.
// Moving rowRingIndex up to ringIndex marks these samples as written, so a later write from there
// does not repeat them.
void CollectVeltraneBiaxial::WriteRemainingRows()
{
    BiaxialRunContext& context = *m_RunContext;
    WriteDataRows(context.rowRingIndex, context.ringIndex);
    context.rowRingIndex = context.ringIndex;
    int32_t last = 0;
    // Without a valid sample there is no time for the end row, so none is written.
    if (FindLastValidSample(context.ringIndex, last) < 0)
        return;
    const ControllerSample sample = context.GetSample(last);
    // Seconds since the first sample of the run: with a base of 500, a sample index of 1500 and a
    // rate of 100 per second the end is at 10 s. The cast keeps the division from being one of
    // whole numbers.
    const double endTime = static_cast<double>(sample.sampleIndex - m_SampleIndexBase) / GetSampleRate();
    WritePhaseTimingRow(-1, -1, PhaseEnd, endTime, endTime, GetSampleRepeat(sample));
}

// Sends a step to the controller; false for a force step that the controller
// takes only once its running moves are done, or for a move it refused.
bool CollectVeltraneBiaxial::SendStep(MoveTableStep& step)
{
    if (step.IsForceEntry()) {
        m_Controller->OfferForceEntry(step.entry);
        return false;
    }
    // The force flags are cleared in a copy, so the step in the table stays as it was built.
    MoveTableEntry entry = step.entry;
    entry.forceControlX = entry.forceControlY = 0;
    if (m_Controller->WriteMoveTableEntry(entry) != 0) {
        // Both failures return false; this flag is what lets StreamEntries tell a refused move
        // from a force step that has to wait.
        m_RunContext->moveRefused = true;
        return false;
    }
    return true;
}

// Sends up to `count` steps from nextEntry on and stops at the end of the table. nextEntry moves
// only past a step that was sent, so after a force step or a refusal it still points at that step,
// and a later call tries the same one again.
void CollectVeltraneBiaxial::StreamEntries(int count)
{
    BiaxialRunContext& context = *m_RunContext;
    for (int i = 0; i < count && static_cast<size_t>(context.nextEntry) < context.moveTable.size(); ++i) {
        MoveTableStep& step = context.moveTable[static_cast<size_t>(context.nextEntry)];
        if (!SendStep(step)) {
            context.forceEntryPending = !context.moveRefused;
            return;
        }
        ++context.nextEntry;
    }
}

// BuildMoveTable begins from these positions, so a value set here counts for the next build.
// PrepareRun overwrites them with the positions it reads.
void CollectVeltraneBiaxial::SetStartPositions(double x, double y)
{
    m_StartPositions[0] = x;
    m_StartPositions[1] = y;
}

// ---------------------------------------------------------------- move table

bool CollectVeltraneBiaxial::CanGenerateProtocol() const
{
    // An axis moved by displacement may use a ramp, a strain or a sinusoid; an axis in any other
    // mode may only use a step. Both axes are checked whatever the controller has, because
    // GenerateSetCycle calculates a target for both.
    for (int s = 0; s < m_Protocol.GetSetCount(); ++s) {
        for (int axis = 0; axis < 2; ++axis) {
            const int32_t mode = m_Protocol.GetMode(s, axis);
            const int32_t function = m_Protocol.GetFunction(s, axis);
            const bool ok = mode == ModeDisp ? (function == FunctionRamp || function == FunctionStrain ||
                                                function == FunctionSinusoid)
                                             : function == FunctionStep;
            if (!ok)
                return false;
        }
    }
    return true;
}

// Builds the table up to the next preload or to the end of the protocol, and can be called again
// to go on. m_GenSetIndex, m_GenCycleIndex and m_GenPaused hold the place between calls. With a
// preload in the first cycle only, the first call ends after adding the preload step; the second
// skips pass 0 of that cycle, adds its moves and carries on with the remaining cycles. Returns 1,
// or -1 if a step cannot be made.
int32_t CollectVeltraneBiaxial::BuildMoveTable()
{
    BiaxialRunContext& context = *m_RunContext;
    double x = m_StartPositions[0];
    double y = m_StartPositions[1];
    const size_t first = context.moveTable.size();
    while (m_GenSetIndex < m_Protocol.GetSetCount()) {
        bool paused = false;
        while (m_GenCycleIndex < m_Protocol.GetRepetitions(m_GenSetIndex)) {
            if (!m_GenPaused) {
                const int32_t r = GenerateSetCycle(m_GenSetIndex, m_GenCycleIndex, 0, x, y, 0.0, 0.0);
                if (r == -1)
                    return -1;
                // 7 means that a preload step was added. The set and cycle indices stay as they
                // are, so the next call finishes this same cycle.
                if (r == 7) {
                    m_GenPaused = true;
                    paused = true;
                    break;
                }
            }
            const int32_t r = GenerateSetCycle(m_GenSetIndex, m_GenCycleIndex, 1, x, y, 0.0, 0.0);
            // Cleared once the moves of the cycle are made, so that the next cycle is asked for
            // its own preload again.
            m_GenPaused = false;
            if (r == -1)
                return -1;
            ++m_GenCycleIndex;
        }
        if (paused)
            break;
        ++m_GenSetIndex;
        m_GenCycleIndex = 0;
    }
    std::vector<MoveTableStep>& table = context.moveTable;
    if (!table.empty()) {
        // The last step is marked as the end of the table. When the build stops at a preload, the
        // step before it is marked as well: SendStep offers a preload separately, so that earlier
        // step is the last one written as a move.
        table.back().entry.mode += kStepLastEntry;
        if (m_GenPaused && table.size() > 1)
            table[table.size() - 2].entry.mode += kStepLastEntry;
    }
    // The log of the moves; a build after a preload adds to it.
    std::string lines;
    // `first` was taken before the build, so only the steps this call added are logged.
    for (size_t i = first; i < table.size(); ++i) {
        const MoveTableEntry& entry = table[i].entry;
        if (table[i].IsForceEntry())
            lines += "Preload\t" + FormatInt(entry.targetX) + '\t' + FormatInt(entry.targetY) + '\n';
        else
            lines += FormatInt(entry.mode) + '\t' + FormatInt(entry.targetX) + '\t' +
                     FormatInt(entry.targetY) + '\t' + FormatInt(entry.durationMs) + '\n';
    }
    std::lock_guard<std::mutex> lock(m_MoveTableLogFile.lock);
    const std::filesystem::path path = LogPath("_MoveTable.log");
    const bool open = m_MoveTableLogFile.file.IsOpen() || m_MoveTableLogFile.file.Open(path, m_FileWrite);
    if (!open || !m_MoveTableLogFile.file.Append(lines))
        ReportOutputFailure(path.filename().string(), m_MoveTableLogFile.file.Error());
    return 1;
}

// Adds one force step for both axes if either of them preloads in this cycle. Returns 7 if a step
// was added, 1 if none is needed and -1 if a target is unusable.
int32_t CollectVeltraneBiaxial::GeneratePreloadStep(int s, const MoveTableStep& base)
{
    bool preloads[2];
    for (int a = 0; a < 2; ++a) {
        const int32_t type = m_Protocol.GetPreloadType(s, a);
        // PreloadFirst counts per set: cycles are numbered from 0 and start again with each set.
        // With X on PreloadFirst and Y on none, cycle 0 gets a step with only forceControlX set,
        // and cycle 1 gets none.
        preloads[a] = type == PreloadEvery || (type == PreloadFirst && base.cycle == 0);
    }
    if (!preloads[0] && !preloads[1])
        return 1;
    MoveTableStep step = base;
    step.entry.mode = kStepForceEntry;
    step.phase = PhasePreload;
    const double px = m_Protocol.GetPreloadMagnitude(s, 0) * GetAxisDirection(0);
    const double py = m_Protocol.GetPreloadMagnitude(s, 1) * GetAxisDirection(1);
    // Both targets must be usable, even that of an axis without a preload, since both are written
    // into the step.
    if (!UsableTarget(px) || !UsableTarget(py))
        return -1;
    step.entry.targetX = CheckedInteger<int32_t>(px).value_or(0);
    step.entry.targetY = CheckedInteger<int32_t>(py).value_or(0);
    step.entry.durationMs = 2000;
    step.entry.forceControlX = preloads[0];
    step.entry.forceControlY = preloads[1];
    m_RunContext->moveTable.push_back(step);
    return 7;
}

// Pass 0 adds only the preload; pass 1 adds stretch, hold, recovery and rest. x and y carry the
// positions in and out, so the next cycle starts where this one ended. On -1 the table may already
// hold some steps of the cycle, and the caller has to give up the build.
int32_t CollectVeltraneBiaxial::GenerateSetCycle(int s, int64_t c, int pass, double& x, double& y, double fx,
                                                 double fy)
{
    std::vector<MoveTableStep>& table = m_RunContext->moveTable;
    MoveTableStep base;
    base.setIndex = static_cast<uint16_t>(s);
    base.cycle = c;
    base.xStart = RoundToInt(x);
    base.yStart = RoundToInt(y);

    const int32_t mode[2] = {m_Protocol.GetMode(s, 0), m_Protocol.GetMode(s, 1)};
    const int32_t function[2] = {m_Protocol.GetFunction(s, 0), m_Protocol.GetFunction(s, 1)};
    double magnitude[2];
    double* position[2] = {&x, &y};
    for (int a = 0; a < 2; ++a) {
        // After this loop a displacement is a percentage of the axis' present position, whatever
        // its unit was. On a ramp from 5000, 0.5 mm becomes 500 um and then 10 %. Because the
        // position at the start of the cycle is used, the same displacement can give another
        // percentage in a later cycle.
        magnitude[a] = m_Protocol.GetMagnitude(s, a) * GetAxisDirection(a);
        const int32_t units = m_Protocol.GetUnits(s, a);
        if (units == kUnitMillimetre || units == kUnitNewton)
            magnitude[a] *= 1000;
        if (units == kUnitMicrometre || units == kUnitMillimetre)
            magnitude[a] = DisplacementToStrainPercent(*position[a], magnitude[a], function[a]);
    }
    const int64_t stretch = DurationMs(m_Protocol.GetStretchDuration(s));
    const int64_t recovery = DurationMs(m_Protocol.GetRecoveryDuration(s));
    const int64_t hold = DurationMs(m_Protocol.GetHoldTime(s));
    const int64_t rest = DurationMs(m_Protocol.GetRestTime(s));

    if (pass == 0)
        return GeneratePreloadStep(s, base);

    // The forces to which a force-controlled axis returns in the recovery; BuildMoveTable passes 0
    // for both.
    const double forceTarget[2] = {fx, fy};
    const uint8_t flags = GetAxisFlags(mode[0], mode[1]);
    // One ramp (stretch or recovery) of n steps; `target` gives an axis' position after step k.
    const auto ramp = [&](int32_t phase, int64_t durationMs, auto target) -> bool {
        // Both axes share one step count, as each table entry moves them together.
        const int32_t n = GetStepCount(function[0], function[1], durationMs, phase);
        // x and y are updated only after all steps are made, so a ramp that fails leaves them
        // unchanged, and one without steps does too.
        double last[2] = {x, y};
        for (int32_t k = 0; k < n; ++k) {
            MoveTableStep step = base;
            step.phase = phase;
            // Only the last step carries the ramp-end mark; with a single step that is the first
            // one as well.
            step.entry.mode = static_cast<uint8_t>(flags + (k == n - 1 ? kStepRampEnd : 0));
            step.entry.durationMs = StepDurationMs(durationMs, n);
            if (phase == PhaseStretch) {
                step.sendCom = m_Protocol.GetSendCom(s);
                step.sendComText = m_Protocol.GetSendComCommand(s);
            }
            int32_t targets[2];
            for (int a = 0; a < 2; ++a) {
                double value;
                if (mode[a] == ModeDisp) {
                    if (!target(a, k, n, value))
                        return false;
                    last[a] = value;
                } else {
                    if (function[a] != FunctionStep)
                        return false;
                    // The force does not depend on k: a ramp of two steps sends the same force
                    // target twice.
                    value =
                        m_Controller->ForceToRaw(a, phase == PhaseStretch ? magnitude[a] : forceTarget[a]);
                }
                // Checked before rounding, because RoundToInt would turn an unusable value into a
                // target of 0.
                if (!UsableTarget(value))
                    return false;
                targets[a] = RoundToInt(value);
            }
            step.entry.targetX = targets[0];
            step.entry.targetY = targets[1];
            table.push_back(step);
        }
        if (n > 0) {
            for (int a = 0; a < 2; ++a)
                if (mode[a] == ModeDisp)
                    *position[a] = last[a];
        }
        return true;
    };
    // Steps that keep the targets where the previous phase left them.
    const auto dwell = [&](int32_t phase, int64_t durationMs) {
        // Hold and rest begin with a single step and are split only to stay within 30 s: a hold of
        // 20 s is one step, one of 70 s four.
        const int32_t n = GetStepCount(function[0], function[1], durationMs, phase);
        for (int32_t k = 0; k < n; ++k) {
            MoveTableStep step = base;
            step.phase = phase;
            step.entry.mode = flags;
            step.entry.durationMs = StepDurationMs(durationMs, n);
            step.entry.targetX =
                mode[0] == ModeDisp ? RoundToInt(x) : CheckedInteger<int32_t>(fx).value_or(0);
            step.entry.targetY =
                mode[1] == ModeDisp ? RoundToInt(y) : CheckedInteger<int32_t>(fy).value_or(0);
            table.push_back(step);
        }
    };

    const double startPosition[2] = {x, y};
    const bool stretched = ramp(PhaseStretch, stretch, [&](int a, int32_t k, int32_t n, double& value) {
        return StretchTarget(function[a], magnitude[a] / 100, startPosition[a], k, n, value);
    });
    if (!stretched)
        return -1;
    dwell(PhaseHold, hold);
    // Taken after the stretch has moved x and y, so the recovery starts from the peak. If the
    // stretch lasts 0 s these are still the start positions, and RecoveryTarget is told so by its
    // `stretched` argument.
    const double peakFrom[2] = {x, y};
    const bool recovered = ramp(PhaseRecover, recovery, [&](int a, int32_t k, int32_t n, double& value) {
        return RecoveryTarget(function[a], magnitude[a] / 100, peakFrom[a], stretch != 0, k, n, value);
    });
    if (!recovered)
        return -1;
    dwell(PhaseRest, rest);
    return 1;
}

// The number of steps for a phase, 0 if it has no duration. Stretch and recovery start from the
// larger factor of the two functions, other phases from 1. CheckRunValues counts the moves with
// this same function, so a change here also changes which protocols are accepted.
int32_t CollectVeltraneBiaxial::GetStepCount(int32_t functionA, int32_t functionB, int64_t durationMs,
                                             int32_t phaseType) const
{
    if (durationMs <= 0)
        return 0;
    int64_t n = 1;
    if (phaseType == PhaseStretch || phaseType == PhaseRecover)
        n = std::max<int64_t>({GetStepFactor(functionA), GetStepFactor(functionB), 1});
    while (durationMs / n > 30000)
        n *= 2;
    // Short phases get fewer steps so that each lasts at least 250 ms. A sinusoid of 1000 ms
    // starts with 10 steps of 100 ms and ends with 4 of 250 ms; a phase of 100 ms ends with one
    // step.
    while (durationMs / n < 250 && n > 1)
        --n;
    return static_cast<int32_t>(n);
}

// A straight ramp needs one step. Strain and sinusoid are curves made of straight pieces, so more
// steps follow them more closely. A function without a case of its own gets 10, as the sinusoid
// does.
int32_t CollectVeltraneBiaxial::GetStepFactor(int32_t function) const
{
    switch (function) {
    case FunctionRamp:
        return 1;
    case FunctionStep:
        return 2;
    case FunctionStrain:
        return m_Parameters.m_NumTrueStrainSegments;
    default:
        return 10;
    }
}

// Only axes moved by displacement add a flag; with both axes under force control the result is 0.
uint8_t CollectVeltraneBiaxial::GetAxisFlags(int32_t xMode, int32_t yMode)
{
    return static_cast<uint8_t>((xMode == ModeDisp ? kStepXPosition : 0) +
                                (yMode == ModeDisp ? kStepYPosition : 0));
}

// The inverse of StretchTarget: the percentage returned leads back to size + displacement. For
// 5000 and 500, r is 1.1; a ramp gets 10 %, a strain ln(1.1), about 9.53 %, and both end at 5500.
// Any other function, such as the step of a force axis, gets its value back unchanged.
double CollectVeltraneBiaxial::DisplacementToStrainPercent(double size, double displacement, int32_t function)
{
    const double r = (size + displacement) / size;
    switch (function) {
    case FunctionRamp:
    case FunctionSinusoid:
        return (r - 1) * 100;
    case FunctionStrain:
        return std::log(r) * 100;
    default:
        return displacement;
    }
}

std::filesystem::path CollectVeltraneBiaxial::LogPath(const std::string& suffix) const
{
    // The test name is put in front of the suffix: a test named Run gets Logs/Run_MoveTable.log.
    return m_TestFolder / "Logs" / (m_TestName + suffix);
}

} // namespace orbisk
