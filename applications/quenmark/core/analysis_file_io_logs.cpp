// The specimen logs of a test folder, as the analysis program reads and
// writes them. The comments and image scale logs go through the readers and
// writers both programs share.
#include "quenmark/core/analysis_file_io.h"

#include "controls/core/comments_file.h"
#include "controls/core/image_scale_log.h"

#include <fstream>
#include <sstream>

namespace quenmark {

std::string AnalysisFileIO::ReadCommentsLog(const std::filesystem::path& path)
{
    // Line feeds only, whichever platform wrote the file: the text the comments
    // dialog shows, so that an unchanged text compares equal.
    return controls::CommentsLines(controls::LoadCommentsFile(path));
}

bool AnalysisFileIO::WriteCommentsLog(const std::filesystem::path& path, const std::string& text) const
{
    return ReportWrite(controls::SaveCommentsFile(path, text), path);
}

double AnalysisFileIO::ReadImageScaleLog(const std::filesystem::path& path)
{
    return controls::ReadImageScaleLog(path);
}

bool AnalysisFileIO::WriteImageScaleLog(const std::filesystem::path& path, double scale) const
{
    return WriteFile(path, controls::ImageScaleLogText(scale));
}

namespace {

// The file's bytes; empty when there is none.
std::string StoredBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// `text` (lines ended by "\n") with the CRLF line ends of `stored`, when the
// file came from the other platform.
std::string WithLineEndsOf(const std::string& stored, const std::string& text)
{
    if (stored.find("\r\n") == std::string::npos)
        return text;
    std::string ended;
    for (const char c : text) {
        if (c == '\n')
            ended += '\r';
        ended += c;
    }
    return ended;
}

} // namespace

SpecimenDimensions AnalysisFileIO::ReadDimensionsLog(const std::filesystem::path& path)
{
    return SpecimenDimensions::FromText(StoredBytes(path));
}

bool AnalysisFileIO::WriteDimensionsLog(const std::filesystem::path& path,
                                        const SpecimenDimensions& dimensions) const
{
    // A record as the file already holds it leaves the file untouched, and a
    // changed one keeps the line ends the file came with, so that a test stays
    // as the platform that wrote it reads it.
    const std::string stored = StoredBytes(path);
    const std::string text = WithLineEndsOf(stored, dimensions.ToText());
    return text == stored || WriteFile(path, text);
}

} // namespace quenmark
