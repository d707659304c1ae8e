/*
 * Converts comments between the CR LF lines of the file and the LF form in which they are
 * compared. CommentsLogEdit passes the loaded text through CommentsLines, so a difference in line
 * ends alone does not count as a change.
 */
#include "controls/core/comments_file.h"

#include "platform/text_encoding.h"

#include <fstream>

namespace controls {

std::string LoadCommentsFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string text;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        text += line + "\r\n";
    }
    // Judged over the whole text: a single invalid byte has all of it converted.
    return orbisk::IsValidUtf8(text) ? text : orbisk::ToUtf8(text);
}

bool SaveCommentsFile(const std::filesystem::path& path, const std::string& text,
                      const orbisk::FileWriteFunction& write)
{
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            bytes += "\r\n";
        else if (c != '\r')
            bytes += c;
    }
    // The bytes are complete before the write starts.
    return orbisk::WriteWholeFile(path, bytes, write);
}

std::string CommentsLines(std::string text)
{
    std::erase(text, '\r');
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    return text;
}

SharedLogEdit CommentsLogEdit(const std::filesystem::path& path)
{
    // The path is captured by value because the function may run after the caller's reference has
    // gone.
    return SharedLogEdit([path] { return CommentsLines(LoadCommentsFile(path)); },
                         "The comments of this test were changed elsewhere while this window was open.\n\n"
                         "Replace them with the text here?");
}

} // namespace controls
