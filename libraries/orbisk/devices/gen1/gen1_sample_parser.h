#pragma once

#include "devices/controller_sample.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orbisk {

// One record of the first-generation sample block, in controller units.
struct Gen1Record
{
    int32_t sampleIndex = 0;
    uint16_t status = 0;
    int32_t xCount = 0; // position counts
    int32_t yCount = 0;
    int16_t xRaw = 0; // raw loads
    int16_t yRaw = 0;
    int32_t image = 0;
};

struct Gen1SampleBlock
{
    uint16_t counter = 0;
    uint16_t status = 0;      // bit 15 force target reached, bit 11 an actuator limit
    uint16_t freeMemory = 0;  // move-table bytes free
    bool shortRecords = true; // 18-character records (firmware below 1500)
    std::vector<Gen1Record> records;
};

constexpr uint16_t kGen1StatusForceReached = 0x8000;
constexpr uint16_t kGen1StatusLimit = 0x0800;

// The reply of "0?S": a 12-character header (counter, status, free memory)
// and records of 18 characters (firmware below 1500) or 22. Keeps the counter
// and image wrap state between replies.
class Gen1SampleParser
{
public:
    static constexpr int kShortReply = kShortSampleReply;

    // A new move table starts its sample counter again.
    void ResetCounter();
    // Cleared move table: the image wrap starts again.
    void ResetImages();
    // Renumbered image indices count the move-table entries of a run from 0.
    void ResetRenumbering();
    // An entry the controller runs outside its table (a force step) counts too.
    void CountEntry() { ++m_ImageCounter; }

    // 0, or kShortReply for a reply shorter than the header or one whose
    // header is not hexadecimal (the state is then left alone). A record with
    // a character that is not hexadecimal ends the records of the reply.
    int Parse(std::string_view reply, int32_t firmware, bool renumber, Gen1SampleBlock& block);

private:
    int32_t m_HighPart = 0;
    int32_t m_LastCounter = -1;
    int32_t m_ImageWrap = 0;
    int32_t m_LastImage = -1;
    int32_t m_ImageCounter = -1;
    int32_t m_LastKey = -1;
};

// Micrometres of a position count: firmware exactly 1500 and short records
// count 0.66 um (integer arithmetic), later firmware the motor scale; none
// when the scaled count is beyond an int32.
std::optional<int32_t> Gen1PositionUm(int32_t count, bool shortRecord, int32_t firmware, double scale);

} // namespace orbisk
