/*
 * Drives the compression tester's controller by turning small axis codes into motor numbers and
 * sending text commands over the link. Connecting reads the controller's type codes first, because
 * the sub type selects which of two axis tables every later lookup uses. The motion methods check
 * the axis code and the speed before sending, so a refused request puts nothing on the link.
 * DriveMotor records when a motor was last driven and that it is on, and SwitchOffIdleMotors uses
 * those records to switch off motors left unused. The remaining methods limit travel, rescale
 * calibration values in the EEPROM and check the image scale.
 */
#include "devices/gen2/nubrenta.h"

#include "devices/controller_model_name.h"
#include "devices/controller_system.h"
#include "platform/checked_integer.h"
#include "platform/message_log.h"
#include "platform/number_text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>

namespace orbisk {

namespace {

// Motor of each axis code in the two layouts of the tester.
constexpr std::array<int, CNubrenta::kAxisCodes> kFirstLayout{0, 3, 4, 5, 0, 1, 2, 0, 0, 0};
// The layouts differ only in codes 1 to 3, which drive motors 3, 4 and 5 in the first and 7, 8 and
// 6 here. Codes 0 and 7 to 9 give motor 0, the same as code 4.
constexpr std::array<int, CNubrenta::kAxisCodes> kSecondLayout{0, 7, 8, 6, 0, 1, 2, 0, 0, 0};

bool IsAxisCode(int axisCode)
{
    return axisCode >= 0 && axisCode < CNubrenta::kAxisCodes;
}

// Negative speeds pass, since JogVelocity and JogWithMode take the direction from the sign.
bool IsJogSpeed(float speed)
{
    return std::isfinite(speed) && std::fabs(speed) <= CNubrenta::kMaxJogSpeed;
}

} // namespace

// The clock is held by reference and must outlive this object. Drive times start at the present,
// so idle time counts from construction and not from the clock's zero.
CNubrenta::CNubrenta(const Clock& clock) : m_Clock(clock)
{
    m_Id = 0;
    m_DeviceType = 69;
    m_ImageScale = -1.0; // not read yet
    m_LastDriveMs.fill(m_Clock.NowMs());
}

void CNubrenta::WriteSettings(std::ostream& out)
{
    std::string block = BlockStart(m_PortName);
    if (m_AutoDetect)
        block += "\tAutoDetectCOM";
    block += "\tTemperature\t" + FormatGeneral(m_TemperatureSetPoint);
    if (m_NoHeater)
        block += "\tNoHeater";
    out << block << LoggingItem() << "\n";
}

// Returns 1 after a new connection, 0 when already connected and -1 on failure. Once the port is
// open, every failing path goes through FailConnection before it returns.
int CNubrenta::Connect()
{
    if (m_Connected)
        return 0;
    if (!OpenPort("Veltrane Device Not Detected\nPlease ensure that the device is powered on\nand all cables "
                  "are properly connected\n\nPlease exit and restart this software\n"))
        return -1;
    // The tester tells its layout before anything else is asked of it; a
    // silent link is reported once, by the identification below.
    Link().SetShowErrors(false);
    // Taken before the first question, so the slowness check after Identify covers all seven
    // replies.
    const int64_t asked = m_Serial.ReplyClockMs();
    ControllerSystemType = GetConfigValue(4);
    ControllerSubType = static_cast<uint8_t>(GetConfigValue(6));
    ControllerThirdCode = static_cast<uint8_t>(GetConfigValue(28));
    // Messages are switched back on before Identify, so that later faults are shown again.
    Link().SetShowErrors(true);
    // Three configuration values and four identification lines.
    const std::string communicationError =
        "Device Communication Error\nCheck USB cables and ports\n\nPlease exit and restart this software\n";
    if (!Identify() || RepliesTooSlow(asked, 7)) {
        ShowError(WithLinkFault(communicationError));
        FailConnection();
        return -1;
    }
    LogRevisionLines();
    MessageLog::GetInstance()->Write(
        ControllerModelName(ControllerSystemType, ControllerSubType, ControllerThirdCode) + "\n");
    if (!CheckFirmwareRevision()) {
        FailConnection();
        return -1;
    }
    m_SampleRateCode = GetConfigValue(8);
    if (!ReadAxisTable() || !ReadMotorInformation()) {
        // A failure without a link fault ends the connection here without this general message,
        // which speaks only of cables and ports.
        if (GetLinkFault() != SerialFault::None)
            ShowError(WithLinkFault(communicationError));
        FailConnection();
        return -1;
    }
    if (!ConvertMotorParameters()) {
        ShowError(WithLinkFault(communicationError));
        FailConnection();
        return -1;
    }
    ReadMotorOrigins();
    m_Initialized = true;
    UpdateTemperatureSetPoint();
    return 1;
}

// The driver types are read before the loop that asks for them. Motors of type 3 or 4 get control
// switch 10 + motor set to 0, so motor 2 uses switch 12.
int CNubrenta::Initialize()
{
    ReadImageScale();
    ReadMotorDriverTypes();
    for (int motor = 0; motor < kMotors; ++motor) {
        const int type = GetMotorDriverType(motor);
        if (type == 3 || type == 4)
            SetControlSwitch(10 + motor, 0);
    }
    return 1;
}

bool CNubrenta::UsesSecondLayout() const
{
    return ControllerSubType != 0;
}

int CNubrenta::GetMotorIndex(int axisCode) const
{
    if (!IsAxisCode(axisCode))
        return -1;
    const auto& layout = UsesSecondLayout() ? kSecondLayout : kFirstLayout;
    return layout[static_cast<size_t>(axisCode)];
}

// The id is 30 plus the motor of the first layout, so code 3 gives 35.
int CNubrenta::GetDriveId(int axisCode)
{
    return IsAxisCode(axisCode) ? 30 + kFirstLayout[static_cast<size_t>(axisCode)] : -1;
}

// Returns 1 with a negative scale when the code is outside the table or the read fails, and 0
// otherwise. A scale of zero counts as success here, so callers that divide by it must check for
// it.
int CNubrenta::GetMotorScale(int axisCode, double& scale)
{
    const int motor = GetMotorIndex(axisCode);
    scale = motor < 0 ? -1.0 : ReadMotorScale(motor);
    return scale < 0.0 ? 1 : 0;
}

// The direction is passed on separately and the speed keeps its sign, unlike in JogVelocity.
int CNubrenta::Jog(int axisCode, uint8_t direction, float speed)
{
    const int motor = GetMotorIndex(axisCode);
    if (motor < 0 || !IsJogSpeed(speed))
        return -1;
    return Link().SendCommand(FormatC("Jogging(%u,2,%u,%.1f)", static_cast<unsigned>(motor),
                                      static_cast<unsigned>(direction), static_cast<double>(speed)));
}

int CNubrenta::JogVelocity(int axisCode, float speed)
{
    const int motor = GetMotorIndex(axisCode);
    if (motor < 0 || !IsJogSpeed(speed))
        return -1;
    return Link().SendCommand(FormatC("Jogging(%u,2,%u,%.2f)", static_cast<unsigned>(motor),
                                      speed >= 0.0f ? 1u : 0u, std::fabs(static_cast<double>(speed))));
}

// Addresses the drive id instead of the motor and puts the mode last: code 5 at speed 10 with mode
// 2 gives "Jogging(31,1,10.00,0,2)".
int CNubrenta::JogWithMode(int axisCode, float speed, uint8_t mode)
{
    const int drive = GetDriveId(axisCode);
    if (drive < 0 || !IsJogSpeed(speed))
        return -1;
    return Link().SendCommand(FormatC("Jogging(%u,%u,%.2f,0,%d)", static_cast<unsigned>(drive),
                                      speed >= 0.0f ? 1u : 0u, std::fabs(static_cast<double>(speed)),
                                      static_cast<int>(mode)));
}

int CNubrenta::StopJog(int axisCode)
{
    const int motor = GetMotorIndex(axisCode);
    if (motor < 0)
        return -1;
    return Link().SendCommand(FormatC("Jogging(%d,0,0,0.0)", motor));
}

void CNubrenta::DriveMotor(int axisCode, int speedCode, int direction)
{
    const int motor = GetMotorIndex(axisCode);
    if (motor < 0)
        return;
    // Noting the motor as on is what makes SwitchOffIdleMotors consider it; the time stamped below
    // restarts its idle period.
    m_MotorSwitch[static_cast<size_t>(motor)] = 1;
    SendJogSpeedCode(motor, speedCode, direction, 0);
    m_LastDriveMs[static_cast<size_t>(motor)] = m_Clock.NowMs();
}

int CNubrenta::SetMotorSwitch(int axisCode, uint8_t value)
{
    const int motor = GetMotorIndex(axisCode);
    // A motor outside this range is neither sent nor recorded, yet the result is still 1, so the
    // return value does not tell whether anything was switched.
    if (motor >= 0 && motor < kMotors) {
        vtGen2::SetMotorSwitch(motor, value);
        m_MotorSwitch[static_cast<size_t>(motor)] = value;
    }
    return 1;
}

bool CNubrenta::IsMotorSwitchedOn(int motor) const
{
    return motor >= 0 && motor < kAddressableMotors && m_MotorSwitch[static_cast<size_t>(motor)] != 0;
}

int CNubrenta::SwitchOffIdleMotors()
{
    int count = 0;
    const int64_t now = m_Clock.NowMs();
    for (int axisCode : {1, 2, 3, 4, 5, 6}) {
        // In the second layout these codes stand for motors 6 to 8, which SetMotorSwitch leaves
        // alone. Without the skip they would be counted as switched off on every call while their
        // record stayed on.
        if (axisCode <= 3 && UsesSecondLayout())
            continue;
        const auto motor = static_cast<size_t>(GetMotorIndex(axisCode));
        const auto idle = static_cast<uint32_t>(now - m_LastDriveMs[motor]);
        // The limit itself is still allowed: with 5000 ms a motor idle for exactly 5000 stays on
        // and one idle for 5001 goes off.
        if (m_MotorSwitch[motor] != 0 && idle > static_cast<uint32_t>(m_IdleTimeoutMs)) {
            SetMotorSwitch(axisCode, 0);
            ++count;
        }
    }
    return count;
}

double CNubrenta::MoveRelative(int axisCode, double distance, float speed)
{
    const int motor = GetMotorIndex(axisCode);
    return motor < 0 ? 0.0 : TimedJog(motor, distance, speed);
}

// The output is written only on success, as counts times um per count, so 200 counts at 0.5 give
// 100 um. On failure the caller's value stays as it was.
int CNubrenta::GetAxisPosition(int axisCode, double& micrometres)
{
    const int motor = GetMotorIndex(axisCode);
    if (motor < 0)
        return -1;
    int32_t counts = 0;
    const int result = ReadMotorTarget(motor, counts);
    if (result != 0)
        return result;
    double scale = 0.0;
    if (GetMotorScale(axisCode, scale) != 0)
        return -1;
    micrometres = counts * scale;
    return 0;
}

// Takes a motor number, not an axis code, unlike most methods here.
int CNubrenta::ClearMotorSetting(int motor)
{
    return SetMotorSetting(motor, 0);
}

int CNubrenta::LimitTravel(int axisCode, bool enable, double lowUm, double highUm)
{
    const int motor = GetMotorIndex(axisCode);
    if (motor < 0)
        return -1;
    // Lifting the window needs no scale, so it works even when the scale cannot be read.
    if (!enable)
        return SetPositionWindow(motor, 0, 0, 0, 0);
    double scale = 0.0;
    // The bounds are divided by the scale, so zero is refused along with a failed read.
    if (GetMotorScale(axisCode, scale) != 0 || scale <= 0.0)
        return -1;
    // Rounded inward: the motor stops within both bounds, never a count past them.
    const std::optional<int32_t> low = CheckedInteger<int32_t>(lowUm / scale, Rounding::Up);
    // With 0.5 um per count, bounds of 10.2 and 20.7 um become counts 21 and 41. Bounds of 10.1
    // and 10.3 give 21 and 20, a window with no count inside it, which is refused below.
    const std::optional<int32_t> high = CheckedInteger<int32_t>(highUm / scale, Rounding::Down);
    if (!low || !high || *low > *high)
        return -1;
    return SetPositionWindow(motor, 0, 1, *low, *high);
}

int CNubrenta::ScaleEepromCalibration(int axisCode, uint8_t item, float factor)
{
    const int motor = GetMotorIndex(axisCode);
    if (motor < 0 || item > 2 || !std::isfinite(factor))
        return -1;
    const int address = CalibrationAddress(motor, item);
    double stored = 0.0;
    const int read = QueryBinaryReal(FormatC("GetEepromDataFloat(%d)", address), stored);
    if (read != 0)
        return read;
    // The clamp below would pass NaN through and it would then be written back, so it is refused
    // here.
    if (std::isnan(stored))
        return -1;
    // The stored value is limited to 0.25 to 3 before the factor is applied, so the result may lie
    // outside that range: a stored 5 with factor 1.1 is written as 3.3.
    const double scaled = static_cast<double>(std::clamp(static_cast<float>(stored), 0.25f, 3.0f) * factor);
    return Link().SendCommand(FormatC("SetEepromDataFloat(%d,%.4f)", address, scaled));
}

int CNubrenta::MarkMotorCalibrated(int axisCode)
{
    const int motor = GetMotorIndex(axisCode);
    if (motor < 0)
        return -1;
    Link().SendCommand(FormatC("SetEepromDataInt32(%d,%d)", CalibratedFlagAddress(motor), 1));
    return Link().SendCommand("UpdateFromEeprom(0)");
}

// The constructor's -1 fails the range test, so a scale that was never read is reported too, as is
// NaN. The fallback of 0.3 lies in range, so the message is not repeated on the next call unless
// the scale changes again.
bool CNubrenta::CheckOpticsZoomCalibration()
{
    if (m_ImageScale >= 0.05 && m_ImageScale <= 1.5)
        return true;
    ShowError(
        "Optics Zoom Calibration is Invalid\nPlease calibrate using\nTools -> Calibration -> Optics Zoom "
        "Calibration\n");
    m_ImageScale = 0.3;
    return false;
}

} // namespace orbisk
