/*
 * Finds, checks and deletes saved set-ups on disk. Listing reads the templates folder afresh at
 * each call, while deleting goes through the same IsTemplateName test that CheckName applies, so a
 * name that check refuses cannot reach the files. Disk errors go into error codes and are not
 * reported to the caller.
 */
#include "quenmark/core/analysis_template_choice.h"

#include "collections/test_folder.h"
#include "review/tracking_set.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace quenmark {

namespace {

std::string Lower(std::string text)
{
    // std::tolower is undefined for negative values, which a plain char may hold for non-ASCII
    // bytes, hence the unsigned char parameter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

bool IsTemplateName(const std::string& name)
{
    // With the extension added, ".." becomes the ordinary-looking "...cfrs", so the bare name has
    // to be tested as well.
    return review::IsPlainFileName(name) && review::IsPlainFileName(name + ".cfrs");
}

AnalysisTemplateChoice::AnalysisTemplateChoice(bool load, std::filesystem::path templatesFolder,
                                               std::filesystem::path preferencesFolder, std::string testName)
    : m_Load(load), m_TemplatesFolder(std::move(templatesFolder)),
      m_PreferencesFolder(std::move(preferencesFolder)), m_TestName(std::move(testName))
{
}

std::vector<std::string> AnalysisTemplateChoice::ListTemplateNames() const
{
    std::vector<std::string> names;
    std::error_code error;
    // A folder that is missing or cannot be opened sets the error and ends the loop at once,
    // giving an empty list instead of an exception.
    for (std::filesystem::directory_iterator it(m_TemplatesFolder, error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::path& path = it->path();
        // The extension is compared case-sensitively, and a folder called "Nested.cfrs" is left
        // out by the file test.
        if (path.extension() == ".cfrs" && it->is_regular_file(error))
            names.push_back(path.stem().string());
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
    return names;
}

std::optional<std::string> AnalysisTemplateChoice::CheckName(const std::string& name) const
{
    if (name.empty())
        return "Please Specify a Template Name";
    if (!IsTemplateName(name))
        return "The Template Name must be a plain file name";
    // A new name is one that any platform's folder can hold; names saved
    // earlier still load.
    if (std::string problem = orbisk::PortableNameProblem(name, "The Template Name"); !problem.empty())
        return problem;
    return std::nullopt;
}

void AnalysisTemplateChoice::DeleteTemplate(const std::string& name) const
{
    if (!IsTemplateName(name))
        return;
    std::error_code ignored;
    std::filesystem::remove(m_TemplatesFolder / (name + ".cfrs"), ignored);
    std::filesystem::remove(m_PreferencesFolder / (name + ".lay"), ignored);
}

} // namespace quenmark
