// Sampling, loads and temperature of the first-generation controller.
#include "devices/gen1/vt_gen1.h"

#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/ui_callback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orbisk {

namespace {

// Counts to load: 2500 / 32768 of the capacity per count, in g, to mN.
constexpr double kCountFraction = 0.0762939453125;
// In standard gravity 1 g weighs 9.80665 mN, so the product of both constants, the capacity in g
// and the raw count is a load in mN once divided by the cell's factors.
constexpr double kGravity = 9.80665;

} // namespace

// mN per raw count of the axis; 0 when the cell's values cannot convert.
static double LoadPerCount(const LoadCellRecord& cell)
{
    const double divisor = cell.calibrationFactor * cell.amplifierA;
    const double perCount = kCountFraction * cell.capacity / divisor * kGravity;
    // The comparison is false for NaN as well, so a zero, negative or NaN divisor gives 0, and
    // isfinite stops an overflow. With a capacity of 1000 and a divisor of 100, one count is about
    // 7.48 mN.
    return divisor > 0.0 && std::isfinite(perCount) ? perCount : 0.0;
}

// An axis other than 0 means the second cell. The zero offset is in mN and comes off after
// scaling, so a cell without a conversion yields just minus its offset.
double vtGen1::LoadFromRaw(int axis, double raw) const
{
    const LoadCellRecord& cell = m_LoadCells[axis == 0 ? 0 : 1];
    return raw * LoadPerCount(cell) - cell.zeroOffset;
}

// NaN when the load cell's values give no conversion: such a target is never sent.
double vtGen1::ForceToRaw(int axis, double load)
{
    const LoadCellRecord& cell = m_LoadCells[axis == 0 ? 0 : 1];
    const double perCount = LoadPerCount(cell);
    // Inverts LoadFromRaw: at 7.5 mN per count and an offset of 15, a load of 60 becomes count 10,
    // and count 10 reads back as 60.
    return perCount != 0.0 ? (load + cell.zeroOffset) / perCount : std::nan("");
}

int vtGen1::QuerySamples(std::vector<ControllerSample>& ring, int& ringIndex, int& entriesHeld, bool renumber)
{
    int added = 0;
    return QuerySamplesCounted(ring, ringIndex, entriesHeld, renumber, added);
}

// ringIndex is the next slot to write and carries over between calls. added counts the samples
// stored by this call, including those stored before a failure.
int vtGen1::QuerySamplesCounted(std::vector<ControllerSample>& ring, int& ringIndex, int& entriesHeld,
                                bool renumber, int& added)
{
    added = 0;
    if (ring.empty())
        return -1;
    std::string reply;
    const int result = Query("0?S\r", reply, kBlockCapacity);
    if (result != 0)
        return result;
    // Both kinds of unreadable reply leave through here, so BadReply runs for each; m_BadReplies
    // is cleared once a block parses.
    const auto unreadable = [this] {
        BadReply();
        return Gen1SampleParser::kShortReply;
    };
    if (reply.size() < 8)
        return unreadable();
    float temperature = -1.0f;
    // One reading is stamped on the whole block. Its result is not checked: samples are kept
    // without a temperature and then carry -1.
    GetTemperature(temperature);
    Gen1SampleBlock block;
    if (m_Parser.Parse(reply, m_FirmwareRevision, renumber, block) != 0)
        return unreadable();
    m_BadReplies = 0;
    // Free memory is turned into whole free entries of 11 units: with a capacity of 100 and 560
    // free, 50 entries are free and 50 held.
    entriesHeld = m_MoveTableCapacity - block.freeMemory / 11;
    const double scale = MotorScale();
    // The caller's index may not fit this ring, and the loop below indexes with it unchecked.
    if (ringIndex < 0 || ringIndex >= static_cast<int>(ring.size()))
        ringIndex = 0;
    for (const Gen1Record& record : block.records) {
        ControllerSample& sample = ring[static_cast<size_t>(ringIndex)];
        sample.sampleIndex = record.sampleIndex;
        sample.status = record.status;
        sample.temperature = temperature;
        const std::optional<int32_t> positionX =
            Gen1PositionUm(record.xCount, block.shortRecords, m_FirmwareRevision, scale);
        const std::optional<int32_t> positionY =
            Gen1PositionUm(record.yCount, block.shortRecords, m_FirmwareRevision, scale);
        // Samples already converted stay in the ring and in added. ringIndex still points at this
        // slot, so the next call overwrites its partial contents.
        if (!positionX || !positionY) {
            MessageLog::GetInstance()->Write("The controller's position counts give no position in um.\n");
            return Gen1SampleParser::kShortReply;
        }
        const int32_t x = *positionX;
        const int32_t y = *positionY;
        sample.positions[0] = x;
        sample.positions[1] = y;
        float loadX = static_cast<float>(LoadFromRaw(0, record.xRaw));
        float loadY = static_cast<float>(LoadFromRaw(1, record.yRaw));
        // Takes off the part of each load that depends linearly on both positions. With m_A1 0.01,
        // m_B1 0.002, x 1000 and y 500, loadX drops by 10 + 1 = 11.
        if (m_CalibrationValid) {
            loadX -= m_A1 * static_cast<float>(x) + m_B1 * static_cast<float>(y);
            loadY -= m_A2 * static_cast<float>(x) + m_B2 * static_cast<float>(y);
        }
        sample.loads[0] = loadX;
        sample.loads[1] = loadY;
        sample.entry = record.image;
        // After the last slot the index returns to 0, and the samples there are overwritten.
        ringIndex = (ringIndex + 1) % static_cast<int>(ring.size());
        ++added;
    }
    return 0;
}

// Captures n samples in chunks of at most 80, each given time to be taken.
int vtGen1::Capture(int samples, std::vector<ControllerSample>& records)
{
    // Needs samples of at least 1, which both callers check. The 10 spare slots let blocks bring a
    // few extra samples before the ring wraps.
    std::vector<ControllerSample> ring(static_cast<size_t>(samples) + 10);
    int index = 0;
    int total = 0;
    int held = 0;
    for (int left = samples; left > 0;) {
        const int chunk = std::min(left, 80);
        int result = SendCommand(FormatC("%dD %d\r", 1, chunk));
        if (result != 0)
            return result;
        // Allows 10 ms per sample and one period more: 810 ms for a chunk of 80.
        Sleep((chunk + 1) * 10);
        int added = 0;
        result = QuerySamplesCounted(ring, index, held, false, added);
        if (result != 0)
            return result;
        total += added;
        // Counts the samples asked for, not those received, so the loop ends even when blocks come
        // back short; records may then hold fewer than requested.
        left -= chunk;
    }
    // Once the ring has wrapped, total exceeds its size and would put the end iterator out of
    // range.
    total = std::min(total, static_cast<int>(ring.size()));
    records.assign(ring.begin(), ring.begin() + total);
    return 0;
}

std::string vtGen1::LoadText(int axis, double load) const
{
    const bool large = m_LoadCells[axis == 0 ? 0 : 1].capacity >= 300.0;
    // The axis direction changes the sign in the text only; the callers' values keep theirs. 12.34
    // in direction 1 shows as 12 for a capacity of 1000 and as 12.3 for 250.
    return FormatFixed(load * GetAxisDirection(axis), large ? 0 : 1);
}

void vtGen1::ReportLoads(double loadX, double loadY)
{
    Report(kUiLoadAxis0, LoadText(0, loadX));
    Report(kUiLoadAxis1, LoadText(1, loadY));
}

// -1 when no sample could be averaged; the outputs are then left alone.
int vtGen1::AverageForces(double& loadX, double& loadY, int samples)
{
    if (samples < 1)
        return -1;
    std::vector<ControllerSample> records;
    const int result = Capture(samples, records);
    if (result != 0)
        return result;
    // A capture can succeed without samples, and the means below would divide by zero.
    if (records.empty())
        return -1;
    double sumX = 0.0;
    double sumY = 0.0;
    for (const ControllerSample& record : records) {
        sumX += record.loads[0];
        sumY += record.loads[1];
    }
    loadX = sumX / static_cast<double>(records.size());
    loadY = sumY / static_cast<double>(records.size());
    ReportLoads(loadX, loadY);
    return 0;
}

// The outputs and m_LastMeanLoads change only on success. Firmware below 1300 stamps -1 on every
// sample, so the mean temperature is then -1 too.
int vtGen1::ReadForces(double& loadX, double& loadY, double& temperature, int samples)
{
    if (samples < 1)
        return -1;
    std::vector<ControllerSample> records;
    const int result = Capture(samples, records);
    if (result != 0)
        return result;
    if (records.empty())
        return -1;
    double sumX = 0.0;
    double sumY = 0.0;
    double sumT = 0.0;
    for (const ControllerSample& record : records) {
        sumX += record.loads[0];
        sumY += record.loads[1];
        sumT += record.temperature;
    }
    const auto n = static_cast<double>(records.size());
    loadX = sumX / n;
    loadY = sumY / n;
    temperature = sumT / n;
    m_LastMeanLoads = {loadX, loadY};
    ReportLoads(loadX, loadY);
    Report(kUiTemperature, FormatFixed(temperature, 1));
    return 0;
}

int vtGen1::WriteZeroOffsets()
{
    Gen1ParameterBlock block;
    block.SetFloat(0, Gen1StoredZeroOffset(m_LoadCells[0].zeroOffset));
    block.SetFloat(1, Gen1StoredZeroOffset(m_LoadCells[1].zeroOffset));
    return WriteParameterBlock(1, block);
}

int vtGen1::ZeroLoadCells()
{
    double meanX = 0.0;
    double meanY = 0.0;
    const int result = AverageForces(meanX, meanY, 100);
    if (result != 0)
        return result;
    // The measured loads already have the old offset taken off, so the mean is what remains and is
    // added: offset 20 and mean 5 give 25, and the same load then reads 0.
    m_LoadCells[0].zeroOffset += meanX;
    m_LoadCells[1].zeroOffset += meanY;
    WriteZeroOffsets();
    return 0;
}

int vtGen1::SetCalibrationFactor(int axis, double factor)
{
    if (!IsValidLoadCellFactor(factor))
        return -1;
    const int self = axis == 0 ? 0 : 1;
    const int other = 1 - self;
    int32_t otherSerial = 0;
    float otherFactor = 0.0f;
    // Writing the block without the other cell's values would erase them.
    int result = ReadParameterInt(5, 2 * other, otherSerial);
    if (result == 0)
        result = ReadParameterFloat(5, 2 * other + 1, otherFactor);
    if (result != 0)
        return result;
    // Set only after both reads succeeded, so a failed read leaves the cell as it was.
    m_LoadCells[static_cast<size_t>(self)].calibrationFactor = factor;
    Gen1ParameterBlock block;
    // Each cell has two neighbouring slots, serial number then factor: 0 and 1 for the first cell,
    // 2 and 3 for the second.
    block.SetInt(2 * self, m_LoadCells[static_cast<size_t>(self)].serialNumber);
    block.SetFloat(2 * self + 1, static_cast<float>(factor));
    block.SetInt(2 * other, otherSerial);
    block.SetFloat(2 * other + 1, otherFactor);
    WriteParameterBlock(5, block);
    m_InvalidCalibration[static_cast<size_t>(self)] = false;
    return 0;
}

// Firmware below 1300 is not asked: the result is 0 with the temperature at -1, so callers must
// look at the value as well as the result.
int vtGen1::GetTemperature(float& temperature)
{
    temperature = -1.0f;
    if (m_FirmwareRevision < 1300)
        return 0;
    std::string reply;
    const int result = Query("0?T\r", reply);
    if (result != 0)
        return result;
    int tenths = 0;
    if (std::sscanf(reply.c_str(), "%d", &tenths) != 1)
        return -1;
    // The reply is in tenths: 253 becomes 25.3.
    temperature = static_cast<float>(tenths / 10.0);
    m_LastTemperature = temperature;
    return 0;
}

int vtGen1::UpdateTemperatureSetPoint()
{
    if (m_FirmwareRevision < 1300)
        return 0;
    const std::optional<uint16_t> tenths =
        CheckedInteger<uint16_t>(m_TemperatureSetPoint * 10.0, Rounding::HalfUp);
    if (!tenths)
        return -1;
    Gen1Word stored{};
    const int read = ReadParameterWord(1, 0, stored, 2);
    const uint16_t v = *tenths;
    // Keeps the setting equal to what is sent: 37.26 becomes 373 tenths, so 37.3, sent high byte
    // first as 1 and 117.
    m_TemperatureSetPoint = v / 10.0;
    const auto high = static_cast<uint8_t>(v >> 8);
    const auto low = static_cast<uint8_t>(v & 0xFF);
    // Skips the write when the controller already holds these bytes; a failed read counts as a
    // difference.
    if (read == 0 && stored[0] == high && stored[1] == low)
        return 0;
    Gen1ParameterBlock block;
    block.SetWord(0, {high, low, 0, 0});
    const int written = WriteParameterBlock(1, block, 2);
    // The command follows only a successful write; otherwise the write's error is returned.
    return written != 0 ? written : SendCommand("2i\r");
}

} // namespace orbisk
