#include "devices/vt_virtual.h"

#include "devices/controller_system.h"
#include "devices/counter_value.h"
#include "devices/device_type.h"
#include "platform/message_log.h"
#include "platform/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace orbisk {

namespace {

// Truncates toward zero, held inside the 32-bit range.
int32_t TruncateToInt32(double value)
{
    constexpr double kLow = std::numeric_limits<int32_t>::min();
    constexpr double kHigh = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::trunc(value), kLow, kHigh));
}

} // namespace

vtVirtual::vtVirtual(const Clock& clock) : m_Clock(clock)
{
    m_Id = 0;
    m_DeviceType = kDeviceVtVirtual;
    m_AutoDetect = true;
    m_SampleRateCode = 0;
    // A hardware-free run needs the machine's axes: the usual biaxial pair.
    BuildDefaultAxisTable(0);
}

void vtVirtual::ReadSettings(std::istream& in, int32_t id, std::string& token)
{
    m_Id = id;
    ReadLookAhead(in, token);
}

void vtVirtual::WriteSettings(std::ostream& out)
{
    out << FormatInt(m_Id) + "\t" + GetTypeName() + LoggingItem() + "\n";
}

int vtVirtual::Connect()
{
    if (m_Logging) {
        OpenDeviceLog();
    }
    MessageLog::GetInstance()->Write("Pryllox Demo\nWith Simulated Data\n");
    // It stands for a planar biaxial demo machine and reports it as a
    // connecting second-generation controller does.
    ControllerSystemType = kSystemPryllox;
    ControllerSubType = 0;
    ControllerThirdCode = 0;
    m_LinkStatus = 0;
    return 1;
}

void vtVirtual::Disconnect()
{
    if (m_Logging) {
        CloseDeviceLog();
    }
}

double vtVirtual::Noise()
{
    return m_NoiseDistribution(m_Random) * 10.0 / 32767.0;
}

void vtVirtual::Append(double positionX, double positionY, double loadX, double loadY, uint16_t status)
{
    ControllerSample sample;
    sample.sampleIndex = m_SampleCounter++;
    sample.status = status;
    sample.positions[0] = TruncateToInt32(positionX);
    sample.positions[1] = TruncateToInt32(positionY);
    sample.loads[0] = static_cast<float>(loadX);
    sample.loads[1] = static_cast<float>(loadY);
    sample.entry = m_EntriesSimulated;
    m_Pending.push_back(sample);
    ++m_Generated;
    m_AnyGenerated = true;
    m_LastGeneratedLoadX = sample.loads[0];
    m_LastGeneratedLoadY = sample.loads[1];
}

int vtVirtual::WriteMoveTableEntry(MoveTableEntry entry)
{
    const int n = static_cast<int>(entry.durationMs / 1000.0 * kSamplesPerSecond);
    const double stepX = n >= 1 ? (entry.targetX - m_SetPointX) / n : 0.0;
    const double stepY = n >= 1 ? (entry.targetY - m_SetPointY) / n : 0.0;
    for (int i = 0; i < n; ++i) {
        // Loads follow the truncated positions, as a load cell sees the actuator.
        const int32_t x = TruncateToInt32(m_SetPointX + i * stepX);
        const int32_t y = TruncateToInt32(m_SetPointY + i * stepY);
        const double loadX = x - m_ReferenceX + Noise();
        const double loadY = y - m_ReferenceY + Noise();
        Append(x, y, loadX, loadY, kSampleEntryRunning);
    }
    m_SetPointX = entry.targetX;
    m_SetPointY = entry.targetY;
    if (entry.mode >= kMoveTableLastEntry) {
        const double loadX = entry.targetX - m_ReferenceX + Noise();
        const double loadY = entry.targetY - m_ReferenceY + Noise();
        Append(entry.targetX, entry.targetY, loadX, loadY, 0);
    }
    if (m_AnyGenerated) {
        m_LastLoadX = m_LastGeneratedLoadX;
        m_LastLoadY = m_LastGeneratedLoadY;
    }
    ++m_EntriesSimulated;
    return 0;
}

int vtVirtual::WriteForceMoveTableEntry(MoveTableEntry entry)
{
    constexpr int kSteps = 100;
    const double stepX = (entry.targetX - m_LastLoadX) / kSteps;
    const double stepY = (entry.targetY - m_LastLoadY) / kSteps;
    for (int i = 0; i < kSteps; ++i) {
        Append(m_SetPointX + i * 0.1, m_SetPointY + i * 0.1, m_LastLoadX + i * stepX, m_LastLoadY + i * stepY,
               kSampleEntryRunning);
    }
    m_SetPointX = m_Pending.back().positions[0];
    m_SetPointY = m_Pending.back().positions[1];
    Append(m_SetPointX + 10.0, m_SetPointY + 10.0, m_LastLoadX + kSteps * stepX, m_LastLoadY + kSteps * stepY,
           kSampleForceReached);
    ++m_EntriesSimulated;
    return 0;
}

void vtVirtual::StartRun()
{
    m_Started = true;
    m_StartClock = m_Clock.NowMs();
    m_RunBase = m_Released;
}

void vtVirtual::RunMotors(int)
{
    // Every start begins a run, also one with no entries fed yet (a protocol
    // that begins with a preload).
    StartRun();
}

int vtVirtual::QuerySamples(std::vector<ControllerSample>& ring, int& ringIndex, int& moveTableCount, bool)
{
    if (!m_Started) {
        StartRun();
    }
    const int64_t elapsed = std::max<int64_t>(0, m_Clock.NowMs() - m_StartClock);
    const int64_t due = m_RunBase + elapsed / (1000 / kSamplesPerSecond);
    const int64_t count = std::min(due, m_Generated);
    const int ringSize = static_cast<int>(ring.size());
    while (m_Released < count && !m_Pending.empty()) {
        const ControllerSample& sample = m_Pending.front();
        if (ringSize > 0) {
            if (ringIndex < 0 || ringIndex >= ringSize) {
                ringIndex = 0;
            }
            ControllerSample& record = ring[ringIndex];
            record.sampleIndex = sample.sampleIndex;
            record.status = sample.status;
            record.loads[0] = sample.loads[0];
            record.loads[1] = sample.loads[1];
            record.positions[0] = sample.positions[0];
            record.positions[1] = sample.positions[1];
            record.entry = sample.entry;
            ringIndex = (ringIndex + 1) % ringSize;
        }
        m_Pending.pop_front();
        ++m_Released;
    }
    moveTableCount = kFreeMoveTableEntries;
    return 0;
}

int vtVirtual::MoveToSize(double sizeA, double sizeB, int, int, int)
{
    return SetSimulatedPositions(sizeA, sizeB);
}

int vtVirtual::SetSimulatedPositions(double x, double y)
{
    if (!CounterValue(x, "Simulated position") || !CounterValue(y, "Simulated position")) {
        return -1;
    }
    m_ReferenceX = m_SetPointX = x;
    m_ReferenceY = m_SetPointY = y;
    ReportPositions();
    return 0;
}

int vtVirtual::GetMotorScale(int, double& scale)
{
    scale = GetAxisCount() == 1 ? 2.64 : 2.5;
    return 0;
}

int vtVirtual::GetPositions(int32_t& first, int32_t& second)
{
    first = TruncateToInt32(m_ReferenceX);
    second = TruncateToInt32(m_ReferenceY);
    return 0;
}

int vtVirtual::SetZeroOffsets(int32_t first, int32_t second)
{
    m_ReferenceX = m_SetPointX = first;
    m_ReferenceY = m_SetPointY = second;
    return 0;
}

int vtVirtual::GetMoveTableCount(int& count)
{
    count = kFreeMoveTableEntries;
    return 0;
}

int vtVirtual::GetTemperature(float& temperature)
{
    temperature = 20.1f;
    return 0;
}

} // namespace orbisk
