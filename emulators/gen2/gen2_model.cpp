/*
 * Turns the controller's byte stream into state changes and replies. Receive and QuietGap take
 * frames from the reader and pass each to Handle, which logs it and dispatches on its kind. A
 * command code is offered to Motion, then MotorRecord, then LoadCellRecord, and only an unclaimed
 * code reaches the switch in Command, so the first group that knows a code owns it. The handlers
 * share m_State, and Tick copies settings from it into the machine before advancing time. Text
 * replies go through Line and end in a carriage return, while binary replies go straight to the
 * sink without a terminator.
 */
#include "emulators/gen2/gen2_model.h"

#include "platform/number_text.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace emulators {

namespace {

// The auxiliary channel through which the controller relays servo drive commands.
constexpr int kServoDriveChannel = 30;

// Appends the low size bytes of value, least significant first. The cast to uint64_t keeps the
// two's complement form of a negative value: -2 with size 2 gives FE FF. size must not exceed 8,
// because a shift by 64 bits or more is undefined.
void PutInt(std::string& out, int64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF));
}

// Sends the IEEE bit pattern, not a rounded number, so 1.0f (3F800000) goes out as 00 00 80 3F.
void PutFloat(std::string& out, float value)
{
    PutInt(out, std::bit_cast<uint32_t>(value), 4);
}

// Writes a 32-bit value in the same byte order as PutInt, but in place. Bytes past the end of
// memory are dropped: in 0x2000 bytes, a store at 0x1FFE keeps only the two low bytes.
void StoreInt(std::vector<uint8_t>& memory, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4 && at + i < memory.size(); ++i)
        memory[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::string Int32Bytes(int32_t value)
{
    std::string bytes;
    PutInt(bytes, value, 4);
    return bytes;
}

std::string FloatBytes(float value)
{
    std::string bytes;
    PutFloat(bytes, value);
    return bytes;
}

} // namespace

// Replaces the axis table and sets up the matching configuration, motors, load cells and EEPROM
// constants. A count of 2 also pairs motor 0 with 2 and motor 1 with 3; other counts pair nothing.
void Gen2State::AddLoadCellAxes(int count)
{
    static const char* const kNames[] = {"X", "Y", "Z", "A", "B", "C"};
    axes.clear();
    // The limit of six matches kNames and the motor and load cell arrays, which are indexed by k
    // below.
    for (int k = 0; k < count && k < 6; ++k) {
        Gen2Axis axis;
        axis.motor = static_cast<uint8_t>(k);
        axis.positionUnits = (1u << 1) | (1u << 4); // um, mm
        axis.loadUnits = (1u << 2) | (1u << 5);     // mN, N
        axis.name = kNames[k];
        axes.push_back(axis);
        config[40 + k] = 1;
        motors[static_cast<size_t>(k)].stepper = true;
        // Two actuators per axis on a biaxial machine: k and its partner k + 2.
        if (count == 2) {
            motors[static_cast<size_t>(k)].paired = true;
            motors[static_cast<size_t>(k)].partner = static_cast<uint8_t>(k + 2);
            motors[static_cast<size_t>(k + 2)].stepper = true;
        }
        Gen2LoadCell& cell = loadCells[static_cast<size_t>(k)];
        cell.serialNumber = 1001 + k;
        // Sensor ROM and channel start with the same serial number, so 'T' and 'E' agree until 'm'
        // or 'F' changes one of them.
        cell.storedSerial = cell.serialNumber;
        // Amplifier constants valid in the load-cell EEPROM block.
        const uint32_t b = std::bit_cast<uint32_t>(100.0f);
        // 100.0f has the bits 42C80000, stored as 00 00 C8 42. The slots lie 8 bytes apart, so
        // even the sixth ends at 0x152B, below the single bytes from 0x1540 on.
        StoreInt(memory, 0x1500 + 8 * static_cast<size_t>(k), b);
        memory[0x1540 + static_cast<size_t>(k)] = 0xA0;
    }
    StoreInt(memory, 0x1548, std::bit_cast<uint32_t>(5.0f));
    // Must follow the loop, since the size depends on the finished axis list: two axes give 49
    // bytes.
    config[31] = static_cast<int32_t>(AxisTableBytes().size());
}

// Serializes the table that 'x' sends: one count byte, then 24 bytes an axis (four single bytes,
// two 16-bit unit masks, a 16-byte name). One axis gives 25 bytes, two give 49.
std::string Gen2State::AxisTableBytes() const
{
    std::string bytes(1, static_cast<char>(axes.size()));
    for (const Gen2Axis& axis : axes) {
        bytes.push_back(static_cast<char>(axis.sourceKind));
        bytes.push_back(static_cast<char>(axis.motor));
        bytes.push_back(static_cast<char>(axis.channelMask));
        bytes.push_back(static_cast<char>(axis.flags));
        PutInt(bytes, axis.positionUnits, 2);
        PutInt(bytes, axis.loadUnits, 2);
        // Cutting and then zero-padding keeps each record at 24 bytes whatever the name's length.
        // A name of 16 characters or more leaves no terminating zero.
        std::string name = axis.name.substr(0, 16);
        name.resize(16, '\0');
        bytes += name;
    }
    return bytes;
}

Gen2Model::Gen2Model()
{
    m_State.config = {{4, 0}, {6, 0}, {7, 20}, {8, 3}, {20, 0}, {21, 0}, {28, 0}};
    m_State.indexedConfig = {{{60, 0}, 0}, {{48, 0}, 0}};
    for (Gen2Motor& motor : m_State.motors)
        motor.parameters[4] = 2147483647; // motor parameters already converted
    // The default layout has two axes; a derived model can call this again with its own count to
    // replace the table.
    m_State.AddLoadCellAxes(2);
}

// Refreshes the machine's copies of the settings first, so a change made by a command or a test
// since the last tick counts from this Advance on. Between ticks the machine keeps the old copies.
void Gen2Model::Tick(int64_t nowMs, ReplySink& /*out*/)
{
    m_NowMs = nowMs;
    m_State.machine.axisCount = static_cast<int>(m_State.axes.size());
    m_State.machine.temperatureWord = m_State.indexedConfig[{60, 0}] >= 1;
    // One bath: the samples carry what the heater reads.
    m_State.machine.temperature =
        static_cast<int16_t>(std::clamp(m_State.temperatureHundredths, -32768, 32767));
    static constexpr double kRates[] = {100.0, 400.0, 500.0, 1000.0, 2000.0};
    // Configuration value 8 is an index into the rates, clamped to the table: the initial 3
    // selects 1000 Hz, and 9 would select 2000 Hz.
    m_State.machine.sampleRateHz = kRates[std::clamp(m_State.config[8], 0, 4)];
    for (size_t i = 0; i < m_State.motors.size(); ++i)
        m_State.machine.umPerCount[i] = m_State.motors[i].scale / 256.0;
    m_State.machine.Advance(nowMs);
}

// Only queues the step, with its arguments converted to numbers. The program runs when the named
// command "ExecuteMotors" arrives, and '3' without arguments empties it.
void Gen2Model::Step(const Gen2Frame& frame)
{
    Gen2ProgramStep step;
    step.code = frame.code;
    for (size_t i = 0; i < frame.args.size(); ++i)
        step.args.push_back(frame.RealArg(i));
    m_State.machine.program.push_back(step);
}

// The motion and sampling commands; false when the frame is none of them.
bool Gen2Model::Motion(const Gen2Frame& frame, ReplySink& out)
{
    // Cases that break are acknowledged with "0" after the switch; cases that return true have
    // already sent their own answer. Adding a reply before a break would answer the command twice.
    Gen2Machine& machine = m_State.machine;
    const int motor = frame.IntArg(0);
    switch (frame.code) {
    case '[': {
        // A motor number raised by 100 means that the target is already in counts: 102 is motor 2
        // with no conversion.
        const bool counts = motor >= 100;
        const int m = (counts ? motor - 100 : motor) % 6;
        // A divisor of 0 or less is taken as 1, which prevents a division by zero.
        const int32_t divisor = std::max(1, m_State.motors[static_cast<size_t>(m)].stepDivisor);
        // Steps become counts as steps * 256 / divisor: 10 steps at divisor 128 give 20 counts,
        // and at 256 the two are equal. The product is formed in 64 bits because a large step
        // count times 256 overflows 32.
        const int64_t target = counts ? frame.IntArg(2) : int64_t{frame.IntArg(2)} * 256 / divisor;
        machine.MoveTo(m, static_cast<int32_t>(target), frame.IntArg(1));
        break;
    }
    case 'Z':
        // The decimal point in the fourth argument marks the form with a real speed. The machine
        // gets code 5 for a positive speed and 0 otherwise; the size of the speed has no effect
        // here.
        if (frame.args.size() == 4 && frame.args[3].find('.') != std::string::npos)
            machine.Jog(motor, frame.IntArg(2), frame.RealArg(3) > 0 ? 5 : 0);
        else
            machine.Jog(motor, frame.IntArg(1), frame.IntArg(2));
        break;
    case '@':
        machine.StopAll();
        break;
    case '\\':
        Line(out, machine.Busy() ? "1" : "0");
        return true;
    case 0x60:
        machine.StartRamp(motor, m_NowMs, frame.IntArg(1), frame.IntArg(2));
        break;
    case ']': {
        // The remainder keeps the index inside the six windows. The second argument picks the set:
        // 0 for position, anything else for load.
        const size_t m = static_cast<size_t>(motor) % 6;
        Gen2Machine::Window& window =
            frame.IntArg(1) == 0 ? machine.positionWindows[m] : machine.loadWindows[m];
        // A window takes effect only if all five arguments came, so a short command switches it
        // off.
        window.enabled = frame.IntArg(2) != 0 && frame.args.size() >= 5;
        window.low = frame.IntArg(3);
        window.high = frame.IntArg(4);
        break;
    }
    case 'Y':
        // Drives the motor to its stored rest position, with 9 in the place where '[' passes its
        // second argument.
        machine.MoveTo(motor, machine.rest[static_cast<size_t>(motor) % 6], 9);
        break;
    case '_': {
        std::vector<double>& values = m_State.motionSettings[motor];
        // The new list replaces the old one entirely. It holds every argument, so element 0 is the
        // motor number itself.
        values.clear();
        for (size_t i = 0; i < frame.args.size(); ++i)
            values.push_back(frame.RealArg(i));
        break;
    }
    case ';':
        // The count is capped at 65535, the largest unsigned 16-bit value, however many records
        // wait.
        Line(out, orbisk::FormatInt(static_cast<int64_t>(std::min<size_t>(machine.Pending(), 65535))));
        return true;
    case '<':
        // The answer is one less than the number of whole records in 1024 bytes: a record size of
        // 20 gives 51 - 1 = 50.
        Line(out, orbisk::FormatInt(static_cast<int64_t>(1024 / machine.RecordSize() - 1)));
        return true;
    case ':': {
        // A negative count is raised to 0 before the cast, which would otherwise turn it into a
        // huge unsigned number.
        const auto count = static_cast<size_t>(std::max(frame.IntArg(1), 0));
        // A first argument of "R" asks for the newest records, anything else drains. The records
        // are sent raw, without a carriage return.
        out.Send(!frame.args.empty() && frame.args[0] == "R" ? machine.Newest(count) : machine.Drain(count));
        return true;
    }
    case '3':
        // With arguments nothing is cleared, but the command is still acknowledged.
        if (frame.args.empty()) {
            machine.program.clear();
            machine.registers.clear();
        }
        break;
    default:
        return false;
    }
    Line(out, "0");
    return true;
}

// One call may carry part of a frame or several frames. The loop handles each one that the reader
// can give, and an unfinished rest waits in m_Reader for the next call.
void Gen2Model::Receive(std::string_view bytes, ReplySink& out)
{
    m_Reader.Append(bytes);
    Gen2Frame frame;
    while (m_Reader.Next(frame, false))
        Handle(frame, out);
}

// Runs the same loop as Receive without new bytes, passing true to tell the reader that the line
// has gone quiet.
void Gen2Model::QuietGap(ReplySink& out)
{
    Gen2Frame frame;
    while (m_Reader.Next(frame, true))
        Handle(frame, out);
}

void Gen2Model::Handle(const Gen2Frame& frame, ReplySink& out)
{
    // Logged before dispatch, so the log also holds frames that get no reply or that no handler
    // knows.
    m_State.frames.push_back(frame);
    switch (frame.kind) {
    case Gen2Frame::Kind::Command:
        Command(frame, out);
        break;
    case Gen2Frame::Kind::Named:
        Named(frame, out);
        break;
    case Gen2Frame::Kind::Binary:
        Binary(frame, out);
        break;
    case Gen2Frame::Kind::Step:
        Step(frame);
        // Step has no sink, so its acknowledgement is sent here.
        Line(out, "0");
        break;
    }
}

// Sends one text reply with its carriage return. overLongLine works once: it clears itself and
// replaces the text with 2000 filler characters, while the command's effect on the state stays.
// Binary replies bypass this method and leave the flag set.
void Gen2Model::Line(ReplySink& out, const std::string& text)
{
    if (m_State.overLongLine) {
        m_State.overLongLine = false;
        out.Send(std::string(2000, 'X') + "\r");
        return;
    }
    out.Send(text + "\r");
}

// The number of arguments selects the form of the query: one reads a plain value, more read a
// control mode, a gain or an indexed value. Each lookup tests count first, so reading an unset
// entry answers a default without creating it.
void Gen2Model::ConfigRead(const Gen2Frame& frame, ReplySink& out)
{
    const int index = frame.IntArg(0);
    if (frame.args.size() == 1) {
        int32_t value = m_State.config.count(index) ? m_State.config[index] : 0;
        // Values 31, 3, 9 and 7 are computed live and override what 'p' stored under those
        // numbers, so 31 stays right after a test edits the axes.
        if (index == 31)
            value = static_cast<int32_t>(m_State.AxisTableBytes().size());
        else if (index == 3)
            value = m_State.machine.motionStatus;
        else if (index == 9)
            value = m_State.machine.statusBits;
        else if (index == 7)
            value = m_State.reportedRecordSize >= 0 ? m_State.reportedRecordSize
                                                    : static_cast<int32_t>(m_State.machine.RecordSize());
        Line(out, orbisk::FormatInt(value));
    } else if (index == 1001 && frame.args.size() == 2) {
        const int loop = frame.IntArg(1);
        // A loop that was never written reports mode 1.
        Line(out, orbisk::FormatInt(m_State.controlModes.count(loop) ? m_State.controlModes[loop] : 1));
    } else if (index == 1000 && frame.args.size() == 3) {
        const auto key = std::make_pair(frame.IntArg(1), frame.IntArg(2));
        // A gain that was never written reads as 0.500000.
        Line(out, orbisk::FormatFixed(m_State.controlGains.count(key) ? m_State.controlGains[key] : 0.5, 6));
    } else if (index == 30 && frame.args.size() == 3) {
        Line(out, frame.IntArg(2) == 1 ? "0" : "1.000000");
    } else {
        const auto key = std::make_pair(index, frame.IntArg(1));
        Line(out, orbisk::FormatInt(m_State.indexedConfig.count(key) ? m_State.indexedConfig[key] : 0));
    }
}

// Stores an image strain, control mode or gain where its reader looks for it, and anything else in
// switches. There the key is the index and the second argument, or -1 with two arguments: (40, 3,
// 1) sets {40, 3} to 1, and (12, 5) sets {12, -1} to 5.
void Gen2Model::ConfigWrite(const Gen2Frame& frame)
{
    const int index = frame.IntArg(0);
    if (index == 1 && frame.args.size() == 5)
        // The image-measured strain of an axis, its second value and the time.
        m_State.machine.imageStrain[static_cast<size_t>(frame.IntArg(1)) % Gen2Machine::kMotors] =
            frame.RealArg(2);
    else if (index == 1001)
        m_State.controlModes[frame.IntArg(1)] = frame.IntArg(2);
    else if (index == 1000)
        m_State.controlGains[{frame.IntArg(1), frame.IntArg(2)}] = frame.RealArg(3);
    else
        m_State.switches[{index, frame.args.size() > 2 ? frame.IntArg(1) : -1}] =
            frame.IntArg(frame.args.size() - 1);
}

// The motors' counters, records and parameters; false for another command.
bool Gen2Model::MotorRecord(const Gen2Frame& frame, ReplySink& out)
{
    // Folds the motor number into 0 to 5, so 7 addresses motor 1 instead of reading past the
    // array.
    auto motor = [&](size_t i) -> Gen2Motor& {
        return m_State.motors[static_cast<size_t>(frame.IntArg(i)) % 6];
    };
    switch (frame.code) {
    case 'V':
        Line(out,
             orbisk::FormatInt(m_State.machine.motors[static_cast<size_t>(frame.IntArg(0)) % 6].counter));
        return true;
    case 'U': {
        const Gen2Machine::Motor& m = m_State.machine.motors[static_cast<size_t>(frame.IntArg(0)) % 6];
        // During a move with direction 0 this answers the target, where 'V' answers the current
        // counter: at 100 on the way to 500, 'U' gives 500 and 'V' gives 100.
        Line(out, orbisk::FormatInt(m.moving && m.direction == 0 ? m.target : m.counter));
        return true;
    }
    case 'd':
        Line(out, orbisk::FormatFixed(motor(0).scale, 6));
        return true;
    case 'b':
        Line(out, orbisk::FormatInt(motor(0).stepDivisor));
        return true;
    case 'C':
        out.Send(Int32Bytes(motor(0).parameters[static_cast<size_t>(frame.IntArg(1)) % 8]));
        return true;
    case 'A':
        out.Send(Int32Bytes(motor(0).stored[static_cast<size_t>(frame.IntArg(1)) % 4]));
        return true;
    case 'D':
        motor(0).parameters[static_cast<size_t>(frame.IntArg(1)) % 8] = frame.IntArg(2);
        Line(out, "0");
        return true;
    case 'X':
        // Sets the counter directly; nothing moves.
        m_State.machine.motors[static_cast<size_t>(frame.IntArg(0)) % 6].counter = frame.IntArg(1);
        Line(out, "0");
        return true;
    // Builds a fixed record of 189 bytes. The order of the pushes is the layout: the scale is at
    // offset 1, the flags run from 5 to 12, the eleven 8-byte rates fill 13 to 100, and zeros fill
    // the rest.
    case 'y': {
        const Gen2Motor& m = motor(0);
        std::string info;
        info.push_back(1);
        PutFloat(info, m.scale);
        info.push_back(m.paired ? 1 : 0);
        info.push_back(static_cast<char>(m.partner));
        // The exclusion flag, the inverse of the stepper flag two bytes later; both must change
        // together.
        info.push_back(m.stepper ? 0 : 1);
        info.push_back(0);
        info.push_back(m.stepper ? 1 : 0);
        info.push_back(0);
        info.push_back(0);
        info.push_back(0);
        for (double rate : m.rates)
            PutInt(info, std::bit_cast<int64_t>(rate), 8);
        info.resize(189, '\0');
        out.Send(info);
        return true;
    }
    default:
        return false;
    }
}

// The load cells' records and the stiffness compensation; false for another command.
bool Gen2Model::LoadCellRecord(const Gen2Frame& frame, ReplySink& out)
{
    auto cell = [&](size_t i) -> Gen2LoadCell& {
        return m_State.loadCells[static_cast<size_t>(frame.IntArg(i)) % 6];
    };
    switch (frame.code) {
    case 'E': {
        const Gen2LoadCell& c = cell(0);
        const int parameter = frame.IntArg(1);
        // Parameter 0 is an integer and the others are floats. Both take four bytes, so the
        // receiver must know from its request how to read them. Any parameter above 1 means the
        // zero offset, here and in 'F'.
        out.Send(parameter == 0   ? Int32Bytes(c.storedSerial)
                 : parameter == 1 ? FloatBytes(c.storedFactor)
                                  : FloatBytes(c.zeroOffset));
        return true;
    }
    case 'G':
        out.Send(frame.IntArg(0) == 0 ? Int32Bytes(m_State.compensationSerial)
                                      : FloatBytes(m_State.compensationValue));
        return true;
    case 'H':
        if (frame.IntArg(0) == 0)
            m_State.compensationSerial = frame.IntArg(1);
        else
            m_State.compensationValue = static_cast<float>(frame.RealArg(1));
        Line(out, "0");
        return true;
    case 'F': {
        Gen2LoadCell& c = cell(0);
        const int parameter = frame.IntArg(1);
        if (parameter == 0)
            c.storedSerial = frame.IntArg(2);
        else if (parameter == 1)
            c.storedFactor = static_cast<float>(frame.RealArg(2));
        else
            c.zeroOffset = static_cast<float>(frame.RealArg(2));
        Line(out, "0");
        return true;
    }
    case 'T': {
        // Sensor ROMs are addressed from 200 up, so 201 is load cell 1.
        const Gen2LoadCell& c = m_State.loadCells[static_cast<size_t>(frame.IntArg(0) - 200) % 6];
        // Nine fields of four bytes make 36. The narrow fields are widened too, with the sign
        // kept: a sign of -1 goes out as FF FF FF FF.
        std::string rom;
        PutInt(rom, c.serialNumber, 4);
        PutFloat(rom, c.factoryFactor);
        PutFloat(rom, c.capacity);
        PutInt(rom, c.programmed, 4);
        PutInt(rom, c.kind, 4);
        PutFloat(rom, c.field20);
        PutFloat(rom, c.further1);
        PutInt(rom, c.sign, 4);
        PutFloat(rom, c.further2);
        out.Send(rom);
        return true;
    }
    // Programs the ROM that 'T' reads, leaving the channel values of 'E' and 'F' alone. The
    // arguments have the sign before further1, while 'T' sends further1 first. Success is answered
    // with "1", not "0".
    case 'm': {
        Gen2LoadCell& c = cell(0);
        c.serialNumber = frame.IntArg(1);
        c.factoryFactor = static_cast<float>(frame.RealArg(2));
        c.capacity = static_cast<float>(frame.RealArg(3));
        c.kind = static_cast<uint8_t>(frame.IntArg(4));
        c.field20 = static_cast<float>(frame.RealArg(5));
        c.sign = static_cast<int8_t>(frame.IntArg(6));
        c.further1 = static_cast<float>(frame.RealArg(7));
        c.further2 = static_cast<float>(frame.RealArg(8));
        c.programmed = 1;
        Line(out, "1");
        return true;
    }
    default:
        return false;
    }
}

// Cases that break get the common "0", as does an unknown code; cases that return have answered
// themselves, except 'v'.
void Gen2Model::Command(const Gen2Frame& frame, ReplySink& out)
{
    if (Motion(frame, out) || MotorRecord(frame, out) || LoadCellRecord(frame, out))
        return;
    switch (frame.code) {
    case 'c':
        ConfigRead(frame, out);
        return;
    case 'p':
        m_State.config[frame.IntArg(0)] = frame.IntArg(1);
        break;
    case 'w':
        // Only the form with three arguments goes to the servo drive; any other write to this
        // channel is stored by ConfigWrite.
        if (frame.IntArg(0) == kServoDriveChannel && frame.args.size() == 3) {
            m_State.servoCommands.emplace_back(frame.IntArg(1), frame.IntArg(2));
            std::string reply = "0";
            if (!m_State.servoReplies.empty()) {
                reply = m_State.servoReplies.front();
                m_State.servoReplies.pop_front();
            }
            Line(out, reply);
            return;
        }
        ConfigWrite(frame);
        break;
    case 'Q': {
        const size_t at = static_cast<size_t>(frame.IntArg(0));
        const size_t count = static_cast<size_t>(frame.IntArg(1));
        // The reply has the requested length even past the end of memory, where the bytes stay
        // zero: four bytes from 0x1FFE are two from memory and two zeros.
        std::string bytes(count, '\0');
        for (size_t i = 0; i < count && at + i < m_State.memory.size(); ++i)
            bytes[i] = static_cast<char>(m_State.memory[at + i]);
        out.Send(bytes);
        return;
    }
    case 'P':
        StoreInt(m_State.memory, static_cast<size_t>(frame.IntArg(0)),
                 static_cast<uint32_t>(frame.IntArg(1)));
        break;
    case 'L':
        // Stores the float's bit pattern, where 'P' stores an integer, so 'Q' returns it in the
        // byte order of FloatBytes.
        StoreInt(m_State.memory, static_cast<size_t>(frame.IntArg(0)),
                 std::bit_cast<uint32_t>(static_cast<float>(frame.RealArg(1))));
        break;
    case 't': {
        const int item = frame.IntArg(0);
        // Item 0 is the flag, and items 1 to 6 map to limits 0 to 5.
        out.Send(Int32Bytes(item == 0 ? m_State.capacityLimitsFlag
                                      : m_State.capacityLimits[static_cast<size_t>(item - 1) % 6]));
        return;
    }
    case 'r': {
        // The index is the second argument. Parameter 6 goes out as an integer, the others as
        // floats.
        const size_t parameter = static_cast<size_t>(frame.IntArg(1)) % 7;
        out.Send(parameter == 6 ? Int32Bytes(static_cast<int32_t>(m_State.heater[6]))
                                : FloatBytes(static_cast<float>(m_State.heater[parameter])));
        return;
    }
    case 's':
        m_State.heater[static_cast<size_t>(frame.IntArg(1)) % 7] = frame.RealArg(2);
        break;
    case 'a':
        Line(out, orbisk::FormatInt(m_State.temperatureHundredths));
        return;
    case '{':
        // Puts heater parameters 2 to 4 back to their initial values and leaves the rest as they
        // are.
        m_State.heater[2] = 1.0;
        m_State.heater[3] = 0.1;
        m_State.heater[4] = 0.0;
        break;
    case 'x':
        out.Send(m_State.AxisTableBytes());
        return;
    case 'v':
        m_State.disconnectCode = frame.IntArg(0);
        return; // the one command without a reply
    default:
        break;
    }
    Line(out, "0");
}

// Handles commands spelled out by name. An unknown name is acknowledged with "0" like a known one,
// so the frame log is the place to tell them apart.
void Gen2Model::Named(const Gen2Frame& frame, ReplySink& out)
{
    if (frame.name == "QueryRev") {
        Line(out, m_State.revision[static_cast<size_t>(frame.IntArg(0)) % 4]);
    } else if (frame.name == "GetEepromDataFloat") {
        const int item = frame.IntArg(0);
        out.Send(FloatBytes(m_State.eepromFloats.count(item) ? m_State.eepromFloats[item] : 0.0f));
    } else if (frame.name == "SetEepromDataFloat") {
        m_State.eepromFloats[frame.IntArg(0)] = static_cast<float>(frame.RealArg(1));
        Line(out, "0");
    } else if (frame.name == "SetEepromDataInt32") {
        m_State.eepromInts[frame.IntArg(0)] = frame.IntArg(1);
        Line(out, "0");
    } else if (frame.name == "QueryInternalValue") {
        // The argument is not looked at; each query gets the same serial text, raw and without a
        // carriage return.
        out.Send(m_State.internalSerial);
    } else if (frame.name == "UpdateFromEeprom") {
        ++m_State.eepromUpdates;
        Line(out, "0");
    } else if (frame.name == "ExecuteMotors") {
        m_State.machine.RunProgram();
        Line(out, "0");
    } else if (frame.name == "RestartSampling") {
        m_State.machine.RestartSampling();
        Line(out, "0");
    } else {
        if (frame.name == "SetExternalSyncPulse")
            m_State.syncPulse = frame.bytes;
        Line(out, "0");
    }
}

void Gen2Model::Binary(const Gen2Frame& frame, ReplySink& out)
{
    if (frame.code == 0x01) {
        // The address is big-endian, unlike the values in memory: bytes 15 40 mean 0x1540. The
        // data starts at byte 8, and whatever would pass the end of memory is dropped. The frame
        // must hold at least four bytes.
        const size_t at = (static_cast<size_t>(static_cast<uint8_t>(frame.bytes[2])) << 8) |
                          static_cast<uint8_t>(frame.bytes[3]);
        for (size_t i = 8; i < frame.bytes.size() && at + i - 8 < m_State.memory.size(); ++i)
            m_State.memory[at + i - 8] = static_cast<uint8_t>(frame.bytes[i]);
        Line(out, "0");
    } else if (frame.code == 0x03) {
        out.Send(m_State.compensationCurve);
    } else if (frame.code == 0x04) {
        // Drops the two leading bytes and keeps the rest at whatever length it came, so 0x03
        // returns exactly what was written.
        m_State.compensationCurve = frame.bytes.substr(2);
        Line(out, "0");
    } else {
        Line(out, "0");
    }
}

} // namespace emulators
