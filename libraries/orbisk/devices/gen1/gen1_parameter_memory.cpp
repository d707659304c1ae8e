/*
 * Turns hexadecimal replies into four-byte words and those into integers or floats, and fills the
 * 64-byte image of a parameter block. Integers and floats share one path: SetFloat goes through
 * SetInt to SetWord, and Gen1WordFloat through Gen1WordInt, so both keep the same little-endian
 * byte order.
 */
#include "devices/gen1/gen1_parameter_memory.h"

#include <bit>
#include <charconv>
#include <cmath>

namespace orbisk {

std::optional<Gen1Word> ParseGen1Word(std::string_view reply)
{
    Gen1Word word{};
    size_t at = 0;
    for (uint8_t& byte : word) {
        while (at < reply.size() && (reply[at] == ' ' || reply[at] == '\r'))
            ++at;
        const char* first = reply.data() + at;
        const char* last = reply.data() + reply.size();
        unsigned value = 0;
        const auto [end, error] = std::from_chars(first, last, value, 16);
        // from_chars takes as many digits as follow, so "100" arrives as 256 and is refused here
        // rather than cut to a byte.
        if (error != std::errc() || end == first || value > 0xFF)
            return std::nullopt;
        byte = static_cast<uint8_t>(value);
        at = static_cast<size_t>(end - reply.data());
        // A token must end at a space, a return or the end of the text; "3CZ" is refused although
        // 3C was read.
        if (at < reply.size() && reply[at] != ' ' && reply[at] != '\r')
            return std::nullopt;
    }
    return word;
}

int32_t Gen1WordInt(const Gen1Word& word)
{
    return static_cast<int32_t>(static_cast<uint32_t>(word[0]) | static_cast<uint32_t>(word[1]) << 8 |
                                static_cast<uint32_t>(word[2]) << 16 | static_cast<uint32_t>(word[3]) << 24);
}

float Gen1WordFloat(const Gen1Word& word)
{
    return std::bit_cast<float>(static_cast<uint32_t>(Gen1WordInt(word)));
}

void Gen1ParameterBlock::SetWord(int word, const Gen1Word& bytes)
{
    // A word index outside 0..15 is dropped silently, so SetInt and SetFloat ignore it too.
    if (word < 0 || word >= kGen1WordsPerBlock)
        return;
    for (size_t i = 0; i < 4; ++i)
        m_Bytes[static_cast<size_t>(word) * 4 + i] = bytes[i];
}

void Gen1ParameterBlock::SetInt(int word, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    SetWord(word, {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                   static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)});
}

void Gen1ParameterBlock::SetFloat(int word, float value)
{
    SetInt(word, static_cast<int32_t>(std::bit_cast<uint32_t>(value)));
}

Gen1Word Gen1ParameterBlock::Word(int word) const
{
    Gen1Word bytes{};
    // An index outside the block reads as four zero bytes.
    if (word >= 0 && word < kGen1WordsPerBlock)
        for (size_t i = 0; i < 4; ++i)
            bytes[i] = m_Bytes[static_cast<size_t>(word) * 4 + i];
    return bytes;
}

float Gen1StoredZeroOffset(double value)
{
    return std::isfinite(value) && value >= -100000.0 && value <= 100000.0 ? static_cast<float>(value) : 0.0f;
}

} // namespace orbisk
