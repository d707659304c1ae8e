#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

// What the fuzz targets share: reading choices and numbers from the front of an
// input, a scratch folder for parsers that read files, and several files packed
// into one input.
namespace fuzz {

// Takes values from the front of an input. A read past the end gives zeros, so
// every input, even an empty one, is a valid program for the target.
class InputReader
{
public:
    InputReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    // Any bit pattern of the type, NaN and infinities included for reals.
    template <class T> T Value()
    {
        unsigned char bytes[sizeof(T)] = {};
        const size_t n = std::min(sizeof(T), m_Size - m_At);
        if (n > 0)
            std::memcpy(bytes, m_Data + m_At, n);
        m_At += n;
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    uint8_t Byte() { return Value<uint8_t>(); }
    // At most `count` bytes.
    std::span<const uint8_t> Bytes(size_t count);
    std::span<const uint8_t> Rest() { return Bytes(m_Size - m_At); }
    std::string_view RestAsText();
    bool Empty() const { return m_At >= m_Size; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

inline std::string_view AsText(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The scratch folder of this process, in memory where the system has /dev/shm:
// made on first use, removed at exit.
const std::filesystem::path& ScratchFolder();
// Empties the scratch folder, so one input never sees another's files.
void ClearScratchFolder();
// Writes `bytes` to `name` in the scratch folder and returns its path.
std::filesystem::path WriteScratchFile(const std::string& name, std::string_view bytes);

// Several files in one input. Each file starts with a line "=== NAME"; its
// bytes run to the next such line. NAME is a relative path of plain names; a
// NAME ending in "/" makes an empty folder. Text before the first file line,
// names that could lead out of `folder` and files beyond the 64th are dropped.
// Returns the number of files and folders made. `scripts/fuzz pack` writes the form.
size_t UnpackFiles(std::string_view input, const std::filesystem::path& folder);

} // namespace fuzz
