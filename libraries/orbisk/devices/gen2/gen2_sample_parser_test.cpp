/*
 * Tests the sample parser on records assembled byte by byte, from the conversion of single fields
 * to the state carried between records. A small writer lays out the records, a helper supplies a
 * common two-axis conversion, and each test then parses into a ring of its own and inspects the
 * entries, the index and the markers. Expected numbers follow from that conversion: a load is (raw
 * - 10) x 2 and a position (raw - 1000) / 2.
 */
#include "devices/gen2/gen2_sample_parser.h"

#include "devices/gen2/gen2_records.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace orbisk {
namespace {

// Builds sample records in the controller's layout.
class RecordWriter
{
public:
    RecordWriter(size_t recordSize, int axes, bool temperature)
        : m_Size(recordSize), m_Axes(static_cast<size_t>(axes)), m_Temperature(temperature)
    {
    }
    // Appends one record, so repeated calls build a reply of several. Both vectors need at least
    // as many values as the writer has axes, since they are indexed without a check.
    void Add(int32_t counter, std::vector<int32_t> positions, std::vector<int16_t> loads, int16_t temperature,
             uint32_t status, uint8_t step, uint8_t set, uint16_t stepCounter, uint16_t flags = 0)
    {
        const size_t start = m_Bytes.size();
        // The filler is not zero, so the unused bytes at a record's end would show up in the
        // results if the parser read them as fields.
        m_Bytes.resize(start + m_Size, 0xEE);
        size_t at = start;
        Put(at, static_cast<uint32_t>(counter), 4);
        for (size_t i = 0; i < m_Axes; ++i)
            Put(at, static_cast<uint32_t>(positions[i]), 4);
        for (size_t i = 0; i < m_Axes; ++i)
            Put(at, static_cast<uint16_t>(loads[i]), 2);
        if (m_Temperature)
            Put(at, static_cast<uint16_t>(temperature), 2);
        Put(at, status, 4);
        // Step code in the low byte, set in the next and the step counter in the upper 16 bits,
        // matching how Parse takes the word apart.
        Put(at, static_cast<uint32_t>(step | set << 8 | stepCounter << 16), 4);
        Put(at, flags, 2);
    }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    // Writes the low `size` bytes of the value, lowest first, and moves `at` on so that calls in
    // sequence lay fields end to end.
    void Put(size_t& at, uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            m_Bytes[at++] = static_cast<uint8_t>(value >> (8 * i));
    }
    size_t m_Size;
    size_t m_Axes;
    bool m_Temperature;
    std::vector<uint8_t> m_Bytes;
};

Gen2SampleLayout TwoAxisLayout()
{
    Gen2SampleLayout layout;
    // The fields take 4 + 8 + 4 + 2 + 4 + 4 + 2 = 28 bytes, which leaves four bytes of filler in
    // each record.
    layout.recordSize = 32;
    layout.axisCount = 2;
    layout.temperature = true;
    for (size_t i = 0; i < 2; ++i) {
        layout.axes[i].load = Gen2AxisConversion::Load::Cell;
        layout.axes[i].zeroOffset = 10.0;
        layout.axes[i].loadScale = 2.0;
        layout.axes[i].position = Gen2AxisConversion::Position::Motor;
        layout.axes[i].origin = 1000;
        layout.axes[i].motorScale = 128.0; // 0.5 um per count
    }
    return layout;
}

TEST(Gen2SampleParser, ConvertsFieldsOfARecord)
{
    RecordWriter writer(32, 2, true);
    // Status 0x21 is bits 0x1 and 0x20, giving 0x80 and the range limit. The loads become (110 -
    // 10) x 2 = 200 and (-10 - 10) x 2 = -40, and the first position (1200 - 1000) / 2 = 100.
    writer.Add(77, {1200, 801}, {110, -10}, -250, 0x21, 3, 2, 9, 0x55);
    std::vector<ControllerSample> ring(4);
    int index = 0;
    Gen2SampleParser parser;
    ASSERT_EQ(parser.Parse(writer.Bytes().data(), writer.Bytes().size(), TwoAxisLayout(), ring, index), 1u);
    const ControllerSample& s = ring[0];
    EXPECT_EQ(s.sampleIndex, 77);
    EXPECT_EQ(s.status, 0x80 | kSampleRangeLimit);
    EXPECT_FLOAT_EQ(s.loads[0], 200.0f);
    EXPECT_FLOAT_EQ(s.loads[1], -40.0f);
    EXPECT_EQ(s.positions[0], 100);
    EXPECT_EQ(s.positions[1], -99); // -99.5 rounds half up
    EXPECT_FLOAT_EQ(s.temperature, -2.5f);
    EXPECT_EQ(s.stepCode, 3);
    EXPECT_EQ(s.setByte, 2);
    EXPECT_EQ(s.programFlags, 0x55);
    EXPECT_EQ(s.entry, 1);
    EXPECT_EQ(index, 1);
}

TEST(Gen2SampleParser, APositionBeyondTheRangeRefusesItsRecord)
{
    struct Case
    {
        double scale;
        int64_t origin;
        int32_t raw;
        std::optional<int32_t> position; // none: the record is refused
    };
    // The first two cases span nearly 2^32 counts, so they also need the subtraction done in more
    // than 32 bits. The NaN and infinite scales check that a result which is no number is refused
    // like one that is too large.
    const Case cases[] = {
        {kGen2MaxMotorScale, INT32_MIN, INT32_MAX, std::nullopt}, // span and scale both at their largest
        {kGen2MaxMotorScale, INT32_MAX, INT32_MIN, std::nullopt},
        {1e30, 0, 1, std::nullopt},
        {std::nan(""), 0, 1, std::nullopt},
        {-std::numeric_limits<double>::infinity(), 0, 1, std::nullopt},
        {kGen2MaxMotorScale, 0, 549755, 2147480}, // near the end, still held
        {1.0, 0, 384, 2},                         // 1.5 rounds half up
    };
    for (const Case& c : cases) {
        RecordWriter writer(32, 2, true);
        writer.Add(1, {c.raw, c.raw}, {0, 0}, 0, 0, 0, 0, 0);
        // Only axis 0 gets the case's values. Axis 1 halves its counts, so even the extreme raw
        // values fit and it cannot be the one that refuses the record.
        Gen2SampleLayout layout = TwoAxisLayout();
        layout.axes[0].motorScale = c.scale;
        layout.axes[0].origin = c.origin;
        std::vector<ControllerSample> ring(2);
        // A value no case produces, which shows that a refused record left the ring entry alone.
        ring[0].positions[0] = 12345;
        int index = 0;
        const size_t parsed =
            Gen2SampleParser().Parse(writer.Bytes().data(), writer.Bytes().size(), layout, ring, index);
        EXPECT_EQ(parsed, c.position ? 1u : 0u) << c.scale << " " << c.origin;
        EXPECT_EQ(ring[0].positions[0], c.position.value_or(12345)) << c.scale << " " << c.origin;
        EXPECT_EQ(index, c.position ? 1 : 0);
    }
}

TEST(Gen2SampleParser, StepCounterWrapsIntoTheExtension)
{
    RecordWriter writer(32, 2, true);
    writer.Add(1, {0, 0}, {0, 0}, 0, 0, 1, 4, 65535);
    writer.Add(2, {0, 0}, {0, 0}, 0, 0, 1, 4, 3);
    writer.Add(3, {0, 0}, {0, 0}, 0, 0, 1, 4, 4);
    // The extension of 65536 gained earlier stays, so the counter 2 reads as 65538; a further
    // extension would have given 131074.
    writer.Add(4, {0, 0}, {0, 0}, 0, 0, 1, 5, 2); // a new set does not extend
    std::vector<ControllerSample> ring(8);
    int index = 0;
    Gen2SampleParser parser;
    parser.Parse(writer.Bytes().data(), writer.Bytes().size(), TwoAxisLayout(), ring, index);
    EXPECT_EQ(ring[0].extendedStepCounter, 65535);
    EXPECT_EQ(ring[1].extendedStepCounter, 65539);
    EXPECT_EQ(ring[2].extendedStepCounter, 65540);
    EXPECT_EQ(ring[3].extendedStepCounter, 65538);
}

TEST(Gen2SampleParser, ProgramStartIsMarkedOnce)
{
    RecordWriter writer(32, 2, true);
    // Step code 0 has to be seen first, because a start is a change from 0 to another code and a
    // new parser has no previous code.
    writer.Add(1, {1000, 1000}, {10, 10}, 0, 0, 0, 0, 0);
    writer.Add(2, {1100, 1200}, {20, 10}, 0, 0, 7, 0, 1);
    writer.Add(3, {1300, 1300}, {30, 10}, 0, 0, 0, 0, 2);
    // A second start, from 0 to 8. It renews the captured values but must not replace the start
    // markers.
    writer.Add(4, {1500, 1500}, {40, 10}, 0, 0, 8, 0, 3);
    std::vector<ControllerSample> ring(8);
    int index = 0;
    Gen2SampleParser parser;
    parser.ResetRun();
    parser.Parse(writer.Bytes().data(), writer.Bytes().size(), TwoAxisLayout(), ring, index);
    EXPECT_TRUE(parser.TakeProgramStarted());
    // Taking the flag clears it, so the same start is not reported twice.
    EXPECT_FALSE(parser.TakeProgramStarted());
    // These come from the second record: (1100 - 1000) / 2 = 50, (1200 - 1000) / 2 = 100 and a
    // load of (20 - 10) x 2 = 20.
    EXPECT_EQ(parser.StartPositions()[0], 50);
    EXPECT_EQ(parser.StartPositions()[1], 100);
    EXPECT_DOUBLE_EQ(parser.StartLoad(), 20.0);
}

TEST(Gen2SampleParser, NewestLoadsAlsoGoIntoThePreviousEntryAcrossTheRingEnd)
{
    RecordWriter writer(32, 2, true);
    writer.Add(1, {0, 0}, {20, 30}, 0, 0, 0, 0, 0);
    writer.Add(2, {0, 0}, {40, 50}, 0, 0, 0, 0, 0);
    std::vector<ControllerSample> ring(3);
    // Starting at the last entry puts the first record in entry 2 and wraps the second to entry 0,
    // whose predecessor is entry 2 again.
    int index = 2;
    Gen2SampleParser parser;
    parser.Parse(writer.Bytes().data(), writer.Bytes().size(), TwoAxisLayout(), ring, index);
    EXPECT_EQ(ring[2].sampleIndex, 1);
    EXPECT_EQ(ring[0].sampleIndex, 2);
    EXPECT_FLOAT_EQ(ring[2].loads[0], 60.0f); // (40 - 10) x 2
    EXPECT_FLOAT_EQ(ring[2].loads[1], 80.0f);
    EXPECT_FLOAT_EQ(ring[1].loads[0], 20.0f); // the first record wrote the entry before it
    EXPECT_EQ(index, 1);
}

TEST(Gen2SampleParser, FewerAxesLeaveTheOtherFieldsAndPartialRecordsAreSkipped)
{
    RecordWriter writer(40, 4, false);
    writer.Add(1, {1, 2, 3, 4}, {1, 2, 3, 4}, 0, 0, 0, 0, 0);
    std::vector<uint8_t> bytes = writer.Bytes();
    bytes.resize(bytes.size() + 20); // half a record
    Gen2SampleLayout layout;
    layout.recordSize = 40;
    layout.axisCount = 4;
    // A scale of 4095 cancels the division for analogue loads, so loads as well as raw positions
    // come out equal to the numbers written.
    layout.axes.fill(
        {Gen2AxisConversion::Load::Analogue, 0, 4095.0, Gen2AxisConversion::Position::Raw, 0, 0});
    std::vector<ControllerSample> ring(2);
    // Lies beyond the four axes of the layout, so the parser must leave it unchanged.
    ring[0].positions[4] = 99;
    int index = 0;
    Gen2SampleParser parser;
    EXPECT_EQ(parser.Parse(bytes.data(), bytes.size(), layout, ring, index), 1u);
    EXPECT_EQ(ring[0].positions[3], 4);
    EXPECT_FLOAT_EQ(ring[0].loads[3], 4.0f);
    EXPECT_EQ(ring[0].positions[4], 99);
    EXPECT_FLOAT_EQ(ring[0].temperature, 0.0f);
}

TEST(Gen2SampleParser, StatusBitsMap)
{
    EXPECT_EQ(ConvertGen2SampleStatus(0x4), 0x8000);
    EXPECT_EQ(ConvertGen2SampleStatus(0x80), 0x197F);
    // Bit 0x2 has no mapping and adds nothing, while the other two combine to 0x200 | 0x2000.
    EXPECT_EQ(ConvertGen2SampleStatus(0x400 | 0x800 | 0x2), 0x2200);
}

} // namespace
} // namespace orbisk
