/*
 * Reads samples, loads, positions and temperature from the controller and passes them to callers
 * and the user interface. Samples travel two ways: QuerySamples drains the controller's queue in
 * order through m_Parser, while ReadRecent fetches the newest records for averages through a
 * parser of its own. Both go through QuerySamplesR2, which uses the layout built by SampleLayout.
 * The drained path keeps m_LastRecordIndex and m_BadReplies to notice garbled replies, and
 * RestartSampling must reset them when numbering starts afresh.
 */
#include "devices/gen2/vt_gen2.h"

#include "devices/gen2/gen2_records.h"

#include "devices/controller_system.h"
#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/ui_callback.h"

#include <algorithm>
#include <cmath>

namespace orbisk {

namespace {
// Size in bytes of the reply buffer. It also bounds how many records ReadRecent asks for at once.
constexpr size_t kReplyCapacity = 1024;
}

// The size is asked for once and then kept; a result of zero or less is not kept as valid, so the
// next call asks again.
int32_t vtGen2::RecordSize()
{
    if (m_RecordSize <= 0)
        m_RecordSize = GetConfigValue(7);
    return m_RecordSize;
}

// Describes how to turn a raw record into loads and positions. It is rebuilt for each query, so
// changed offsets, scales and origins take effect with the next reply.
Gen2SampleLayout vtGen2::SampleLayout()
{
    Gen2SampleLayout layout;
    layout.recordSize = static_cast<size_t>(std::max(RecordSize(), 0));
    layout.axisCount = std::min(GetAxisCount(), kMaxAxes);
    layout.temperature = m_TemperatureWords >= 1;
    // Indexed by axisIndex, not by the loop counter: 0 takes X-, 1 takes Y- and 2 takes X+.
    static constexpr int kPositionCode[3] = {kJogXMinus, kJogYMinus, kJogXPlus};
    for (int i = 0; i < layout.axisCount; ++i) {
        const ControllerAxis& axis = m_Axes[static_cast<size_t>(i)];
        Gen2AxisConversion& conversion = layout.axes[static_cast<size_t>(i)];
        if (axis.sourceKind == kAxisSourceLoadCell) {
            const LoadCellRecord& cell = m_LoadCells[static_cast<size_t>(i)];
            conversion.load = Gen2AxisConversion::Load::Cell;
            conversion.zeroOffset = cell.zeroOffset;
            conversion.loadScale = cell.scale;
        } else if (axis.sourceKind == kAxisSourceAnalogue) {
            // A negative entry means the scale has not been read yet. The reference writes into
            // the cache, so a successful read is kept, while a failed one is set back to -1 and
            // tried again next time; until then the load scale is 0.
            double& scale = m_AnalogueScales[axis.motorIndex % kMotors];
            int32_t ignored = 0;
            if (scale < 0.0 && GetAuxiliarySettings(axis.motorIndex, ignored, scale) != 0)
                scale = -1.0;
            conversion.load = Gen2AxisConversion::Load::Analogue;
            conversion.loadScale = std::max(scale, 0.0);
        }
        if (axis.sourceKind == kAxisSourceLoadCell && axis.axisIndex < 3) {
            const int motor = MotorOfCode(kPositionCode[axis.axisIndex]);
            conversion.position = Gen2AxisConversion::Position::Motor;
            conversion.origin = Origin(motor);
            conversion.motorScale = GetMotorScaleCached(motor);
        } else if (axis.sourceKind == kAxisSourceAnalogue) {
            conversion.position = Gen2AxisConversion::Position::Raw;
        }
    }
    return layout;
}

// Returns 0 when the drain ended normally, 1 when a query or reply failed, and -1 when the
// controller's record limit is zero or a request is invalid.
int vtGen2::QuerySamples(std::vector<ControllerSample>& ring, int& ringIndex, int&, bool)
{
    if (m_MaxRecords <= 0) {
        int32_t largest = 0;
        if (QueryInt(Gen2Command('<'), largest) != 0)
            return 1;
        // The limit is taken from the low 16 bits and kept, so later calls skip this query.
        m_MaxRecords = largest & 0xFFFF;
    }
    if (m_MaxRecords <= 0)
        return -1;
    std::string reply;
    if (m_Link.QueryText(Gen2Command(';'), reply) != 0)
        return 1;
    int pending = 0;
    while (!reply.empty() && (reply.back() == ' ' || reply.back() == '\n'))
        reply.pop_back();
    if (!ParseInt(reply, pending) || pending < 0 || pending > 65535) {
        BadReply("the count of pending samples");
        return 1;
    }
    // Everything pending now, in replies of the largest size, within a bound:
    // a queue that grew faster than the ticks read it is caught up over a few.
    for (int replies = 0; pending > 0 && replies < kMaxDrainReplies; ++replies) {
        // With 130 records pending and a limit of 50 the requests are for 50, 50 and 30, as far as
        // the bound on replies allows.
        const int count = std::min(pending, m_MaxRecords);
        const int result = QuerySamplesR2(count, ring, ringIndex, false);
        if (result != 0)
            return result;
        pending -= count;
    }
    return 0;
}

// Counts unreadable replies and declares the link failed once kMaxBadReplies is reached. Before
// initialisation is complete, one is enough.
void vtGen2::BadReply(const char* what)
{
    const int inARow = ++m_BadReplies;
    MessageLog::GetInstance()->Printf("The controller's reply to %s could not be read (%d in a row).\n", what,
                                      inARow);
    if (inARow >= kMaxBadReplies || !m_Initialized) {
        MessageLog::GetInstance()->Write(
            "The link to the controller carries no readable replies: it has failed.\n");
        m_Serial.NoteFault(SerialFault::Garbled);
        m_Link.SetError(SERIAL_READ_ERROR);
    }
}

bool vtGen2::RecordsFollowOn(const uint8_t* data, size_t count, size_t recordSize) const
{
    // Sample indices count up one a record; a reply starts after the last one
    // read (samples lost to a full queue leave a gap, never a step back).
    int64_t previous = m_LastRecordIndex;
    for (size_t r = 0; r < count; ++r) {
        const Gen2Bytes record(data + r * recordSize, recordSize);
        const int64_t index = record.Int32(0);
        // After index 41 a reply may start at 45, but must go on with 46 and 47; one starting at
        // 41 is refused. With a previous index of -1 a reply may start at any index from 0 up.
        if (index < 0 || (previous >= 0 && (r == 0 ? index <= previous : index != previous + 1)))
            return false;
        previous = index;
    }
    return true;
}

// Requests count records and parses them into the ring: recent selects the R form of the request,
// otherwise N. Returns 0 on success, 1 for a failed or unreadable reply and -1 for a request that
// is empty or does not fit the buffer.
int vtGen2::QuerySamplesR2(int count, std::vector<ControllerSample>& ring, int& ringIndex, bool recent)
{
    if (count <= 0)
        return -1;
    const Gen2SampleLayout layout = SampleLayout();
    const size_t length = static_cast<size_t>(count) * layout.recordSize;
    if (layout.recordSize == 0 || length > kReplyCapacity) {
        MessageLog::GetInstance()->Write("Error: QuerySamplesR2 - buffer size invalid");
        return -1;
    }
    uint8_t reply[kReplyCapacity];
    const std::string frame = Gen2Command(':', FormatC(recent ? "(R,%d)" : "(N,%d)", count));
    if (m_Link.QueryBinary(frame, reply, sizeof reply, length) != 0)
        return 1;
    for (int i = 0; i < layout.axisCount; ++i) {
        const Gen2AxisConversion& conversion = layout.axes[static_cast<size_t>(i)];
        // An undefined load or position is logged but does not stop the parsing of the reply.
        if (conversion.load == Gen2AxisConversion::Load::Undefined)
            MessageLog::GetInstance()->Write("Axis Force Not Defined\n");
        if (conversion.position == Gen2AxisConversion::Position::Undefined)
            MessageLog::GetInstance()->Write("Axis Position Not Defined\n");
    }
    if (recent) {
        // The newest records (the averaged reads, often from another thread while
        // the run drains the queue) must not move the drained stream's program
        // state: a newer step counter seen first reads as a wrap of the next one.
        Gen2SampleParser recentParser;
        if (recentParser.Parse(reply, length, layout, ring, ringIndex) != static_cast<size_t>(count)) {
            BadReply("a sample query");
            return 1;
        }
        return 0;
    }
    // The indices are checked before parsing, so a reply out of order changes neither the drained
    // stream's parser nor the last index.
    if (!RecordsFollowOn(reply, static_cast<size_t>(count), layout.recordSize)) {
        BadReply("a sample query");
        return 1;
    }
    m_BadReplies = 0;
    m_LastRecordIndex = Gen2Bytes(reply + (count - 1) * layout.recordSize, layout.recordSize).Int32(0);
    if (m_Parser.Parse(reply, length, layout, ring, ringIndex) != static_cast<size_t>(count)) {
        BadReply("a sample query");
        return 1;
    }
    return 0;
}

// Fills samples with n recent records, fetched in blocks that fit the reply buffer. On failure the
// vector may be left partly filled and longer than n, so callers must check the result first.
int vtGen2::ReadRecent(int n, std::vector<ControllerSample>& samples)
{
    const int32_t size = RecordSize();
    if (n < 1 || size <= 0)
        return -1;
    // A record of 40 bytes gives 1024 / 40 - 1 = 24 per block, so 60 records are read as 24, 24
    // and 12. Large records would give 0, which the lower bound of 1 prevents, as the loop would
    // not end.
    const int block = std::max(static_cast<int>(kReplyCapacity) / size - 1, 1);
    samples.assign(static_cast<size_t>(n) + 10, ControllerSample());
    int index = 0;
    for (int remaining = n; remaining > 0; remaining -= block) {
        const int count = std::min(remaining, block);
        // Waits for one record time more than the block holds, so that new records can arrive
        // before the newest are requested.
        Sleep((count + 1) * m_RecordSleepMs);
        const int result = QuerySamplesR2(count, samples, index, true);
        if (result != 0)
            return result;
    }
    samples.resize(static_cast<size_t>(n));
    return 0;
}

// Averages loads and temperature over n samples. If the read fails, means is left as it was.
int vtGen2::ReadRecentMeans(int n, RecentMeans& means)
{
    if (n < 1)
        return -1;
    std::vector<ControllerSample> samples;
    const int result = ReadRecent(n, samples);
    if (result != 0)
        return result;
    means = RecentMeans{};
    for (const ControllerSample& sample : samples) {
        for (size_t i = 0; i < means.loads.size(); ++i)
            means.loads[i] += sample.loads[i];
        means.temperature += sample.temperature;
    }
    for (double& load : means.loads)
        load /= n;
    means.temperature /= n;
    // The position is taken from the first sample and is not averaged.
    means.firstPosition = samples.front().positions[0];
    return 0;
}

void vtGen2::ReportMeanLoads(double first, double second)
{
    ReportLoad(0, first);
    ReportLoad(1, second);
    if (IsSylvaranLoadCell())
        Report(72, m_LoadCells[0].capacity < 300.0 ? FormatC("%.1f", GetAxisDirection(0) * first)
                                                   : FormatC("%.0f", GetAxisDirection(0) * first));
}

int vtGen2::ReadAveragedValue(int axis, double& mean, int n)
{
    if (axis < 0 || axis >= kMaxAxes)
        return -1;
    RecentMeans means;
    const int result = ReadRecentMeans(n, means);
    if (result == 0)
        mean = means.loads[static_cast<size_t>(axis)];
    return result;
}

void vtGen2::ReportLoad(int axis, double load)
{
    static constexpr int kCodes[3] = {kUiLoadAxis0, kUiLoadAxis1, 81};
    if (m_UiCallback == nullptr || axis < 0 || axis > 2)
        return;
    // The sign follows the axis direction for display only; the averages handed to callers keep
    // the controller's sign. Cells with a capacity below 300 are shown with one decimal.
    const double shown = GetAxisDirection(axis) * load;
    Report(kCodes[axis], m_LoadCells[static_cast<size_t>(axis)].capacity < 300.0 ? FormatC("%.1f", shown)
                                                                                 : FormatC("%.0f", shown));
}

// Also updates the displayed loads when a callback is set, which is why wait loops call it and
// ignore the means.
int vtGen2::ReadAveragedLoads(double& mean0, double& mean1, int n)
{
    RecentMeans means;
    const int result = ReadRecentMeans(n, means);
    if (result != 0)
        return result;
    mean0 = means.loads[0];
    mean1 = means.loads[1];
    if (m_UiCallback != nullptr)
        ReportMeanLoads(mean0, mean1);
    return 0;
}

// The third output is the mean temperature, not a load. The outputs and m_LastMeanLoads change
// only when the read succeeds.
int vtGen2::ReadForces(double& first, double& second, double& third, int samplesToAverage)
{
    RecentMeans means;
    const int result = ReadRecentMeans(samplesToAverage, means);
    if (result != 0)
        return result;
    first = means.loads[0];
    second = means.loads[1];
    third = means.temperature;
    m_LastMeanLoads = {first, second};
    if (m_UiCallback != nullptr) {
        ReportMeanLoads(first, second);
        Report(kUiTemperature, FormatC("%.1f", third));
        Report(kUiPositionAxis0, FormatInt(means.firstPosition));
        if (IsSylvaran())
            Report(74, FormatC("%.1f", means.loads[2]));
    }
    return 0;
}

// Gives both sizes in micrometres as the mean of two actuators' displacements: 10000 and 10200
// give 10100. On one axis the second is 0. If either does not fit an integer, the function returns
// -1 and leaves both outputs alone.
int vtGen2::GetPositions(int32_t& first, int32_t& second)
{
    const double scaleX = GetMotorScaleCached(MotorOfCode(kJogXMinus));
    auto displacement = [this](int code, double scale, bool withOrigin) {
        const int motor = MotorOfCode(code);
        const double counts = ReadMotorCounter(motor);
        return (counts - (withOrigin ? static_cast<double>(Origin(motor)) : 0.0)) * scale / 256.0;
    };
    std::optional<int32_t> x;
    std::optional<int32_t> y = 0;
    if (GetAxisCount() == 1) {
        x = CountsToMicrons(MotorOfCode(kJogXMinus), ReadMotorCounter(MotorOfCode(kJogXMinus)));
    } else if (IsSylvaran()) {
        // This machine type pairs X- with Y+ for the first size, and takes the second from Y-
        // alone, without subtracting an origin.
        x = CheckedInteger<int32_t>(
            (displacement(kJogXMinus, scaleX, true) + displacement(kJogYPlus, scaleX, true)) / 2.0);
        y = CheckedInteger<int32_t>(displacement(kJogYMinus, scaleX, false));
    } else {
        const double scaleY = GetMotorScaleCached(MotorOfCode(kJogYMinus));
        x = CheckedInteger<int32_t>(
            (displacement(kJogXMinus, scaleX, true) + displacement(kJogXPlus, scaleX, true)) / 2.0);
        y = CheckedInteger<int32_t>(
            (displacement(kJogYMinus, scaleY, true) + displacement(kJogYPlus, scaleY, true)) / 2.0);
    }
    if (!x || !y) {
        MessageLog::GetInstance()->Write("The controller's motor counters give no position in um.\n");
        return -1;
    }
    first = *x;
    second = *y;
    return 0;
}

// For a paired motor the result is the mean of both partners, so asking for either one gives the
// same value.
double vtGen2::GetMotorPosition(int motor)
{
    auto position = [this](int m) {
        const double origin = static_cast<uint32_t>(Origin(m));
        return (ReadMotorCounter(m) - origin) * GetMotorScaleCached(m) / 256.0;
    };
    const Gen2MotorInfo* info = MotorInfo(motor);
    if (info != nullptr && info->paired)
        return (position(motor) + position(info->partner)) / 2.0;
    return position(motor);
}

int vtGen2::GetTemperature(float& temperature)
{
    int32_t hundredths = 0;
    if (QueryInt(Gen2Command('a', "(0)"), hundredths) != 0) {
        temperature = -1.0f;
        return 1;
    }
    // The controller answers in hundredths, so 2345 becomes 23.45. A failed query gives -1 and
    // leaves m_LastTemperature at its former value.
    temperature = static_cast<float>(hundredths / 100.0);
    m_LastTemperature = temperature;
    return 0;
}

int vtGen2::ReadTemperature(bool notify)
{
    float temperature = 0.0f;
    const int result = GetTemperature(temperature);
    // The report is sent even after a failed read, in which case it shows -1.0.
    if (notify)
        Report(kUiTemperature, FormatC("%.1f", temperature));
    return result;
}

std::vector<double> vtGen2::ReadAxisPositions()
{
    std::vector<double> positions;
    for (int axis = 0; axis < std::min(GetAxisCount(), kMaxAxes); ++axis)
        positions.push_back(GetMotorPosition(axis));
    return positions;
}

int vtGen2::RestartSampling()
{
    // Forgetting the last index lets the next drained reply start at a lower one. Without this,
    // samples numbered from the beginning again would be refused as a step back.
    m_LastRecordIndex = -1;
    m_BadReplies = 0;
    return m_Link.SendCommand("RestartSampling");
}

void vtGen2::SetRunLink(bool running)
{
    vtController::SetRunLink(running);
    // The shorter or longer wait for a reply applies for the run, and the usual byte timeout
    // returns when it ends.
    m_Link.SetReplyTimeoutMs(running ? kRunReplyTimeoutMs : m_ByteTimeoutMs);
}

// Does nothing without a callback, for an axis that does not exist or for one without a position
// channel. The axis bounds are tested before the axis table is indexed.
void vtGen2::ReportPosition(int axis)
{
    static constexpr int kCodes[3] = {kUiPositionAxis0, kUiPositionAxis1, 75};
    if (m_UiCallback == nullptr || axis < 0 || axis > 2 || axis >= GetAxisCount() ||
        !m_Axes[static_cast<size_t>(axis)].HasPositionChannel())
        return;
    const int motor = m_Axes[static_cast<size_t>(axis)].motorIndex;
    // Halves round away from zero, so -2.5 is shown as -3; a position that does not fit the
    // integer is not reported.
    if (const std::optional<int64_t> um =
            CheckedInteger<int64_t>(GetMotorPosition(motor), Rounding::HalfAway))
        Report(kCodes[axis], FormatInt(*um));
}

void vtGen2::ReportAllPositions()
{
    for (int axis = 0; axis < std::min(GetAxisCount(), 3); ++axis)
        ReportPosition(axis);
}

} // namespace orbisk
