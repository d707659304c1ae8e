/*
 * Cuts a stream of bytes into binary and text frames. Bytes are appended as they arrive, and each
 * successful Next takes one frame off the front of the buffer; when the frame is incomplete the
 * buffer stays untouched, so the caller can append more and try again. Several frames may be
 * waiting, so Next is to be called until it returns false.
 */
#include "emulators/gen2/gen2_frame_reader.h"

#include "platform/number_text.h"

namespace emulators {

namespace {

bool IsFrameStart(char c)
{
    return c == 0x1C || c == 0x1D || c == 0x1E;
}

// Empty arguments are kept so that positions hold: "1,,3" gives three, and an empty string gives
// one empty argument.
std::vector<std::string> SplitArgs(std::string_view inside)
{
    std::vector<std::string> args;
    size_t start = 0;
    while (start <= inside.size()) {
        const size_t end = inside.find(',', start);
        std::string_view arg =
            inside.substr(start, end == std::string_view::npos ? inside.npos : end - start);
        while (!arg.empty() && arg.front() == ' ')
            arg.remove_prefix(1);
        while (!arg.empty() && arg.back() == ' ')
            arg.remove_suffix(1);
        args.emplace_back(arg);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return args;
}

uint32_t LittleEndian32(std::string_view bytes, size_t at)
{
    uint32_t value = 0;
    // Goes from the highest byte down, so 10 00 00 00 gives 16. The uint8_t cast keeps bytes of
    // 0x80 and above from sign-extending.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

} // namespace

int Gen2Frame::IntArg(size_t i) const
{
    return i < args.size() ? orbisk::LeadingInt(args[i]) : 0;
}

double Gen2Frame::RealArg(size_t i) const
{
    return i < args.size() ? orbisk::LeadingDouble(args[i]) : 0.0;
}

void Gen2FrameReader::Append(std::string_view bytes)
{
    m_Buffer.append(bytes);
}

bool Gen2FrameReader::Next(Gen2Frame& frame, bool quiet)
{
    if (m_Buffer.empty())
        return false;
    // Cleared before completeness is known, so the frame is meaningful only when the result is
    // true.
    frame = Gen2Frame{};
    size_t length = 0;
    const char first = m_Buffer[0];
    if (first == 0x1E) {
        if (m_Buffer.size() < 2)
            return false;
        frame.kind = Gen2Frame::Kind::Binary;
        frame.code = m_Buffer[1];
        if (frame.code == 0x01) {
            if (m_Buffer.size() < 8)
                return false;
            // In size_t: a count near 2^32 must not wrap round to an empty frame.
            length = 8 + static_cast<size_t>(LittleEndian32(m_Buffer, 4));
            if (m_Buffer.size() < length)
                return false;
        } else if (frame.code == 0x04) {
            // The stiffness compensation table: 14 points of two floats.
            length = 2 + 112;
            if (m_Buffer.size() < length)
                return false;
        } else {
            length = 2;
        }
    } else {
        // Text frames: a prefix (0x1C c, 0x1D c or a name), then optional "(...)".
        size_t head = 0;
        if (first == 0x1C || first == 0x1D) {
            if (m_Buffer.size() < 2)
                return false;
            frame.kind = first == 0x1C ? Gen2Frame::Kind::Command : Gen2Frame::Kind::Step;
            frame.code = m_Buffer[1];
            head = 2;
        } else {
            frame.kind = Gen2Frame::Kind::Named;
            while (head < m_Buffer.size() && m_Buffer[head] != '(' && !IsFrameStart(m_Buffer[head]))
                ++head;
            frame.name = m_Buffer.substr(0, head);
        }
        if (head < m_Buffer.size() && m_Buffer[head] == '(') {
            // The first ')' ends the frame, so an argument cannot contain one. Until it arrives
            // the frame waits, even when quiet is set.
            const size_t close = m_Buffer.find(')', head);
            if (close == std::string::npos)
                return false;
            frame.args = SplitArgs(std::string_view(m_Buffer).substr(head + 1, close - head - 1));
            length = close + 1;
        } else if (head < m_Buffer.size() || quiet) {
            length = head;
        } else {
            return false;
        }
    }
    frame.bytes = m_Buffer.substr(0, length);
    m_Buffer.erase(0, length);
    return true;
}

} // namespace emulators
