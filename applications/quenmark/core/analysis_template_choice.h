#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quenmark {

// Whether a name can name a saved set-up: both its file names stay plain
// file names inside their folders.
bool IsTemplateName(const std::string& name);

// The rules of the analysis template dialog: in its save mode it names the
// set-up to save (the test's name to start with), in its load mode it only
// takes a name from the list of saved templates. A saved set-up is the pair
// "<name>.cfrs" in the templates folder and "<name>.lay" in the preferences
// folder.
class AnalysisTemplateChoice
{
public:
    static constexpr const char* kDeleteQuestion = "Are you sure you want to Delete\nThis Template?";

    AnalysisTemplateChoice(bool load, std::filesystem::path templatesFolder,
                           std::filesystem::path preferencesFolder, std::string testName);

    bool IsLoadMode() const { return m_Load; }
    std::string Caption() const { return m_Load ? "Load Template File" : "Save Analysis Template"; }
    std::string OkText() const { return m_Load ? "Load" : "Save"; }
    // In load mode the name comes from the list only.
    bool IsNameReadOnly() const { return m_Load; }
    std::string InitialName() const { return m_Load ? std::string() : m_TestName; }
    const std::filesystem::path& TemplatesFolder() const { return m_TemplatesFolder; }

    // The names of the ".cfrs" files of the templates folder (not its
    // sub-folders), in alphabetical order regardless of case.
    std::vector<std::string> ListTemplateNames() const;
    // Why OK cannot take the name; none when it can.
    std::optional<std::string> CheckName(const std::string& name) const;
    // Deletes both files of a listed name; a file that is not there is not missed.
    void DeleteTemplate(const std::string& name) const;

private:
    bool m_Load;
    std::filesystem::path m_TemplatesFolder;
    std::filesystem::path m_PreferencesFolder;
    std::string m_TestName;
};

} // namespace quenmark
