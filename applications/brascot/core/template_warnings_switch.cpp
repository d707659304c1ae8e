/*
 * Reads the whole file as bytes, walks it line by line and overwrites the value after the first
 * key that has one, then writes the full text back; without such a key the file is not written.
 */
#include "brascot/core/template_warnings_switch.h"

#include "platform/output_file.h"

#include <fstream>
#include <sstream>
#include <string>

namespace brascot {

bool TurnTemperatureWarningsOffInFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::stringstream read;
    read << in.rdbuf();
    std::string text = read.str();
    constexpr std::string_view kKey = "TemperatureWarnings";
    bool found = false;
    for (size_t line = 0; line < text.size();) {
        const size_t end = std::min(text.find('\n', line), text.size());
        const size_t start = text.find_first_not_of(" \t", line);
        if (start < end && text.compare(start, kKey.size(), kKey) == 0) {
            const size_t value = text.find_first_not_of(" \t", start + kKey.size());
            // Blanks must follow the key, so TemperatureWarningsX is no match, and the value must
            // start before the line's end, which npos fails too.
            if (value > start + kKey.size() && value < end) {
                const size_t valueEnd = std::min(text.find_first_of(" \t\r\n", value), end);
                text.replace(value, valueEnd - value, "0");
                found = true;
                break;
            }
        }
        line = end + 1;
    }
    return found && orbisk::WriteWholeFile(file, text);
}

} // namespace brascot
