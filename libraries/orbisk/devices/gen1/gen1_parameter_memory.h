#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orbisk {

// The non-volatile parameter memory of the data board (unit 1) and the heater
// board (unit 2): blocks of 16 little-endian words of 4 bytes.
constexpr int kGen1WordsPerBlock = 16;
constexpr int kGen1BlockBytes = 64;

using Gen1Word = std::array<uint8_t, 4>;

constexpr int Gen1WordAddress(int block, int word)
{
    return (block * kGen1WordsPerBlock + word) * 4;
}
constexpr int Gen1BlockAddress(int block)
{
    return block * kGen1BlockBytes;
}

// The four hexadecimal byte tokens that begin a word-read reply; none when
// fewer than four tokens are there or one is not a byte.
std::optional<Gen1Word> ParseGen1Word(std::string_view reply);

int32_t Gen1WordInt(const Gen1Word& word);
float Gen1WordFloat(const Gen1Word& word);

// One block as the writer fills it; words it does not set stay zero.
class Gen1ParameterBlock
{
public:
    void SetWord(int word, const Gen1Word& bytes);
    void SetInt(int word, int32_t value);
    void SetFloat(int word, float value);
    Gen1Word Word(int word) const;
    const std::array<uint8_t, kGen1BlockBytes>& Bytes() const { return m_Bytes; }

private:
    std::array<uint8_t, kGen1BlockBytes> m_Bytes{};
};

// The loads of a load-cell zero offset as parameter block 1 stores them: a
// value outside -100000..100000, or one that is not a number, is stored as 0.
float Gen1StoredZeroOffset(double value);

} // namespace orbisk
