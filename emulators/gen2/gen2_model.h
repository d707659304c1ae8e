#pragma once

#include "emulators/core/device_model.h"
#include "emulators/gen2/gen2_frame_reader.h"
#include "emulators/gen2/gen2_machine.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace emulators {

// One axis of the controller's axis table.
struct Gen2Axis
{
    int8_t sourceKind = 0;
    uint8_t motor = 0;
    uint8_t channelMask = 3;
    uint8_t flags = 0;
    uint16_t positionUnits = 0;
    uint16_t loadUnits = 0;
    std::string name;
};

struct Gen2Motor
{
    bool stepper = false; // the exclusion flag is the inverse
    bool paired = false;
    uint8_t partner = 0;
    float scale = 2.5f; // um per 256 counts
    int32_t stepDivisor = 256;
    std::array<int32_t, 8> parameters{}; // 'C' reads, 'D' writes
    std::array<int32_t, 4> stored{};     // 'A' reads
    // Accelerations (um/s^2) by acceleration code 1 to 10, reported in the motor information.
    std::array<double, 11> rates{0, 1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
};

// The serial ROM of a load sensor and the values its channel keeps.
struct Gen2LoadCell
{
    int32_t serialNumber = 0;
    float factoryFactor = 30.0f;
    float capacity = 25000.0f;
    int32_t programmed = 1;
    uint8_t kind = 1;
    float field20 = 0.0f;
    float further1 = 0.0f;
    int8_t sign = 0;
    float further2 = 0.0f;
    // Channel parameters 'E'/'F': serial number, calibration factor, zero offset.
    int32_t storedSerial = 0;
    float storedFactor = 30.0f;
    float zeroOffset = 0.0f;
};

// Everything the emulated controller holds; tests change it under the
// emulator's model lock.
struct Gen2State
{
    std::array<std::string, 4> revision{"Veltrane Controller", "Emulated", "REV 4.75", "Serial 0001"};
    std::map<int, int32_t> config;
    std::map<std::pair<int, int>, int32_t> indexedConfig;
    std::vector<Gen2Axis> axes;
    std::array<Gen2Motor, 6> motors;
    std::array<Gen2LoadCell, 6> loadCells;
    std::vector<uint8_t> memory = std::vector<uint8_t>(0x2000, 0);
    std::array<double, 7> heater{0, 0, 1.0, 0.1, 0.0, 37.0, 0};
    int32_t temperatureHundredths = 3700;
    std::map<int, float> eepromFloats{{4874, 1.0f}};
    // The stiffness compensation curve (binary 0x04 writes it, 0x03 reads it).
    std::string compensationCurve = std::string(112, '\0');
    // The measured compensation and the serial number of the load cell it was
    // measured with ('H' writes them, 'G' reads them).
    int32_t compensationSerial = 0;
    float compensationValue = 0.0f;
    std::string internalSerial = "VT000123"; // internal value 29, eight characters
    std::map<int, int32_t> eepromInts;
    int eepromUpdates = 0; // "UpdateFromEeprom" commands received
    std::map<std::pair<int, int>, int32_t> switches;
    std::map<int, int32_t> controlModes;
    std::map<std::pair<int, int>, double> controlGains;
    int32_t capacityLimitsFlag = 0;
    std::array<int32_t, 6> capacityLimits{};
    int32_t disconnectCode = -1;
    std::string syncPulse;
    std::map<int, std::vector<double>> motionSettings; // '_' per axis
    // The servo drive behind auxiliary channel 30: the commands it received
    // (code, parameter) and the reply lines it gives, in order ("0" once
    // none is left): a value, or "Error" and a number.
    std::vector<std::pair<int, int>> servoCommands;
    std::deque<std::string> servoReplies;
    Gen2Machine machine;

    // Fault knobs beyond the link faults of the emulator core.
    bool overLongLine = false;       // the next text reply is longer than any buffer
    int32_t reportedRecordSize = -1; // 0 or more: configuration value 7 answers this

    // Every frame received, in order, for tests to check what was sent.
    std::vector<Gen2Frame> frames;

    void AddLoadCellAxes(int count);
    std::string AxisTableBytes() const;
};

// The second-generation controller behind a pseudo-terminal.
class Gen2Model : public DeviceModel
{
public:
    Gen2Model();
    void Receive(std::string_view bytes, ReplySink& out) override;
    void QuietGap(ReplySink& out) override;
    void Tick(int64_t nowMs, ReplySink& out) override;

    Gen2State& State() { return m_State; }

protected:
    void Handle(const Gen2Frame& frame, ReplySink& out);
    void Line(ReplySink& out, const std::string& text);
    // Personalities of the controller answer some commands their own way.
    virtual void Command(const Gen2Frame& frame, ReplySink& out);
    virtual void Named(const Gen2Frame& frame, ReplySink& out);
    void Binary(const Gen2Frame& frame, ReplySink& out);
    void ConfigRead(const Gen2Frame& frame, ReplySink& out);
    void ConfigWrite(const Gen2Frame& frame);
    bool Motion(const Gen2Frame& frame, ReplySink& out);
    bool MotorRecord(const Gen2Frame& frame, ReplySink& out);
    bool LoadCellRecord(const Gen2Frame& frame, ReplySink& out);
    void Step(const Gen2Frame& frame);

    int64_t m_NowMs = 0;

    Gen2State m_State;
    Gen2FrameReader m_Reader;
};

} // namespace emulators
