// The specimen logs of a test folder, as the analysis program reads and
// writes them. The comments log is the control program's format and goes
// through its reader and writer.
#include "quenmark/core/analysis_file_io.h"

#include "controls/core/comments_file.h"
#include "platform/number_text.h"

#include <fstream>
#include <sstream>

namespace quenmark {

std::string AnalysisFileIO::ReadCommentsLog(const std::filesystem::path& path)
{
    // Line feeds only, whichever platform wrote the file: the text the comments
    // dialog shows, so that an unchanged text compares equal.
    std::string text = controls::LoadCommentsFile(path);
    std::erase(text, '\r');
    return text;
}

bool AnalysisFileIO::WriteCommentsLog(const std::filesystem::path& path, const std::string& text) const
{
    return ReportWrite(controls::SaveCommentsFile(path, text), path);
}

double AnalysisFileIO::ReadImageScaleLog(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string word;
    double scale = 1.0;
    if (file >> word && orbisk::ParseDouble(word, scale))
        return scale;
    return 1.0;
}

bool AnalysisFileIO::WriteImageScaleLog(const std::filesystem::path& path, double scale) const
{
    return WriteFile(path, orbisk::FormatGeneral(scale));
}

SpecimenDimensions AnalysisFileIO::ReadDimensionsLog(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return SpecimenDimensions::FromText(text.str());
}

bool AnalysisFileIO::WriteDimensionsLog(const std::filesystem::path& path,
                                        const SpecimenDimensions& dimensions) const
{
    return WriteFile(path, dimensions.ToText());
}

} // namespace quenmark
