/*
 * Gives the same text whichever platform wrote the file.
 */
#include "review/text_file_lines.h"

#include "platform/text_encoding.h"

namespace review {

bool ReadTextLine(std::istream& stream, std::string& line)
{
    if (!std::getline(stream, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // Each line is judged alone, so encodings may be mixed.
    if (!orbisk::IsValidUtf8(line))
        line = orbisk::ToUtf8(line);
    return true;
}

} // namespace review
