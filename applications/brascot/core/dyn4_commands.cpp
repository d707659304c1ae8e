/*
 * Translates between the drive's command names, their numeric codes and the texts shown for
 * replies. One ordered list serves both directions: a name's place plus one is its code, so the
 * two lookups stay inverse while the names differ.
 */
#include "brascot/core/dyn4_commands.h"

#include "platform/number_text.h"

#include <algorithm>
#include <cctype>

namespace brascot {

const std::vector<std::string>& Dyn4CommandNames()
{
    // The order is the data: "Set Zero" stands fourteenth and so has code 14. Inserting or moving
    // a name changes the codes of others.
    static const std::vector<std::string> names{
        "Get P Gain",       "Set P Gain",       "Get I Gain",       "Set I Gain",    "Get D Gain",
        "Set D Gain",       "Set Torq Filter",  "Set Gear Num",     "Set Line Num",  "Set OnPos Range",
        "Get Drive Status", "Get Drive Config", "Set Drive Config", "Set Zero",      "Get Position",
        "Get Torque Curr",  "Get Motor Speed",  "Go To Abs Pos",    "Go To Rel Pos", "Turn At Const Spd",
        "Do Square Wave",   "Do Sine Wave",     "Set Wave Freq",    "Get Drive ID",  "Set Drive ID",
        "Set Max Speed",    "Set Max Accel",    "Set Drive Baud"};
    return names;
}

std::string Dyn4CommandName(int code)
{
    const std::vector<std::string>& names = Dyn4CommandNames();
    if (code < 1 || code > static_cast<int>(names.size()))
        return "NO STRING";
    return names[static_cast<size_t>(code - 1)];
}

int Dyn4CommandCode(std::string_view name)
{
    const auto same = [name](const std::string& candidate) {
        // This form of std::equal also compares lengths, so "Set Drive" does not match "Set Drive
        // ID". The casts matter because std::tolower is undefined for negative values other than
        // EOF.
        return std::equal(candidate.begin(), candidate.end(), name.begin(), name.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    const std::vector<std::string>& names = Dyn4CommandNames();
    const auto found = std::find_if(names.begin(), names.end(), same);
    return found == names.end() ? 0 : static_cast<int>(found - names.begin()) + 1;
}

int Dyn4Parameter(std::string_view text)
{
    return orbisk::LeadingInt(text);
}

std::string Dyn4ReplyText(std::string_view reply)
{
    constexpr std::string_view kError = "Error";
    // substr stops at the end of the text, so a reply shorter than the prefix just fails the
    // comparison and is returned unchanged. The comparison respects case.
    if (reply.substr(0, kError.size()) != kError)
        return std::string(reply);
    // "Error-25" leaves "-25" and gives the CRC text, while "Error-2" matches no case and ends in
    // the default.
    switch (orbisk::LeadingInt(reply.substr(kError.size()))) {
    case 0:
        return "No error.";
    case -1:
        return "ERR: Status buffer stale.";
    case -6:
        return "ERR: UART communication failure.";
    case -8:
        return "ERR: UART communication timeout.";
    case -9:
        return "ERR: DYN4 returned incorrect function code.";
    case -13:
        return "ERR: Data out of range.";
    case -25:
        return "ERR: UART CRC failure.";
    case -27:
        return "ERR: Operation not supported in SAM firmware.";
    default:
        return "ERR: Unknown error.";
    }
}

} // namespace brascot
