#pragma once

#include "devices/gen1/gen1_link.h"
#include "devices/gen1/gen1_load_cell_chip.h"
#include "devices/gen1/gen1_parameter_memory.h"
#include "devices/gen1/gen1_sample_parser.h"
#include "devices/vt_controller.h"
#include "platform/clock.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orbisk {

// "Pryllox" for 0, "Torvanel" for 1, "Invalid Product String" otherwise.
std::string Gen1ProductName(int product);

// Motion states of a motor ("%d?i").
enum Gen1MotionState : int
{
    kGen1Idle = 0,
    kGen1AtTargetVelocity = 1,
    kGen1Accelerating = 2,
    kGen1Decelerating = 3,
    kGen1UnknownState = -1,
};
int Gen1MotionStateOfReply(std::string_view reply);

// The controller's velocity value and speed divisor for a speed code.
int32_t Gen1VelocityValue(int code);
int32_t Gen1SpeedDivisor(int code);

// The first-generation motion and load controller of the planar biaxial and
// uniaxial testers, behind an FTDI USB serial adapter. Units 0 controller,
// 1 data board, 2 heater board, 4-7 the motors X-, X+, Y-, Y+ (motor 4 alone
// on a uniaxial system).
class vtGen1 : public vtController
{
public:
    static constexpr int kFirstMotor = 4;
    static constexpr int kMotors = 4;
    static constexpr size_t kQueryCapacity = 128;
    static constexpr size_t kRevisionCapacity = 512;
    static constexpr size_t kBlockCapacity = 4096;
    static constexpr int32_t kUnestablishedSize = 2000000000;
    static constexpr int kNotConnected = -1;
    // The error boxes of a controller not found and of one not answering.
    static const char* const kNotDetected;
    static const char* const kCommunicationError;

    explicit vtGen1(const Clock& clock = SteadyClock::Instance());
    ~vtGen1() override = default;

    // The pause between two polls of a running motion (10 ms on a machine).
    void SetPollMs(int ms) { m_PollMs = ms; }

    // --- Device.
    void ReadSettings(std::istream& in, int32_t id, std::string& token) override;
    void WriteSettings(std::ostream& out) override;
    int Connect() override;
    int Initialize() override;
    void ApplySettings() override {}
    void Disconnect() override;
    void ClearBuffers() override;
    std::string GetTypeName() const override { return "vtGen1"; }
    bool AutoDetect(const std::vector<SerialPortInfo>& ports) override;
    bool IsConnected() const { return m_Connected; }

    // --- Link.
    int SendCommand(const std::string& line);
    int Query(const std::string& line, std::string& reply, size_t capacity = kQueryCapacity);
    int ReadParameterWord(int block, int word, Gen1Word& bytes, int unit = 1);
    // 0 with the value; on failure the destination is left as it was.
    int ReadParameterFlag(int block, int word, bool& value);
    int ReadParameterInt(int block, int word, int32_t& value);
    int ReadParameterFloat(int block, int word, float& value);
    // 0, or the result of the first line that failed (nothing after it is sent).
    int WriteParameterBlock(int block, const Gen1ParameterBlock& bytes, int unit = 1);
    int QueryMotionState(int motor, int& state);
    // 0 once the motor is idle; -1 when a state query fails or the motion
    // bound passes first (the motor is then stopped).
    int WaitForIdle(int motor);

    // --- Identification.
    int ReadRevisions();
    int ReadLoadCellId(int bus, double& factor, double& capacity, int32_t& serial);
    int ApplyIdleCurrent();
    void CheckLoadCellCalibration() override;

    // --- Move table and motion.
    int WriteMoveTableEntry(MoveTableEntry entry) override;
    int StartForceStep(const MoveTableEntry& entry) override;
    int EndForceStep() override { return ClearMoveTable(); }
    int ArmMoveTable() override;
    int ClearMoveTable();
    int StartMoveTable(int entries);
    int StopMoveTable() override;
    // The entry indices of the samples count a run's entries from 0 again.
    void ResetEntryNumbering() { m_Parser.ResetRenumbering(); }
    int ReadMoveTableCapacity();
    int GetMoveTableCount(int& count) override;
    // The count above is what the table holds; the run needs what it can still take.
    int GetMoveTableRoom(int& entries) override;
    int32_t MoveTableCapacity() const { return m_MoveTableCapacity; }
    int MoveToSize(double sizeX, double sizeY, int ignored, int verify, int option) override;
    // MoveToSize with the mismatch count of a verified move.
    int MoveToSizeCounted(double sizeX, double sizeY, bool verify, int& mismatches);
    int MoveMotorTo(int motor, double size) override;
    int ResetActuators(double, double) override;
    int GetPositions(int32_t& sizeX, int32_t& sizeY) override;
    int SetPositionOrigins() override;
    void SetCurrentSize(double sizeMm) override;
    int SetZeroOffsets(int32_t sizeX, int32_t sizeY) override;
    int SetSizeWindow(int motor, bool enable, int32_t lowerSize, int32_t upperSize) override;
    int SetHoldPositions(int flag, int32_t m4, int32_t m5, int32_t m6, int32_t m7) override;
    int HoldPositions(int mirror) override;
    int RestoreStoredPositions();
    int StopMotor(int motor) override;
    int StopAllMotors() override;
    void RunMotors(int flag) override;
    void SetRunLink(bool running) override;
    int ResetAll() override;
    int GetMotorScale(int motor, double& scale) override;
    double MotorScale() const;
    int ReadStepCount(int motor, int32_t& count);
    // The step count that puts the motor at half the size (um) from its
    // origin; none beyond 32 bits.
    std::optional<int32_t> TargetSteps(int motor, double size) const;
    int32_t Origin(int motor) const;
    void JogMotor(int motor, int32_t speedCode, uint8_t reverse, uint8_t paired) override;
    void Jog(const ControllerRequest& request) override;
    void RepeatJog(const ControllerRequest& request) override;
    int CheckJogRange();
    double GetMaximumSpeed() const;

    // --- Sampling, loads, temperature.
    // Unreadable replies (sample blocks, parameter words) in a row that fail the link.
    static constexpr int kMaxBadReplies = 3;
    int QuerySamples(std::vector<ControllerSample>& ring, int& ringIndex, int& entriesHeld,
                     bool renumber) override;
    double ForceToRaw(int axis, double load) override;
    double LoadFromRaw(int axis, double raw) const;
    int ReadForces(double& loadX, double& loadY, double& temperature, int samples) override;
    int AverageForces(double& loadX, double& loadY, int samples);
    int ZeroLoadCells() override;
    int SetCalibrationFactor(int axis, double factor) override;
    int GetTemperature(float& temperature) override;
    int UpdateTemperatureSetPoint() override;

    // --- Force control and preload.
    int ApplyMotionSettings(int flag) override;
    int SetForceControlAxes(int modeX, int modeY);
    int SetForceTargets(double targetX, double targetY);
    int HaltAxes(bool x, bool y);
    int SetExternalSyncPulse() override;
    int Preload() override;

    // --- Calibrations.
    void PerformSystemCalibration() override;
    int RunSystemCalibration();
    void SetSystemCalibrationInputs(double xMin, double xMax, double yMin, double yMax);
    int CalibrateZeroPosition() override;
    int MeasureSystemStiffness() override;
    double CalibrateSpringX() override { return CalibrateSpring(0); }
    double CalibrateSpringY() override { return CalibrateSpring(1); }
    bool HasStiffnessCompensation() override;
    double GetStiffnessCompensation(int axis, double load) override;
    int ApplyFactoryStiffnessCompensation() override { return 0; }
    // The stiffness compensation of a two-axis (planar) machine is on by default.
    int32_t GetDefaultSystemCompensation() const override { return GetAxisCount() == 2 ? 2 : 0; }
    bool UsesForceControlGains() const override { return true; }
    bool UsesIdleCurrent() const override { return true; }

    // State the calibrations and connect keep.
    bool m_CalibrationValid = false;
    float m_A1 = 0.0f;
    float m_B1 = 0.0f;
    float m_A2 = 0.0f;
    float m_B2 = 0.0f;
    std::array<double, 4> m_CalibrationRanges{0.0, 1000.0, 300.0, 1000.0}; // X min, X max, Y min, Y max
    std::array<int32_t, kMotors> m_Origins{};
    int32_t m_GainMode = 0;
    std::array<bool, 2> m_InvalidCalibration{};

protected:
    int QueryIdentificationLine(int line, std::string& text) override;

private:
    // The last exchange failed on the link itself (not a controller error),
    // or the link has a fault.
    bool LinkLost() const;
    bool IsUniaxial() const { return GetAxisCount() == 1; }
    static bool IsMotor(int motor) { return motor >= kFirstMotor && motor < kFirstMotor + kMotors; }
    int64_t Now() const { return m_Clock.NowMs(); }
    void FailConnection();
    int IdentifyLoadCell(int bus);
    void ReadStoredCalibration();
    int WriteZeroOffsets();
    int WriteOrigins();
    void ReportLoads(double loadX, double loadY);
    std::string LoadText(int axis, double load) const;
    int QuerySamplesCounted(std::vector<ControllerSample>& ring, int& ringIndex, int& entriesHeld,
                            bool renumber, int& added);
    int Capture(int samples, std::vector<ControllerSample>& records);
    int JogOne(int motor, int32_t code, bool check);
    int WaitForIdleAll(const std::vector<int>& motors);
    double CalibrateSpring(int axis);
    int ForceControlledLoop(int64_t limitMs, const std::function<bool(const ControllerSample&)>& pass);

    const Clock& m_Clock;
    int m_PollMs = 10;
    Gen1Link m_Link{m_Serial, m_LinkStatus};
    bool m_Connected = false;
    int32_t m_MoveTableCapacity = -1;
    Gen1SampleParser m_Parser;
    int m_BadReplies = 0;
    // A reply that could not be read; one now and then is passed over, but
    // replies that stay unreadable mean the link carries garbage.
    void BadReply();
};

} // namespace orbisk
