/*
 * Opens the serial connection to a motion and load controller, reads what it reports about itself,
 * prepares its motors and load cells, and closes the link again. Connect runs OpenConnection and
 * then InitializeController, and the second relies on the controller types, firmware revision and
 * motor records that the first has stored. Numeric queries pass through small typed helpers over
 * m_Link that leave the caller's variable untouched on failure, so the value it starts with serves
 * as the default. Since a garbled reply can look like a real one, steps that would blame the
 * device or write back what they read ask ConfirmLink first. m_Connected and m_Initialized keep a
 * repeated call from opening or setting up twice.
 */
#include "devices/gen2/vt_gen2.h"

#include "devices/axis_info_log.h"
#include "devices/controller_model_name.h"
#include "devices/controller_system.h"
#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace orbisk {

namespace {

MessageLog& Log()
{
    return *MessageLog::GetInstance();
}

} // namespace

const char* const vtGen2::kCommunicationError = "Device Communication Error\nCheck USB cables and ports\n";

vtGen2::vtGen2()
{
    m_DeviceType = 66;
    m_Id = 0;
    m_AutoDetect = true;
}

// The link can raise error boxes itself (Identify switches that off for a while), so it needs the
// same UI service as the base class.
void vtGen2::SetUiService(UiService* ui)
{
    vtController::SetUiService(ui);
    m_Link.SetUiService(ui);
}

void vtGen2::SetPollIntervals(int recordMs, int busyMs)
{
    m_RecordSleepMs = recordMs;
    m_BusyPollMs = busyMs;
}

int vtGen2::Send(char code, const std::string& arguments)
{
    return m_Link.SendCommand(Gen2Command(code, arguments));
}

namespace {

// Whether a reply begins with a number, as every numeric reply does.
bool BeginsWithNumber(std::string_view reply)
{
    size_t i = reply.find_first_not_of(" \t");
    if (i == std::string_view::npos)
        return false;
    // The sign and the decimal point are each optional, but a digit must follow: " -.5" passes,
    // while "-", "." and "nan" do not. Either skip may reach the end of the reply, hence the size
    // checks below.
    if (reply[i] == '-' || reply[i] == '+')
        ++i;
    if (i < reply.size() && reply[i] == '.')
        ++i;
    return i < reply.size() && reply[i] >= '0' && reply[i] <= '9';
}

} // namespace

// Fails in two ways: with the link's own result when the exchange failed, or with 1 when a reply
// came but holds no number, which BadReply then counts.
int vtGen2::QueryNumber(const std::string& frame, std::string& reply)
{
    const int result = m_Link.QueryText(frame, reply);
    if (result != 0)
        return result;
    if (!BeginsWithNumber(reply)) {
        BadReply("a value");
        return 1;
    }
    // A readable number ends a run of bad replies, so only consecutive ones add up towards
    // kMaxBadReplies.
    m_BadReplies = 0;
    return 0;
}

int vtGen2::QueryInt(const std::string& frame, int32_t& value)
{
    std::string reply;
    const int result = QueryNumber(frame, reply);
    if (result == 0)
        value = LeadingInt(reply);
    return result;
}

int vtGen2::QueryReal(const std::string& frame, double& value)
{
    std::string reply;
    const int result = QueryNumber(frame, reply);
    if (result == 0)
        value = LeadingDouble(reply);
    return result;
}

// Any four bytes make a valid integer, so a garbled value cannot be noticed here; callers that act
// on the result have to check its range or the link themselves.
int vtGen2::QueryBinaryInt(const std::string& frame, int32_t& value)
{
    uint8_t bytes[4] = {};
    const int result = m_Link.QueryBinary(frame, bytes, sizeof bytes, sizeof bytes);
    if (result == 0)
        value = Gen2Bytes(bytes, sizeof bytes).Int32(0);
    return result;
}

// The four bytes may decode to NaN or infinity and are passed on as they are, so the caller must
// test the value, as ReadZeroOffsets does.
int vtGen2::QueryBinaryReal(const std::string& frame, double& value)
{
    uint8_t bytes[4] = {};
    const int result = m_Link.QueryBinary(frame, bytes, sizeof bytes, sizeof bytes);
    if (result == 0)
        value = Gen2Bytes(bytes, sizeof bytes).Float(0);
    return result;
}

bool vtGen2::AutoDetect(const std::vector<SerialPortInfo>& ports)
{
    return DetectPort(ports, SerialPortField::HardwareId, {"VID_03EB", "PID_2404"}, "Veltrane Controller");
}

// Returns 1 after a full set-up, 0 when the set-up had been done before, and -1 on failure. The
// negative result of InitializeController also covers a link that could not be confirmed, not just
// a load sensor.
int vtGen2::Connect()
{
    if (OpenConnection() == -1)
        return -1;
    const int result = InitializeController();
    if (result < 0) {
        // A load sensor without its ID chip: the machine must not be driven;
        // the caller decides what happens next.
        Disconnect();
        return -1;
    }
    return result;
}

// Unlike Disconnect, this sends nothing to the controller, so it also suits a link that no longer
// answers.
void vtGen2::FailConnection()
{
    m_Serial.CloseSerialPort();
    m_Connected = false;
    CloseDeviceLog();
}

int vtGen2::OpenConnection()
{
    if (m_Connected)
        return 0;
    if (!OpenPort(
            "Veltrane Device Not Detected\nPlease ensure that the device is powered on\nand all cables are "
            "properly connected\n"))
        return -1;
    // The clock is read before Identify so that the check below can judge the time its replies
    // took; 4 matches the four lines Identify asks for.
    const int64_t asked = m_Serial.ReplyClockMs();
    if (!Identify() || RepliesTooSlow(asked, 4)) {
        ShowError(WithLinkFault(kCommunicationError));
        FailConnection();
        return -1;
    }
    if (!CheckFirmwareRevision()) {
        FailConnection();
        return -1;
    }
    // These must be read before the condition below, which tests the sub-type.
    ControllerSystemType = GetConfigValue(4);
    ControllerSubType = static_cast<uint8_t>(GetConfigValue(6));
    ControllerThirdCode = static_cast<uint8_t>(GetConfigValue(28));
    if (IsPryllox() && ControllerSubType == 1) {
        int32_t flag = 0;
        if (QueryBinaryInt(Gen2Command('t', "(0)"), flag) == 0) {
            m_CapacityLimitFlag = flag;
            // Item 0 is the flag and items 1 to 6 are the limits, stored at indexes 0 to 5. They
            // are read only when the flag is exactly 1, and a failed query leaves its limit as it
            // was.
            for (int i = 1; flag == 1 && i <= 6; ++i)
                QueryBinaryInt(Gen2Command('t', FormatC("(%d)", i)),
                               m_CapacityLimits[static_cast<size_t>(i - 1)]);
        }
    }
    // Both readers show their own message when the device's settings are at fault, so the
    // communication error is added only when the link itself reports one.
    if (!ReadAxisTable() || !ReadMotorInformation()) {
        if (GetLinkFault() != SerialFault::None)
            ShowError(WithLinkFault(kCommunicationError));
        FailConnection();
        return -1;
    }
    ReadMotorDriverTypes();
    return 1;
}

bool vtGen2::CheckFirmwareRevision()
{
    // The window is half open: 4610 passes, 4609 and 5000 do not. Revisions are kept in
    // thousandths, so 4610 is shown to the user as 4.61.
    const bool supported =
        m_FirmwareRevision >= kMinimumFirmware && m_FirmwareRevision < kFirstUnsupportedFirmware;
    // A revision read wrong over a link that garbles is no firmware to update.
    if (!supported && !ConfirmLink()) {
        ShowError(WithLinkFault(kCommunicationError));
        return false;
    }
    if (m_FirmwareRevision >= kFirstUnsupportedFirmware) {
        ShowError(FormatC("The firmware on this device requires newer software\nPlease update software.\n\nFor "
                          "additional support contact %s.",
                          kSupportContact));
        return false;
    }
    if (m_FirmwareRevision < kMinimumFirmware) {
        ShowError(
            FormatC("This software requires firmware Rev %.2f or higher\nPlease update firmware:\n"
                    "...\\Software\\Utilities\\Revloader\\Revloader.exe\n\nFor additional support contact %s.",
                    kMinimumFirmware / 1000.0, kSupportContact));
        return false;
    }
    return true;
}

int vtGen2::QueryIdentificationLine(int line, std::string& text)
{
    char buffer[512];
    size_t count = 0;
    const int result = m_Link.QueryText(FormatC("QueryRev(%d)", line), buffer, sizeof buffer, count);
    if (result == 0)
        text.assign(buffer, count);
    return result;
}

// Motor m is found at configuration value 22 + m, so six motors take 22 to 27. Value 28 is already
// read as ControllerThirdCode, so raising kMotors would run into it.
void vtGen2::ReadMotorDriverTypes()
{
    for (int m = 0; m < kMotors; ++m)
        m_MotorDriverTypes[static_cast<size_t>(m)] = GetConfigValue(22 + m);
}

void vtGen2::LogRevisionLines()
{
    for (const std::string& line : m_IdentificationLines)
        Log().Write(line + "\n");
}

void vtGen2::ReadMotorOrigins()
{
    // The signed parameter is reinterpreted as an unsigned count before it is widened to 64 bits:
    // a reply of -1 is stored as 4294967295.
    for (int motor = 0; motor < kMotors; ++motor)
        m_Origins[static_cast<size_t>(motor)] = static_cast<uint32_t>(ReadMotorParameter(motor, 1));
}

bool vtGen2::OpenPort(const std::string& failure)
{
    if (m_Logging)
        OpenDeviceLog();
    m_Link.SetLogging(m_Logging, DeviceLog());
    SerialSettings settings;
    settings.fast = true;
    settings.longTimeouts = true;
    settings.keepLineSettings = true;
    settings.longTimeoutMs = m_ByteTimeoutMs;
    const int opened = m_Serial.Open(m_PortName, settings);
    // Set on success as well, so the link starts from the result of this opening and not from that
    // of an earlier one.
    m_Link.SetError(opened);
    if (opened != SERIAL_OK) {
        ShowError(WithLinkFault(failure));
        CloseDeviceLog();
        return false;
    }
    m_StopSentAfterFailure = false;
    m_Connected = true;
    return true;
}

bool vtGen2::Identify()
{
    m_IdentificationLines.clear();
    // The caller tells this failure in its own words: no second box.
    m_Link.SetShowErrors(false);
    bool ok = true;
    // Stops at the first line that fails, so m_IdentificationLines holds only lines that were
    // really received.
    for (int line = 0; line < 4 && ok; ++line) {
        char buffer[512];
        size_t count = 0;
        ok = m_Link.QueryText(FormatC("QueryRev(%d)", line), buffer, sizeof buffer, count) == 0;
        if (ok)
            m_IdentificationLines.emplace_back(buffer, count);
    }
    // Boxes are switched on again whatever the outcome; otherwise later link errors would stay
    // silent.
    m_Link.SetShowErrors(true);
    ok = ok && IdentificationReadable();
    if (ok)
        ParseFirmwareRevision();
    return ok;
}

bool vtGen2::ReadAxisTable()
{
    m_AxisTableFromController = false;
    const int32_t length = GetConfigValue(31);
    // The length comes from the controller and sets how many bytes are read into the fixed buffer,
    // so it is bounded first. Zero is accepted quietly and other bad lengths are logged; in both
    // cases connecting goes on with the axes already in m_Axes.
    if (length <= 0 || static_cast<size_t>(length) > kGen2AxisTableCapacity) {
        if (length != 0)
            Log().Write(FormatC("Axis table length %d refused\n", length));
        return true;
    }
    uint8_t reply[kGen2AxisTableCapacity];
    // A failed query does not fail this method: the axes stay as they were and
    // m_AxisTableFromController stays false. Only an unusable axis name returns false.
    if (m_Link.QueryBinary(Gen2Command('x'), reply, sizeof reply, static_cast<size_t>(length)) == 0) {
        std::vector<ControllerAxis> axes = ParseGen2AxisTable(reply, static_cast<size_t>(length));
        if (axes.size() > static_cast<size_t>(kMaxAxes))
            axes.resize(kMaxAxes);
        for (const ControllerAxis& axis : axes) {
            const std::string fault = AxisNameBreakingTheLog(axis.name);
            if (!fault.empty() && !ConfirmLink())
                return false;
            if (!fault.empty()) {
                ShowError(FormatC("The name of axis %d (\"%s\") %s\nA test's axis log keeps each "
                                  "name as one word\nCheck the controller's axis settings\n",
                                  axis.axisIndex, axis.name.c_str(), fault.c_str()));
                return false;
            }
        }
        if (!axes.empty()) {
            m_Axes = std::move(axes);
            m_DefaultTable = false;
            m_AxisTableFromController = true;
        }
    }
    GetIndexedConfigValue(48, 0);
    return true;
}

bool vtGen2::ReadMotorInformation()
{
    m_MotorInfoRead = false;
    m_MotorInfo.clear();
    for (int motor = 0; motor < kMotors; ++motor) {
        uint8_t reply[Gen2MotorInfo::kReplySize];
        if (m_Link.QueryBinary(Gen2Command('y', FormatC("(%d)", motor)), reply, sizeof reply, sizeof reply) !=
            0)
            continue;
        const Gen2MotorInfo info = ParseGen2MotorInfo(reply, sizeof reply);
        // The scale doubles as a check on the whole record: an implausible one is blamed on the
        // link if that cannot be confirmed, and on the motor's settings otherwise. Either way the
        // list is emptied, so MotorInfo finds no half-read set.
        if (!IsPlausibleGen2MotorScale(info.scale) && !ConfirmLink()) {
            m_MotorInfo.clear();
            return false;
        }
        if (!IsPlausibleGen2MotorScale(info.scale)) {
            ShowError(
                FormatC("Motor %d reports a scale of %g um per 256 counts\nCheck the controller's motor "
                        "settings\n",
                        motor, static_cast<double>(info.scale)));
            m_MotorInfo.clear();
            return false;
        }
        m_MotorInfo.push_back(info);
    }
    m_MotorInfoRead = !m_MotorInfo.empty();
    return true;
}

// Returns null for a negative index or one past the records read, which callers must expect. The
// pointer goes into m_MotorInfo and is good only until ReadMotorInformation fills that list again.
const Gen2MotorInfo* vtGen2::MotorInfo(int motor) const
{
    return motor >= 0 && static_cast<size_t>(motor) < m_MotorInfo.size()
               ? &m_MotorInfo[static_cast<size_t>(motor)]
               : nullptr;
}

bool vtGen2::HasPairedMotor(int motor) const
{
    const Gen2MotorInfo* info = MotorInfo(motor);
    return info != nullptr && info->paired;
}

int vtGen2::GetPairedMotor(int motor) const
{
    const Gen2MotorInfo* info = MotorInfo(motor);
    return info != nullptr && info->paired ? info->partner : -1;
}

double vtGen2::GetMotorRecordRate(int axis, int code) const
{
    const Gen2MotorInfo* info = MotorInfo(axis);
    if (info == nullptr || code < 0 || static_cast<size_t>(code) >= info->rates.size())
        return 0.0;
    // A rate the reply garbled counts as none: no move is then reachable.
    const double rate = info->rates[static_cast<size_t>(code)];
    return std::isfinite(rate) && rate > 0.0 ? rate : 0.0;
}

bool vtGen2::IsStepper(int motor) const
{
    const Gen2MotorInfo* info = MotorInfo(motor);
    return info != nullptr && !info->excluded;
}

// Runs in three stages: read everything, confirm the link, then write. Parameter 4 of motor 0
// marks a controller already converted, and the method then returns true without touching
// anything.
bool vtGen2::ConvertMotorParameters()
{
    constexpr int32_t kConverted = 2147483647;
    constexpr int kConvertedMotors = 4;
    if (ReadMotorParameter(0, 4) == kConverted)
        return true;
    std::array<int32_t, kConvertedMotors> divisors{};
    std::array<std::array<uint32_t, 4>, kConvertedMotors> stored{};
    for (int motor = 0; motor < kConvertedMotors; ++motor) {
        const auto m = static_cast<size_t>(motor);
        divisors[m] = ReadStepDivisor(motor);
        for (int parameter = 0; divisors[m] > 0 && parameter < 4; ++parameter)
            stored[m][static_cast<size_t>(parameter)] =
                static_cast<uint32_t>(ReadStoredParameter(motor, parameter));
    }
    // What is written back is what was read: only while the link still
    // answers as it did is it the controller's own.
    if (!ConfirmLink())
        return false;
    for (int motor = 0; motor < kConvertedMotors; ++motor) {
        const auto m = static_cast<size_t>(motor);
        if (divisors[m] <= 0)
            continue;
        // A divisor of 16 gives a factor of 16, so a stored 1000 becomes 16000. A stored 200000000
        // would become 3200000000, which does not fit an int32, so it is logged and left alone.
        const double factor = 256.0 / divisors[m];
        for (int parameter = 0; parameter < 3; ++parameter) {
            const uint32_t value = stored[m][static_cast<size_t>(parameter)];
            if (const std::optional<int32_t> converted = CheckedInteger<int32_t>(value * factor))
                WriteMotorParameter(motor, parameter, *converted);
            else
                Log().Printf("Motor %d parameter %d (%u) cannot be converted and is kept\n", motor, parameter,
                             value);
        }
        // Parameter 3 is not a scaled value and goes back exactly as it was read.
        WriteMotorParameter(motor, 3, static_cast<int32_t>(stored[m][3]));
    }
    // Written last, after the motors' values, because its presence makes later calls skip the
    // conversion.
    WriteMotorParameter(0, 4, kConverted);
    return true;
}

// Returns 0 when the query fails, which looks the same as a stored 0; ConvertMotorParameters
// therefore confirms the link before writing any of these values back.
int32_t vtGen2::ReadStoredParameter(int motor, int parameter)
{
    int32_t value = 0;
    QueryBinaryInt(Gen2Command('A', FormatC("(%d,%d)", motor, parameter)), value);
    return value;
}

void vtGen2::SetUpSteppers()
{
    constexpr int32_t kStartCounter = 365000;
    auto setUp = [this](int motor) {
        WriteMotorParameter(motor, 1, kStartCounter);
        SetMotorCounter(motor, kStartCounter);
        WriteMotorParameter(motor, 3, 1);
        WriteMotorParameter(motor, 0, kStartCounter);
    };
    for (int motor = 0; motor < static_cast<int>(m_MotorInfo.size()); ++motor) {
        const Gen2MotorInfo& info = m_MotorInfo[static_cast<size_t>(motor)];
        if (info.excluded)
            continue;
        setUp(motor);
        // The partner gets the same values, so both motors of a pair start from the same count of
        // 365000.
        if (info.paired)
            setUp(info.partner);
    }
}

void vtGen2::ReadZeroOffsets()
{
    for (int axis = 0; axis < GetAxisCount(); ++axis) {
        double zero = 0.0;
        QueryBinaryReal(Gen2Command('E', FormatC("(%d,%d)", axis, 2)), zero);
        // The finite test is needed because NaN compares false with both bounds and would slip
        // through. Exactly -4095 and 4095 are accepted. A failed query leaves 0.0, which passes
        // without a log line.
        if (!std::isfinite(zero) || zero < -4095.0 || zero > 4095.0) {
            zero = 0.0;
            Log().Write(FormatC("Axis %d LoadCellZero error\n", axis));
        }
        m_LoadCells[static_cast<size_t>(axis)].zeroOffset = zero;
    }
}

// Needs m_HomePosition and the origins to be read already. The scale is applied per 256 counts:
// with a home of 367560, an origin of 365000 and a scale of 10, the 2560 counts between them give
// 100, from which m_SizeOffset is taken.
void vtGen2::ComputeMinimumSize()
{
    const double scale = GetMotorScaleCached(MotorOfCode(kJogXMinus));
    m_MinimumSize = scale * static_cast<double>(m_HomePosition - Origin(0)) / 256.0 - m_SizeOffset;
}

int vtGen2::InitializeController()
{
    if (m_Initialized)
        return 0;
    LogRevisionLines();
    Log().Write("Software Version 12.58");
    Log().Write("\n");
    Log().Write(ControllerModelName(ControllerSystemType, ControllerSubType, ControllerThirdCode) + "\n\n");
    // The steppers are set up from the motor information read as the port
    // opened: only while the link still answers as it did.
    if (!ConvertMotorParameters() || !ConfirmLink())
        return -1;
    m_SampleRateCode = GetConfigValue(8);
    m_TemperatureWords = GetIndexedConfigValue(60, 0);
    // The order matters: SetUpSteppers writes parameter 1 of the motors, ReadMotorOrigins then
    // reads that parameter back, and ComputeMinimumSize below uses the origins.
    SetUpSteppers();
    ReadMotorOrigins();
    ReadZeroOffsets();
    SyncMotionControlSettings();
    if (IsTorvanel() && ControllerSubType == 0) {
        m_HomePosition = ReadMotorParameter(0, 2);
        ComputeMinimumSize();
    }
    m_PositionsValid = true;
    // Only a sensor that is not detected ends the set-up; kLoadCellNotSupported lets it go on.
    // m_Initialized is still false here, so a later call starts again from the top.
    if (InitializeLoadCells() == kLoadCellNotDetected)
        return -1;
    ApplyMotionSettings(0);
    UpdateTemperatureSetPoint();
    if (IsAnyTorvanel()) {
        m_FactoryCompensation = ReadFactoryCompensationTable();
        if (m_FactoryCompensation) {
            Log().Write(FormatC("Factory System Stiffness Compensation\n   Available (%.0f).\n",
                                GetFactoryStiffnessCompensation()));
        } else {
            int32_t serial = 0;
            double value = 0.0;
            // The stored value is reported only if it was saved for the load cell now fitted,
            // judged by serial number. A stored 0.00275 is logged as 2.750 um/N.
            if (ReadStoredStiffnessCompensation(serial, value) == 0 && serial == m_LoadCells[0].serialNumber)
                Log().Write(FormatC("System Stiffness Compensation\n\tum/N = %.3f\n", value * 1000.0));
        }
    }
    // The result is not used: a pressed stop is shown and logged but does not fail the connection.
    CheckEmergencyStop(0);
    // Set last, so that the strict rule of failing the link at the first bad reply holds
    // throughout the set-up.
    m_Initialized = true;
    return 1;
}

// Clears holds, position windows and force control on all six motors before taking a new hold, so
// no earlier limit stays in force. Returns 1 whatever the single commands return.
int vtGen2::Initialize()
{
    ResetAll();
    ReadImageScale();
    SetExternalSyncPulse();
    ReleaseAllHolds();
    for (int axis = 0; axis < kMotors; ++axis) {
        SetPositionWindow(axis, 0, 0, 0, 0);
        SetForceControl(axis, 0, 0.0, 0.0);
    }
    HoldPositions(0);
    return 1;
}

// Returns 0 for no stop, 1 for a stop pressed now and 2 for one pressed earlier that has made the
// size invalid. A nonzero flag skips the second check. Controllers outside the tested types return
// 0 without being asked.
int vtGen2::CheckEmergencyStop(int flag)
{
    const bool torvanel = (IsTorvanel() && ControllerSubType != 0) || IsTorvanelPlus();
    if (!torvanel)
        return 0;
    // A stop read over a link that garbles is none: the connect ends for the link.
    if (GetConfigValue(20) != 0 && ConfirmLink()) {
        const std::string text = "\nEmergency Stop is Depressed\nPlease Release the Emergency Stop\nActuator "
                                 "must be Reset to Continue\n\n";
        ShowError(text);
        Log().Write(text);
        return 1;
    }
    if (flag == 0 && GetConfigValue(21) != 0 && ConfirmLink()) {
        const std::string text = "\nEmergency Stop has been Depressed\nCurrent Size is not Valid\nActuator "
                                 "must be Reset to Continue\n\n";
        ShowError(text);
        Log().Write(text);
        return 2;
    }
    return 0;
}

void vtGen2::Disconnect()
{
    if (!m_Connected)
        return;
    // Cleared before anything is sent, so a second call returns at once.
    m_Connected = false;
    Sleep(100);
    if (m_FirmwareRevision >= 3000 && ReadMotorParameter(0, 3) != 0)
        HoldPositions(0);
    const bool torvanel = IsAnyTorvanel();
    const int code = torvanel && (ControllerSubType == 4 || ControllerSubType == 6) ? 2 : 0;
    // No reply is awaited, so a silent controller cannot hold up the closing. The pause after it
    // leaves time for the command before the port closes, a full second for sub-type 6.
    m_Link.SendWithoutReply(Gen2Command('v', FormatC("(%u)", static_cast<unsigned>(code))));
    Sleep(IsTorvanel() && ControllerSubType == 6 ? 1000 : 100);
    m_Serial.CloseSerialPort();
    CloseDeviceLog();
}

void vtGen2::ClearBuffers()
{
    m_Serial.ClearBuffers();
}

} // namespace orbisk
