#pragma once

#include "brascot/core/app_dialogs.h"
#include "brascot/core/new_test_model.h"
#include "brascot/core/review_openings.h"

#include <functional>

namespace brascot {

// Test doubles of the application's dialogs and of the review openings: each
// dialog answers from what the test set and records where it started.
class ScriptedDialogs final : public AppDialogs
{
public:
    bool AskNewTest(NewTestModel& model) override
    {
        // Counted before the answer is worked out, so a cancelled dialog counts as shown too.
        ++m_NewTestShown;
        return m_NewTest ? m_NewTest(model) : false;
    }
    std::filesystem::path AskTestFile(const std::filesystem::path& folder) override
    {
        // One entry is added per call, so the size tells how often the dialog was asked and the
        // entries tell in which order.
        m_TestFileFolders.push_back(folder);
        return m_TestFile;
    }
    std::optional<std::vector<std::string>> AskImportSelection(const std::filesystem::path& folder) override
    {
        m_ImportFolders.push_back(folder);
        return m_Selection;
    }
    void ShowAbout() override { ++m_AboutShown; }

    std::function<bool(NewTestModel&)> m_NewTest; // none: Cancel
    int m_NewTestShown = 0;
    std::filesystem::path m_TestFile;
    std::vector<std::filesystem::path> m_TestFileFolders;
    std::optional<std::vector<std::string>> m_Selection;
    std::vector<std::filesystem::path> m_ImportFolders;
    int m_AboutShown = 0;
};

class RecordingOpenings final : public ReviewOpenings
{
public:
    void OpenForProtocolReview(const std::filesystem::path& testFile) override
    {
        m_Protocol.push_back(testFile);
    }
    void OpenForImageReview(const std::filesystem::path& testFile) override { m_Images.push_back(testFile); }
    void OpenImportedImages(const std::vector<std::string>& images,
                            const std::filesystem::path& folder) override
    {
        m_Imported.push_back(images);
        // Only the folder of the latest call is kept, while m_Imported grows with each call.
        m_ImportedFolder = folder;
    }

    std::vector<std::filesystem::path> m_Protocol;
    std::vector<std::filesystem::path> m_Images;
    std::vector<std::vector<std::string>> m_Imported;
    std::filesystem::path m_ImportedFolder;
};

} // namespace brascot
