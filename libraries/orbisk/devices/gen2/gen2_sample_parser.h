#pragma once

#include "devices/controller_sample.h"

#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

namespace orbisk {

// How the raw values of one axis become a load and a position.
struct Gen2AxisConversion
{
    enum class Load
    {
        Cell,     // (raw - zero offset) x scale
        Analogue, // raw x scale / 4095
        Undefined,
    };
    enum class Position
    {
        Motor, // um from the motor's origin and scale
        Raw,
        Undefined,
    };
    Load load = Load::Undefined;
    double zeroOffset = 0.0;
    double loadScale = 0.0;
    Position position = Position::Undefined;
    int64_t origin = 0;
    double motorScale = 0.0; // um per 256 counts
};

struct Gen2SampleLayout
{
    size_t recordSize = 0;
    int axisCount = 0;
    bool temperature = false;
    std::array<Gen2AxisConversion, 6> axes{};
};

// The sample status as the rest of the system reads it, from the controller's.
uint16_t ConvertGen2SampleStatus(uint32_t raw);
constexpr uint16_t kSampleRangeLimit = 0x800;

// Turns the controller's binary sample records into ring entries and keeps the
// program-flow state across replies: the step counter's extension past 16
// bits, the trigger capture and the start-of-program markers.
class Gen2SampleParser
{
public:
    // Starts over for a new program run.
    void ResetRun();
    // Parses every whole record of `data` into the ring at `index` (advanced,
    // wrapping). Returns the number of records parsed: it stops before a
    // record whose position is beyond the micrometres an int32 holds.
    size_t Parse(const uint8_t* data, size_t size, const Gen2SampleLayout& layout,
                 std::span<ControllerSample> ring, int& index);

    // True once since the last call when a program has started.
    bool TakeProgramStarted() { return m_ProgramStarted.exchange(0) != 0; }
    bool ProgramStarted() const { return m_ProgramStarted.load() != 0; }
    const std::array<int32_t, 2>& StartPositions() const { return m_StartPositions; }
    double StartLoad() const { return m_StartLoad; }
    void ClearStartMarkers();
    const std::array<int32_t, 2>& CapturedPositions() const { return m_CapturedPositions; }
    // True once since the last call when positions were captured (a program
    // start or the end of a preload); any thread.
    bool TakeReferenceTaken() { return m_ReferenceTaken.exchange(false); }
    void SetCapturedPositions(int32_t first, int32_t second) { m_CapturedPositions = {first, second}; }
    double CapturedLoad() const { return m_CapturedLoad; }

private:
    int32_t m_PreviousStepCode = -1;
    int32_t m_PreviousSetByte = -1;
    int32_t m_PreviousCounter = -1;
    uint16_t m_PreviousStatus = 0;
    int32_t m_CounterExtension = 0;
    std::array<int32_t, 2> m_CapturedPositions{};
    double m_CapturedLoad = 0.0;
    std::array<int32_t, 2> m_StartPositions{INT32_MAX, INT32_MAX};
    double m_StartLoad = std::nan("");
    std::atomic<uint8_t> m_ProgramStarted{0};
    std::atomic<bool> m_ReferenceTaken{false};
};

} // namespace orbisk
