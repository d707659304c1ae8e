#pragma once

#include "collections/collection_file.h"
#include "collections/multi_set_protocol.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace orbisk {
class UiService;
}

namespace brascot {

// The controller that the new test is for, as the probe found it.
struct ProbedIdentity
{
    uint8_t controllerType = 255; // 'B' second generation, 'C' first, 'D' simulated
    int systemType = 255;
    int subType = 255;
    int thirdCode = 255;
    // The kind of test the machine runs.
    int32_t collectionType = orbisk::kBiaxialCollectionType;
};

// One template the dialog offers: its name (the file name without folder and
// extension), its file and the machine it was made for.
struct TemplateEntry
{
    std::string name;
    std::filesystem::path file;
    orbisk::TemplateHeader header;
};

// The rules of "Create Test From Template": the proposed test name, the
// templates that suit the controller, the checks of OK and "Start Without
// Template", and clearing an existing test folder of the same name when the
// operator agrees. The dialog shows and edits the fields; it creates nothing.
class NewTestModel
{
public:
    // Removes a folder with everything in it; an error when it could not.
    using FolderRemover = std::function<std::error_code(const std::filesystem::path&)>;

    NewTestModel(std::string templateName, std::string testName, std::string dataFolder,
                 std::string templateFolder, ProbedIdentity controller, orbisk::UiService& ui);

    // Whether a template made for `header` suits a controller of system type
    // and third code.
    static bool TemplateSuits(int systemType, int thirdCode, const orbisk::TemplateHeader& header);
    // Empty when the name can name a test folder directly in the data folder.
    static std::string TestNameProblem(const std::filesystem::path& dataFolder, const std::string& name);

    // The read-only "Hardware Type" text.
    std::string HardwareType() const;
    // "Start Without Template" is offered for every controller but the first generation.
    bool OffersStartWithoutTemplate() const;

    // Lists the template folder's templates that suit the controller and
    // preselects the remembered one.
    void FillTemplateList();
    const std::vector<TemplateEntry>& Templates() const { return m_Templates; }

    // OK: true when the dialog may close (a template is chosen, the name is
    // valid and an existing folder of that name is gone). Else the dialog
    // stays open; the operator has been told why.
    bool Accept();
    // "Start Without Template": as OK without a template; sets the flag.
    bool StartWithoutTemplate();

    // The folder of the new test, and the file of the chosen template.
    std::filesystem::path TestFolder() const;
    std::filesystem::path TemplateFile() const;

    // The fields, read back from the dialog before each action.
    std::string m_TemplateName;
    std::string m_TestName;
    std::string m_DataFolder;
    std::string m_TemplateFolder;
    int m_Selected = -1; // in Templates()
    bool m_WithoutTemplate = false;
    FolderRemover m_RemoveFolder;
    // The machine's own name where its codes give none (a micro-compression
    // rig): the hardware type shown.
    std::string m_ProductName;

private:
    bool CheckTestFolder();

    ProbedIdentity m_Controller;
    orbisk::UiService& m_Ui;
    std::vector<TemplateEntry> m_Templates;
};

} // namespace brascot
