#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace brascot {

class NewTestModel;

// The dialogs of the application's commands. The Qt side shows them modally on
// the GUI thread; tests answer from a script.
class AppDialogs
{
public:
    virtual ~AppDialogs() = default;

    // "Create Test From Template" over the model; true when it closed with OK
    // or "Start Without Template" (the model holds the choices).
    virtual bool AskNewTest(NewTestModel& model) = 0;
    // A test file to open ("Test Files (*.tst)"), starting in `folder`; empty
    // when cancelled.
    virtual std::filesystem::path AskTestFile(const std::filesystem::path& folder) = 0;
    // The files and folders chosen for an image import, as full paths sorted
    // ascending, starting in `folder`; nothing when cancelled.
    virtual std::optional<std::vector<std::string>>
    AskImportSelection(const std::filesystem::path& folder) = 0;
    // "About Torvanel".
    virtual void ShowAbout() = 0;
};

} // namespace brascot
