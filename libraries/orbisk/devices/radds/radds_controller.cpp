/*
 * Drives a six-axis stepper board over a serial link, sending text lines and reading an
 * acknowledgement or value for them. Traffic runs from SendCommand or Query through
 * ExchangeWithRetries to Exchange, and a failure is recorded on m_Serial, where a fault cuts
 * further retries short. Connect has to succeed before Initialize, which loads the calibration and
 * switches the axis drivers off. Moves and jogs switch their axis on when needed and stamp
 * m_LastDrive, which SwitchOffIdleAxes later compares with the clock. Calibration values come from
 * files with built-in fallbacks and are sent to the board in blocks.
 */
#include "devices/radds/radds_controller.h"

#include "devices/reply_text.h"
#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/program_folder.h"
#include "platform/ui_callback.h"

#include <chrono>
#include <cmath>
#include <istream>
#include <ostream>
#include <thread>

namespace orbisk {

namespace {

MessageLog& Log()
{
    return *MessageLog::GetInstance();
}

constexpr size_t kReplyCapacity = 1024;
constexpr int kAttempts = 5;
constexpr int kPollMs = 5;

// Microsteps of a distance, or nothing when it is no distance the board can take.
std::optional<int32_t> ToMicrosteps(double micrometres)
{
    // One micrometre is 0.666666667 * 8, about 5.33 microsteps, so 9000 micrometres become 48000.
    // The checked conversion yields no value when the product does not fit an int32, which lets
    // MoveAxis refuse the move instead of sending a wrapped count.
    return CheckedInteger<int32_t>(micrometres * CRaddsController::kStepsPerMicrometre *
                                       CRaddsController::kMicrostepFactor,
                                   Rounding::HalfUp);
}

} // namespace

// The clock is kept by reference, so it has to outlive the controller.
CRaddsController::CRaddsController(const Clock& clock) : m_Clock(clock)
{
    m_Id = 0;
    m_DeviceType = 63;
    m_AutoDetect = true;
    // Idle time counts from construction. With the array's initial zeros an axis could look idle
    // for as long as the clock has been running.
    m_LastDrive.fill(m_Clock.NowMs());
    // The board only ever answers a command.
    m_Serial.SetRequestReply(true);
    m_Files = RaddsCalibrationFiles(ProgramFolder() / "FlashMemory", UserDataFolder() / "FlashMemory");
}

CRaddsController::~CRaddsController()
{
    // Only closes the port. The reset commands are sent by Disconnect, so a caller that wants the
    // board reset calls that first.
    m_Serial.CloseSerialPort();
}

void CRaddsController::SetFlashMemoryFolders(std::filesystem::path shipped, std::filesystem::path user)
{
    RaddsCalibrationFiles files(std::move(shipped), std::move(user));
    // The name maps belong to the old file object and are carried over before it is replaced;
    // otherwise changing the folders would lose them.
    files.SetNameMaps(m_Files.NameMaps());
    m_Files = std::move(files);
}

// ---------------------------------------------------------------- settings

// The block has no port field: the board is always looked for.
void CRaddsController::ReadSettings(std::istream& in, int32_t id, std::string& token)
{
    m_Id = id;
    ReadLookAhead(in, token);
}

void CRaddsController::WriteSettings(std::ostream& out)
{
    out << FormatInt(m_Id) << "\t" << GetTypeName() << LoggingItem() << "\n";
}

// ---------------------------------------------------------------- link

int CRaddsController::Exchange(const std::string& text, std::string& reply)
{
    // The buffer is one byte longer than the capacity passed to ReadLine. The reply is assigned
    // only when both the send and the read succeed, so after a failure the caller's string keeps
    // its former content.
    char buffer[kReplyCapacity + 1];
    size_t count = 0;
    int result = m_Serial.Send(text.data(), text.size(), m_Logging, DeviceLog());
    if (result == SERIAL_OK)
        result = m_Serial.ReadLine(buffer, kReplyCapacity, count, m_Logging, DeviceLog());
    if (result == SERIAL_OK)
        reply.assign(buffer, count);
    return result;
}

// Five attempts; a purge of the link and five more. 0, or the last failure.
int CRaddsController::ExchangeWithRetries(const std::string& text, std::string& reply, bool report)
{
    // A link found dead (one that fell silent while connecting) is not
    // tried again.
    const auto dead = [this] { return !m_Serial.IsOpen() || GetLinkFault() != SerialFault::None; };
    int result = SERIAL_OK;
    // At most ten exchanges in two rounds of five. The first success returns at once, and the text
    // is sent again on each attempt, not just waited for again.
    for (int round = 0; round < 2; ++round) {
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            result = Exchange(text, reply);
            if (result == SERIAL_OK)
                return 0;
            // Leaves only the inner loop; the same test after the round's log line then leaves the
            // outer one.
            if (dead())
                break;
        }
        if (report && result == SERIAL_READ_TIMEOUT)
            Log().Write("\nReadFile Timed Out Waiting for Response\n");
        if (dead())
            break;
        // The purge belongs between the rounds: it drops stale bytes that could be taken for the
        // answer to the next attempt. After the second round nothing more is sent, so none is
        // done.
        if (round == 0)
            m_Serial.ClearBuffers();
    }
    if (report)
        Log().Write("\nOK Timed Out Waiting for Response\n");
    // Reached only when no attempt succeeded. The failure is noted on the port once here, not for
    // each attempt, so a command that got through on a retry leaves no trace.
    m_Serial.NoteLastFailure();
    return result;
}

int CRaddsController::Unreadable()
{
    // Noting the fault makes the dead test in ExchangeWithRetries true, so later exchanges that
    // fail give up after one attempt instead of ten.
    m_Serial.NoteFault(SerialFault::Garbled);
    return -1;
}

int CRaddsController::SendCommand(const std::string& text)
{
    // The acknowledgement's text is dropped: any line that arrives counts as success.
    std::string reply;
    return ExchangeWithRetries(text, reply, true) == 0 ? 0 : 1;
}

int CRaddsController::Query(const std::string& text, std::string& reply)
{
    // Differs from SendCommand in handing back the reply, in its failure value of -1, and in
    // writing no timeout messages to the log.
    return ExchangeWithRetries(text, reply, false) == 0 ? 0 : -1;
}

// ---------------------------------------------------------------- connection

bool CRaddsController::AutoDetect(const std::vector<SerialPortInfo>& ports)
{
    // The base's flag is not consulted: the board is always looked for.
    m_AutoDetect = true;
    // The hardware identifiers are searched only when no port was found by its description,
    // because the second call is skipped once the first returns true.
    return DetectPort(ports, SerialPortField::Description, {"Arduino"}, "CRaddsController Controller") ||
           DetectPort(ports, SerialPortField::HardwareId, {"VID_2341", "PID_003"}, "");
}

int CRaddsController::ReadRevision(int n, std::string& text)
{
    // Returns 2 without asking the board, which callers can tell from the 0 and -1 of Query.
    if (n > 4)
        return 2;
    return Query(FormatC("0?R %d\r", n), text);
}

int CRaddsController::ReadRevisions()
{
    Sleep(100);
    std::string text;
    // Read once and dropped; a board that answers none of them is not there.
    for (int n = 0; n < 4; ++n)
        if (ReadRevision(n, text) != 0 && n == 0)
            return -1;
    m_Revisions.clear();
    std::string first;
    // A first line under four characters is treated like a missing one: the link is purged, left
    // to settle for 100 ms and asked once more.
    if (ReadRevision(0, first) != 0 || first.size() < 4) {
        m_Serial.ClearBuffers();
        Sleep(100);
        const int again = ReadRevision(0, first);
        if (again != 0)
            return -1;
        if (first.size() < 4)
            ShowError(
                "Device Communication Error\nPlease power cycle the Nubrenta\nand restart this software.");
    }
    // Checked before the line is stored, since ConfirmLink later compares the board's answer with
    // this entry.
    if (!IsReadableText(first))
        return Unreadable();
    m_Revisions.push_back(first);
    for (int n = 1; n < 4; ++n) {
        // Query leaves the string alone on failure, so without clearing it the previous revision
        // would be stored a second time.
        text.clear();
        ReadRevision(n, text);
        m_Revisions.push_back(text);
        if (n == 2)
            Log().Write(text + "\n");
    }
    return 1;
}

// Returns 1 with the port open and the revisions read, or -1 with the port and the device log
// closed again. Initialize relies on this, as it takes an open port to mean a connected board.
int CRaddsController::Connect()
{
    if (m_Logging)
        OpenDeviceLog();
    SerialSettings settings;
    settings.baudRate = 115200;
    settings.defaultTimeoutMs = m_ReplyTimeoutMs;
    if (m_Serial.Open(m_PortName, settings) != SERIAL_OK) {
        // The original ends the program here; the caller decides instead.
        ShowError(WithLinkFault("Radds Arduino device not found.\nPlease check connections and try again."));
        CloseDeviceLog();
        return -1;
    }
    // The board restarts when its port opens.
    Sleep(700);
    // Drops what arrived during the first 700 ms of the restart, so that it is not read as the
    // reply to the first revision query; a further 600 ms pass before that query.
    m_Serial.ClearBuffers();
    Sleep(600);
    if (ReadRevisions() != 1) {
        ShowError(WithLinkFault(
            "Device Communication Error\nPlease power cycle the Nubrenta\nand restart this software."));
        m_Serial.CloseSerialPort();
        CloseDeviceLog();
        return -1;
    }
    CommandH(1);
    return 1;
}

bool CRaddsController::ConfirmLink()
{
    // A fault already on record settles the matter without another exchange.
    if (GetLinkFault() != SerialFault::None)
        return false;
    // With no open port or no stored revision there is nothing to compare, so the link is not
    // called bad.
    if (!m_Serial.IsOpen() || m_Revisions.empty())
        return true;
    std::string first;
    // The answer has to equal the stored line exactly. A missing answer and a different one are
    // handled alike, and both end with the link marked garbled.
    if (ReadRevision(0, first) == 0 && first == m_Revisions[0])
        return true;
    Log().Write("RaddsController: asked again who it is, the board answered otherwise; its replies cannot be "
                "read.\n");
    Unreadable();
    return false;
}

int CRaddsController::Initialize()
{
    if (!m_Serial.IsOpen())
        return -1;
    LoadCalibration();
    // Each axis is switched off by its own command, so one that is not acknowledged leaves only
    // that axis's remembered state unchanged. The first move or jog switches an axis on again
    // through EnableFirst.
    for (int axis = 1; axis <= kAxes; ++axis)
        SetEnable(axis, 0);
    return 1;
}

void CRaddsController::ApplySettings()
{
    // Axis 0 is the number for which SetEnable updates the state of all six axes.
    SetSpeedV(0, 40000);
    SetSpeedA(0, 30000);
}

void CRaddsController::Disconnect()
{
    // A board whose link failed hears no reset: the wait for it would only
    // hold the program's end.
    if (m_Serial.IsOpen() && m_Serial.Fault() == SerialFault::None) {
        Sleep(10);
        SendCommand("0R\r");
        SendCommand("0R\r");
        Sleep(200);
    }
    m_Serial.CloseSerialPort();
    CloseDeviceLog();
}

void CRaddsController::ClearBuffers()
{
    m_Serial.ClearBuffers();
}

// ---------------------------------------------------------------- axes

bool CRaddsController::IsEnabled(int axis) const
{
    return IsAxis(axis) && m_Enabled[static_cast<size_t>(axis - 1)] != 0;
}

// 1; -1 when the board did not take it (the remembered state then stays).
int CRaddsController::SetEnable(int axis, uint8_t value)
{
    // Zero is allowed here, unlike in IsAxis, because it stands for all axes.
    if (axis < 0 || axis > kAxes)
        return -1;
    if (SendCommand(FormatC("0E %d %d\r", axis, value)) != 0)
        return -1;
    // Axis 0 sets all six remembered states; otherwise axis 1 maps to index 0 and axis 6 to index
    // 5.
    if (axis == 0)
        m_Enabled.fill(value);
    else
        m_Enabled[static_cast<size_t>(axis - 1)] = value;
    return 1;
}

int CRaddsController::CommandH(uint8_t value)
{
    // The result of the send is not passed on: the return value is 1 even without an
    // acknowledgement. SetSpeedV and SetSpeedA do the same.
    SendCommand(FormatC("0H %d\r", value));
    return 1;
}

int CRaddsController::SetSpeedV(int axis, int32_t value)
{
    SendCommand(FormatC("0V %d %d\r", axis, value));
    return 1;
}

int CRaddsController::SetSpeedA(int axis, int32_t value)
{
    SendCommand(FormatC("0A %d %d\r", axis, value));
    return 1;
}

void CRaddsController::EnableFirst(int axis)
{
    // Skips the command for an axis remembered as on, so repeated moves cost no extra exchange.
    if (IsAxis(axis) && !IsEnabled(axis))
        SetEnable(axis, 1);
}

void CRaddsController::Driven(int axis)
{
    if (IsAxis(axis))
        m_LastDrive[static_cast<size_t>(axis - 1)] = m_Clock.NowMs();
}

int CRaddsController::StepAxis(char letter, int axis, int32_t microsteps)
{
    // The driver has to be on before the step command goes out, because Initialize and
    // SwitchOffIdleAxes leave axes switched off.
    EnableFirst(axis);
    const int result = SendCommand(FormatC("0%c %d %d\r", letter, axis, microsteps));
    m_LastDirectionNegative = microsteps < 0;
    // Restarts the idle time of this axis, whether or not the command was acknowledged.
    Driven(axis);
    return result == 0 ? 1 : -1;
}

int CRaddsController::MoveAxis(char letter, int axis, double micrometres)
{
    // Converted before anything changes, so a bad axis or an unrepresentable distance returns -1
    // with the stored position untouched and nothing sent.
    const std::optional<int32_t> steps = ToMicrosteps(micrometres);
    if (!IsAxis(axis) || !steps)
        return -1;
    m_Positions[static_cast<size_t>(axis - 1)] += micrometres;
    return StepAxis(letter, axis, *steps);
}

double CRaddsController::MoveRelative(int axis, double micrometres)
{
    MoveAxisD(axis, micrometres);
    return micrometres;
}

int CRaddsController::JogAxis(int axis, int32_t value, uint8_t direction)
{
    EnableFirst(axis);
    const int result = SendCommand(FormatC("0J %d %d %d\r", axis, value, direction));
    // A non-zero direction is remembered as negative, in the same flag that StepAxis derives from
    // the sign of its count.
    m_LastDirectionNegative = direction != 0;
    Driven(axis);
    return result == 0 ? 1 : -1;
}

void CRaddsController::StopAxis(int axis)
{
    SendCommand(FormatC("0X %d\r", axis));
}

int CRaddsController::ReadAxisSteps(int axis, int32_t& steps)
{
    std::string reply;
    int value = 0;
    if (Query(FormatC("0?P %d\r", axis), reply) != 0)
        return -1;
    // A line did arrive but holds no number, so the link is marked garbled; steps is left as it
    // was.
    if (!ParseInt(reply, value))
        return Unreadable();
    steps = value;
    return 0;
}

int CRaddsController::ReadAxisPosition(int axis, double& micrometres)
{
    int32_t steps = 0;
    if (!IsAxis(axis) || ReadAxisSteps(axis, steps) != 0)
        return -1;
    // The inverse of ToMicrosteps: 48000 microsteps give about 9000 micrometres. The constant is a
    // double, so the division keeps fractions. The result replaces the sum that MoveAxis builds
    // up, bringing m_Positions back in line with the board.
    micrometres = steps / kStepsPerMicrometre / kMicrostepFactor;
    m_Positions[static_cast<size_t>(axis - 1)] = micrometres;
    return 0;
}

double CRaddsController::GetAxisPosition(int axis) const
{
    // Answers from the stored value without asking the board; ReadAxisPosition refreshes it.
    return IsAxis(axis) ? m_Positions[static_cast<size_t>(axis - 1)] : 0.0;
}

int32_t CRaddsController::MicronsToSteps(int, double micrometres)
{
    return CheckedInteger<int32_t>(micrometres * kStepsPerMicrometre * kMicrostepFactor).value_or(0);
}

int CRaddsController::ReadAxisStatus(int axis)
{
    std::string reply;
    int status = 0;
    if (Query(FormatC("0?S %d\r", axis), reply) != 0)
        return -1;
    if (!ParseInt(reply, status))
        return Unreadable();
    return status;
}

int CRaddsController::WaitWhileMoving(int axis)
{
    // The bound runs from this call, not from the start of the move.
    const int64_t deadline = m_Clock.NowMs() + m_MotionTimeoutMs;
    for (;;) {
        // The status is read before the time is checked, so an axis found at rest counts as a
        // success even when the deadline has just passed.
        const int status = ReadAxisStatus(axis);
        if (status == 0)
            return 1;
        if (status < 0)
            return -1;
        // A stop (its bound on the waits) ends the wait at once: the axis is
        // stopped rather than watched to the end of its move.
        if (m_Serial.WaitBoundMs() > 0) {
            Log().Printf("Stage axis %d was stopped while it moved\n", axis);
            StopAxis(axis);
            return -1;
        }
        if (m_Clock.NowMs() >= deadline) {
            Log().Printf("Stage axis %d did not come to rest in %d ms; stopped\n", axis, m_MotionTimeoutMs);
            StopAxis(axis);
            return -1;
        }
        Sleep(kPollMs);
    }
}

int CRaddsController::MoveBetweenPresets(int from, int to)
{
    // Presets are numbered from 0 to 5, unlike axes, and index the columns of m_Presets.
    if (from < 0 || from >= kAxes || to < 0 || to >= kAxes)
        return -1;
    const auto& [p, q, r] = m_Presets;
    const auto f = static_cast<size_t>(from);
    const auto t = static_cast<size_t>(to);
    // The three rows drive axes 4, 5 and 6, the first two with their sign reversed. Going from 100
    // to 250 in the first row moves axis 4 by -150 micrometres, which is -800 microsteps. Equal
    // entries send no move.
    if (p[t] != p[f])
        MoveAxisC(4, (p[t] - p[f]) * -1.0);
    if (q[t] != q[f])
        MoveAxisC(5, (q[t] - q[f]) * -1.0);
    if (r[t] != r[f])
        MoveAxisC(6, static_cast<double>(r[t] - r[f]));
    // Waiting starts only after the moves have been sent, so the three axes can travel at the same
    // time.
    for (int axis : {4, 5, 6})
        WaitWhileMoving(axis);
    return 1;
}

int CRaddsController::ExerciseAxes()
{
    for (int axis = 1; axis <= kAxes; ++axis) {
        // Each axis goes 48000 microsteps forward and 24000 back, ending 4500 micrometres from
        // where it began. The wait between them lets the first move finish before the second is
        // sent; the first failed wait ends the run.
        MoveAxisC(axis, 9000.0);
        if (WaitWhileMoving(axis) != 1)
            return -1;
        MoveAxisC(axis, -4500.0);
        if (WaitWhileMoving(axis) != 1)
            return -1;
    }
    return 1;
}

int CRaddsController::SwitchOffIdleAxes()
{
    int count = 0;
    const int64_t now = m_Clock.NowMs();
    for (int axis = 1; axis <= kAxes; ++axis) {
        const auto idle = static_cast<uint32_t>(now - m_LastDrive[static_cast<size_t>(axis - 1)]);
        // The comparison is strict: an axis idle for exactly 10000 ms stays on. Only axes whose
        // switch-off the board acknowledged are counted; the others stay marked as on and are
        // tried again at the next call.
        if (IsEnabled(axis) && idle > static_cast<uint32_t>(kIdleTimeoutMs) && SetEnable(axis, 0) == 1)
            ++count;
    }
    return count;
}

// ---------------------------------------------------------------- heater

int CRaddsController::GetTemperature(bool notify, double& degrees)
{
    std::string reply;
    double value = 0.0;
    if (Query("0?T\r", reply) != 0)
        return -1;
    if (!ParseDouble(reply, value))
        return Unreadable();
    // Stored only after the reply parsed, so a failed query leaves the last measured value and the
    // caller's variable alone.
    m_MeasuredTemperature = value;
    degrees = value;
    if (notify)
        Report(kUiTemperature, FormatFixed(value, 1));
    return 0;
}

int CRaddsController::SetTemperature(double degrees)
{
    // The board is sent tenths of a degree: 37.25 becomes 372. Values from -1000 to 2000 are
    // accepted, that is -100.0 to 200.0 degrees; anything else returns -1 with nothing sent.
    const std::optional<int> tenths = CheckedInteger<int>(degrees * 10.0, Rounding::Down);
    if (!tenths || *tenths < -1000 || *tenths > 2000)
        return -1;
    SendCommand(FormatC("0T %d\r", *tenths));
    m_TemperatureSetPoint = degrees;
    // The first PID entry holds the set point. Comparing in whole tenths avoids a file write and a
    // block upload for a change the board would not see: 37.25 and 37.29 both give 372.
    if (*tenths != std::floor(m_TemperaturePid[0] * 10.0)) {
        m_TemperaturePid[0] = degrees;
        UploadTemperaturePid();
    }
    return 1;
}

// ---------------------------------------------------------------- calibration blocks

int CRaddsController::LoadCalibration()
{
    // The blocks are handled independently, so one missing file does not affect the others.
    // Without hardware information from a file, defaults are set first and the board is then asked
    // to replace them.
    if (m_Files.ReadHardwareInfo(m_HardwareInfo) != 1) {
        m_HardwareInfo = RaddsHardwareInfo();
        m_HardwareInfo.optics = 3;
        m_HardwareInfo.deviceType = 63;
        QueryHardwareInfo();
    }
    if (m_Files.ReadOpticsScale(m_OpticsScale) != 1) {
        m_OpticsScale = static_cast<double>(0.33f);
        m_Files.ReadOpticsScale(m_OpticsScale);
        // Written as a negated range test so that a NaN, which fails both comparisons, also falls
        // back to the default. The PID and piezo blocks are tested the same way, on their first
        // entry.
        if (!(m_OpticsScale >= 0.01 && m_OpticsScale <= 100.0))
            m_OpticsScale = 0.496;
    }
    if (m_Files.ReadTemperaturePid(m_TemperaturePid) != 1) {
        m_TemperaturePid = kDefaultTemperaturePid;
        m_Files.ReadTemperaturePid(m_TemperaturePid);
        if (!(m_TemperaturePid[0] >= 1.0 && m_TemperaturePid[0] <= 100.0))
            m_TemperaturePid = kDefaultTemperaturePid;
    }
    if (m_Files.ReadPiezoCalibration(m_PiezoCalibration) != 1) {
        m_PiezoCalibration = kDefaultPiezoCalibration;
        m_Files.ReadPiezoCalibration(m_PiezoCalibration);
        if (!(m_PiezoCalibration[0] >= 0.01 && m_PiezoCalibration[0] <= 10.0))
            m_PiezoCalibration = kDefaultPiezoCalibration;
    }
    return 1;
}

int CRaddsController::QueryHardwareInfo()
{
    // The board answers with two lines: SendCommand consumes the first as the acknowledgement, and
    // the ReadLine below takes the one with the data.
    if (SendCommand("0I 4\r") != 0)
        return -1;
    char buffer[kReplyCapacity + 1];
    size_t count = 0;
    if (m_Serial.ReadLine(buffer, kReplyCapacity, count, m_Logging, DeviceLog()) != SERIAL_OK)
        return -1;
    // Parsing works on a copy, so a line that fails part way leaves m_HardwareInfo as it was.
    RaddsHardwareInfo info = m_HardwareInfo;
    if (!ParseRaddsHardwareLine(std::string(buffer, count), info))
        return -1;
    m_HardwareInfo = info;
    return 0;
}

int CRaddsController::UploadTemperaturePid()
{
    // The file is written before the board is addressed, so the values are stored even if the
    // upload fails. The return value reports only the upload.
    m_Files.WriteTemperaturePid(m_TemperaturePid);
    int result = SendCommand("0F 3\r");
    // One value per line, each acknowledged before the next; after the first failure the rest are
    // not sent.
    for (double value : m_TemperaturePid)
        if (result == 0)
            result = SendCommand(FormatC("%f\r", value));
    return result == 0 ? 1 : -1;
}

// The board takes d1-d4, c1-c4, b1-b4, a1-a4; the file holds a1 b1 ... c4 d4.
int CRaddsController::UploadPiezoCalibration()
{
    m_Files.WritePiezoCalibration(m_PiezoCalibration);
    int result = SendCommand("0F 5\r");
    // Groups 9, 8, 1 and 0 stand for d, c, b and a. A group under 8 starts at index 0, the others
    // at 8, and an odd one is shifted by one: group 9 sends entries 9, 11, 13, 15 and group 0
    // sends 0, 2, 4, 6.
    for (size_t group : {9u, 8u, 1u, 0u})
        for (size_t k = 0; k < 4 && result == 0; ++k)
            result =
                SendCommand(FormatC("%f\r", m_PiezoCalibration[(group < 8 ? 0 : 8) + 2 * k + group % 2]));
    return result == 0 ? 1 : -1;
}

} // namespace orbisk
