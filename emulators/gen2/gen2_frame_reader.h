#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace emulators {

// One frame from the driver. Frames carry no terminator: they are delimited
// by their grammar, and a frame whose end the grammar leaves open (a command
// without arguments, a named command) ends at the next frame or a quiet gap.
struct Gen2Frame
{
    enum class Kind
    {
        Command, // 0x1C c [(args)]
        Step,    // 0x1D c [(args)]
        Binary,  // 0x1E sub-code fields
        Named,   // ASCII name [(args)]
    };
    Kind kind = Kind::Command;
    char code = 0;    // command or step character, binary sub-code
    std::string name; // named commands
    std::vector<std::string> args;
    std::string bytes; // the whole frame as received

    int IntArg(size_t i) const;
    double RealArg(size_t i) const;
};

class Gen2FrameReader
{
public:
    void Append(std::string_view bytes);
    // The next complete frame; `quiet` says the line has gone quiet, which
    // closes an open-ended frame.
    bool Next(Gen2Frame& frame, bool quiet);
    bool Empty() const { return m_Buffer.empty(); }

private:
    std::string m_Buffer;
};

} // namespace emulators
