#pragma once

#include "devices/gen2/gen2_link.h"
#include "devices/gen2/gen2_program.h"
#include "devices/gen2/gen2_records.h"
#include "devices/gen2/gen2_sample_parser.h"
#include "devices/stiffness_compensation_table.h"
#include "devices/vt_controller.h"
#include "platform/clock.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orbisk {

class UiService;

// Where the zero-position search stops: the load threshold (mN) for a load
// cell of capacity x 10 = q, and the reference size (mm) the found contact is
// given; large cells stop earlier and count a smaller size.
struct Gen2ZeroSearch
{
    double threshold = 0.0;
    double referenceMm = 0.0;
};
Gen2ZeroSearch ZeroPositionSearch(double q, double referenceMm);

// The second-generation motion and load controller, on a USB serial port.
// Every command goes through the link, which keeps one command and its reply
// together between threads and, once failed, refuses every later command.
class vtGen2 : public vtController
{
public:
    // The error box of a controller that does not answer as it connects.
    static const char* const kCommunicationError;

    static constexpr int kMotors = 6;
    // Motors a command may name: the micro tester's second layout drives
    // motors 6 to 8 besides the six of the axis table.
    static constexpr int kAddressableMotors = 9;
    static constexpr int32_t kMinimumFirmware = 4610;
    static constexpr int32_t kFirstUnsupportedFirmware = 5000;

    vtGen2();
    ~vtGen2() override = default;

    void SetUiService(UiService* ui) override;
    // The sleeps of the averaged reads (ms per expected record) and between
    // polls of the busy flag; short in tests against the emulator.
    void SetPollIntervals(int recordMs, int busyMs);

    // --- Device.
    void ReadSettings(std::istream& in, int32_t id, std::string& token) override;
    void WriteSettings(std::ostream& out) override;
    int Connect() override;
    int Initialize() override;
    void ApplySettings() override {}
    void Disconnect() override;
    void ClearBuffers() override;
    std::string GetTypeName() const override { return "vtGen2"; }
    bool AutoDetect(const std::vector<SerialPortInfo>& ports) override;

    // --- Connection.
    int OpenConnection();
    int InitializeController();
    int CheckEmergencyStop(int flag);
    bool IsEmergencyStopPressed() override { return CheckEmergencyStop(0) >= 1; }
    bool IsConnected() const { return m_Connected; }
    Gen2Link& Link() { return m_Link; }

    // --- Configuration values, control loops, heater, auxiliary channels.
    int32_t GetConfigValue(int index);
    int32_t GetIndexedConfigValue(int index, int subIndex);
    int SetConfigValue(int index, int value);
    int SetControlSwitch(int index, int value);
    int SetControlSwitchPair(int index, int a, int b);
    int SetMotorSwitch(int motor, int value);
    int SetControlMode(int loop, int mode);
    int SetControlGain(int loop, int gain, double value);
    int ReadControlMode(int loop);
    double ReadControlGain(int loop, int gain);
    void ReadMotionControlSettings();
    void SyncMotionControlSettings();
    bool MotionControlSettingsChanged() const;
    // A template now holds the control loops: they are no change.
    void MarkMotionControlSettingsSaved() { m_LoopsCopy = m_Loops; }
    int SendImageStrain(int axis, double measured, double second, int timeMs) override;
    // Switch 3 with the axis.
    int ConfirmImageReference(int axis) override { return SetControlSwitch(3, axis); }
    bool TakeReferenceTaken() override { return m_Parser.TakeReferenceTaken(); }
    std::array<int32_t, 2> GetReferencePositions() const override { return m_Parser.StartPositions(); }
    bool RunsDownloadedProgram() const override { return true; }
    std::array<int32_t, 2> GetProgramStartPositions() const override { return m_Parser.CapturedPositions(); }
    // Configuration value 3.
    int32_t ReadProgramMotionFlags() override { return GetConfigValue(3); }
    int UpdateTemperatureSetPoint() override;
    int SetTemperatureSetPoint(double value);
    int GetHeaterPid(double& kp, double& ki, double& kd);
    int SetHeaterPid(double kp, double ki, double kd);
    int ResetHeaterPid();
    int SetExternalSyncPulse() override;
    int SendAuxiliaryCommand(int a, int b, std::string& reply);
    int GetAuxiliarySettings(int motor, int32_t& value, double& scale) override;
    double ReadImageScale();
    int SetImageScale(double scale);
    double GetImageScale() const override { return m_ImageScale; }
    int GetMotorDriverType(int motor) const;
    bool HasPairedMotor(int motor) const override;
    // The partner of a paired motor; -1 for a motor without one.
    int GetPairedMotor(int motor) const;
    bool HasMotorRecords() const override { return m_MotorInfoRead; }
    double GetMotorRecordScale(int axis) const override { return GetMotorScaleCached(axis); }
    double GetMotorRecordRate(int axis, int code) const override;

    std::array<AxisLoops, 3> m_Loops{};
    std::span<AxisLoops> GetControlLoops() override { return m_Loops; }
    std::span<const AxisLoops> GetControlLoops() const override { return m_Loops; }
    bool KeepsAxisInfoLog() const override { return true; }

    // --- Load cells.
    double ForceToRaw(int axis, double load) override;
    double LoadFromRaw(int axis, double raw) const;
    double ForceFactorToLoadCellFactor(int axis, double x) const;
    double LoadCellFactorToForceFactor(int axis, double x) const;
    int SetCalibrationFactor(int axis, double factor) override;
    void CheckLoadCellCalibration() override;
    int ZeroLoadCells() override;
    int ZeroPressureSensor();
    bool ZeroPressureSensorRequest() override { return ZeroPressureSensor() == 0; }
    int ReadLoadCellEeprom(int channel, double& a, double& header, double& b, double& second);
    int ReadLoadCellEepromBlock(uint8_t* buffer);
    int WriteLoadCellEeprom(int channel, double a, double header, double b, double second);
    int ClearLoadCellEeprom(int channel);
    int LoadCalibrationList();
    int SaveLoadCellCalibrations();
    void PushLoadCellCalibration(int32_t serial, double factor);
    void SetLoadCellCalibration(int index, int32_t serial, double factor);
    int FindLoadCellCalibration(int32_t serial) const;
    const Gen2CalibrationList& Calibrations() const { return m_Calibrations; }
    int WriteLoadCellCalibration(int channel, int32_t serial, double factor);
    int ReadLoadCellSrom(int channel, Gen2LoadCellRom& rom);
    int WriteLoadCellSrom(int channel, const Gen2LoadCellRom& rom);
    std::string GetLoadCellLabel(int axis) const;
    // 0, or kLoadCellNotSupported / kLoadCellNotDetected for the first such sensor.
    int InitializeLoadCells();
    static constexpr int kLoadCellNotSupported = -1;
    static constexpr int kLoadCellNotDetected = -2;

    // --- Samples and averaged readings.
    int QuerySamples(std::vector<ControllerSample>& ring, int& ringIndex, int& moveTableCount,
                     bool renumber) override;
    int QuerySamplesR2(int count, std::vector<ControllerSample>& ring, int& ringIndex, bool recent);
    void SetRunLink(bool running) override;
    // Sample queries read at most this many replies per call, draining the
    // controller's queue at every rate it offers without holding a tick long.
    static constexpr int kMaxDrainReplies = 20;
    // Unreadable sample replies in a row that fail the link.
    static constexpr int kMaxBadReplies = 5;
    int ReadAveragedValue(int axis, double& mean, int n);
    int ReadAveragedLoads(double& mean0, double& mean1, int n);
    int ReadForces(double& first, double& second, double& third, int samples) override;
    int GetPositions(int32_t& first, int32_t& second) override;
    double GetMotorPosition(int motor);
    std::vector<double> ReadAxisPositions() override;
    int GetTemperature(float& temperature) override;
    int ReadTemperature(bool notify);
    int GetHeaterValue() const override { return m_TemperatureWords; }
    int RestartSampling() override;
    void ReportLoad(int axis, double load);
    void ReportPosition(int axis);
    void ReportAllPositions();
    Gen2SampleParser& SampleParser() { return m_Parser; }
    int32_t RecordSize();

    // --- Actuators, holds, windows and jogging.
    int MotorOfCode(int code) const;
    int32_t ReadMotorCounter(int motor);
    int32_t ReadMotorTarget(int motor);
    // 0 with the commanded counts, else the link's result (counts untouched).
    int ReadMotorTarget(int motor, int32_t& counts);
    int SetMotorCounter(int motor, int32_t counts);
    int32_t ReadStepDivisor(int motor);
    int32_t ReadMotorParameter(int motor, int parameter);
    int WriteMotorParameter(int motor, int parameter, int32_t value);
    int SetMotorSetting(int motor, int32_t value);
    double ReadMotorScale(int motor);
    int GetMotorScale(int code, double& scale) override;
    double GetMotorScaleCached(int motor) const;
    // None when the micrometres are beyond an int32.
    std::optional<int32_t> CountsToMicrons(int motor, int64_t counts) const;
    std::optional<int64_t> MicronsToCounts(int motor, double um) const;
    int SetMotorHold(int motor, int enable, int32_t target);
    int HoldPresentPosition(int motor);
    int ReleaseMotorHold(int motor);
    int ReleaseAllHolds();
    int HoldPositions(int flag) override;
    int SetHoldPositions(int flag, int32_t t0, int32_t t1, int32_t t2, int32_t t3) override;
    void SetSpeedSetting(int n) { m_SpeedSetting = n; }
    int MoveMotorToCounts(int code, int64_t steps);
    int MoveMotorBy(int code, int64_t delta);
    int MoveMotorProtected(int motor, int speed, int64_t counts);
    int SetPositionWindow(int motor, int mode, int enable, int32_t low, int32_t high);
    int SetSizeWindow(int code, bool enable, int32_t lowerSize, int32_t upperSize) override;
    int SetMotorPositionControl(int motor, bool enable, double lowUm, double highUm);
    int SetForceControl(int axis, int mode, double loadA, double loadB);
    int GetSafeLoadLimits(int axis, double& low, double& high, int speed);
    int ApplyMotionSettings(int flag) override;
    int ApplyAxisMotionSettings(int axis, int enable);
    int StartLoadRamp(int axis, int timeMs, double load);
    int ReadBusy();
    int WaitWhileBusy();
    int SendJog(int motor, int32_t speed, int direction, int flag);
    // The micro tester's jog by speed code (motors 6 to 8 by their speed).
    int SendJogSpeedCode(int motor, int code, int direction, int flag);
    static double JogSpeedForCode(int code);
    // Runs the motor for the time the distance takes at the speed (um, um/s),
    // then stops it; the distance moved, 0 when refused or not started.
    double TimedJog(int motor, double distance, double speed);
    int JogAxis(int axis, int32_t speed, int direction, int flag);
    void JogMotor(int code, int32_t speed, uint8_t direction, uint8_t flag) override;
    void Jog(const ControllerRequest& request) override;
    void RepeatJog(const ControllerRequest& request) override;
    void RunMotors(int flag) override;
    int StopMotor(int motor) override;
    int StopAllMotors() override;
    int ResetAll() override;
    int SetZeroOffsets(int32_t, int32_t) override { return 0; }
    int GetMoveTableCount(int& count) override;
    int SetMotorPosition(int motor, double um);
    int SetActuatorOrigins(int32_t o0, int32_t o1, int32_t o2, int32_t o3);
    int SetPositionOrigins() override;
    void SetCurrentSize(double sizeMm) override;
    int DrivingMotor(int axis) const;
    int64_t Origin(int motor) const { return m_Origins[static_cast<size_t>(motor) % kMotors]; }

    bool IsAxisTableRead() const override { return m_AxisTableFromController && !m_Axes.empty(); }

    // --- Test program.
    static int GetMaxSetCount(int axes);
    // The step frames with this controller's load conversion and signs; empty
    // when the program cannot be sent (nothing is sent then).
    std::vector<std::string> BuildTestProgram(int axes, const Gen2Program& program,
                                              const std::vector<double>& startPositions) override;
    int DownloadTestProgram(int axes, const Gen2Program& program,
                            const std::vector<double>& startPositions) override;
    bool ApplyProgramLimits(const std::vector<ProgramAxisLimits>& limits, bool zeroFirstAxes) override;

    // --- Composed motions.
    int MoveToSize(double sizeA, double sizeB, int loadWindow, int check, int) override;
    // With `check`, counts the actuators that ended off their target.
    int MoveToSizeCounted(double sizeA, double sizeB, bool loadWindow, bool check, int& mismatches);
    int MoveAxisToSize(int axis, double sizeUm, int speed);
    int MoveMotorTo(int code, double sizeUm) override;
    int Preload() override;
    int ResetActuators(double, double) override;
    int MoveAxisAndWait(int axis, int timeMs, double load);
    int RampWithPositionWindow(int axis, double width, int timeMs, double load);
    int CheckActuatorRange();

    // --- Calibrations.
    int CalibrateZeroPosition() override;
    int MeasureSystemStiffness() override;
    double CalibrateSpringX() override { return MeasureAxisStiffness(0); }
    double CalibrateSpringY() override { return MeasureAxisStiffness(1); }
    double MeasureAxisStiffness(int axis);
    bool HasStiffnessCompensation() override;
    double GetStiffnessCompensation(int axis, double load) override;
    bool HasStiffnessCompensationTable() const override;
    // The frame of sub-type 4 gives 0.00275 um per load unit.
    double GetFrameCompliance() const override;
    // On by default on the planar tester (system type 0), off on the others.
    int32_t GetDefaultSystemCompensation() const override;
    double GetFactoryStiffnessCompensation();
    int ApplyFactoryStiffnessCompensation() override;
    bool ReadFactoryCompensationTable();
    // Reads the compensation table back from the controller's memory and
    // compensates with it from now on; false, using none, when it gives none.
    bool UseFactoryCompensationTable();
    int ReadStoredStiffnessCompensation(int32_t& serial, double& value);
    int WriteStoredStiffnessCompensation(int32_t serial, double value);
    void LinkCompensationSwitch(const int32_t* value) { m_CompensationSwitch = value; }

protected:
    // The steps of connecting that the micro tester runs in its own order.
    int Send(char code, const std::string& arguments = {});
    int QueryInt(const std::string& frame, int32_t& value);
    int QueryReal(const std::string& frame, double& value);
    int QueryBinaryInt(const std::string& frame, int32_t& value);
    int QueryBinaryReal(const std::string& frame, double& value);
    // Closes the port and clears "connected": every failed connect ends here.
    void FailConnection();
    // Opens the port as the controller needs it and marks it connected; false,
    // with `failure` shown, when it cannot be opened.
    bool OpenPort(const std::string& failure);
    bool Identify();
    int QueryIdentificationLine(int line, std::string& text) override;
    // False, with the message shown, when the firmware is outside the window
    // (or the link garbled the revision).
    bool CheckFirmwareRevision();
    void LogRevisionLines();
    // False, with the message shown, when an axis name would split in the axis
    // log; false, with the link's fault, when the link garbled it.
    bool ReadAxisTable();
    // False, with the message shown, when a motor reports a scale no machine
    // has; false, with the link's fault, when the link garbled it.
    bool ReadMotorInformation();
    // The motors' stored parameters in the controller's newer counts, once;
    // false, with nothing written, when the link garbled what was read.
    bool ConvertMotorParameters();
    void ReadMotorOrigins();
    void ReadMotorDriverTypes();

    bool m_Connected = false;
    bool m_Initialized = false;
    double m_ImageScale = 1.0;
    std::array<int32_t, kMotors> m_MotorDriverTypes{};

private:
    int32_t ReadStoredParameter(int motor, int parameter);
    void SetUpSteppers();
    void ReadZeroOffsets();
    void ComputeScale(int axis);
    void ComputeMinimumSize();
    Gen2SampleLayout SampleLayout();
    int ReadRecent(int n, std::vector<ControllerSample>& samples);
    // Means over the n most recent records, and the first one's position 0.
    struct RecentMeans
    {
        std::array<double, kMaxAxes> loads{};
        double temperature = 0.0;
        int32_t firstPosition = 0;
    };
    int ReadRecentMeans(int n, RecentMeans& means);
    void ReportMeanLoads(double first, double second);
    bool IsStepper(int motor) const;
    const Gen2MotorInfo* MotorInfo(int motor) const;
    void SetSpeedSwitch(int motor, int value);
    void ShowLoadCellProtection(const std::string& operation, bool limited, const std::string& limitText);
    enum class BusyWait
    {
        Idle,
        Failed,  // the busy query failed
        Stopped, // still busy at the deadline: the motors were stopped
    };
    // `each` runs once a pass while the controller is busy (load readouts).
    BusyWait WaitNotBusyUntil(int64_t deadline, int pollMs, const std::function<void()>& each = {});

    Gen2Link m_Link{m_Serial, m_LinkStatus};
    int m_RecordSleepMs = 10;
    int m_BusyPollMs = 100;

    int32_t m_TemperatureWords = 0;
    bool m_AxisTableFromController = false;
    bool m_MotorInfoRead = false;
    std::vector<Gen2MotorInfo> m_MotorInfo;
    bool m_FactoryCompensation = false;
    StiffnessCompensationTable m_CompensationTable;
    const int32_t* m_CompensationSwitch = nullptr;

    std::array<AxisLoops, 3> m_LoopsCopy{};
    int32_t m_SpeedSwitch = 0;

    Gen2LoadCellEeprom m_Eeprom;
    Gen2CalibrationList m_Calibrations{};

    std::array<double, kAddressableMotors> m_MotorScales{-1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int64_t, kMotors> m_Origins{};
    std::array<int, 10> m_CodeMotor{0, 0, 0, 0, 0, 2, 1, 3, 0, 0};
    std::array<int32_t, kAddressableMotors> m_LastJogSpeed{};
    std::array<int, kAddressableMotors> m_LastJogDirection{};
    bool RepeatsLastJog(int motor, int32_t speed, int direction) const;
    void RememberJog(int motor, int32_t speed, int direction);
    void ForgetJogs();
    int m_SpeedSetting = 9;

    // A reply that could not be read. Once the controller is initialised the
    // link fails after kMaxBadReplies in a row; before, at the first: nothing
    // it says while connecting can be trusted.
    void BadReply(const char* what);
    // A text reply that must begin with a number; 1 (a bad reply) when it does not.
    int QueryNumber(const std::string& frame, std::string& reply);
    // Whether the records of a drained reply follow on from the last ones.
    bool RecordsFollowOn(const uint8_t* data, size_t count, size_t recordSize) const;

    int32_t m_RecordSize = 0;
    int32_t m_MaxRecords = 0;
    std::atomic<int> m_BadReplies{0};
    std::atomic<bool> m_StopSentAfterFailure{false}; // since the link last opened
    int64_t m_LastRecordIndex = -1;
    std::array<double, kMotors> m_AnalogueScales{-1, -1, -1, -1, -1, -1};
    Gen2SampleParser m_Parser;
};

} // namespace orbisk
