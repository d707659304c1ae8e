// One tick of the biaxial run: samples in, limits, force steps, moves out,
// workers, rows, status, end.
#include "collections/accessory_readings.h"
#include "collections/biaxial_timer_callback.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/sample_reader.h"
#include "collections/tick_workers.h"
#include "devices/accessories/labview_device.h"
#include "devices/vt_controller.h"
#include "platform/message_log.h"
#include "platform/number_text.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace orbisk {

namespace {

constexpr int64_t kStartTimeoutMs = 10000;

} // namespace

bool CMMVeTimerCallback::OnTick()
{
    return m_Collection->Tick();
}

void CollectVeltraneBiaxial::SendReadouts(const ControllerSample& n)
{
    for (int axis = 0; axis < 2; ++axis) {
        const double load = GetAxisDirection(axis) * n.loads[static_cast<size_t>(axis)];
        const bool small = m_Controller->m_LoadCells[static_cast<size_t>(axis)].capacity < 300;
        Report(axis == 0 ? 47 : 48, FormatC(small ? "%.1f" : "%.0f", load));
    }
    Report(50, FormatC("%d", n.positions[0]));
    Report(51, FormatC("%d", n.positions[1]));
    Report(44, std::isfinite(n.temperature) ? FormatC("%.1f", static_cast<double>(n.temperature)) : "NC");
    if (Reader().TellsStep(n))
        ReportSampleStep(n);
    if (IsSylvaranSystem()) {
        if (m_Controller->IsSylvaranSpring()) {
            Report(70, FormatC("%.1f", m_ImageStrain[0].load()));
            Report(71, FormatC("%.1f", m_ImageStrain[1].load()));
            Report(72, FormatC("%.1f", m_ComputedLoad[0].load()));
            Report(73, FormatC("%.1f", m_ComputedLoad[1].load()));
        } else {
            Report(72, FormatC("%.0f", GetAxisDirection(0) * n.loads[0]));
            Report(70, FormatC("%d", n.positions[0]));
        }
        Report(74, FormatC("%.1f", static_cast<double>(n.loads[2])));
    }
    if (IsProfileWidthMeasurementOn())
        Report(76, FormatC("%.1f", m_ProfileWidth.load()));
}

// The tick, one sampling period of the run. Each step owns one concern and
// may end the tick itself; the order is that of the cycle.
bool CollectVeltraneBiaxial::Tick()
{
    // After a stop nothing more is streamed or judged; Run writes what is left.
    if (m_StopRequested)
        return false;
    StartLeadingForceStep();
    TickSamples in = TakeSamples();
    if (!HasFirstSample(in.newest))
        return AwaitFirstSample();
    m_LiveSizeX = in.newest.positions[0];
    m_LiveSizeY = in.newest.positions[1];
    TrackLatency(in.newest);

    CheckRangeLimits(in.newest);
    AdvanceForceSteps(in);
    StreamDueEntries(in.received);
    const bool workersStarted = StartTickWorkers(in);
    MeasureFromImages(in);
    if (in.newest.sampleIndex >= m_RunContext->nextUiSample) {
        SendReadouts(in.newest);
        m_RunContext->nextUiSample += GetSampleRate() / 2;
    }
    WriteNewRows(in.received);
    if (!JoinTickWorkers(workersStarted) || !CheckFilesWritten())
        return false;

    CheckSampleStatus(in.newest);
    CheckLinks(in.queryStatus);
    ReportAccessoryFaults();
    const BiaxialRunContext& context = *m_RunContext;
    if (in.running || context.forceEntryPending || context.forceStepActive || context.movesStreamed)
        return true;
    EndProgram(in.newest);
    return false;
}

void CollectVeltraneBiaxial::StartLeadingForceStep()
{
    // A run that begins with a force step starts it before any sample (the
    // simulated controller was handed the step by the run's preparation).
    BiaxialRunContext& context = *m_RunContext;
    if (m_Controller->RunsDownloadedProgram() || context.nextEntry != 0 || context.moveTable.empty() ||
        !context.moveTable[0].IsForceEntry())
        return;
    StartNextForceStep();
}

void CollectVeltraneBiaxial::StartNextForceStep()
{
    BiaxialRunContext& context = *m_RunContext;
    m_Controller->StartForceStep(context.moveTable[static_cast<size_t>(context.nextEntry)].entry);
    ++context.nextEntry;
    context.forceStepActive = true;
    context.forceEntryPending = false;
}

CollectVeltraneBiaxial::TickSamples CollectVeltraneBiaxial::TakeSamples()
{
    BiaxialRunContext& context = *m_RunContext;
    vtController& controller = *m_Controller;
    const auto ringSize = static_cast<int32_t>(context.samples.size());
    const int32_t before = context.ringIndex;
    int moveTableCount = 0;
    const int queried = controller.QuerySamples(context.samples, context.ringIndex, moveTableCount, true);
    TickSamples in;
    // The first generation's link status tells only of its last exchange: a
    // failed sample query is held here for the link check.
    in.queryStatus = queried != 0 && queried != kShortSampleReply ? controller.m_LinkStatus : 0;
    in.received = (context.ringIndex - before + ringSize) % ringSize;
    // A temperature controller of the test gives the samples their temperature
    // (the record before the new ones may still be completed by the controller).
    if (const auto readings = Readings(); readings && readings->HasTemperature() && in.received > 0) {
        const auto temperature = static_cast<float>(readings->Temperature());
        for (int32_t p = context.WrapRingIndex(before - 1); p != context.ringIndex;
             p = context.WrapRingIndex(p + 1))
            context.samples[static_cast<size_t>(p)].temperature = temperature;
    }
    if (controller.RunsDownloadedProgram()) {
        // Test time counts from the first sample of the program.
        for (int32_t p = before; p != context.ringIndex && !context.programSeen;
             p = context.WrapRingIndex(p + 1)) {
            if (ProgramSampleReader::InProgram(context.samples[static_cast<size_t>(p)])) {
                context.programSeen = true;
                m_SampleIndexBase = context.samples[static_cast<size_t>(p)].sampleIndex;
            }
        }
        context.programStart = controller.GetProgramStartPositions();
    } else if (context.rowRingIndex == 0 && context.samples[0].entry < 0) {
        ++m_SampleIndexBase;
    }
    in.newest = context.GetSample(context.ringIndex - 1);
    in.running = (in.newest.status & kStatusRunning) != 0;
    return in;
}

bool CollectVeltraneBiaxial::HasFirstSample(const ControllerSample& newest) const
{
    // Until the controller has sent a sample (one of its running program, where
    // it runs one) there is nothing to judge: a cleared record or a sample from
    // before the start must not read as the end of the test.
    return m_Controller->RunsDownloadedProgram() ? m_RunContext->programSeen : newest.sampleIndex >= 0;
}

bool CollectVeltraneBiaxial::AwaitFirstSample()
{
    const vtController& controller = *m_Controller;
    if (controller.m_LinkStatus != 0 || controller.GetLinkFault() != SerialFault::None) {
        StopOnLinkFailure(controller.m_LinkStatus);
        return false;
    }
    BiaxialRunContext& context = *m_RunContext;
    if (context.firstTickMs < 0)
        context.firstTickMs = m_Clock.NowMs();
    if (m_Clock.NowMs() - context.firstTickMs > kStartTimeoutMs) {
        StopTest(6, "\nERROR - The controller sent no samples after the start\nExiting Test...\n\n");
        return false;
    }
    return true;
}

void CollectVeltraneBiaxial::TrackLatency(const ControllerSample& newest)
{
    // The newest sample's age, one sample period per index; the least of each
    // 6000 ticks is kept.
    BiaxialRunContext& context = *m_RunContext;
    const int64_t latency =
        m_Clock.NowMs() -
        (static_cast<int64_t>(newest.sampleIndex) * 1000 / GetSampleRate() + m_TestStartClock + 5);
    context.latencyMinMs = std::min<int32_t>(context.latencyMinMs, static_cast<int32_t>(latency));
    if (++context.latencyTicks >= 6000) {
        context.latencyMs = context.latencyMinMs;
        context.latencyMinMs = 9999999;
        context.latencyTicks = 0;
    }
}

void CollectVeltraneBiaxial::CheckRangeLimits(const ControllerSample& n)
{
    // A controller that runs its own program keeps its own limits (its
    // windows, its status bits).
    if (m_Controller->RunsDownloadedProgram())
        return;
    const RangeLimits& lx = m_Parameters.m_RangeLimits[0];
    const RangeLimits& ly = m_Parameters.m_RangeLimits[1];
    const std::string rangeHint =
        "  Range Limits can be changed by selecting\n  Range Limits from the Settings "
        "menu\nExiting Test...\n\n";
    if (lx.forceMax != -1 && std::fabs(n.loads[0]) > static_cast<float>(lx.forceMax)) {
        StopTest(3, "\nERROR - \n  XLoadCell Reached Force Range Limit\n" + rangeHint);
    } else if (IsPlanarBiaxialProduct() && ly.forceMax != -1 &&
               std::fabs(n.loads[1]) > static_cast<float>(ly.forceMax)) {
        StopTest(3, "\nERROR - \n  YLoadCell Reached Force Range Limit\n" + rangeHint);
    }
    if (std::floor(m_Controller->m_MinimumSize) > n.positions[0])
        StopTest(5, "\nERROR - \n  Actuator is beyond its maximum range\n  Exiting Test...\n\n");
}

void CollectVeltraneBiaxial::AdvanceForceSteps(const TickSamples& in)
{
    BiaxialRunContext& context = *m_RunContext;
    if (!in.running)
        context.movesStreamed = false;
    if (!in.running && context.forceEntryPending)
        StartNextForceStep();
    if (!(in.newest.status & kStatusForceReached) || !context.forceStepActive)
        return;
    context.forceStepActive = false;
    SetStartPositions(in.newest.positions[0], in.newest.positions[1]);
    if (BuildMoveTable() != 1)
        StopTest(6, "\nERROR - Generating Instruction Set\nExiting Test...\n\n");
    StreamEntries(DueEntries(in.received));
    m_Controller->EndForceStep();
    context.movesStreamed = true;
}

int CollectVeltraneBiaxial::DueEntries(int32_t received) const
{
    // As many entries as samples came, at most 3, while the table has them.
    const BiaxialRunContext& context = *m_RunContext;
    return std::min(std::min(received, 3), static_cast<int>(context.moveTable.size()) - context.nextEntry);
}

void CollectVeltraneBiaxial::StreamDueEntries(int32_t received)
{
    if (m_RunContext->forceEntryPending)
        return;
    StreamEntries(DueEntries(received));
}

bool CollectVeltraneBiaxial::StartTickWorkers(TickSamples& in)
{
    // The data link's line as a set's cycle begins, the images due and the
    // chart points, beside the rest of the tick.
    TickWorkers& workers = *m_TickWorkers;
    bool started = true;
    if (std::string line = NextLinkLine(in.newest); !line.empty())
        started = workers.link.Start([this, line] { m_DataLink->SendLine(line); });
    if (ScheduleImageCaptures(8, 4) >= 1) {
        in.captureTimeMs = NewestScheduledCaptureMs();
        started = workers.capture.Start([this] { CaptureImages(); }) && started;
    }
    return workers.chart.Start([this] { ProduceChartPoints(); }) && started;
}

void CollectVeltraneBiaxial::MeasureFromImages(const TickSamples& in)
{
    const ControllerSample& n = in.newest;
    const auto sampleMs = static_cast<uint32_t>(static_cast<int64_t>(n.sampleIndex) * 1000 / GetSampleRate());
    // The spring variant measures its spring in the second camera's frames.
    if (m_Controller->RunsDownloadedProgram() && m_Controller->IsSylvaranSpring())
        MeasureSpring(n, static_cast<int>(sampleMs));
    // Strain from image tracking, on the run's worker, which no tick waits for.
    if (m_MarkerTracker.IsActive())
        StartStrainControlStep(n, sampleMs, in.captureTimeMs);
    // The width of a dark line along the first live window's profile columns.
    if (IsProfileWidthMeasurementOn())
        MeasureProfileWidth(n, static_cast<int>(sampleMs));
}

void CollectVeltraneBiaxial::WriteNewRows(int32_t received)
{
    // The end of the test goes on from where these stop, so no row is written
    // twice. The newest record of a controller that runs its own program waits
    // a tick: the next record still writes its loads into it.
    BiaxialRunContext& context = *m_RunContext;
    const int32_t end = !m_Controller->RunsDownloadedProgram() ? context.ringIndex
                        : received > 0                         ? context.WrapRingIndex(context.ringIndex - 1)
                                                               : context.rowRingIndex;
    WriteDataRows(context.rowRingIndex, end);
    context.rowRingIndex = end;
}

bool CollectVeltraneBiaxial::JoinTickWorkers(bool started)
{
    m_TickWorkers->capture.Join();
    m_TickWorkers->link.Join();
    m_TickWorkers->chart.Join();
    if (started)
        return true;
    StopTest(6, "\nERROR - A worker thread could not be started\nExiting Test...\n\n");
    return false;
}

bool CollectVeltraneBiaxial::CheckFilesWritten()
{
    // A file of the test could not be written: the test stops rather than run
    // on without its data.
    if (!m_WriteFailed)
        return true;
    std::string what;
    {
        std::lock_guard<std::mutex> lock(m_WriteFailureLock);
        what = m_WriteFailure;
    }
    StopTest(kEndWriteFailed, "\nERROR - Test data could not be written: " + what + "\nExiting Test...\n\n");
    return false;
}

void CollectVeltraneBiaxial::CheckSampleStatus(const ControllerSample& n)
{
    if (!m_Controller->RunsDownloadedProgram()) {
        CheckMoveTableStatus(n);
        return;
    }
    CheckGen2Status(n);
    // The controller closes its loop on the image strain: markers that left
    // the image or were lost end the test.
    if (m_MarkerTracker.IsActive() && m_MarkerTracker.ReachedImageLimit())
        StopTest(8,
                 "\nERROR - Strain Tracking Reached Image Limit\nPlease adjust camera zoom level\nor choose "
                 "tracking points\n    that will remain within the image.\nExiting Test...\n\n");
    else if (m_MarkerTracker.IsActive() && m_MarkerTracker.TrackingFailed())
        StopTest(8,
                 "\nERROR - Strain Tracking Failure\nPlease ensure tracking points\nhave sufficient texture "
                 "patterns.\nExiting Test...\n\n");
}

void CollectVeltraneBiaxial::CheckMoveTableStatus(const ControllerSample& n)
{
    if (n.status & kStatusOverflow) {
        MessageLog::GetInstance()->Write("\nERROR - Sample Buffer Overflow\nContinuing Test...\n\n");
        return;
    }
    if (n.status & kStatusUnderflow) {
        MessageLog::GetInstance()->Write("\nERROR - Move Table Underflow\nContinuing Test...\n\n");
        return;
    }
    std::string messages;
    int32_t reason = 0;
    if (n.status & kStatusRangeLimit) {
        messages += "\nERROR - Actuator Reached Range Limit\nRange Limits can be changed by selecting\n  "
                    "Range Limits from the Settings menu\nExiting Test...\n\n";
        reason = 4;
    }
    if (n.status & kStatusForceLimit) {
        messages += "\nERROR - LoadCell Reached Force Limit\nRange Limits can be changed by selecting\n  "
                    "Range Limits from the Settings menu\nExiting Test...\n\n";
        reason = 3;
    }
    if ((n.status & kStatusSlaveError) == kStatusSlaveError) {
        messages += "\nERROR - Slave Communication Error\nExiting Test...\n\n";
        reason = 6;
    }
    if (n.status & kStatusFirmware) {
        messages += "\nERROR - Internal Firmware Error\nExiting Test...\n\n";
        reason = 6;
    }
    if (reason != 0)
        StopTest(reason, messages);
}

void CollectVeltraneBiaxial::CheckLinks(int32_t queryStatus)
{
    // A failed link ends the run on every controller: the samples of one that
    // runs its own program would otherwise show it running forever.
    const vtController& controller = *m_Controller;
    const int32_t linkStatus = queryStatus != 0 ? queryStatus : controller.m_LinkStatus;
    if (linkStatus != 0 || controller.GetLinkFault() != SerialFault::None)
        StopOnLinkFailure(linkStatus);
    else if (m_RunContext->moveRefused)
        StopTest(6, "\nERROR - The controller refused a move of the test\nExiting Test...\n\n");
}

void CollectVeltraneBiaxial::EndProgram(const ControllerSample& n)
{
    // The controller has ended the program: last images, rows and points.
    BiaxialRunContext& context = *m_RunContext;
    int32_t last = 0;
    FindLastValidSample(context.ringIndex, last);
    const ControllerSample lastSample = context.GetSample(last);
    if (last != 0 && GetSetFrequency(GetSampleSet(lastSample), true) != 0.0)
        CaptureLastImages();
    WriteDataRows(context.rowRingIndex, context.ringIndex);
    context.rowRingIndex = context.ringIndex;
    if (m_ChartSampleIndex - lastSample.sampleIndex < 5)
        DrawLastChartPoint(last);
    const double endTime = static_cast<double>(n.sampleIndex - m_SampleIndexBase) / GetSampleRate();
    WritePhaseTimingRow(-1, -1, PhaseEnd, endTime, endTime, GetSampleRepeat(n));
    if (m_Controller->RunsDownloadedProgram() ||
        (n.entry >= 0 && static_cast<size_t>(n.entry) < context.moveTable.size()))
        ReportSampleStep(n);
    m_Controller->HoldPositions(1);
    ReportProtocolNotAchieved();
    {
        // A stop (the operator's, or the tick's own for an error) keeps its reason.
        std::lock_guard<std::mutex> lock(m_EventLock);
        if (!m_StopRequested) {
            m_EndCode = 0;
            m_StopReason = "Test completed.";
        }
        m_EventSet = true;
    }
    m_EventSignal.notify_all();
}

void CollectVeltraneBiaxial::CaptureLastImages()
{
    BiaxialRunContext& context = *m_RunContext;
    // Bounded: each pass takes what the camera can give; requests it cannot are dropped.
    for (int pass = 0; pass < 100 && ScheduleImageCaptures(0, 10) >= 1; ++pass) {
        if (const int64_t ms = NewestScheduledCaptureMs(); ms != -1 && m_MarkerTracker.IsActive())
            WriteTrackingPointsRow(ms);
        CaptureImages();
        std::lock_guard<std::mutex> lock(context.captureMutex);
        if (!context.captureQueue.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10)); // the last frames are still to come
    }
    if (context.missedImages > 0)
        MessageLog::GetInstance()->Printf("%d images were missed: no frame came within a frame period of "
                                          "their time.\n",
                                          context.missedImages);
}

void CollectVeltraneBiaxial::DrawLastChartPoint(int32_t last)
{
    AddChartPoint(last, 5);
    if (!m_ChartRedrawCallback)
        return;
    for (const auto& [id, chart] : m_Charts)
        for (size_t i = 0; i < chart->m_Series.size(); ++i)
            m_ChartRedrawCallback(chart->m_ViewLinks[2], static_cast<int32_t>(i), m_ChartRedrawUserData);
}

void CollectVeltraneBiaxial::ReportSampleStep(const ControllerSample& n)
{
    Report(49, FormatC("%d %llu %d %u", GetSamplePhase(n) & 0xFFFF,
                       static_cast<unsigned long long>(GetSampleCycle(n)), GetSampleSet(n),
                       static_cast<unsigned>(GetSampleRepeat(n))));
}

void CollectVeltraneBiaxial::StopOnLinkFailure(int32_t linkStatus)
{
    const vtController& controller = *m_Controller;
    if (controller.GetLinkFault() != SerialFault::None)
        StopTest(6, "\nERROR - Serial Communication\nExiting Test...\n\n", controller.LinkFaultText());
    else if (linkStatus == vtController::kErrorReplyStatus)
        StopTest(6, "\nERROR - Torvanel Device\nExiting Test...\n\n",
                 controller.GetTypeName() + " on " + controller.GetPortName() +
                     ": the controller reported an error");
    else
        StopTest(6, "\nERROR - Serial Communication\nExiting Test...\n\n",
                 controller.GetTypeName() + " on " + controller.GetPortName() + ": " +
                     FormatC("the link failed (%d)", linkStatus));
}

void CollectVeltraneBiaxial::ReportAccessoryFaults()
{
    for (const auto& [id, device] : m_Devices) {
        if (device.get() == m_Controller || device->GetLinkFault() == SerialFault::None)
            continue;
        std::lock_guard<std::mutex> lock(m_AccessoryFaultLock);
        if (std::find(m_FaultedAccessories.begin(), m_FaultedAccessories.end(), id) !=
            m_FaultedAccessories.end())
            continue;
        m_FaultedAccessories.push_back(id);
        // The test goes on without the device: its readings are empty cells from now.
        const std::string text = device->LinkFaultText();
        m_AccessoryFaults.push_back(text);
        MessageLog::GetInstance()->Write("\nERROR - " + text + "\nContinuing Test...\n\n");
        Report(kUiDeviceFault, text);
    }
}

std::vector<std::string> CollectVeltraneBiaxial::GetAccessoryFaults() const
{
    std::lock_guard<std::mutex> lock(m_AccessoryFaultLock);
    return m_AccessoryFaults;
}

std::string CollectVeltraneBiaxial::NextLinkLine(const ControllerSample& sample)
{
    if (!m_DataLink || !GetSampleSendCom(sample))
        return {};
    const int64_t cycle = GetSampleCycle(sample);
    const int set = GetSampleSet(sample);
    const int repeat = GetSampleRepeat(sample);
    if (cycle == m_LinkCycle && set == m_LinkSet && repeat == m_LinkRepeat)
        return {};
    m_LinkCycle = cycle;
    m_LinkSet = set;
    m_LinkRepeat = repeat;
    return GetSampleSendComText(sample);
}

// ---------------------------------------------------------------- chart points

void CollectVeltraneBiaxial::ProduceChartPoints()
{
    BiaxialRunContext& context = *m_RunContext;
    const ControllerSample newest = context.GetSample(context.ringIndex - 1);
    while (newest.sampleIndex >= m_ChartSampleIndex + 1) {
        const int32_t position =
            context.WrapRingIndex(context.ringIndex + m_ChartSampleIndex - newest.sampleIndex - 1);
        AddChartPoint(position, 1);
        m_ChartSampleIndex += GetChartPointInterval(context.GetSample(position));
    }
    if (m_ChartRedrawCallback) {
        for (const auto& [id, chart] : m_Charts) {
            if (id != m_ChartRefreshId)
                continue;
            for (int axis = 0; axis < m_Controller->GetAxisCount(); ++axis)
                m_ChartRedrawCallback(chart->m_ViewLinks[2], axis, m_ChartRedrawUserData);
        }
    }
    m_ChartRefreshId = m_ChartRefreshId >= 3 ? 1 : m_ChartRefreshId + 1;
}

int32_t CollectVeltraneBiaxial::AddChartPoint(int32_t position, int32_t halfWidth)
{
    const ControllerSample s = m_RunContext->GetSample(position);
    if (GetSampleSet(s) == 0xFFFF)
        return -1;
    const int set = GetSampleSet(s);
    const int64_t cycle = GetSampleCycle(s);
    if (m_ChartRestartCallback) {
        for (const auto& [id, chart] : m_Charts) {
            const bool newSet = chart->m_ClearBetweenSets && m_ChartLastSet != -1 && set != m_ChartLastSet;
            const bool newCycle =
                chart->m_ClearBetweenCycles && m_ChartLastCycle != -1 && cycle != m_ChartLastCycle;
            if (newSet || newCycle)
                for (size_t i = 0; i < chart->m_Series.size(); ++i)
                    m_ChartRestartCallback(chart->m_ViewLinks[2], static_cast<int32_t>(i),
                                           m_ChartRestartUserData);
        }
    }
    double loadX = 0, loadY = 0, third = 0;
    AverageLoads(position, halfWidth, loadX, loadY, third);
    const double xStart = GetSampleStartX(s);
    const double yStart = GetSampleStartY(s);
    const double dx = GetAxisDirection(0) * (s.positions[0] - xStart);
    const double dy = GetAxisDirection(1) * (s.positions[1] - yStart);
    const double deformation = m_ProfileWidth.load() - m_ProfileReferenceWidth.load();
    // The spring variant computes its loads and displacements from the images.
    const bool spring = m_Controller && m_Controller->IsSylvaranSpring();
    const double forceX = spring ? m_ComputedLoad[0].load() / 1000 : GetAxisDirection(0) * loadX / 1000;
    const double forceY = spring ? m_ComputedLoad[1].load() : GetAxisDirection(1) * loadY / 1000;
    SendChartValues({static_cast<double>(s.sampleIndex) / GetSampleRate(), forceX, forceY,
                     IsSylvaranSystem() ? third / 1000 : third, spring ? m_ImageStrain[0].load() : dx,
                     spring ? m_ImageStrain[1].load() : dy, static_cast<double>(s.positions[2]),
                     static_cast<double>(s.positions[0]), static_cast<double>(s.positions[1]),
                     static_cast<double>(s.positions[2]), static_cast<double>(s.temperature), deformation,
                     deformation, xStart != 0 ? dx / xStart * 100 : 0.0,
                     yStart != 0 ? dy / yStart * 100 : 0.0});
    m_ChartLastSet = set;
    m_ChartLastCycle = cycle;
    return 1;
}

void CollectVeltraneBiaxial::SendChartValues(const std::array<double, 15>& v)
{
    if (!m_ChartPointCallback)
        return;
    // Value of a data unit for machine axis a (1, 2 or 3).
    const auto valueOf = [&](int32_t unit, int a, double previous) {
        const size_t i = static_cast<size_t>(std::clamp(a, 1, 3) - 1);
        switch (unit) {
        case DataUnitForce_N:
        case DataUnitTorque_Nm:
        case DataUnitPressure_mmHg:
        case DataUnitPressure_psi:
            return v[1 + i];
        case DataUnitForce_mN:
        case DataUnitTorque_Nmm:
            return v[1 + i] * 1000;
        case DataUnitForce_uN:
            return v[1 + i] * 1000000;
        case DataUnitTime_S:
            return v[0];
        case DataUnitDisplacement_um:
        case DataUnitRotation_Deg:
            return v[4 + i];
        case DataUnitDisplacement_mm:
        case DataUnitDisplacement_mL:
            return v[4 + i] / 1000;
        case DataUnitAbsoluteDisplacement_um:
            return v[7 + i];
        case DataUnitTemperature_C:
            return v[10];
        case DataUnitDeformation_mm:
            return i < 2 ? v[11] / 1000 : previous;
        case DataUnitDeformation_um:
            return i < 2 ? v[11] : previous;
        case DataUnitMeasuredStrain_percent:
            return i < 2 ? m_ImageStrain[i].load() : previous;
        case DataUnitNominalStrain_percent:
            return i < 2 ? v[13 + i] : previous;
        default:
            return 0.0;
        }
    };
    for (const auto& [id, chart] : m_Charts) {
        double h = 0, vertical = 0;
        for (size_t i = 0; i < chart->m_Series.size(); ++i) {
            const int a = chart->m_Series.size() < 2 ? chart->m_AxisIndex + 1 : chart->m_Series[i].number;
            h = valueOf(chart->m_HorizontalUnit, a, h);
            vertical = valueOf(chart->m_VerticalUnit, a, vertical);
            m_ChartPointCallback(chart->m_ViewLinks[2], static_cast<int32_t>(i), h, vertical,
                                 m_ChartPointUserData);
        }
    }
}

} // namespace orbisk
