#pragma once

#include "devices/device.h"
#include "devices/radds/radds_calibration.h"
#include "platform/clock.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orbisk {

// The stage board of the micro tester (an Arduino-family board on a USB
// serial port): up to six stepper axes (1-6), their drivers, the specimen
// heater and the tester's calibration blocks. Commands are "0<letter>[ args]"
// lines, each acknowledged by one line; queries ("0?...") answer their value.
class CRaddsController : public Device
{
public:
    static constexpr int kAxes = 6;
    static constexpr double kStepsPerMicrometre = 0.666666667;
    static constexpr int32_t kMicrostepFactor = 8;
    static constexpr int32_t kIdleTimeoutMs = 10000;

    explicit CRaddsController(const Clock& clock = SteadyClock::Instance());
    ~CRaddsController() override;

    void SetReplyTimeoutMs(int ms) { m_ReplyTimeoutMs = ms; }
    // The longest wait for an axis to come to rest.
    void SetMotionTimeoutMs(int ms) { m_MotionTimeoutMs = ms; }
    // Where the calibration files are read (the user's folder first) and written.
    void SetFlashMemoryFolders(std::filesystem::path shipped, std::filesystem::path user);
    RaddsCalibrationFiles& Calibration() { return m_Files; }

    // --- Device.
    void ReadSettings(std::istream& in, int32_t id, std::string& token) override;
    void WriteSettings(std::ostream& out) override;
    int Connect() override;
    int Initialize() override;
    void ApplySettings() override;
    void Disconnect() override;
    void ClearBuffers() override;
    std::string GetTypeName() const override { return "RaddsController"; }
    bool AutoDetect(const std::vector<SerialPortInfo>& ports) override;
    // Asks for the first revision line again.
    bool ConfirmLink() override;

    // --- Link. 0 success, 1 no acknowledgement after the retries.
    int SendCommand(const std::string& text);
    // 0 with the reply line, -1 when none came.
    int Query(const std::string& text, std::string& reply);

    // --- Axes (1-6; 0 addresses all where said).
    int SetEnable(int axis, uint8_t value);
    int CommandH(uint8_t value);
    int SetSpeedV(int axis, int32_t value);
    int SetSpeedA(int axis, int32_t value);
    int StepAxisC(int axis, int32_t microsteps) { return StepAxis('C', axis, microsteps); }
    int StepAxisD(int axis, int32_t microsteps) { return StepAxis('D', axis, microsteps); }
    int MoveAxisC(int axis, double micrometres) { return MoveAxis('C', axis, micrometres); }
    int MoveAxisD(int axis, double micrometres) { return MoveAxis('D', axis, micrometres); }
    double MoveRelative(int axis, double micrometres);
    int JogAxis(int axis, int32_t value, uint8_t direction);
    void StopAxis(int axis);
    // 0 with the count, -1 when the board did not answer with a number.
    int ReadAxisSteps(int axis, int32_t& steps);
    int ReadAxisPosition(int axis, double& micrometres);
    double GetAxisPosition(int axis) const;
    // 0 for a distance no int32 holds (a move of it is refused).
    static int32_t MicronsToSteps(int axis, double micrometres);
    // 0 idle, non-zero moving, -1 when the query failed.
    int ReadAxisStatus(int axis);
    // 1 once at rest; -1 when a query failed or the axis did not stop within
    // the motion bound (it is stopped then).
    int WaitWhileMoving(int axis);
    int MoveBetweenPresets(int from, int to);
    int ExerciseAxes();
    int SwitchOffIdleAxes();
    bool IsEnabled(int axis) const;

    // --- Heater.
    // 0 with degrees, -1 when the board gave no number.
    int GetTemperature(bool notify, double& degrees);
    int SetTemperature(double degrees);

    // --- Calibration blocks.
    int LoadCalibration();
    int QueryHardwareInfo();
    int UploadTemperaturePid();
    int UploadPiezoCalibration();

    std::vector<std::string> m_Revisions;
    RaddsHardwareInfo m_HardwareInfo;
    double m_OpticsScale = 0.0;
    std::array<double, 6> m_TemperaturePid = kDefaultTemperaturePid;
    std::array<double, 16> m_PiezoCalibration = kDefaultPiezoCalibration;
    std::array<std::array<int32_t, kAxes>, 3> m_Presets{};
    double m_TemperatureSetPoint = 0.0;
    double m_MeasuredTemperature = 0.0;
    bool m_LastDirectionNegative = false;

private:
    // A reply that holds no number where one is due: the link's fault; -1.
    int Unreadable();
    static bool IsAxis(int axis) { return axis >= 1 && axis <= kAxes; }
    int Exchange(const std::string& text, std::string& reply);
    int ExchangeWithRetries(const std::string& text, std::string& reply, bool report);
    int ReadRevision(int n, std::string& text);
    int ReadRevisions();
    void EnableFirst(int axis);
    // The two step commands differ only in their letter.
    int StepAxis(char letter, int axis, int32_t microsteps);
    int MoveAxis(char letter, int axis, double micrometres);
    void Driven(int axis);

    const Clock& m_Clock;
    int m_ReplyTimeoutMs = 500;
    int m_MotionTimeoutMs = 60000;
    RaddsCalibrationFiles m_Files;
    std::array<int64_t, kAxes> m_LastDrive{};
    std::array<uint8_t, kAxes> m_Enabled{};
    std::array<double, kAxes> m_Positions{};
};

} // namespace orbisk
