/*
 * Turns CR-ended command lines into calls on the simulated machine and into text replies. Received
 * bytes collect in a line buffer; each finished line is logged, checked against the injected
 * faults, split into unit, query mark, letter and arguments, and passed to the handler for that
 * unit. A handler changes the shared state at once and returns its reply without the CR, while
 * simulated time moves on only through Tick. Parameter memory is written through a staging block
 * and then saved whole to the memory file. 1-Wire reads depend on the commands sent before them on
 * the same bus.
 */
#include "emulators/gen1/gen1_model.h"

#include "devices/one_wire_crc.h"
#include "platform/number_text.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace emulators {

namespace {

const std::string kOk = "OK";
const std::string kUnknown = "Error 2";
const std::string kBadArgument = "Error 3";
const std::string kTableFull = "Error 12";

// A missing argument reads as 0, and so does text without leading digits. Where 0 would be a valid
// value, the caller has to check the argument count itself.
int Int(const std::vector<std::string>& args, size_t i, int base = 10)
{
    return i < args.size() ? static_cast<int>(std::strtol(args[i].c_str(), nullptr, base)) : 0;
}

// Reads unsigned so that all 32 bits fit: "FFFFFFFF" cast to int32_t by the caller gives -1.
uint32_t Hex(const std::vector<std::string>& args, size_t i)
{
    return i < args.size() ? static_cast<uint32_t>(std::strtoul(args[i].c_str(), nullptr, 16)) : 0;
}

// Low byte first: 0x000007D1 is stored as D1 07 00 00. The caller keeps at + 4 within the 128
// bytes.
void PutWord(std::array<uint8_t, 128>& memory, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        memory[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

Gen1Chip Gen1Chip::Make(int32_t serial, float factor, float capacity)
{
    Gen1Chip chip;
    // Only the low 16 bits of the serial fit here, low byte first: 2001 (0x07D1) gives D1 07. The
    // chip memory below holds all 32 bits.
    chip.rom = {0x14, static_cast<uint8_t>(serial), static_cast<uint8_t>(serial >> 8), 0x01, 0x00, 0x00, 0x00,
                0};
    // The checksum covers the seven bytes before it, so it has to come after they are set.
    chip.rom[7] = orbisk::OneWireCrc8(chip.rom.data(), 7);
    PutWord(chip.memory, 0, static_cast<uint32_t>(serial));
    PutWord(chip.memory, 4, std::bit_cast<uint32_t>(factor));
    PutWord(chip.memory, 8, std::bit_cast<uint32_t>(capacity));
    // Covers the first 127 bytes, zeros included, and is stored inverted, unlike the ROM's
    // checksum. A change to any of those bytes needs it computed again.
    chip.memory[127] = static_cast<uint8_t>(~orbisk::OneWireCrc8(chip.memory.data(), 127));
    return chip;
}

// The file holds unit 1's 4096 bytes, then unit 2's. If it is absent or short, the bytes it does
// not supply stay 0, so a first start needs no file.
Gen1Model::Gen1Model(std::filesystem::path memoryFile) : m_MemoryFile(std::move(memoryFile))
{
    if (m_MemoryFile.empty())
        return;
    std::ifstream in(m_MemoryFile, std::ios::binary);
    for (std::vector<uint8_t>& unit : m_State.memory)
        in.read(reinterpret_cast<char*>(unit.data()), static_cast<std::streamsize>(unit.size()));
}

// Any unit other than 2 selects the data board's memory, and addresses wrap at 4096, so 4100
// reaches byte 4.
uint8_t& Gen1Model::Memory(int unit, int address)
{
    return m_State.memory[unit == 2 ? 1 : 0][static_cast<size_t>(address) % 4096];
}

// A block is 16 words of 4 bytes: block 2, word 1 starts at byte (2 * 16 + 1) * 4 = 132. This
// changes memory only; the file is written by SaveMemory.
void Gen1Model::StoreWord(int unit, int block, int word, uint32_t value)
{
    const int at = (block * 16 + word) * 4;
    for (int i = 0; i < 4; ++i)
        Memory(unit, at + i) = static_cast<uint8_t>(value >> (8 * i));
}

// Uses the machine's present counters and scale, so set those first. Afterwards the stored origins
// and positions agree with the sizes given.
void Gen1Model::StandAt(double sizeX, double sizeY)
{
    const Gen1Machine& machine = m_State.machine;
    const double sizes[2] = {sizeX, sizeY};
    StoreWord(1, 2, 0, 1);
    for (int m = 0; m < Gen1Machine::kMotors; ++m) {
        const int32_t counter = machine.motors[static_cast<size_t>(m)].Counter();
        // Two motors share an axis, so each origin lies half the size from its counter. A size of
        // 330 um at 0.165 um per step is 1000 steps per motor: counter 365000 gives origin 364000.
        // Motors 0 and 1 take sizeX, 2 and 3 sizeY.
        const auto half = static_cast<int32_t>(std::lround(sizes[m / 2] * 0.5 / machine.scale));
        StoreWord(1, 0, m, static_cast<uint32_t>(counter - half));
        StoreWord(1, 2, 1 + m, static_cast<uint32_t>(counter));
    }
    // Block 3 stays clear: only a uniaxial machine's homing stores its home end there.
    for (int cell = 0; cell < 2; ++cell) {
        // Copies the chip's first two words, serial and factor, in the chip's own byte order. Cell
        // 0 lands at byte 320 and cell 1 at 328, so the board's copy matches what a 1-Wire read
        // returns.
        const Gen1Chip& chip = m_State.chips[static_cast<size_t>(cell)];
        for (int word = 0; word < 2; ++word)
            for (int i = 0; i < 4; ++i)
                Memory(1, 5 * 64 + cell * 8 + word * 4 + i) = chip.memory[static_cast<size_t>(word * 4 + i)];
    }
    SaveMemory();
}

// Rewrites the whole file on each call, in the unit order the constructor reads back. Without a
// file name the memory lives only as long as the model.
void Gen1Model::SaveMemory() const
{
    if (m_MemoryFile.empty())
        return;
    std::ofstream out(m_MemoryFile, std::ios::binary | std::ios::trunc);
    for (const std::vector<uint8_t>& unit : m_State.memory)
        out.write(reinterpret_cast<const char*>(unit.data()), static_cast<std::streamsize>(unit.size()));
}

void Gen1Model::Tick(int64_t nowMs, ReplySink&)
{
    m_State.machine.Advance(nowMs);
}

// An unfinished line stays in m_Line until a later call brings its CR. One call may also finish
// several lines, which are handled in order.
void Gen1Model::Receive(std::string_view bytes, ReplySink& out)
{
    for (char c : bytes) {
        if (c != '\r') {
            // Characters past 256 are dropped up to the next CR, so an overlong line is cut short
            // and still handled.
            if (m_Line.size() < 256)
                m_Line.push_back(c);
            continue;
        }
        std::string line;
        line.swap(m_Line);
        Handle(line, out);
    }
}

void Gen1Model::Handle(const std::string& line, ReplySink& out)
{
    // Logged before any fault applies, so the line indexes that select faults also count lines
    // that got no reply or an error.
    m_State.lines.push_back(line);
    const int index = static_cast<int>(m_State.lines.size()) - 1;
    if (m_State.silentFromLine >= 0 && index >= m_State.silentFromLine)
        return;
    // Busy replies are used up before the numbered errors, and a line answered this way never
    // reaches a handler, so it changes nothing in the machine.
    if (m_State.busyReplies > 0) {
        --m_State.busyReplies;
        out.Send("Error 97\r");
        return;
    }
    // An error chosen by line index does not use up one of the counted errorReplies.
    const bool failThisLine = m_State.errorAtLine == static_cast<int>(m_State.lines.size()) - 1;
    if (m_State.errorReplies > 0 || failThisLine) {
        if (!failThisLine)
            --m_State.errorReplies;
        out.Send("Error " + orbisk::FormatInt(m_State.errorNumber) + "\r");
        return;
    }
    // <unit>[?]<letter>[ args]
    size_t at = 0;
    while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])))
        ++at;
    const bool query = at < line.size() && line[at] == '?';
    if (query)
        ++at;
    if (at == 0 || at >= line.size()) {
        out.Send(kUnknown + "\r");
        return;
    }
    // The text may still end in '?', where atoi stops: "4?S" gives unit 4.
    const int unit = std::atoi(line.substr(0, at).c_str());
    const char letter = line[at];
    std::vector<std::string> args;
    // Whatever follows the letter is split at white space, even without a space before it. "1FW
    // 40" gives letter F with the arguments "W" and "40".
    std::istringstream words(line.substr(at + 1));
    for (std::string word; words >> word;)
        args.push_back(word);
    std::string reply;
    if (unit == 0)
        reply = Controller(query, letter, args);
    else if (unit == 1)
        reply = DataBoard(query, letter, args);
    else if (unit == 2)
        reply = HeaterBoard(query, letter, args);
    else if (unit >= 4 && unit <= 7)
        reply = Motor(unit - 4, query, letter, args);
    else
        reply = kUnknown;
    reply += "\r";
    // The CR is already counted, so "OK\r" shrinks to "O" and the receiver sees no line end.
    if (m_State.shortFromLine >= 0 && index >= m_State.shortFromLine)
        reply.resize(reply.size() / 2);
    out.Send(reply);
}

std::string Gen1Model::Controller(bool query, char letter, const std::vector<std::string>& args)
{
    Gen1Machine& machine = m_State.machine;
    // The number after "REV" picks the record and target width: "REV1.70" gives 1.70 and so the
    // long form. The min keeps substr from throwing when the text is shorter than the offset.
    const bool longRecords = orbisk::LeadingDouble(m_State.revision[2].substr(std::min(
                                 m_State.revision[2].find("REV") + 3, m_State.revision[2].size()))) >= 1.5;
    if (query) {
        switch (letter) {
        case 'R': {
            const int n = Int(args, 0);
            return n >= 0 && n < 4 ? m_State.revision[static_cast<size_t>(n)] : kBadArgument;
        }
        case 'C':
            return "0 " + orbisk::FormatInt(machine.capacityBytes);
        case 'M':
            // Clamped because a negative count would print as a huge unsigned hex number.
            return orbisk::FormatC("%X", static_cast<unsigned>(std::max(machine.FreeBytes(), 0)));
        case 'P':
            return orbisk::FormatC("%ld %ld", std::lround(machine.Size(0)), std::lround(machine.Size(1)));
        case 'S':
            // Unlike the other queries here this one changes state: the records it returns leave
            // the queue.
            return machine.Drain(longRecords);
        case 'T':
            return orbisk::FormatInt(machine.temperatureTenths);
        default:
            return kUnknown;
        }
    }
    switch (letter) {
    case 'C': {
        if (args.size() != 4)
            return kBadArgument;
        Gen1Machine::Entry entry;
        entry.flags = static_cast<uint8_t>(Hex(args, 0));
        // The short form's 16-bit targets are signed.
        entry.targetX = longRecords ? static_cast<int32_t>(Hex(args, 1)) : static_cast<int16_t>(Hex(args, 1));
        entry.targetY = longRecords ? static_cast<int32_t>(Hex(args, 2)) : static_cast<int16_t>(Hex(args, 2));
        // All four fields are hex, so "3E8" is 1000 ms. The cast keeps 16 bits, which makes FFFF
        // (65535 ms) the longest entry.
        entry.durationMs = static_cast<uint16_t>(Hex(args, 3));
        return machine.AddEntry(entry) ? kOk : kTableFull;
    }
    case 'E':
        // Ends a force-controlled step: the entries that follow run on.
        machine.forceActive = false;
        return kOk;
    // N drops older samples before the table starts, so the new run counts from 0. K below starts
    // the table and leaves the samples alone.
    case 'N':
        machine.RestartSamples();
        machine.StartTable();
        return kOk;
    case 'K':
        machine.StartTable();
        return kOk;
    case 'Q':
        machine.StopTable();
        return kOk;
    case 'S':
        return kOk;
    case 'I':
        machine.StopAll();
        return kOk;
    case 'G':
        // Set before the start call, which takes no arguments and so has only the stored modes to
        // go by. The targets come through P and can change without a new G.
        machine.forceModes = {Int(args, 0), Int(args, 1)};
        machine.StartForceControl();
        return kOk;
    case 'P':
        machine.forceTargets = {Int(args, 0), Int(args, 1)};
        return kOk;
    case 'O':
        m_State.motionValues.clear();
        for (size_t i = 0; i < args.size(); ++i)
            m_State.motionValues.push_back(Int(args, i));
        // The fourth value also sets the force tolerance, held at 1 or more, so a short list gives
        // 1. The full list is kept as received.
        machine.forceTolerance = std::max(1, Int(args, 3));
        return kOk;
    case 'X':
        m_State.syncDivisor = Int(args, 0);
        return kOk;
    case 'Z':
        machine.SetZero(Int(args, 0), Int(args, 1));
        return kOk;
    case 'm':
        machine.HaltAxis(Int(args, 0));
        return kOk;
    case 'R':
        if (Int(args, 0) <= 0)
            return kBadArgument;
        // The argument is in thousandths of a um per step: 165 gives 0.165. Zero is refused above
        // because sizes are divided by the scale.
        machine.scale = Int(args, 0) / 1000.0;
        return kOk;
    default:
        return kUnknown;
    }
}

std::string Gen1Model::DataBoard(bool query, char letter, const std::vector<std::string>& args)
{
    // Tested before the query check because F exists both as a query and as a command; other
    // queries to this board are unknown.
    if (letter == 'F')
        return ParameterMemory(1, query, letter, args);
    if (query)
        return kUnknown;
    switch (letter) {
    case 'D': {
        const int n = Int(args, 0);
        if (n < 1 || n > 80)
            return kBadArgument;
        m_State.machine.Capture(n);
        return kOk;
    }
    case 'M':
        return OneWire(args);
    case 'G':
        m_State.gains = {Int(args, 0), Int(args, 1)};
        return kOk;
    default:
        return kUnknown;
    }
}

std::string Gen1Model::HeaterBoard(bool query, char letter, const std::vector<std::string>& args)
{
    if (letter == 'F')
        return ParameterMemory(2, query, letter, args);
    if (!query && letter == 'i')
        return kOk;
    return kUnknown;
}

// "?F a" reads a word; "FB o b0 b1 b2 b3" stages a word of a block and
// "FW a" writes the staged block to memory.
std::string Gen1Model::ParameterMemory(int unit, bool query, char, const std::vector<std::string>& args)
{
    // Each board has its own staging block, which keeps its contents between commands and after a
    // write.
    std::array<uint8_t, 64>& staged = m_Staged[unit == 2 ? 1 : 0];
    if (query) {
        const auto address = static_cast<int>(Hex(args, 0));
        // The empty check is needed because a missing address reads as 0, which would pass the
        // other tests. The last word is at FFC: 4092 + 4 = 4096.
        if (args.empty() || address % 4 != 0 || address + 4 > 4096)
            return kBadArgument;
        return orbisk::FormatC("%02X %02X %02X %02X", Memory(unit, address), Memory(unit, address + 1),
                               Memory(unit, address + 2), Memory(unit, address + 3));
    }
    // The letter after F arrives as the first word: "B" or "W".
    if (args.size() == 6 && args[0] == "B") {
        // The offset is hex and counts bytes within the 64-byte block, so the last word is 3C
        // (60).
        const uint32_t offset = Hex(args, 1);
        if (offset % 4 != 0 || offset > 60)
            return kBadArgument;
        for (size_t i = 0; i < 4; ++i)
            staged[offset + i] = static_cast<uint8_t>(Hex(args, 2 + i));
        return kOk;
    }
    if (args.size() == 2 && args[0] == "W") {
        const uint32_t address = Hex(args, 1);
        if (address % 64 != 0 || address + 64 > 4096)
            return kBadArgument;
        // All 64 bytes go to memory, so a word not staged for this write carries whatever was
        // staged earlier, or 0 if nothing was.
        for (size_t i = 0; i < 64; ++i)
            Memory(unit, static_cast<int>(address + i)) = staged[i];
        SaveMemory();
        return kOk;
    }
    return kBadArgument;
}

// A read starts with P, then U 51 for the ROM, or U 240 and two address bytes for the memory, then
// one B per byte. Each bus keeps its own place in this sequence.
std::string Gen1Model::OneWire(const std::vector<std::string>& args)
{
    const int bus = Int(args, 0);
    if (bus < 0 || bus > 1 || args.size() < 2)
        return kBadArgument;
    Gen1Chip& chip = m_State.chips[static_cast<size_t>(bus)];
    Bus& state = m_Buses[static_cast<size_t>(bus)];
    const std::string& op = args[1];
    if (op == "P") {
        state = Bus();
        return chip.present ? "1" : "0";
    }
    if (op == "U") {
        const int byte = Int(args, 2);
        // Checked first so that an address byte of 51 or 240 is not taken for a command. The low
        // byte comes first: 16 then 0 starts reading at byte 16.
        if (state.mode == Bus::Mode::Address) {
            state.index = state.index | (byte << (8 * state.addressBytes));
            if (++state.addressBytes == 2)
                state.mode = Bus::Mode::Memory;
        } else if (byte == 51) {
            state.mode = Bus::Mode::Rom;
            state.index = 0;
        } else if (byte == 240) {
            state.mode = Bus::Mode::Address;
            state.index = 0;
            state.addressBytes = 0;
        }
        return kOk;
    }
    if (op == "B") {
        if (!chip.present)
            return "255";
        // Stays 255 when nothing has been selected or the read has run past the end; the index
        // then stops advancing.
        int value = 255;
        if (state.mode == Bus::Mode::Rom && state.index < 8)
            value = chip.rom[static_cast<size_t>(state.index++)];
        else if (state.mode == Bus::Mode::Memory && state.index < 128)
            value = chip.memory[static_cast<size_t>(state.index++)];
        return orbisk::FormatInt(value);
    }
    return kBadArgument;
}

// Positions in these commands are counter values, which differ from the physical position by the
// motor's offset. Moves are only started here and progress with later ticks.
std::string Gen1Model::Motor(int motor, bool query, char letter, const std::vector<std::string>& args)
{
    Gen1Machine& machine = m_State.machine;
    Gen1Machine::Motor& m = machine.motors[static_cast<size_t>(motor)];
    if (query) {
        switch (letter) {
        case 'S':
            return orbisk::FormatInt(m.Counter());
        case 'i':
            if (!m.moving)
                return "Idle";
            return m.jog != 0 ? "At Target Velocity" : "Accelerating";
        case 'B':
        case 'H':
            return "0";
        default:
            return kUnknown;
        }
    }
    switch (letter) {
    case 'M':
        machine.MoveTo(motor, Int(args, 0));
        return kOk;
    case 'R':
        machine.MoveBy(motor, Int(args, 0));
        return kOk;
    case 'H':
        // The counter value is the second argument; the first is not used.
        machine.Home(motor, Int(args, 1));
        return kOk;
    case 'O':
        machine.SetCounter(motor, Int(args, 0));
        return kOk;
    case 'a':
    case 'I':
    case 'y':
        return kOk;
    case 'v':
        if (Int(args, 0) <= 0)
            return kBadArgument;
        m.velocity = Int(args, 0);
        return kOk;
    case 'd':
        m.direction = Int(args, 0) != 0 ? 1 : 0;
        return kOk;
    case 'G':
        machine.Jog(motor);
        return kOk;
    case 'S':
        machine.Stop(motor);
        return kOk;
    case 'P':
        // The window turns on only with a nonzero flag and both limits present. "P 0" alone turns
        // it off and also resets both limits to 0.
        m.window.enabled = Int(args, 0) != 0 && args.size() >= 3;
        m.window.low = Int(args, 1);
        m.window.high = Int(args, 2);
        return kOk;
    default:
        return kUnknown;
    }
}

} // namespace emulators
