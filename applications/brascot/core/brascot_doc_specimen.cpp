// The specimen logs of a test: comments, dimensions and the image scale, in
// the Logs folder of the test folder, named after the test.
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "brascot/core/controller_hold.h"
#include "brascot/core/specimen_prompts.h"
#include "collections/collection.h"
#include "controls/core/image_scale_log.h"
#include "platform/output_file.h"
#include "platform/ui_service.h"

namespace brascot {

std::filesystem::path CBrascotDoc::LogFilePath(const std::string& suffix) const
{
    if (m_pCollection == nullptr)
        return {};
    return m_pCollection->m_TestFolder / "Logs" / (m_pCollection->m_TestName + suffix);
}

std::string CBrascotDoc::SaveImageScaleLog(float scale)
{
    const std::filesystem::path path = LogFilePath("_ImageScale.log");
    const char* reason = nullptr;
    if (m_pCollection == nullptr)
        reason = "No test is open.";
    else if (!(static_cast<double>(scale) >= 1e-7 && scale <= 1e7))
        reason = "The scale is outside 1e-7 to 1e7 pixels per um.";
    else if (orbisk::WriteWholeFile(path, controls::ImageScaleLogText(scale), m_FileWrite))
        return {};
    else
        reason = "The file could not be written.";
    return "The image scale was stored in the controller,\nbut not in the test's image scale log:\n" +
           path.string() + "\n" + reason;
}

controls::SharedLogEdit CBrascotDoc::ImageScaleLogEdit() const
{
    return controls::ImageScaleLogEdit(LogFilePath("_ImageScale.log"));
}

void CBrascotDoc::OnSpecimenCommand(int id)
{
    SpecimenPrompts* prompts = m_App.m_SpecimenPrompts;
    if (prompts == nullptr || m_pCollection == nullptr)
        return;
    if (id == ID_COMMENTS) {
        prompts->EditComments(LogFilePath("_Comments.log"));
        return;
    }
    // From the menu the dialog may read the machine's sizes: the loop is held
    // while it is open.
    ControllerHold hold(GetController(), m_App.Timers());
    SpecimenDimensionModel model(m_SpecimenDimensions, LogFilePath("_Dimensions.log"), GetController(),
                                 m_App.Ui(), m_FileWrite);
    prompts->EditDimensions(model, &hold);
}

void CBrascotDoc::RemindOfSpecimenDimensions()
{
    if (!m_pCollection->m_Parameters.m_DimensionWarning || !IsSpecimenRecordIncomplete(m_SpecimenDimensions))
        return;
    m_App.Ui().MessageBox("Please specify specimen dimensions", "", orbisk::MB_OK | orbisk::MB_ICONWARNING);
    // Before a run the dialog leaves the machine alone; whatever it answers, the test goes on.
    SpecimenPrompts* prompts = m_App.m_SpecimenPrompts;
    if (prompts == nullptr)
        return;
    SpecimenDimensionModel model(m_SpecimenDimensions, LogFilePath("_Dimensions.log"), nullptr, m_App.Ui(),
                                 m_FileWrite);
    prompts->EditDimensions(model, nullptr);
}

} // namespace brascot
