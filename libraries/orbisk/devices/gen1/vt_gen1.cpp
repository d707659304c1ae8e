// Connection, identification, parameter memory and settings of the
// first-generation controller.
#include "devices/gen1/vt_gen1.h"

#include "devices/controller_system.h"
#include "platform/clock.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/ui_callback.h"
#include "platform/ui_service.h"

#include <chrono>
#include <cmath>
#include <istream>
#include <thread>

namespace orbisk {

// The run tells a controller's error reply by the status every controller may leave.
static_assert(Gen1Link::kErrorReplyStatus == vtController::kErrorReplyStatus);

namespace {

MessageLog& Log()
{
    return *MessageLog::GetInstance();
}

} // namespace

std::string Gen1ProductName(int product)
{
    switch (product) {
    case 0:
        return "Pryllox";
    case 1:
        return "Torvanel";
    default:
        return "Invalid Product String";
    }
}

// Only the start of the reply is compared, so text after the state name does not matter. A reply
// that begins with none of the names, an empty one included, gives kGen1UnknownState.
int Gen1MotionStateOfReply(std::string_view reply)
{
    // "Deaccelerating" holds "Accelerating" further in; it is tested first.
    static const std::pair<std::string_view, int> kStates[] = {{"Idle", kGen1Idle},
                                                               {"At Target Velocity", kGen1AtTargetVelocity},
                                                               {"Deaccelerating", kGen1Decelerating},
                                                               {"Accelerating", kGen1Accelerating}};
    for (const auto& [text, state] : kStates)
        if (reply.substr(0, text.size()) == text)
            return state;
    return kGen1UnknownState;
}

const char* const vtGen1::kNotDetected = "Torvanel Not Detected\nPlease ensure that the device is powered "
                                         "on\nand all cables are properly connected\n\nPlease exit and "
                                         "restart this software\n";
const char* const vtGen1::kCommunicationError =
    "Torvanel Communication Error\nCheck USB cables and ports\n\nPlease exit and restart this software\n";

vtGen1::vtGen1(const Clock& clock) : m_Clock(clock)
{
    m_DeviceType = 67;
    m_Id = 0;
    m_AutoDetect = true;
    ControllerSystemType = kSystemTorvanel;
}

// ---------------------------------------------------------------- link

int vtGen1::SendCommand(const std::string& line)
{
    return m_Link.SendCommand(line);
}

int vtGen1::Query(const std::string& line, std::string& reply, size_t capacity)
{
    return m_Link.Query(line, reply, capacity);
}

bool vtGen1::LinkLost() const
{
    // An error reply shows that the controller still answers, so its status does not count as a
    // loss. A fault noted on the port counts even when the link status is 0.
    const int32_t status = m_Link.Status();
    return (status != 0 && status != Gen1Link::kErrorReplyStatus) || GetLinkFault() != SerialFault::None;
}

int vtGen1::QueryIdentificationLine(int line, std::string& text)
{
    return Query(FormatC("0?R %d\r", line), text, kRevisionCapacity);
}

// The address is sent as three hexadecimal digits: block 2, word 3 goes out as 08C. The caller's
// bytes are written only on success; a reply that does not parse gives -1 and is counted by
// BadReply.
int vtGen1::ReadParameterWord(int block, int word, Gen1Word& bytes, int unit)
{
    std::string reply;
    const int result = Query(FormatC("%d?F %03X\r", unit, Gen1WordAddress(block, word)), reply);
    if (result != 0)
        return result;
    const auto parsed = ParseGen1Word(reply);
    if (!parsed) {
        BadReply();
        return -1;
    }
    // A good word starts the count again, so that scattered bad replies do not add up to a link
    // fault.
    m_BadReplies = 0;
    bytes = *parsed;
    return 0;
}

// Below the limit a bad reply costs only the one read. At the limit the fault is noted on the port
// and the link status is set to a read error, which makes LinkLost report the link as gone.
void vtGen1::BadReply()
{
    if (++m_BadReplies >= kMaxBadReplies) {
        m_Serial.NoteFault(SerialFault::Garbled);
        m_Link.SetStatus(SERIAL_READ_ERROR);
    }
}

namespace {

// Shared by the three typed reads below. The value is left untouched when the read fails, so
// callers can preset it with a fallback and ignore the result; the failure is logged here.
template <class T, class Convert>
int ReadConverted(vtGen1& controller, int block, int word, T& value, Convert convert)
{
    Gen1Word bytes{};
    const int result = controller.ReadParameterWord(block, word, bytes);
    if (result == 0)
        value = convert(bytes);
    else
        Log().Printf("Parameter memory read failed: block %d, word %d (%d)\n", block, word, result);
    return result;
}

} // namespace

int vtGen1::ReadParameterFlag(int block, int word, bool& value)
{
    // The flag is set only when the first byte is exactly 1; the other three bytes are not looked
    // at.
    return ReadConverted(*this, block, word, value, [](const Gen1Word& b) { return b[0] == 1; });
}

int vtGen1::ReadParameterInt(int block, int word, int32_t& value)
{
    return ReadConverted(*this, block, word, value, [](const Gen1Word& b) { return Gen1WordInt(b); });
}

int vtGen1::ReadParameterFloat(int block, int word, float& value)
{
    return ReadConverted(*this, block, word, value, [](const Gen1Word& b) { return Gen1WordFloat(b); });
}

// Sends all 16 words by their byte offset, 0 to 3C, and then the command with the block address;
// block 6 is 180. Words the caller did not fill go out as zero, so a block must be complete,
// values to be kept included. A failed word returns before the address command is sent.
int vtGen1::WriteParameterBlock(int block, const Gen1ParameterBlock& bytes, int unit)
{
    for (int word = 0; word < kGen1WordsPerBlock; ++word) {
        const Gen1Word w = bytes.Word(word);
        const int result =
            SendCommand(FormatC("%dFB %02X %02X %02X %02X %02X\r", unit, word * 4, w[0], w[1], w[2], w[3]));
        if (result != 0)
            return result;
    }
    return SendCommand(FormatC("%dFW %03X\r", unit, Gen1BlockAddress(block)));
}

int vtGen1::QueryMotionState(int motor, int& state)
{
    std::string reply;
    const int result = Query(FormatC("%d?i\r", motor), reply);
    if (result != 0)
        return result;
    // The state is set only when a reply came; on failure the caller keeps what it had.
    state = Gen1MotionStateOfReply(reply);
    return 0;
}

// Returns 0 once the motor is idle, and -1 when a query fails, when a stop is under way or when
// the time runs out. Moving and unknown states are both polled again, so a reply that is not
// understood ends in the timeout.
int vtGen1::WaitForIdle(int motor)
{
    const int64_t deadline = Now() + m_MotionTimeoutMs;
    for (;;) {
        int state = kGen1UnknownState;
        if (QueryMotionState(motor, state) != 0)
            return -1;
        if (state == kGen1Idle)
            return 0;
        // A stop (its bound on the waits) ends the wait at once: the motor is
        // stopped rather than watched to the end of its move.
        if (Link().WaitBoundMs() > 0) {
            Log().Printf("Motor %d was stopped while it moved\n", motor);
            StopMotor(motor);
            return -1;
        }
        // Tested after the state, so a motor found idle on the last poll still counts as arrived.
        if (Now() >= deadline) {
            Log().Printf("Motor %d did not come to rest in %d ms; stopped\n", motor, m_MotionTimeoutMs);
            StopMotor(motor);
            return -1;
        }
        Sleep(m_PollMs);
    }
}

// ---------------------------------------------------------------- connection

bool vtGen1::AutoDetect(const std::vector<SerialPortInfo>& ports)
{
    // The search by hardware id runs only when the one by device path finds nothing.
    return DetectPort(ports, SerialPortField::DevicePath, {"torvanel"}, "Torvanel Controller") ||
           DetectPort(ports, SerialPortField::HardwareId, {"VID_0403", "PID_6001"}, "Torvanel Controller");
}

// Undoes the opening part of Connect so that it can be called again. It shows no message; the
// callers tell the user first.
void vtGen1::FailConnection()
{
    m_Serial.CloseSerialPort();
    m_Connected = false;
    CloseDeviceLog();
}

// Returns 1 on success, not 0. The first query that fails ends it, and the firmware revision is
// parsed only after all four lines are in and readable.
int vtGen1::ReadRevisions()
{
    m_IdentificationLines.clear();
    for (int n = 0; n < 4; ++n) {
        std::string reply;
        if (Query(FormatC("0?R %d\r", n), reply, kRevisionCapacity) != 0)
            return -1;
        // Logged before the next line moves the text away.
        Log().Write((n == 0 ? "\n" : "") + reply + "\n");
        m_IdentificationLines.push_back(std::move(reply));
    }
    if (!IdentificationReadable())
        return -1;
    ParseFirmwareRevision();
    return 1;
}

// Yields the serial number, factor and capacity of the cell on a bus. From firmware 1400 on the
// order is fixed: probe the bus, read and check the 8-byte code, then read the 128 bytes of
// memory. The three outputs are written only when the result is kGen1ChipRead.
int vtGen1::ReadLoadCellId(int bus, double& factor, double& capacity, int32_t& serial)
{
    // Older firmware is not asked for a chip: the values already in the record are handed back,
    // with 1 or 2 as the serial number by bus.
    if (m_FirmwareRevision < 1400) {
        const LoadCellRecord& cell = m_LoadCells[bus == 0 ? 0 : 1];
        capacity = cell.capacity;
        factor = cell.calibrationFactor;
        serial = bus == 0 ? 1 : 2;
        return kGen1ChipRead;
    }
    std::string reply;
    if (Query(FormatC("1M %d P\r", bus), reply) != 0 || LeadingInt(reply) == 0)
        return kGen1ChipMissing;
    const auto readBytes = [&](uint8_t* bytes, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            // A byte that cannot be read counts as 0; the checksum then tells.
            bytes[i] =
                Query(FormatC("1M %d B\r", bus), reply) == 0 ? static_cast<uint8_t>(LeadingInt(reply)) : 0;
            // Leaves at once, since otherwise each remaining byte, up to 127 of them, would be
            // asked for over a lost link.
            if (LinkLost())
                return false;
        }
        return true;
    };
    std::array<uint8_t, 8> rom{};
    SendCommand(FormatC("1M %d U %d\r", bus, 51));
    // A code that fails its check counts as a missing chip, not a corrupt one.
    if (!readBytes(rom.data(), rom.size()) || !Gen1RomCodeValid(rom))
        return kGen1ChipMissing;
    for (int byte : {240, 0, 0})
        SendCommand(FormatC("1M %d U %d\r", bus, byte));
    std::array<uint8_t, 128> memory{};
    if (!readBytes(memory.data(), memory.size()))
        return kGen1ChipMissing;
    Gen1LoadCellChip chip;
    const int result = ParseGen1ChipMemory(memory, chip);
    if (result != kGen1ChipRead)
        return result;
    serial = chip.serialNumber;
    factor = chip.calibrationFactor;
    capacity = chip.capacity;
    return kGen1ChipRead;
}

// 1 identified (or the failure ignored by the settings), 255 the user was
// told the chip failed.
int vtGen1::IdentifyLoadCell(int bus)
{
    double factor = 0.0;
    double capacity = 0.0;
    int32_t serial = 0;
    const int result = ReadLoadCellId(bus, factor, capacity, serial);
    LoadCellRecord& cell = m_LoadCells[static_cast<size_t>(bus)];
    if (result == kGen1ChipRead) {
        cell.serialNumber = serial;
        cell.capacity = capacity;
        cell.calibrationFactor = factor;
        // Keeps the chip's own factor, as Connect may afterwards replace calibrationFactor with
        // the one in parameter memory.
        cell.factoryCalibrationFactor = factor;
        // The capacity is in hundredths of a newton: 2500 is logged as 25.0N.
        Log().Printf("\t%.1fN, Ser.No. %d\n", capacity / 100.0, serial);
        return 1;
    }
    // A chip read wrong over a link that garbles is no failed chip: the
    // caller then ends the connect for the link.
    if (m_IgnoreLoadCellErrors || !ConfirmLink())
        return 1;
    const char* const name = bus == 0 ? "XLoadCell" : "YLoadCell";
    const char* const what = result == kGen1ChipCorrupt ? "ID Chip Failure" : "ID Chip Not Detected";
    const std::string text = std::string(name) + " " + what +
                             "\nPress OK to Exit Software\n\nPlease Check Load Cell Connections\nPower Cycle "
                             "Equipment and Try Again\n\nIf Problem Persists Please Contact " +
                             kSupportContact + "\n";
    Log().Write(text, true);
    Ask(text, "LOAD CELL COMMUNICATION ERROR:  ", MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
    // Done while the port is still open; Connect closes it as soon as it gets the 255.
    RestoreStoredPositions();
    return 255;
}

// Returns 1 when connected, also if it already was, -1 when the port or link fails, and 255 when
// the user was told of another cause. The revisions come first because later steps depend on the
// firmware, and the load cells are identified before their serial numbers are compared with the
// stored ones. Failures of single reads are mostly passed over; LinkLost is asked after each group
// of steps instead.
int vtGen1::Connect()
{
    if (m_Connected)
        return 1;
    if (m_Logging)
        OpenDeviceLog();
    m_Link.SetLogging(m_Logging, DeviceLog());
    SerialSettings settings;
    settings.fast = true;
    settings.longTimeouts = true;
    settings.longTimeoutMs = m_ByteTimeoutMs;
    const int opened = m_Serial.Open(m_PortName, settings);
    m_Link.SetStatus(opened);
    if (opened != SERIAL_OK) {
        ShowError(WithLinkFault(kNotDetected));
        CloseDeviceLog();
        return -1;
    }
    m_Connected = true;
    const auto communicationError = [this] {
        ShowError(WithLinkFault(kCommunicationError));
        FailConnection();
        return -1;
    };
    // Taken before the four revision queries, so that a controller that answers them correctly but
    // too slowly is refused as well.
    const int64_t asked = m_Serial.ReplyClockMs();
    if (ReadRevisions() != 1 || RepliesTooSlow(asked, 4))
        return communicationError();
    Log().Write("Software Version 12.58\n");
    if (IsUniaxial() && m_FirmwareRevision < 1600) {
        // A revision misread over a bad link can look like old firmware, so the link is confirmed
        // before the user is told to update.
        if (!ConfirmLink())
            return communicationError();
        ShowError("Torvanel requires firmware Rev 1.6 or higher\nPlease update firmware.\n");
        FailConnection();
        return 255;
    }
    for (int motor = kFirstMotor; motor < kFirstMotor + kMotors; ++motor)
        SendCommand(FormatC("%da %d\r", motor, 1));

    // An origin that cannot be read keeps its earlier value; a lost link is noticed after the home
    // position has been read.
    for (int i = 0; i < kMotors; ++i)
        ReadParameterInt(0, i, m_Origins[static_cast<size_t>(i)]);
    // With one axis the first origin replaces whatever was read for the other motors.
    if (IsUniaxial())
        m_Origins.fill(m_Origins[0]);
    for (int axis = 0; axis < 2; ++axis) {
        float zero = static_cast<float>(m_LoadCells[static_cast<size_t>(axis)].zeroOffset);
        ReadParameterFloat(1, axis, zero);
        // Written as a negated range so that a value that is not a number, for which both
        // comparisons are false, is replaced by 0 too.
        if (!(zero >= -100000.0f && zero <= 100000.0f)) {
            Log().Write(axis == 0 ? "X LoadCellZero error\n" : "Y LoadCellZero error\n");
            zero = 0.0f;
        }
        m_LoadCells[static_cast<size_t>(axis)].zeroOffset = zero;
    }
    if (m_CalibrationValid)
        ReadStoredCalibration();
    ReadParameterInt(3, 0, m_HomePosition);
    if (LinkLost())
        return communicationError();
    Log().Write("\nInitializing X LoadCell\n");
    m_PositionsValid = true;
    // Needs the origin and home position read above. A difference of 1000 counts, a scale of 0.5
    // and an offset of 100 give 1000 * 0.5 * 2 - 100 = 900.
    m_MinimumSize = (m_HomePosition - m_Origins[0]) * MotorScale() * 2.0 - m_SizeOffset;

    for (int bus = 0; bus < GetAxisCount() && bus < 2; ++bus) {
        if (bus == 1)
            Log().Write("Initializing Y LoadCell\n");
        if (IdentifyLoadCell(bus) == 255) {
            FailConnection();
            return 255;
        }
        // IdentifyLoadCell also returns 1 when it could not confirm the link, so this test has to
        // follow it.
        if (LinkLost())
            return communicationError();
    }

    int32_t gainWord = 0;
    // A failed read leaves the 0, and nothing is sent. After a nonzero word the block is written
    // back as zeros, so the next connect finds 0 and skips this step.
    ReadParameterInt(6, 0, gainWord);
    m_GainMode = 0;
    if (gainWord != 0) {
        SendCommand(FormatC("%dG %d %d\r", 1, 32, 24));
        WriteParameterBlock(6, Gen1ParameterBlock());
    }
    // Block 5 holds a serial number and a factor per axis: words 0 and 1 for X, 2 and 3 for Y. The
    // stored factor is taken only if it belongs to the cell now fitted; otherwise the present
    // factor stays and the axis is marked for CheckLoadCellCalibration.
    for (int axis = 0; axis < GetAxisCount() && axis < 2; ++axis) {
        LoadCellRecord& cell = m_LoadCells[static_cast<size_t>(axis)];
        int32_t serial = 0;
        float factor = 0.0f;
        const bool read =
            ReadParameterInt(5, 2 * axis, serial) == 0 && ReadParameterFloat(5, 2 * axis + 1, factor) == 0;
        if (read && serial == cell.serialNumber && IsValidLoadCellFactor(factor))
            cell.calibrationFactor = factor;
        else
            m_InvalidCalibration[static_cast<size_t>(axis)] = true;
    }
    ApplyMotionSettings(0);
    UpdateTemperatureSetPoint();
    // Read into locals so that serial number and compliance change together: if the second read
    // fails, both members keep their old values.
    int32_t serial = m_CompensationLoadCellSerial;
    float compliance = m_SystemStiffnessCompensation;
    if (ReadParameterInt(3, 1, serial) == 0 && ReadParameterFloat(3, 2, compliance) == 0) {
        m_CompensationLoadCellSerial = serial;
        m_SystemStiffnessCompensation = compliance;
        // Logged only when the compensation was measured with the present X cell. The factor of
        // 1000 turns the stored value into um/N: 0.002 is shown as 2.000.
        if (serial == m_LoadCells[0].serialNumber)
            Log().Printf("System Stiffness Compensation\n\tum/N = %.3f\n", compliance * 1000.0);
    }
    if (LinkLost())
        return communicationError();
    return 1;
}

// Needs a successful Connect before it, and returns -1 without one. The results of the single
// steps are not looked at; one test of the link at the end decides.
int vtGen1::Initialize()
{
    if (!m_Connected)
        return -1;
    Log().Write(IsUniaxial() ? "Initializing Actuator\n" : "Initializing Actuators\n");
    ResetAll();
    // The scale travels as a whole number of thousandths, so 1.98 is sent as 1980; rounding keeps
    // a product just below a whole number from losing one.
    if (m_FirmwareRevision >= 1600)
        SendCommand(FormatC("%dR %ld\r", 0, std::lround(MotorScale() * 1000.0)));
    ApplyIdleCurrent();
    SetExternalSyncPulse();
    RestoreStoredPositions();
    SetSizeWindowAll(false, 0, 0);
    ReadMoveTableCapacity();
    HoldPositions(0);
    if (LinkLost()) {
        ShowError(WithLinkFault(kCommunicationError));
        return -1;
    }
    return 1;
}

// The hold command needs the open port, so it is sent before the close, with a pause on either
// side. The device log is closed even when there was no connection.
void vtGen1::Disconnect()
{
    if (m_Connected) {
        Sleep(100);
        HoldPositions(1);
        Sleep(100);
        m_Serial.CloseSerialPort();
        m_Connected = false;
    }
    CloseDeviceLog();
}

void vtGen1::ClearBuffers()
{
    m_Serial.ClearBuffers();
}

// Below firmware 1600 nothing is sent and the result is -1, which Initialize ignores. With one
// axis only motor 4 is set.
int vtGen1::ApplyIdleCurrent()
{
    if (m_FirmwareRevision < 1600)
        return -1;
    if (IsUniaxial()) {
        SendCommand(FormatC("%dI %d\r", 4, m_IdleCurrent));
        return SendCommand(FormatC("%dy %d\r", 4, 4000));
    }
    int result = 0;
    for (int motor : {5, 4, 6, 7})
        result = SendCommand(FormatC("%dI %d\r", motor, m_IdleCurrent));
    return result;
}

// Uses the marks Connect leaves for each axis; one question covers both. A yes only asks the user
// interface to open the calibration, and the marks stay set.
void vtGen1::CheckLoadCellCalibration()
{
    if (!m_InvalidCalibration[0] && !m_InvalidCalibration[1])
        return;
    if (Ask("Perform Load Cell Calibration?\n\nLoad cells must be calibrated\nin order to function properly",
            "Invalid Load Cell Calibration", MB_YESNO | MB_ICONQUESTION) == IDYES)
        Report(kUiOpenLoadCellCalibration, "");
}

// The system-calibration coefficients live in block 4: block 3 holds the home
// position and the stiffness compensation, which they must not overwrite.
void vtGen1::ReadStoredCalibration()
{
    // A coefficient that cannot be read keeps its present value.
    ReadParameterFloat(4, 0, m_A1);
    ReadParameterFloat(4, 1, m_B1);
    ReadParameterFloat(4, 2, m_A2);
    ReadParameterFloat(4, 3, m_B2);
}

// ---------------------------------------------------------------- settings

void vtGen1::ReadSettings(std::istream& in, int32_t id, std::string& token)
{
    // The port field is taken from the stream before the controller settings, so this order has to
    // match the stored one.
    m_Id = id;
    ReadPortField(in);
    ReadControllerSettings(in, token, {});
    // The first generation always looks for its port.
    m_AutoDetect = true;
}

void vtGen1::WriteSettings(std::ostream& out)
{
    WriteControllerSettings(out, {.axisTableAndIdleCurrent = true, .noErrors = false});
}

} // namespace orbisk
