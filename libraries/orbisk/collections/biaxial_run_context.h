#pragma once

#include "devices/controller_sample.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace orbisk {

class CollectVeltraneBiaxial;
class vtController;

// One step of the expanded test program: what the controller receives, and
// where in the protocol the step belongs.
struct MoveTableStep
{
    MoveTableEntry entry; // mode bits, targets, duration, force flags
    int32_t phase = 5;    // TestPhase; a fresh step holds End
    int64_t cycle = 0;    // repetition within the set
    uint16_t setIndex = 0;
    int32_t xStart = 0; // position (um) at which the set's cycle started
    int32_t yStart = 0;
    bool sendCom = false;
    std::string sendComText;

    bool IsForceEntry() const { return entry.forceControlX || entry.forceControlY; }
};

// Mode bits of a step.
constexpr uint8_t kStepXPosition = 1;
constexpr uint8_t kStepYPosition = 2;
constexpr uint8_t kStepRampEnd = 12;
constexpr uint8_t kStepLastEntry = 64;
constexpr uint8_t kStepForceEntry = 128;

// Status bits of a sample as the tick reads them.
constexpr uint16_t kStatusSlaveError = 0x001F;
constexpr uint16_t kStatusUnderflow = 0x0020;
constexpr uint16_t kStatusOverflow = 0x0040;
constexpr uint16_t kStatusRunning = 0x0080;
constexpr uint16_t kStatusForceLimit = 0x0100;
constexpr uint16_t kStatusActuatorLimit = 0x0200; // second generation
constexpr uint16_t kStatusRangeLimit = 0x0800;
constexpr uint16_t kStatusFirmware = 0x1000;
constexpr uint16_t kStatusEmergencyStop = 0x2000; // second generation
constexpr uint16_t kStatusForceReached = 0x8000;

constexpr int kSampleRingSize = 60000;

// One image the capture worker has taken (for the capture log).
struct CaptureRecord
{
    int32_t requestedMs;
    int32_t imageMs;
};

// The state of one biaxial run shared by the collection, the tick and its workers.
struct BiaxialRunContext
{
    std::vector<MoveTableStep> moveTable;
    std::vector<ControllerSample> samples;
    int32_t ringIndex = 0;
    vtController* controller = nullptr;
    CollectVeltraneBiaxial* collection = nullptr;
    int32_t rowRingIndex = 0;
    int32_t nextEntry = 0;
    int32_t nextUiSample = 0;
    bool forceEntryPending = false;
    bool moveRefused = false; // the controller did not take a move: the run cannot go on
    bool forceStepActive = false;
    bool movesStreamed = false;
    int64_t firstTickMs = -1;
    // Second generation: its program has been seen running, and the X and Y
    // positions it recorded where the program started or a preload ended.
    bool programSeen = false;
    std::array<int32_t, 2> programStart{};
    int32_t latencyMs = 0;
    int32_t latencyMinMs = 9999999;
    int32_t latencyTicks = 0;

    // Image capture.
    std::filesystem::path imagePathPrefix;
    int32_t imageNameUnit = 0;
    int32_t imageScanIndex = 0;
    // The newest image request the last scheduling pass added; -1 when it added none.
    int64_t newestScheduledSample = -1;
    double nextImageIndex = 0;
    std::mutex captureMutex; // guards captureQueue and captures
    std::vector<int64_t> captureQueue;
    std::vector<CaptureRecord> captures; // append-only, for the capture log
    int32_t missedFrames = 0;
    // Requests whose nearest frame lay more than a frame period from their time:
    // no image was saved for them.
    int32_t missedImages = 0;

    ControllerSample GetSample(int32_t position) const
    {
        return samples[static_cast<size_t>(WrapRingIndex(position))];
    }
    int32_t WrapRingIndex(int32_t position) const
    {
        const auto size = static_cast<int32_t>(samples.size());
        if (size == 0)
            return 0;
        while (position < 0)
            position += size;
        while (position >= size)
            position -= size;
        return position;
    }
    // The image file name for a test time, without extension.
    std::filesystem::path ImageFileName(double ms) const;
    std::filesystem::path ImageFileNameWithMs(double ms) const;
};

} // namespace orbisk
