#pragma once

#include "devices/gen2/vt_gen2.h"
#include "platform/clock.h"

#include <array>
#include <cstdint>
#include <string>

namespace orbisk {

// The controller of the micro-scale compression tester: a second-generation
// controller on the same link, whose motors the micro-compression collection
// and its manual control name by small axis codes (0 to 9). It jogs by named
// "Jogging" commands, keeps the piezo step calibration in its EEPROM and
// switches motors off once they have been idle for a while.
class CNubrenta : public vtGen2
{
public:
    static constexpr int kAxisCodes = 10;
    static constexpr int kIdleTimeoutMs = 5000;
    // Jog speeds beyond this are no speed of the tester (um/s): refused.
    static constexpr double kMaxJogSpeed = 100000.0;

    explicit CNubrenta(const Clock& clock = SteadyClock::Instance());

    // --- Device and controller operations of its own.
    void WriteSettings(std::ostream& out) override;
    int Connect() override;
    int Initialize() override;
    std::string GetTypeName() const override { return "Nubrenta"; }
    int GetMotorScale(int axisCode, double& scale) override;

    // --- Axis codes. -1 for a code outside 0 to 9.
    int GetMotorIndex(int axisCode) const;
    static int GetDriveId(int axisCode);

    // --- Motion. Commands answer the link's result; -1 for a refused request
    // (an axis code outside the table, a speed that is no number), nothing sent.
    using vtGen2::Jog;
    int Jog(int axisCode, uint8_t direction, float speed);
    int JogVelocity(int axisCode, float speed);
    int JogWithMode(int axisCode, float speed, uint8_t mode);
    int StopJog(int axisCode);
    void DriveMotor(int axisCode, int speedCode, int direction);
    // Motors 0 to 5 only (others are left alone); 1.
    int SetMotorSwitch(int axisCode, uint8_t value);
    // The number of motors switched off.
    int SwitchOffIdleMotors();
    // The distance moved (um); 0 when the move was refused or not started.
    double MoveRelative(int axisCode, double distance, float speed);
    // 0 with the commanded position in um; else the failed read's result.
    int GetAxisPosition(int axisCode, double& micrometres);
    int ClearMotorSetting(int motor);
    // Holds the axis' motor between `lowUm` and `highUm` of its counter
    // whatever it is told to jog (the controller's position window), so a
    // jog ends there even when the next command comes late; `enable` false
    // lifts it. -1 for bounds that are no numbers, nothing sent.
    int LimitTravel(int axisCode, bool enable, double lowUm = 0.0, double highUm = 0.0);

    // --- Piezo step calibration in the EEPROM: 0 on success. A failed read
    // writes nothing.
    int ScaleEepromCalibration(int axisCode, uint8_t item, float factor);
    int MarkMotorCalibrated(int axisCode);
    static int CalibrationAddress(int motor, int item) { return (motor * 3 + item) * 4 + 4817; }
    static int CalibratedFlagAddress(int motor) { return 4813 + motor * 12; }

    // False, with the message shown and the scale set to 0.3, when the image
    // scale is outside 0.05 to 1.5.
    bool CheckOpticsZoomCalibration();

    bool IsMotorSwitchedOn(int motor) const;

private:
    bool UsesSecondLayout() const;

    const Clock& m_Clock;
    // Every motor the axis table can give (up to 8 in the second layout).
    std::array<int64_t, kAddressableMotors> m_LastDriveMs{};
    std::array<uint8_t, kAddressableMotors> m_MotorSwitch{};
    int32_t m_IdleTimeoutMs = kIdleTimeoutMs;
};

} // namespace orbisk
