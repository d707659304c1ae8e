/*
 * Prepares the start of a new test by choosing a template that fits the connected controller and a
 * folder for the data. FillTemplateList collects the suitable templates and preselects one. Accept
 * needs a selection, while StartWithoutTemplate does not; both end in CheckTestFolder, which
 * checks the name and, after a confirmation, removes an existing folder. A true result from either
 * means that the folder check has passed.
 */
#include "brascot/core/new_test_model.h"

#include "brascot/core/run_files.h"

#include "collections/test_folder.h"
#include "devices/controller_model_name.h"
#include "devices/controller_system.h"
#include "devices/device_type.h"
#include "devices/gen1/vt_gen1.h"
#include "images/dir_util.h"
#include "images/numeric_helpers.h"
#include "platform/number_text.h"
#include "platform/ui_service.h"

#include <cctype>

namespace brascot {
namespace {

namespace fs = std::filesystem;

std::error_code RemoveWholeFolder(const fs::path& folder)
{
    // remove_all takes a symbolic link away without following it.
    std::error_code error;
    fs::remove_all(folder, error);
    return error;
}

// Looks at the path itself without following links, so a link whose target is gone still counts as
// existing. A status error gives false.
bool ExistsOrIsLink(const fs::path& path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

} // namespace

NewTestModel::NewTestModel(std::string templateName, std::string testName, std::string dataFolder,
                           std::string templateFolder, ProbedIdentity controller, orbisk::UiService& ui)
    : m_TemplateName(std::move(templateName)), m_TestName(std::move(testName)),
      m_DataFolder(std::move(dataFolder)), m_TemplateFolder(std::move(templateFolder)),
      m_RemoveFolder(RemoveWholeFolder), m_Controller(controller), m_Ui(ui)
{
    // The proposed name is moved on to a free one, but CheckTestFolder still tests the name in use
    // when the test is started.
    m_TestName = NextFreeTestName(m_TestName, m_DataFolder);
}

// The Plus system compares only the third code: a machine with code 0 takes templates with 0 or
// 255, one with code 2 only those with 2. The plain system takes its own type, 255, or a Plus
// template with third code 0. Systems not listed accept any template.
bool NewTestModel::TemplateSuits(int systemType, int thirdCode, const orbisk::TemplateHeader& header)
{
    switch (systemType) {
    case orbisk::kSystemTorvanelPlus:
        return header.thirdCode == thirdCode || (thirdCode == 0 && header.thirdCode == 255);
    case orbisk::kSystemTorvanel:
        return header.systemType == orbisk::kSystemTorvanel || header.systemType == 255 ||
               (header.systemType == orbisk::kSystemTorvanelPlus && header.thirdCode == 0);
    case orbisk::kSystemDravix:
        return header.systemType == orbisk::kSystemDravix;
    default:
        return true;
    }
}

std::string NewTestModel::TestNameProblem(const fs::path& dataFolder, const std::string& name)
{
    // The namespace is needed: unqualified, the name would find this member and call itself
    // without end.
    return orbisk::TestNameProblem(dataFolder, name);
}

// A product name that is already known wins; the codes are turned into a name only when it is
// empty.
std::string NewTestModel::HardwareType() const
{
    if (!m_ProductName.empty())
        return m_ProductName;
    if (m_Controller.controllerType == orbisk::kDeviceVtGen1)
        return orbisk::Gen1ProductName(m_Controller.systemType);
    return orbisk::ControllerModelNameBase(m_Controller.systemType, m_Controller.subType,
                                           m_Controller.thirdCode);
}

bool NewTestModel::OffersStartWithoutTemplate() const
{
    return m_Controller.controllerType != orbisk::kDeviceVtGen1;
}

void NewTestModel::FillTemplateList()
{
    m_Templates.clear();
    m_Selected = -1;
    std::vector<std::string> files;
    orbisk::DirUtilL().GetFilesByExtension(files, m_TemplateFolder, "tmt", false);
    for (const std::string& file : files) {
        // The error_code overload does not throw, so an entry that cannot be examined is just
        // skipped.
        std::error_code error;
        if (!fs::is_regular_file(file, error))
            continue;
        TemplateEntry entry;
        entry.file = file;
        entry.name = entry.file.stem().string();
        entry.header = orbisk::ReadTemplateHeader(entry.file);
        // A template of another machine kind would run its sets as this one's.
        const bool otherKind =
            entry.header.collectionType != -1 && entry.header.collectionType != m_Controller.collectionType;
        if (!otherKind && TemplateSuits(m_Controller.systemType, m_Controller.thirdCode, entry.header))
            m_Templates.push_back(std::move(entry));
    }
    // Names are compared without regard to ASCII case, and the last match wins. A wanted name that
    // is not in the list leaves -1, so Accept asks for a choice; only "NOTSPECIFIED" falls back to
    // the first template.
    const std::string wanted = orbisk::UpperAscii(m_TemplateName);
    for (size_t i = 0; i < m_Templates.size(); ++i) {
        if (orbisk::UpperAscii(m_Templates[i].name) == wanted)
            m_Selected = static_cast<int>(i);
    }
    if (m_Selected < 0 && !m_Templates.empty() && wanted == "NOTSPECIFIED")
        m_Selected = 0;
}

fs::path NewTestModel::TestFolder() const
{
    return fs::path(m_DataFolder) / m_TestName;
}

// An empty path stands for no valid selection.
fs::path NewTestModel::TemplateFile() const
{
    return m_Selected >= 0 && static_cast<size_t>(m_Selected) < m_Templates.size()
               ? m_Templates[static_cast<size_t>(m_Selected)].file
               : fs::path();
}

// Returns true when the folder does not exist or has just been removed. The name is checked first
// because the path built from it may be deleted further down.
bool NewTestModel::CheckTestFolder()
{
    if (const std::string problem = TestNameProblem(m_DataFolder, m_TestName); !problem.empty()) {
        m_Ui.MessageBox("Please enter a valid test name:\n" + problem + ".", "",
                        orbisk::MB_OK | orbisk::MB_ICONEXCLAMATION);
        return false;
    }
    const fs::path folder = TestFolder();
    if (!ExistsOrIsLink(folder))
        return true;
    if (m_Ui.MessageBox(
            orbisk::CautiousQuestion("Selected Test Directory Exists.  Overwrite?\n\nOverwriting "
                                     "deletes the earlier test in\n" +
                                         folder.string() + "\nwith its data, images, logs and tracking sets.",
                                     orbisk::MB_YESNO | orbisk::MB_ICONEXCLAMATION)) != orbisk::IDYES)
        return false;
    // The whole earlier test goes, its Logs, Images and Tracking too: a new
    // test never mixes with the files of an old one.
    if (const std::error_code error = m_RemoveFolder(folder)) {
        // Removal can stop half way, so the earlier test may already be partly gone when this
        // message appears.
        m_Ui.MessageBox("The earlier test folder could not be removed:\n" + folder.string() + "\n" +
                            error.message(),
                        "", orbisk::MB_OK | orbisk::MB_ICONERROR);
        return false;
    }
    return true;
}

// The selection is tested before the folder, so an earlier test is not deleted when no template is
// chosen. The template name is kept even if the folder check then fails.
bool NewTestModel::Accept()
{
    if (m_Selected < 0 || static_cast<size_t>(m_Selected) >= m_Templates.size()) {
        m_Ui.MessageBox("Please Select a Template", "", orbisk::MB_OK | orbisk::MB_ICONEXCLAMATION);
        return false;
    }
    m_TemplateName = m_Templates[static_cast<size_t>(m_Selected)].name;
    return CheckTestFolder();
}

bool NewTestModel::StartWithoutTemplate()
{
    if (!CheckTestFolder())
        return false;
    // Set only after the folder check has passed, so a declined overwrite leaves the flag as it
    // was.
    m_WithoutTemplate = true;
    return true;
}

} // namespace brascot
