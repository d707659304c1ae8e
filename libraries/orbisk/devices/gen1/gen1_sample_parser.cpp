/*
 * Decodes a reply of fixed-width hexadecimal fields into sample records and keeps, from one reply
 * to the next, what the narrow fields lose: the high part of the 16-bit counter and the wraps of
 * the image byte. Parse checks the header before it touches that state, then takes records until
 * the text runs short or a field is malformed. The three resets clear separate parts of the state,
 * so each numbering can restart alone.
 */
#include "devices/gen1/gen1_sample_parser.h"

#include "platform/checked_integer.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace orbisk {

namespace {

// The whole text must be digits: a field with a stray character at its end is refused, and so is
// an empty one.
std::optional<uint32_t> Hex(std::string_view text)
{
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

int32_t SignExtend(uint32_t value, int bits)
{
    // Flipping the sign bit and subtracting it again extends the sign: 0xFFFFFE in 24 bits becomes
    // 0x7FFFFE, less 0x800000 gives -2.
    const uint32_t sign = 1u << (bits - 1);
    const uint32_t mask = bits == 32 ? ~0u : (1u << bits) - 1;
    value &= mask;
    return static_cast<int32_t>((value ^ sign)) - static_cast<int32_t>(sign);
}

} // namespace

void Gen1SampleParser::ResetCounter()
{
    m_LastCounter = -1;
    m_HighPart = 0;
}

void Gen1SampleParser::ResetImages()
{
    m_ImageWrap = 0;
    m_LastImage = -1;
}

void Gen1SampleParser::ResetRenumbering()
{
    m_ImageCounter = -1;
    m_LastKey = -1;
}

int Gen1SampleParser::Parse(std::string_view reply, int32_t firmware, bool renumber, Gen1SampleBlock& block)
{
    block.records.clear();
    if (reply.size() < 8)
        return kShortReply;
    const auto counter = Hex(reply.substr(0, 4));
    const auto status = Hex(reply.substr(4, 4));
    // A reply of 8 to 11 characters still passes, with free memory taken as 0.
    const auto freeMemory = reply.size() >= 12 ? Hex(reply.substr(8, 4)) : std::optional<uint32_t>(0);
    if (!counter || !status || !freeMemory)
        return kShortReply;
    block.counter = static_cast<uint16_t>(*counter);
    block.status = static_cast<uint16_t>(*status);
    block.freeMemory = static_cast<uint16_t>(*freeMemory);
    block.shortRecords = firmware < 1500;

    // A counter below the last one has wrapped: 0xFFFE followed by 2 gives index 0x10002. The
    // start value of -1 keeps the first reply from counting as a wrap.
    if (static_cast<int32_t>(block.counter) < m_LastCounter)
        m_HighPart += 0x10000;
    m_LastCounter = block.counter;
    int32_t index = block.counter + m_HighPart;

    const size_t recordSize = block.shortRecords ? 18 : 22;
    // Both limits ask for the header and one whole record: 12 + 18 = 30, and 12 + 22 = 34.
    const bool hasRecords = block.shortRecords ? reply.size() >= 30 : reply.size() > 33;
    for (size_t at = 12; hasRecords && at + recordSize <= reply.size(); at += recordSize) {
        const std::string_view text = reply.substr(at, recordSize);
        const size_t positionDigits = block.shortRecords ? 4 : 6;
        const auto x = Hex(text.substr(0, positionDigits));
        const auto y = Hex(text.substr(positionDigits, positionDigits));
        const auto xRaw = Hex(text.substr(2 * positionDigits, 4));
        const auto yRaw = Hex(text.substr(2 * positionDigits + 4, 4));
        const auto imageByte = Hex(text.substr(2 * positionDigits + 8, 2));
        if (!x || !y || !xRaw || !yRaw || !imageByte)
            break;
        Gen1Record record;
        record.sampleIndex = index++;
        record.status = block.status;
        record.xCount = SignExtend(*x, static_cast<int>(positionDigits) * 4);
        record.yCount = SignExtend(*y, static_cast<int>(positionDigits) * 4);
        record.xRaw = static_cast<int16_t>(SignExtend(*xRaw, 16));
        record.yRaw = static_cast<int16_t>(SignExtend(*yRaw, 16));

        const auto b = static_cast<int32_t>(*imageByte);
        int32_t value = 0;
        if (block.shortRecords && firmware < 1300) {
            value = b - 1;
            if (value < m_LastImage && m_LastImage == 255)
                m_ImageWrap += 256;
        } else {
            value = (b & 0x7F) - 1;
            if (block.shortRecords && (b & 0x80) != 0 && value < m_LastImage)
                m_ImageWrap += 128;
        }
        m_LastImage = value;
        if (renumber) {
            // With the wrap count added, an entry 128 further on differs from the last one
            // although its low seven bits are the same.
            const int32_t key = block.shortRecords ? value + m_ImageWrap : value;
            if (key != m_LastKey) {
                ++m_ImageCounter;
                m_LastKey = key;
            }
            record.image = m_ImageCounter;
        } else {
            record.image = value;
        }
        block.records.push_back(record);
    }
    return 0;
}

std::optional<int32_t> Gen1PositionUm(int32_t count, bool shortRecord, int32_t firmware, double scale)
{
    // The product is formed in 64 bits because 66 times a large count would overflow an int32; the
    // division cuts towards zero.
    if (shortRecord || firmware == 1500)
        return static_cast<int32_t>(int64_t{count} * 66 / 100);
    return CheckedInteger<int32_t>(count * scale, Rounding::HalfUp);
}

} // namespace orbisk
