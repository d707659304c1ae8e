// Move table, moves, stored positions and jogging of the first-generation controller.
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

// Turns sizes in um into motor step counts and sends the lines that move, stop and jog the motors
// or fill the move table. A size is shared by the two motors of an axis, so each motor covers half
// of it from its own origin. Before a size move the stored hold positions are marked invalid, and
// they are written again once the motors are idle and their counts are read, so an interrupted
// motion is not restored later as a known position. Jogging keeps its own state per motor and
// sends only what changed.
MessageLog& Log()
{
    return *MessageLog::GetInstance();
}

// What one speed code stands for: the value for the velocity line and the divisor for the
// acceleration line.
struct SpeedEntry
{
    int32_t velocity;
    int32_t divisor;
};

// The sign of a code is ignored here; JogOne turns it into a direction. Codes 3 and -3 both give
// 256000 and 14. Code 13 has its own entry, and whatever else lies outside 1 to 10, zero included,
// falls through to 5000000 and 1.
SpeedEntry SpeedOfCode(int code)
{
    static constexpr SpeedEntry kTable[] = {{1024000, 20}, {512000, 17}, {256000, 14}, {128000, 11},
                                            {64000, 9},    {32000, 7},   {16000, 5},   {8000, 3},
                                            {4000, 2},     {2000, 1}};
    const int magnitude = code < 0 ? -code : code;
    if (magnitude >= 1 && magnitude <= 10)
        return kTable[magnitude - 1];
    if (magnitude == 13)
        return {2048000, 1};
    return {5000000, 1};
}

// A whole step count the controller can take: finite and within 32 bits.
std::optional<int32_t> Steps(double steps)
{
    return CheckedInteger<int32_t>(steps);
}

// Counts less an origin, as a real: neither may be near the ends of 32 bits.
double Span(int32_t count, int32_t origin)
{
    return static_cast<double>(count) - origin;
}

// The other motor of the same axis; a number that is no motor comes back unchanged.
int Partner(int motor)
{
    switch (motor) {
    case 4:
        return 5;
    case 5:
        return 4;
    case 6:
        return 7;
    case 7:
        return 6;
    default:
        return motor;
    }
}

// Indexed by motor number less kFirstMotor, so the order must stay that of motors 4 to 7.
const char* const kMotorNames[] = {"X-", "X+", "Y-", "Y+"};

} // namespace

int32_t Gen1VelocityValue(int code)
{
    return SpeedOfCode(code).velocity;
}

int32_t Gen1SpeedDivisor(int code)
{
    return SpeedOfCode(code).divisor;
}

// ---------------------------------------------------------------- move table

int vtGen1::WriteMoveTableEntry(MoveTableEntry entry)
{
    // Firmware from 1500 on takes 32-bit targets as eight hex digits. Negative targets go out in
    // two's complement: -2 is FFFFFFFE here and FFFE in the short form.
    if (m_FirmwareRevision >= 1500)
        return SendCommand(FormatC("0C %02X %08X %08X %04X\r", entry.mode,
                                   static_cast<uint32_t>(entry.targetX), static_cast<uint32_t>(entry.targetY),
                                   entry.durationMs));
    // The short form has 16-bit targets; a wider one would move elsewhere.
    const auto fits16 = [](int32_t value) { return value >= -32768 && value <= 65535; };
    if (!fits16(entry.targetX) || !fits16(entry.targetY))
        return -1;
    return SendCommand(FormatC("0C %02X %04X %04X %04X\r", entry.mode, static_cast<uint16_t>(entry.targetX),
                               static_cast<uint16_t>(entry.targetY), entry.durationMs));
}

// The run's first entries are in: the table runs from its start, and the
// samples count its entries from 0.
int vtGen1::ArmMoveTable()
{
    const int result = StartMoveTable(0);
    ResetEntryNumbering();
    return result;
}

// The parser's images are reset together with the controller's table, so it does not go on with
// state from the entries just cleared.
int vtGen1::ClearMoveTable()
{
    m_Parser.ResetImages();
    return SendCommand("0E\r");
}

// The count must fit in 16 bits. The parser's counter is reset after the line is sent, whatever
// its result; a refused count leaves the counter alone.
int vtGen1::StartMoveTable(int entries)
{
    if (entries < 0 || entries > 0xFFFF)
        return -1;
    const int result = SendCommand(FormatC("0N %d\r", entries));
    m_Parser.ResetCounter();
    return result;
}

int vtGen1::StopMoveTable()
{
    return SendCommand("0Q\r");
}

// Takes the second number of the reply as memory, at 11 units an entry with one entry held back:
// 11264 gives 1024 - 1 = 1023.
int vtGen1::ReadMoveTableCapacity()
{
    std::string reply;
    const int result = Query("0?C\r", reply);
    int first = 0;
    int memory = 0;
    if (result != 0 || std::sscanf(reply.c_str(), "%d %d", &first, &memory) != 2) {
        // The previous capacity stays.
        Log().Write("Error Initializing Embedded Controller\n");
        return result != 0 ? result : -1;
    }
    m_MoveTableCapacity = memory / 11 - 1;
    return 0;
}

// Derives the entries held from the free memory, which this reply gives in hex, unlike the
// capacity reply. With a capacity of 1023, "2BEA" is 11242, or 1022 free entries, so the count is
// 1.
int vtGen1::GetMoveTableCount(int& count)
{
    // The capacity is read on first need, as it starts at -1.
    if (m_MoveTableCapacity <= 0)
        ReadMoveTableCapacity();
    std::string reply;
    const int result = Query("0?M\r", reply);
    if (result != 0)
        return result;
    unsigned freeMemory = 0;
    if (std::sscanf(reply.c_str(), "%x", &freeMemory) != 1)
        return -1;
    count = m_MoveTableCapacity - static_cast<int>(freeMemory / 11);
    return 0;
}

// With a capacity of 1023 and one entry held there is room for 1022. A negative difference becomes
// 0, and on failure the destination is left alone.
int vtGen1::GetMoveTableRoom(int& entries)
{
    int held = 0;
    const int result = GetMoveTableCount(held);
    if (result == 0)
        entries = std::max(m_MoveTableCapacity - held, 0);
    return result;
}

// ---------------------------------------------------------------- scale, sizes, positions

int vtGen1::GetMotorScale(int, double& scale)
{
    scale = MotorScale();
    return 0;
}

// Motor travel in um for one step. A uniaxial system depends on its screw: 20 threads per inch
// give 1.98 / 20 = 0.099, and a missing thread count is taken as 1 to avoid dividing by zero. The
// constants are floats widened to double, so results carry the float's value of 0.165, not the
// exact decimal.
double vtGen1::MotorScale() const
{
    if (!IsUniaxial())
        return static_cast<double>(0.165f);
    const int threads = m_ThreadsPerInch > 0 ? m_ThreadsPerInch : 1;
    return static_cast<double>(1.98f) / threads;
}

// Gives 0 for a number that is no motor, so TargetSteps can be called before the motor is checked,
// as MoveMotorTo does.
int32_t vtGen1::Origin(int motor) const
{
    return IsMotor(motor) ? m_Origins[static_cast<size_t>(motor - kFirstMotor)] : 0;
}

std::optional<int32_t> vtGen1::TargetSteps(int motor, double size) const
{
    // A size of 3300 um is 1650 um for the motor, or 10000 steps at 0.165; with an origin of 500
    // the target is 10500. Adding 0.5 before the floor rounds to the nearest step.
    return Steps(Origin(motor) + std::floor(size * 0.5 / MotorScale() + 0.5));
}

// The destination is written only when the reply holds a number, so callers must look at the
// result before they use the count.
int vtGen1::ReadStepCount(int motor, int32_t& count)
{
    std::string reply;
    const int result = Query(FormatC("%d?S\r", motor), reply);
    if (result != 0)
        return result;
    int value = 0;
    if (std::sscanf(reply.c_str(), "%d", &value) != 1)
        return -1;
    count = value;
    return 0;
}

// Sizes as the controller counts them, in um, from the values last given by SetZeroOffsets. Until
// a size is established they can be near kUnestablishedSize, which CalibrateZeroPosition checks
// for.
int vtGen1::GetPositions(int32_t& sizeX, int32_t& sizeY)
{
    std::string reply;
    const int result = Query("0?P\r", reply);
    if (result != 0)
        return result;
    int x = 0;
    int y = 0;
    if (std::sscanf(reply.c_str(), "%d %d", &x, &y) != 2)
        return -1;
    sizeX = x;
    sizeY = y;
    return 0;
}

// Callers pass the sizes the axes stand at now, so this belongs after a change of origins or a
// restored position, while the motors are still.
int vtGen1::SetZeroOffsets(int32_t sizeX, int32_t sizeY)
{
    return SendCommand(FormatC("0Z %d %d\r", sizeX, sizeY));
}

// Block 0 holds the origins of motors 4 to 7 in words 0 to 3.
int vtGen1::WriteOrigins()
{
    Gen1ParameterBlock block;
    for (int i = 0; i < kMotors; ++i)
        block.SetInt(i, m_Origins[static_cast<size_t>(i)]);
    return WriteParameterBlock(0, block);
}

// Makes the present position size zero. All four counts are read into a local array first, so a
// failed read leaves the origins in memory and in the controller as they were.
int vtGen1::SetPositionOrigins()
{
    std::array<int32_t, kMotors> counts{};
    for (int i = 0; i < kMotors; ++i) {
        const int result = ReadStepCount(kFirstMotor + i, counts[static_cast<size_t>(i)]);
        if (result != 0)
            return result; // origins from an unread count would move everything
    }
    m_Origins = counts;
    if (IsUniaxial())
        m_Origins.fill(counts[0]);
    Gen1ParameterBlock block;
    for (int i = 0; i < kMotors; ++i)
        block.SetInt(i, counts[static_cast<size_t>(i)]);
    WriteParameterBlock(0, block);
    m_PositionsValid = true;
    SetZeroOffsets(0, 0);
    ReportPositions();
    return 0;
}

// Declares that the machine stands at the given size and moves the origins to match. Each
// conversion is checked before the first member changes; a size that does not fit, or a count that
// cannot be read, ends it silently with the old origins.
void vtGen1::SetCurrentSize(double sizeMm)
{
    int32_t count = 0;
    const double offset = std::floor(sizeMm * 1000.0 / MotorScale() + 0.5);
    const std::optional<int32_t> size = CheckedInteger<int32_t>(sizeMm * 1000.0);
    if (!size || !Steps(offset) || ReadStepCount(kFirstMotor, count) != 0)
        return;
    const std::optional<int32_t> origin = Steps(count - offset);
    if (!origin)
        return;
    m_Origins.fill(*origin);
    WriteOrigins();
    m_PositionsValid = true;
    SetZeroOffsets(*size, *size);
    ReportPositions();
}

// Limits one motor to the step range that belongs to two sizes, or lifts the limit. Force control
// relies on it to stop a motor that finds no resistance.
int vtGen1::SetSizeWindow(int motor, bool enable, int32_t lowerSize, int32_t upperSize)
{
    if (!IsMotor(motor))
        return -1;
    if (!enable)
        return SendCommand(FormatC("%dP 0\r", motor));
    const double scale = MotorScale();
    // The window starts at step 1 at the lowest; one beyond 32 bits is no window.
    const auto limit = [&](int32_t size) {
        // The same conversion as TargetSteps: 3300 um at a scale of 0.165 and an origin of 500 is
        // step 10500. A size of 0 with an origin of -200 would be step -200 and becomes 1.
        const std::optional<int32_t> steps = Steps(std::floor(size / scale * 0.5 + 0.5 + Origin(motor)));
        return steps ? std::optional<int32_t>(std::max(*steps, 1)) : std::nullopt;
    };
    const std::optional<int32_t> low = limit(lowerSize);
    const std::optional<int32_t> high = limit(upperSize);
    if (!low || !high) {
        Log().Printf("Size window %d to %d um of motor %d refused\n", lowerSize, upperSize, motor);
        return -1;
    }
    return SendCommand(FormatC("%dP 1 %d %d\r", motor, *low, *high));
}

// Block 2 holds the valid flag in the first byte of word 0 and the four step counts in words 1 to
// 4. RestoreStoredPositions reads the same layout, so the two must change together.
int vtGen1::SetHoldPositions(int flag, int32_t m4, int32_t m5, int32_t m6, int32_t m7)
{
    Gen1ParameterBlock block;
    block.SetWord(0, {static_cast<uint8_t>(flag), 0, 0, 0});
    block.SetInt(1, m4);
    block.SetInt(2, m5);
    block.SetInt(3, m6);
    block.SetInt(4, m7);
    return WriteParameterBlock(2, block);
}

// Reads the present step counts and stores them as valid. A uniaxial system copies motor 4 to all
// four places.
int vtGen1::HoldPositions(int mirror)
{
    std::array<int32_t, kMotors> counts{};
    int result = ReadStepCount(4, counts[0]);
    if (IsUniaxial()) {
        counts.fill(counts[0]);
    } else if (mirror != 0) {
        if (result == 0)
            result = ReadStepCount(6, counts[2]);
        // Mirroring assumes that both motors of an axis are equally far from their origins. With
        // origins 100 and 300 and motor 4 at 1100, motor 5 is stored as 1300 without being read.
        counts[1] = Origin(5) + (counts[0] - Origin(4));
        counts[3] = Origin(7) + (counts[2] - Origin(6));
    } else {
        for (int i = 1; i < kMotors && result == 0; ++i)
            result = ReadStepCount(kFirstMotor + i, counts[static_cast<size_t>(i)]);
    }
    // Positions that could not be read are not stored as valid.
    if (result != 0)
        return result;
    return SetHoldPositions(1, counts[0], counts[1], counts[2], counts[3]);
}

// Gives the motors back the counts stored after the last motion and tells the controller the sizes
// that follow from them. Without a complete valid set the sizes are marked unestablished. Both
// cases return 0, since missing positions are not a link failure.
int vtGen1::RestoreStoredPositions()
{
    bool valid = false;
    std::array<int32_t, kMotors> counts{};
    // One unreadable word spoils the whole set; a size built from some old and some zero counts
    // would be wrong.
    if (ReadParameterFlag(2, 0, valid) != 0)
        valid = false;
    for (int i = 0; valid && i < kMotors; ++i)
        if (ReadParameterInt(2, 1 + i, counts[static_cast<size_t>(i)]) != 0)
            valid = false;
    // Consumed: positions stored again only when a motion ends.
    SetHoldPositions(0, 0, 0, 0, 0);
    if (!valid) {
        SetZeroOffsets(kUnestablishedSize, kUnestablishedSize);
        return 0;
    }
    // The motors' counters are set before the sizes, so that counts, origins and sizes describe
    // the same position.
    for (int i = 0; i < kMotors; ++i)
        SendCommand(FormatC("%dO %d\r", kFirstMotor + i, counts[static_cast<size_t>(i)]));
    const double scale = MotorScale();
    double sizeX = 0.0;
    double sizeY = 0.0;
    if (IsUniaxial()) {
        sizeX = Span(counts[0], Origin(4)) * scale * 2.0;
    } else {
        // Each motor adds its own half: 10000 steps on both sides at 0.165 give 1650 + 1650 = 3300
        // um. A uniaxial system doubles motor 4 instead and leaves the Y size at 0.
        sizeX = Span(counts[0], Origin(4)) * scale + Span(counts[1], Origin(5)) * scale;
        sizeY = Span(counts[2], Origin(6)) * scale + Span(counts[3], Origin(7)) * scale;
    }
    const std::optional<int32_t> x = CheckedInteger<int32_t>(sizeX, Rounding::HalfAway);
    const std::optional<int32_t> y = CheckedInteger<int32_t>(sizeY, Rounding::HalfAway);
    if (!x || !y) {
        Log().Write("The stored positions give no size: the sizes are not established\n");
        SetZeroOffsets(kUnestablishedSize, kUnestablishedSize);
        return 0;
    }
    SetZeroOffsets(*x, *y);
    return 0;
}

// ---------------------------------------------------------------- moves

int vtGen1::WaitForIdleAll(const std::vector<int>& motors)
{
    for (int motor : motors)
        if (WaitForIdle(motor) != 0)
            return -1;
    return 0;
}

int vtGen1::MoveToSize(double sizeX, double sizeY, int, int verify, int)
{
    int mismatches = 0;
    return MoveToSizeCounted(sizeX, sizeY, verify != 0, mismatches);
}

// Moves all axes to a size and waits until they are idle. All targets are worked out before the
// first line is sent, so a size that does not fit starts no motor. A negative result is a failure;
// a positive one from a verified move can be the number of motors off target.
int vtGen1::MoveToSizeCounted(double sizeX, double sizeY, bool verify, int& mismatches)
{
    if (verify)
        mismatches = 0;
    std::vector<std::pair<int, int32_t>> moves;
    const auto add = [&](int motor, double size, int originMotor) {
        const std::optional<int32_t> steps = TargetSteps(originMotor, size);
        if (!steps)
            return false;
        moves.emplace_back(motor, *steps);
        return true;
    };
    if (IsUniaxial()) {
        // The negated comparison also refuses a size that is NaN.
        if (!(sizeX >= m_MinimumSize)) {
            ShowError(
                FormatC("Specified Size is Beyond Maximum Actuator Range\nWith This Configuration Minimum "
                        "Specified Size = %.1f mm\n",
                        m_MinimumSize / 1000.0));
            return -1;
        }
        // Both X motors are driven from motor 4's origin here, so they get the same target step.
        if (!add(4, sizeX, 4) || !add(5, sizeX, 4))
            return -1;
    } else if (!add(4, sizeX, 4) || !add(5, sizeX, 5) || !add(6, sizeY, 6) || !add(7, sizeY, 7)) {
        return -1;
    }

    // From here until HoldPositions below, the controller holds no valid positions. If the move is
    // cut short, the next restore treats the size as unknown.
    int result = SetHoldPositions(0, 0, 0, 0, 0);
    for (const auto& [motor, target] : moves) {
        if (result == 0)
            result = SendCommand(FormatC("%dv %d\r", motor, 4000));
        if (result == 0)
            result = SendCommand(FormatC("%dM %d 1\r", motor, target));
    }
    std::vector<int> motors;
    for (const auto& move : moves)
        motors.push_back(move.first);
    if (result == 0 && WaitForIdleAll(motors) != 0)
        result = -1;
    if (result != 0) {
        // Motors already started must not run on after a failure.
        StopAllMotors();
        return result;
    }
    if (verify) {
        for (const auto& [motor, target] : moves) {
            int32_t count = 0;
            // A count that cannot be read is a mismatch too, and the log then shows it as 0.
            if (ReadStepCount(motor, count) != 0 || count != target) {
                ++mismatches;
                Log().Printf("%s Pos = %d, Want = %d\n", kMotorNames[motor - kFirstMotor], count, target);
            }
        }
    }
    ReportPositions();
    // The motors are idle, so their counts can be stored as valid, even when the verification
    // found a mismatch.
    HoldPositions(0);
    if (verify && mismatches != 0) {
        // Marks the link status as an error reply, so a caller that looks at the status instead of
        // the result sees the mismatch.
        m_Link.SetStatus(Gen1Link::kErrorReplyStatus);
        return mismatches;
    }
    return 0;
}

// Starts one motor and returns without waiting; a caller that needs the end of the motion must
// call WaitForIdle. If any line fails the motor is stopped, as an earlier line may already have
// set it going.
int vtGen1::MoveMotorTo(int motor, double size)
{
    const std::optional<int32_t> steps = TargetSteps(motor, size);
    if (!IsMotor(motor) || !steps)
        return -1;
    int result = SendCommand(FormatC("%dH 1 365000\r", motor));
    if (result == 0)
        result = SendCommand(FormatC("%dv %d\r", motor, 3000));
    if (result == 0)
        result = SendCommand(FormatC("%dM %d\r", motor, *steps));
    if (result != 0)
        StopMotor(motor);
    return result;
}

// Sends the motors to their home position, then rebuilds the sizes from the step counts found
// there. Both size arguments are ignored. On a uniaxial system it also sets the home position and
// the minimum size, which MoveToSizeCounted and CheckJogRange check against.
int vtGen1::ResetActuators(double, double)
{
    SendCommand(FormatC("%dv %d\r", 4, 4000));
    int result = 0;
    for (int motor : {7, 4, 5, 6})
        if (result == 0)
            result = SendCommand(FormatC("%dH 1 365000 1\r", motor));
    // On a uniaxial system only motor 4 is queried and waited for, though the homing line goes to
    // all four.
    const std::vector<int> waited = IsUniaxial() ? std::vector<int>{4} : std::vector<int>{7, 4, 5, 6};
    for (int motor : waited)
        if (result == 0)
            result = SendCommand(FormatC("%d?B\r", motor));
    if (result == 0 && WaitForIdleAll(waited) != 0)
        result = -1;
    if (result != 0) {
        StopAllMotors();
        return result;
    }
    // All motors get the divisor of the first acceleration code; code 1 gives 20.
    const int divisor = Gen1SpeedDivisor(m_MotionSettings.acceleration[0]);
    for (int motor : IsUniaxial() ? std::vector<int>{4} : std::vector<int>{4, 5, 6, 7})
        SendCommand(FormatC("%da %d\r", motor, divisor));

    const double scale = MotorScale();
    double sizeX = 0.0;
    double sizeY = 0.0;
    std::array<int32_t, kMotors> counts{};
    if (IsUniaxial()) {
        if ((result = ReadStepCount(4, counts[0])) != 0)
            return result;
        m_HomePosition = counts[0];
        // Home is the closest the motors come together on this system. A home count of 20000, an
        // origin of 500 and a scale of 0.099 give 3861 um, less the size offset.
        m_MinimumSize = (m_HomePosition - Origin(4)) * scale * 2.0 - m_SizeOffset;
        Gen1ParameterBlock block;
        block.SetInt(0, m_HomePosition);
        Gen1Word word{};
        // Block 3 is shared: word 0 is the home position, words 1 and 2 are the cell serial and
        // the compensation from MeasureSystemStiffness. The block is written whole, so those two
        // are read back first.
        for (int w = 1; w <= 2; ++w)
            if (ReadParameterWord(3, w, word) == 0)
                block.SetWord(w, word);
            else
                return -1; // the stiffness compensation must not be overwritten with zeros
        WriteParameterBlock(3, block);
        SetHoldPositions(1, counts[0], counts[0], counts[0], counts[0]);
        sizeX = 2.0 * Span(counts[0], Origin(4)) * scale;
    } else {
        for (int i = 0; i < kMotors; ++i)
            if ((result = ReadStepCount(kFirstMotor + i, counts[static_cast<size_t>(i)])) != 0)
                return result;
        sizeX = Span(counts[0], Origin(4)) * scale + Span(counts[1], Origin(5)) * scale;
        sizeY = Span(counts[2], Origin(6)) * scale + Span(counts[3], Origin(7)) * scale;
        SetHoldPositions(1, counts[0], counts[1], counts[2], counts[3]);
    }
    const std::optional<int32_t> x = CheckedInteger<int32_t>(sizeX);
    const std::optional<int32_t> y = CheckedInteger<int32_t>(sizeY);
    if (!x || !y) {
        Log().Write("The motor counts give no size\n");
        return -1;
    }
    SetZeroOffsets(*x, *y);
    ReportPositions();
    return 0;
}

int vtGen1::StopMotor(int motor)
{
    if (!IsMotor(motor))
        return -1;
    return SendCommand(FormatC("%dS X\r", motor));
}

// Halts force control on each axis, then stops each motor. A failed line does not keep the rest
// from being sent, and the first failure is the one returned.
int vtGen1::StopAllMotors()
{
    int result = SendCommand("0m 0\r");
    if (!IsUniaxial()) {
        const int y = SendCommand("0m 1\r");
        result = result != 0 ? result : y;
    }
    for (int motor = kFirstMotor; motor < kFirstMotor + (IsUniaxial() ? 1 : kMotors); ++motor) {
        const int stopped = StopMotor(motor);
        result = result != 0 ? result : stopped;
    }
    // The jog state is forgotten, so the next jog is treated as a fresh start with direction,
    // speed and go. Otherwise an unchanged code would send nothing and the motor would stay still.
    m_MotorJogging.fill(0);
    m_MotorJogSpeed.fill(0);
    return result;
}

void vtGen1::RunMotors(int flag)
{
    SendCommand(flag != 0 ? "0K\r" : "0S\r");
}

// Changes the reply timeout for the length of a run. The count of bad replies starts again at both
// ends, so failures from before do not add to those that follow.
void vtGen1::SetRunLink(bool running)
{
    vtController::SetRunLink(running);
    m_Link.SetReplyTimeoutMs(running ? kRunReplyTimeoutMs : m_ByteTimeoutMs);
    m_BadReplies = 0;
}

int vtGen1::ResetAll()
{
    return SendCommand("0I\r");
}

// ---------------------------------------------------------------- jogging

int vtGen1::JogOne(int motor, int32_t code, bool check)
{
    if (!IsMotor(motor))
        return -1;
    const auto m = static_cast<size_t>(motor);
    // A jog request is repeated on every pass, so an unchanged code must cost no traffic.
    if (code == m_MotorJogSpeed[m])
        return 0;
    m_MotorJogSpeed[m] = code;
    if (code == 0) {
        if (m_MotorJogging[m] == 0)
            return 0;
        const int result = SendCommand(FormatC("%dS\r", motor));
        m_MotorJogging[m] = 0;
        // After a stop the range is checked and the new positions stored. For a pair this is left
        // to the second motor, so that both have been told to stop first.
        return check ? CheckJogRange() : result;
    }
    const int32_t velocity = Gen1VelocityValue(code);
    const uint8_t direction = code < 0 ? 1 : 0;
    int result = 0;
    // A running motor needs only what changed. Going from code 3 to -3 sends the direction, then
    // the velocity; no new go line is sent.
    if (m_MotorJogging[m] != 0) {
        if (direction != m_MotorJogDirection[m]) {
            result = SendCommand(FormatC("%dd %d\r", motor, direction));
            m_MotorJogDirection[m] = direction;
        }
        if (result == 0)
            result = SendCommand(FormatC("%dv %d\r", motor, velocity));
    } else {
        result = SendCommand(FormatC("%dd %d\r", motor, direction));
        if (result == 0)
            result = SendCommand(FormatC("%dv %d\r", motor, velocity));
        if (result == 0)
            result = SendCommand(FormatC("%dG\r", motor));
        m_MotorJogDirection[m] = direction;
    }
    if (result != 0) {
        // A jog that cannot be steered must not run on.
        StopMotor(motor);
        m_MotorJogging[m] = 0;
        // Back to 0, so the same code on the next pass counts as a change and is tried again.
        m_MotorJogSpeed[m] = 0;
        return result;
    }
    m_MotorJogging[m] = 1;
    return 0;
}

// A speed code of 3 with reverse set becomes -3, so the velocity is 256000 and the direction 1. A
// paired jog gives the partner motor the same code.
void vtGen1::JogMotor(int motor, int32_t speedCode, uint8_t reverse, uint8_t paired)
{
    if (!IsMotor(motor))
        return;
    const int32_t code = reverse != 0 ? -speedCode : speedCode;
    JogOne(motor, code, paired == 0);
    if (paired != 0)
        JogOne(Partner(motor), code, true);
}

// The request stays posted: every pass jogs again, and an unchanged code sends nothing.
void vtGen1::Jog(const ControllerRequest& request)
{
    JogMotor(JogCodeOfCommand(request.code), request.jogSpeed, request.jogDirection, request.jogPair);
}

// The axis jog addresses the first motor of the axis (X- or Y-); a uniaxial
// system has no second axis to jog.
void vtGen1::RepeatJog(const ControllerRequest& request)
{
    if (request.jogAxisSelector != 0 && IsUniaxial())
        return;
    JogMotor(Gen1JogCodeForAxis(request.jogAxisSelector != 0 ? 1 : 0), request.jogSpeed, request.jogDirection,
             request.jogPair);
}

// Reads where the motors ended up, reports the sizes and stores the counts as valid hold
// positions. The preload calls it as well, to store positions again after clearing them.
int vtGen1::CheckJogRange()
{
    const double scale = MotorScale();
    std::array<int32_t, kMotors> counts{};
    int32_t sizeX = 0;
    int32_t sizeY = 0;
    if (IsUniaxial()) {
        if (const int result = ReadStepCount(4, counts[0]); result != 0)
            return result;
        const std::optional<int32_t> size =
            CheckedInteger<int32_t>(Span(counts[0], Origin(4)) * scale * 2.0, Rounding::HalfUp);
        // On a uniaxial system a size below the minimum means the counts can no longer be relied
        // on for moves. The error returns before the hold positions are stored, and the user is
        // told to reset.
        if (!size || m_MinimumSize > *size) {
            ShowError("Actuators have jogged beyond Maximum Actuator Range\n\nActuators Must Be Reset Now\n");
            return -1;
        }
        counts.fill(counts[0]);
        sizeX = sizeY = *size;
    } else {
        for (int i = 0; i < kMotors; ++i)
            if (const int result = ReadStepCount(kFirstMotor + i, counts[static_cast<size_t>(i)]);
                result != 0)
                return result;
        const std::optional<int32_t> x =
            CheckedInteger<int32_t>(Span(counts[1], Origin(5)) * scale + Span(counts[0], Origin(4)) * scale);
        const std::optional<int32_t> y =
            CheckedInteger<int32_t>(Span(counts[3], Origin(7)) * scale + Span(counts[2], Origin(6)) * scale);
        if (!x || !y) {
            Log().Write("The motor counts give no size\n");
            return -1;
        }
        sizeX = *x;
        sizeY = *y;
    }
    // Without a user interface the report is skipped, but the positions are still stored below.
    if (m_UiCallback != nullptr) {
        Report(kUiPositionAxis0, FormatInt(sizeX));
        Report(kUiPositionAxis1, FormatInt(sizeY));
        m_LastReportedPositions = {sizeX, sizeY};
    }
    return SetHoldPositions(1, counts[0], counts[1], counts[2], counts[3]);
}

// The speed limit that follows from the first acceleration code. Code 1 has the divisor 20, so
// 1.25e6 / 20 = 62500, and times a scale of 0.165 that is about 10312.
double vtGen1::GetMaximumSpeed() const
{
    return 1.25e6 / Gen1SpeedDivisor(m_MotionSettings.acceleration[0]) * MotorScale();
}

} // namespace orbisk
