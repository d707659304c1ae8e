#pragma once

#include "emulators/core/device_model.h"
#include "emulators/gen1/gen1_machine.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace emulators {

// A load cell's 1-Wire identification chip: its ROM code and 128 bytes.
struct Gen1Chip
{
    bool present = true;
    std::array<uint8_t, 8> rom{};
    std::array<uint8_t, 128> memory{};

    // A chip with good checksums holding these values.
    static Gen1Chip Make(int32_t serial, float factor, float capacity);
};

// Everything the emulated controller holds; tests change it under the
// emulator's model lock.
struct Gen1State
{
    std::array<std::string, 4> revision{"Torvanel Controller", "Emulated", "REV1.70", "Serial 0001"};
    std::array<Gen1Chip, 2> chips{Gen1Chip::Make(2001, 30.0f, 1000.0f), Gen1Chip::Make(2002, 30.0f, 1000.0f)};
    // Parameter memory of the data board (unit 1) and the heater board (unit 2).
    std::array<std::vector<uint8_t>, 2> memory{std::vector<uint8_t>(4096, 0), std::vector<uint8_t>(4096, 0)};
    Gen1Machine machine;
    std::vector<int32_t> motionValues; // "0O"
    int32_t syncDivisor = -1;
    std::array<int32_t, 2> gains{};

    // Faults beyond the link faults of the emulator core: the next replies
    // are "Error 97" this many times, then "Error <errorNumber>" that many.
    int busyReplies = 0;
    int errorNumber = 0;
    int errorReplies = 0;
    // The line received with this index in `lines` is answered with "Error <errorNumber>".
    int errorAtLine = -1;
    // From the line with this index on, no reply, or only the first half of one.
    int silentFromLine = -1;
    int shortFromLine = -1;

    // Every line received, in order, without its CR.
    std::vector<std::string> lines;
};

// The first-generation controller behind a pseudo-terminal: one reply line
// for every CR-ended command line. With a memory file the parameter memory
// survives a restart, as it survives a power cycle of the controller.
class Gen1Model : public DeviceModel
{
public:
    explicit Gen1Model(std::filesystem::path memoryFile = {});
    void Receive(std::string_view bytes, ReplySink& out) override;
    void Tick(int64_t nowMs, ReplySink& out) override;

    Gen1State& State() { return m_State; }
    // The byte of unit 1 or 2's parameter memory.
    uint8_t& Memory(int unit, int address);
    void StoreWord(int unit, int block, int word, uint32_t value);
    // A calibrated machine last left standing at these sizes (um): origins,
    // stored positions and the load cells' calibration in parameter memory.
    void StandAt(double sizeX, double sizeY);

private:
    void Handle(const std::string& line, ReplySink& out);
    std::string Controller(bool query, char letter, const std::vector<std::string>& args);
    std::string DataBoard(bool query, char letter, const std::vector<std::string>& args);
    std::string HeaterBoard(bool query, char letter, const std::vector<std::string>& args);
    std::string ParameterMemory(int unit, bool query, char letter, const std::vector<std::string>& args);
    std::string Motor(int motor, bool query, char letter, const std::vector<std::string>& args);
    std::string OneWire(const std::vector<std::string>& args);
    void SaveMemory() const;

    struct Bus
    {
        enum class Mode
        {
            Idle,
            Rom,
            Address,
            Memory
        } mode = Mode::Idle;
        int index = 0;
        int addressBytes = 0;
    };

    Gen1State m_State;
    std::filesystem::path m_MemoryFile;
    std::array<std::array<uint8_t, 64>, 2> m_Staged{};
    std::array<Bus, 2> m_Buses{};
    std::string m_Line;
};

} // namespace emulators
