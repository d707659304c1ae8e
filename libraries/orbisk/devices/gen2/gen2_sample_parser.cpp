/*
 * Decodes a block of fixed-size binary sample records into a ring of samples and follows the
 * running program from one record to the next. For each record the positions are converted first,
 * then the loads, status and program fields are written to the ring entry, and last the entry is
 * compared with the previous record to find counter wraps, reference captures and program starts.
 * The previous values live in the parser, so replies have to be passed in the order they were
 * received. A position that cannot be held ends the parse before its record changes anything.
 */
#include "devices/gen2/gen2_sample_parser.h"

#include "devices/gen2/gen2_records.h"
#include "platform/checked_integer.h"

#include <algorithm>

namespace orbisk {

// Each known controller bit adds its own system bits, and bits without an entry are dropped. One
// input bit may set several outputs, as 0x80 does. For example 0x21 gives 0x80 | 0x800 = 0x880.
uint16_t ConvertGen2SampleStatus(uint32_t raw)
{
    static constexpr std::array<std::pair<uint32_t, uint16_t>, 9> kBits{{
        {0x1, 0x80},
        {0x4, 0x8000},
        {0x8, 0x40},
        {0x10, 0x20},
        {0x20, kSampleRangeLimit},
        {0x40, 0x100},
        {0x80, 0x197F},
        {0x400, 0x200},
        {0x800, 0x2000},
    }};
    uint16_t status = 0;
    for (const auto& [from, to] : kBits) {
        if ((raw & from) != 0)
            status |= to;
    }
    return status;
}

// No real step code, set or counter is negative, so after this the first record can neither look
// like a counter wrap nor like a step from code 0 into a program.
void Gen2SampleParser::ResetRun()
{
    m_PreviousStepCode = -1;
    m_PreviousSetByte = -1;
    m_PreviousCounter = -1;
}

// INT32_MAX and NaN mean "not captured yet". Parse fills a marker only while it holds that value,
// so clearing is what lets the next program start be recorded.
void Gen2SampleParser::ClearStartMarkers()
{
    m_StartPositions = {INT32_MAX, INT32_MAX};
    m_StartLoad = std::nan("");
    m_ProgramStarted.store(0);
}

size_t Gen2SampleParser::Parse(const uint8_t* data, size_t size, const Gen2SampleLayout& layout,
                               std::span<ControllerSample> ring, int& index)
{
    if (layout.recordSize == 0 || ring.empty())
        return 0;
    // The clamp keeps every axis index inside the six-element arrays, whatever count the layout
    // carries.
    const size_t axes = static_cast<size_t>(std::clamp(layout.axisCount, 0, 6));
    size_t parsed = 0;
    // Only whole records pass this condition, so a partial record at the end of the data is
    // ignored and not counted.
    for (size_t at = 0; at + layout.recordSize <= size; at += layout.recordSize, ++parsed) {
        const Gen2Bytes record(data + at, layout.recordSize);
        // Positions are collected here and not written straight to the ring, so a refused record
        // leaves the ring entry, the index and the program state as they were.
        std::array<int32_t, 6> positions{};
        for (size_t i = 0; i < axes; ++i) {
            const Gen2AxisConversion& conversion = layout.axes[i];
            const int32_t rawPosition = record.Int32(4 + 4 * i);
            if (conversion.position == Gen2AxisConversion::Position::Raw) {
                positions[i] = rawPosition;
            } else if (conversion.position == Gen2AxisConversion::Position::Motor) {
                // The origin is 64 bits wide, so the difference of two int32 extremes does not
                // overflow. With raw 1200, origin 1000 and scale 128 the result is 200 x 128 / 256
                // = 100 um.
                const std::optional<int32_t> um = CheckedInteger<int32_t>(
                    static_cast<double>(rawPosition - conversion.origin) * conversion.motorScale / 256.0,
                    Rounding::HalfUp);
                if (!um)
                    return parsed;
                positions[i] = *um;
            }
        }
        if (index < 0 || static_cast<size_t>(index) >= ring.size())
            index = 0;
        ControllerSample& sample = ring[static_cast<size_t>(index)];
        // The fields after the sample index (4 bytes), positions (4 per axis) and loads (2 per
        // axis) move with the axis count. Two axes put this at byte 16, and a temperature pushes
        // the status on to 18.
        size_t field = 4 + 6 * axes;
        const int16_t rawTemperature = layout.temperature ? static_cast<int16_t>(record.UInt16(field)) : 0;
        if (layout.temperature)
            field += 2;
        const uint32_t rawStatus = record.UInt32(field);
        const uint32_t program = record.UInt32(field + 4);
        const uint16_t flags = record.UInt16(field + 8);

        sample.sampleIndex = record.Int32(0);
        sample.status = ConvertGen2SampleStatus(rawStatus);
        for (size_t i = 0; i < axes; ++i) {
            const Gen2AxisConversion& conversion = layout.axes[i];
            const auto rawLoad = static_cast<int16_t>(record.UInt16(4 + 4 * axes + 2 * i));
            switch (conversion.load) {
            case Gen2AxisConversion::Load::Cell:
                // Raw 110 with a zero offset of 10 and a scale of 2 gives 200.
                sample.loads[i] =
                    static_cast<float>((rawLoad - conversion.zeroOffset) * conversion.loadScale);
                break;
            case Gen2AxisConversion::Load::Analogue:
                sample.loads[i] = static_cast<float>(rawLoad * conversion.loadScale / 4095.0);
                break;
            case Gen2AxisConversion::Load::Undefined:
                sample.loads[i] = 0.0f;
                break;
            }
            sample.positions[i] = positions[i];
        }
        sample.entry = 1;
        // The raw value is in hundredths, so -250 becomes -2.5; a layout without temperature gives
        // 0.
        sample.temperature = static_cast<float>(rawTemperature / 100.0);
        const auto stepCode = static_cast<uint8_t>(program & 0xFF);
        const auto setByte = static_cast<uint8_t>((program >> 8) & 0xFF);
        const auto counter = static_cast<int32_t>(program >> 16);
        sample.stepCode = stepCode;
        sample.setByte = setByte;
        sample.programFlags = flags;
        sample.marker2 = 0;

        // The entry before the newest always carries the newest loads.
        ControllerSample& before = ring[index == 0 ? ring.size() - 1 : static_cast<size_t>(index) - 1];
        if (&before != &sample) {
            before.loads[0] = sample.loads[0];
            before.loads[1] = sample.loads[1];
        }

        // A counter that falls within the same set, with no flags, has passed 16 bits: 65535
        // followed by 3 gives 65539. A fall together with a change of set is taken as a new count
        // and adds nothing.
        if (counter < m_PreviousCounter && setByte == m_PreviousSetByte && flags == 0)
            m_CounterExtension += 65536;
        sample.extendedStepCounter = counter + m_CounterExtension;

        // Only the rising edge of the bit captures, so a bit that stays set over many records does
        // not move the reference.
        if ((m_PreviousStatus & 0x80) == 0 && (sample.status & 0x80) != 0) {
            m_CapturedLoad = sample.loads[0];
            m_CapturedPositions = {sample.positions[0], sample.positions[1]};
            m_ReferenceTaken = true;
        }
        // Leaving step code 0 is a program start. Every start renews the captured values, but the
        // start markers keep those of the first start until ClearStartMarkers.
        if (m_PreviousStepCode == 0 && stepCode != 0) {
            m_CapturedPositions = {sample.positions[0], sample.positions[1]};
            m_CapturedLoad = sample.loads[0];
            m_ReferenceTaken = true;
            m_ProgramStarted.exchange(1);
            for (size_t i = 0; i < 2; ++i) {
                if (m_StartPositions[i] == INT32_MAX)
                    m_StartPositions[i] = m_CapturedPositions[i];
            }
            if (std::isnan(m_StartLoad))
                m_StartLoad = m_CapturedLoad;
        }
        // These are updated after the comparisons above, which need the values of the record
        // before.
        m_PreviousStepCode = stepCode;
        m_PreviousSetByte = setByte;
        m_PreviousCounter = counter;
        m_PreviousStatus = sample.status;
        index = (index + 1) % static_cast<int>(ring.size());
    }
    return parsed;
}

} // namespace orbisk
