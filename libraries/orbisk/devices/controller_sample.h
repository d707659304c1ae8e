#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orbisk {

// One sample read from a controller during a test. The controllers fill the
// fields they know and leave the others as they are.
struct ControllerSample
{
    int32_t sampleIndex = -1;
    uint16_t status = 0;
    std::array<float, 6> loads{};
    std::array<int32_t, 6> positions{};
    int32_t entry = -1; // move-table entry number or image counter, by controller
    float temperature = -1.0f;
    int32_t marker1 = -99999;
    int32_t marker2 = -1;
    // The second generation's program word: the phase it runs, the set, the
    // cycle within the set (extended past 16 bits) and the pass over all sets.
    uint8_t stepCode = 0;
    uint8_t setByte = 0;
    int32_t extendedStepCounter = 0;
    uint16_t programFlags = 0;

    // The empty state.
    ControllerSample& Clear() { return *this = ControllerSample(); }
};

// Status bits of a sample.
constexpr uint16_t kSampleEntryRunning = 0x80;   // an entry of the move table is running
constexpr uint16_t kSampleForceReached = 0x8000; // a force-controlled entry reached its target

// One entry of the move table the collection generates from the protocol.
struct MoveTableEntry
{
    uint8_t mode = 0;    // the collection adds kMoveTableLastEntry to the last entry's mode
    int32_t targetX = 0; // positions, or loads in a force-controlled entry
    int32_t targetY = 0;
    uint16_t durationMs = 0;
    uint8_t forceControlX = 0;
    uint8_t forceControlY = 0;
    std::string text;
};

constexpr uint8_t kMoveTableLastEntry = 0x40;

// What a sample query returns for a reply too short to hold a sample header.
constexpr int kShortSampleReply = 500;

} // namespace orbisk
