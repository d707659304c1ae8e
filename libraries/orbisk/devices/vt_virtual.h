#pragma once

#include "devices/vt_controller.h"
#include "platform/clock.h"

#include <cstdint>
#include <deque>
#include <random>

namespace orbisk {

// The controller that answers without hardware. It accepts the test's move table
// entry by entry, synthesises the samples a real controller would return (100 per
// second, positions interpolated, loads from the displacement plus noise) and
// releases them in real time; every other operation succeeds without effect.
class vtVirtual final : public vtController
{
public:
    static constexpr int kSamplesPerSecond = 100;
    static constexpr int kFreeMoveTableEntries = 1000;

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
    int GetMotorScale(int motor, double& scale) override;
    int SetPositionOrigins() override { return 0; }
    int StopMotor(int) override { return 0; }
    int SetSizeWindow(int, bool, int32_t, int32_t) override { return 0; }
    int SetHoldPositions(int, int32_t, int32_t, int32_t, int32_t) override { return 0; }
    int HoldPositions(int) override { return 0; }
    int GetPositions(int32_t& first, int32_t& second) override;
    int ResetActuators(double, double) override { return 0; }
    int MoveMotorTo(int, double) override { return 0; }
    int SetZeroOffsets(int32_t first, int32_t second) override;
    int SetExternalSyncPulse() override { return 0; }
    int GetMoveTableCount(int& count) override;
    int GetTemperature(float& temperature) override;
    int ApplyMotionSettings(int) override { return 0; }
    void RunMotors(int flag) override;
    int StopAllMotors() override { return 0; }
    int ResetAll() override { return 0; }
    double ForceToRaw(int, double) override { return 0.0; }
    int ZeroLoadCells() override { return 0; }
    double CalibrateSpringX() override { return 0.0; }
    double CalibrateSpringY() override { return 0.0; }
    int ReadForces(double&, double&, double&, int) override { return 0; }
    void JogMotor(int, int32_t, uint8_t, uint8_t) override {}
    void Jog(const ControllerRequest&) override {}
    void RepeatJog(const ControllerRequest&) override {}
    int SetCalibrationFactor(int, double) override { return 0; }
    int Preload() override { return 0; }
    void SetCurrentSize(double) override {}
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
    // Sets the reference and set point of both axes and reports the positions.
    // Non-finite sizes are refused (-1).
    int SetSimulatedPositions(double x, double y);

    // Samples generated and not yet delivered.
    std::size_t PendingSampleCount() const { return m_Pending.size(); }

private:
    void Append(double positionX, double positionY, double loadX, double loadY, uint16_t status);
    double Noise();
    void StartRun();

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
    double m_ReferenceX = 5000.0;
    double m_ReferenceY = 5000.0;
    double m_LastLoadX = 0.0;
    double m_LastLoadY = 0.0;
    bool m_AnyGenerated = false;
    double m_LastGeneratedLoadX = 0.0;
    double m_LastGeneratedLoadY = 0.0;
};

} // namespace orbisk
