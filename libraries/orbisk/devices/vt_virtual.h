#pragma once

#include "devices/vt_controller.h"
#include "platform/clock.h"

#include <array>
#include <cstdint>
#include <deque>
#include <random>

namespace orbisk {

// The controller that answers without hardware. It accepts the test's move table
// entry by entry, synthesises the samples a real controller would return (100 per
// second, positions interpolated, loads from the displacement plus noise) and
// releases them in real time. Between tests it stands for a machine at rest with
// a specimen mounted: jogs and moves change the actuator sizes as the clock runs,
// the loads follow the specimen's stretch from where it was mounted, zeroing the
// load cells tares them, and the bath holds its set point.
class vtVirtual final : public vtController
{
public:
    static constexpr int kSamplesPerSecond = 100;
    static constexpr int kFreeMoveTableEntries = 1000;
    // A jog moves one actuator this fast per speed step, um/s.
    static constexpr double kJogUmPerSecondPerStep = 20.0;
    // The sizes the actuators can reach, um: a jog stops at either end.
    static constexpr double kStrokeUm = 200000.0;
    // The mean of the load noise, which a tare takes along.
    static constexpr double kMeanNoise = 5.0;

    explicit vtVirtual(const Clock& clock = SteadyClock::Instance());

    // Device: the settings block holds only the id, the type name and "Logging".
    void ReadSettings(std::istream& in, int32_t id, std::string& token) override;
    void WriteSettings(std::ostream& out) override;
    int Connect() override;
    int Initialize() override { return 1; }
    void ApplySettings() override {}
    void Disconnect() override;
    void ClearBuffers() override {}
    std::string GetTypeName() const override { return "vtVirtual"; }
    bool AutoDetect(const std::vector<SerialPortInfo>&) override { return false; }

    int UpdateTemperatureSetPoint() override { return 0; }
    int QuerySamples(std::vector<ControllerSample>& ring, int& ringIndex, int& moveTableCount,
                     bool renumber) override;
    int CalibrateZeroPosition() override { return 0; }
    int MeasureSystemStiffness() override { return 0; }
    int MoveToSize(double sizeA, double sizeB, int option1, int option2, int option3) override;
    std::string MoveToSizeRefusal(double sizeA, double sizeB) const override;
    int GetMotorScale(int motor, double& scale) override;
    // The present sizes become the zero sizes.
    int SetPositionOrigins() override;
    int StopMotor(int) override;
    int SetSizeWindow(int, bool, int32_t, int32_t) override { return 0; }
    int SetHoldPositions(int, int32_t, int32_t, int32_t, int32_t) override { return 0; }
    int HoldPositions(int) override { return 0; }
    int GetPositions(int32_t& first, int32_t& second) override;
    // The actuators go to the given sizes (home, 5000 um, for a size that is
    // no place on the stroke).
    int ResetActuators(double positionA, double positionB) override;
    // Motors 4 and 5 set the X size, 6 and 7 the Y size.
    int MoveMotorTo(int motor, double position) override;
    int SetZeroOffsets(int32_t first, int32_t second) override;
    int SetExternalSyncPulse() override { return 0; }
    int GetMoveTableCount(int& count) override;
    // The bath holds the temperature set point.
    int GetTemperature(float& temperature) override;
    int ApplyMotionSettings(int) override { return 0; }
    void RunMotors(int flag) override;
    int StopAllMotors() override;
    int ResetAll() override { return 0; }
    double ForceToRaw(int, double) override { return 0.0; }
    // The loads as they stand read 0 from now on, in the run's samples too.
    int ZeroLoadCells() override;
    // The simulated load cells measure exactly: a spring calibration finds
    // the factor they have.
    double CalibrateSpringX() override { return m_LoadCells[0].calibrationFactor; }
    double CalibrateSpringY() override { return m_LoadCells[1].calibrationFactor; }
    // The loads of the specimen as it stands, averaged over `samples` noisy
    // readings, and the bath's temperature; all reported with the positions.
    int ReadForces(double& first, double& second, double& third, int samples) override;
    // Jog code 4 to 7 (X-, X+, Y-, Y+) at the speed step, outward for a
    // direction of 1; with `pair` the opposite actuator of the axis mirrors it.
    // Speed 0 stops.
    void JogMotor(int code, int32_t speed, uint8_t direction, uint8_t pair) override;
    void Jog(const ControllerRequest& request) override;
    void RepeatJog(const ControllerRequest& request) override;
    // Keeps a factor the load cells take (5 to 100); -1 for any other.
    int SetCalibrationFactor(int axis, double factor) override;
    // Moves each axis of the motion settings' force control until its load
    // reaches the target, at most the travel allowance: kPreloadDone, or
    // kPreloadStrokeLimit when the allowance ran out first.
    int Preload() override;
    // The present sizes of both axes read as this size (mm) from now on.
    void SetCurrentSize(double sizeMm) override;
    void CheckLoadCellCalibration() override {}
    bool HasStiffnessCompensation() override { return false; }
    double GetStiffnessCompensation(int, double) override { return 0.0; }
    int ApplyFactoryStiffnessCompensation() override { return 0; }

    // The collection feeds the move table through these in place of hardware.
    int WriteMoveTableEntry(MoveTableEntry entry) override;
    int WriteForceMoveTableEntry(MoveTableEntry entry);
    bool OfferForceEntry(const MoveTableEntry& entry) override
    {
        WriteForceMoveTableEntry(entry);
        return true;
    }
    // A specimen mounted at these sizes: the reference, set point and sizes of
    // both axes, reported. Non-finite sizes are refused (-1).
    int SetSimulatedPositions(double x, double y) override;

    // Samples generated and not yet delivered.
    std::size_t PendingSampleCount() const { return m_Pending.size(); }

private:
    void Append(double positionX, double positionY, double loadX, double loadY, uint16_t status);
    double Noise();
    void StartRun();
    // Brings the sizes up to the clock while actuators jog.
    void Advance();
    // The actuators stand at these sizes (held on the stroke); they stop jogging.
    void MoveTo(double x, double y);
    void StopJogs();
    // The load of an axis without noise, as the specimen's stretch gives it.
    double SpecimenLoad(int axis) const;

    const Clock& m_Clock;
    std::mt19937 m_Random; // default seed: the same noise in every run
    std::uniform_int_distribution<int> m_NoiseDistribution{0, 32767};
    // Generated samples not yet delivered; delivered ones are dropped.
    std::deque<ControllerSample> m_Pending;
    int64_t m_Generated = 0; // samples generated since construction
    int64_t m_Released = 0;  // samples delivered; never moves back
    int32_t m_EntriesSimulated = 0;
    bool m_Started = false;
    int64_t m_StartClock = 0;
    int64_t m_RunBase = 0; // samples delivered when the present run started
    int32_t m_SampleCounter = 0;
    double m_SetPointX = 5000.0;
    double m_SetPointY = 5000.0;
    // Where the specimen is unloaded: loads are measured from here.
    double m_ReferenceX = 5000.0;
    double m_ReferenceY = 5000.0;
    // The actuator sizes GetPositions reports.
    std::array<double, 2> m_Sizes{5000.0, 5000.0};
    // Load cell zeros, mN.
    std::array<double, 2> m_Tares{0.0, 0.0};
    // Jog speeds of the actuators X-, X+, Y-, Y+ (um/s, outward positive), and
    // when the sizes last followed them.
    std::array<double, 4> m_ActuatorSpeeds{};
    int64_t m_MotionClock = 0;
    double m_LastLoadX = 0.0;
    double m_LastLoadY = 0.0;
    bool m_AnyGenerated = false;
    double m_LastGeneratedLoadX = 0.0;
    double m_LastGeneratedLoadY = 0.0;
};

} // namespace orbisk
