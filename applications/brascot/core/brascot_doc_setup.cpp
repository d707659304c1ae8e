// The document's set-up commands: sign conventions (the physical setup on a
// Sylvaran system), the strain-from-image settings, and the temperature
// warning before a run.
#include "brascot/core/app_windows.h"
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/collection_strain_field_tools.h"
#include "brascot/core/document_views.h"
#include "brascot/core/setup_prompts.h"
#include "brascot/core/sign_convention_model.h"
#include "brascot/core/strain_control_setup_model.h"
#include "brascot/core/template_warnings_switch.h"
#include "collections/collect_veltrane_biaxial.h"
#include "collections/collection.h"
#include "collections/display.h"
#include "devices/controller_system.h"
#include "devices/gen2/vt_gen2.h"
#include "devices/vt_controller.h"
#include "display/display_overlay.h"
#include "display/display_settings_store.h"
#include "platform/busy_runner.h"
#include "platform/ui_service.h"

namespace brascot {
namespace {

// The configuration value that tells a Sylvaran controller its physical setup.
constexpr int kSylvaranSetupConfigValue = 5;

} // namespace

// Takes one of two paths: a Sylvaran system is asked for its physical setup, any other controller
// gets its sign conventions edited through a model. Without prompts or a controller the command
// does nothing.
void CBrascotDoc::OnSignConvention()
{
    SetupPrompts* prompts = m_App.m_SetupPrompts;
    orbisk::vtController* controller = GetController();
    if (prompts == nullptr || controller == nullptr)
        return;
    if (orbisk::vtController::IsSylvaran()) {
        const int setup = orbisk::ControllerSubType.load();
        int mode = setup;
        // Only a confirmed, valid and different answer reaches the controller. With setup 0,
        // answering 1 starts the change, while 0 or 2 ends here without a write.
        if (prompts->AskSylvaranMode(mode) && (mode == 0 || mode == 1) && mode != setup)
            ChangeSylvaranSetup(mode);
        return;
    }
    SignConventionModel model(*controller);
    if (!prompts->EditSignConventions(model))
        return;
    // The stage view is refreshed only after an accepted edit, and only if this document has one.
    if (StageSequence* stage = m_Views.FindStageView(*this))
        stage->RefreshSignConvention();
}

// Writes the new mode and, on success, asks the program to quit. ControllerSubType is not touched
// here, so the running program keeps working with the old setup. A controller that is not a vtGen2
// is left alone without a message.
void CBrascotDoc::ChangeSylvaranSetup(int mode)
{
    auto* gen2 = dynamic_cast<orbisk::vtGen2*>(GetController());
    if (gen2 == nullptr)
        return;
    // One exchange on the link, off the GUI thread; the controller takes the
    // new setup when the program starts again.
    m_Busy.Run(
        "Changing the physical setup...",
        [gen2, mode](const std::atomic<bool>&) {
            // A result of -1 counts as a failed write; it arrives below as written.
            return gen2->SetConfigValue(kSylvaranSetupConfigValue, mode) != -1;
        },
        [this](bool written, bool) {
            if (!written) {
                m_App.Ui().MessageBox("The physical setup could not be written to the controller.", "",
                                      orbisk::MB_ICONERROR);
                // After a failed write the program keeps running.
                return;
            }
            m_App.Ui().MessageBox("Exiting...", "", orbisk::MB_OK | orbisk::MB_ICONWARNING);
            if (AppWindows* windows = m_App.Windows())
                windows->QuitLater(0);
        });
}

// Edits a copy of the overlay values, then hands the accepted ones to the live window, if there is
// one, and to the settings store. Cancel changes neither.
void CBrascotDoc::OnStrainFromImageSettings()
{
    SetupPrompts* prompts = m_App.m_SetupPrompts;
    if (prompts == nullptr || m_pCollection == nullptr)
        return;
    auto* biaxial = dynamic_cast<orbisk::CollectVeltraneBiaxial*>(m_pCollection.get());
    // Stays null both for a collection of another type and for a biaxial one without a live
    // window.
    orbisk::Display* window = biaxial != nullptr ? biaxial->FirstLiveWindow() : nullptr;
    // Without live video the values come from the profile.
    const orbisk::DisplayOverlay overlay = window != nullptr ? window->Overlay() : orbisk::DisplayOverlay();
    StrainControlSettings settings{overlay.m_ResizeRect.m_Color, overlay.m_ShowStrainControlMsg};
    if (!prompts->EditStrainControlSettings(settings))
        return;
    // The lambda refers to the local settings, so the change has to be applied before this
    // function returns.
    if (window != nullptr)
        window->ChangeOverlay([&settings](orbisk::DisplayOverlay& changed) {
            changed.m_ResizeRect.m_Color = settings.color;
            changed.m_ShowStrainControlMsg = settings.showStartupMessage;
        });
    // Written with or without a live window, since a later call without video takes its starting
    // values from the profile.
    orbisk::DisplaySettingsStore store;
    store.WriteValue("ResizeRectColor", static_cast<int32_t>(settings.color));
    store.WriteValue("ShowStrainControlMsg", settings.showStartupMessage ? 1 : 0);
}

// Returns whether the run may start. Within tolerance it says yes without asking.
bool CBrascotDoc::ConfirmExecuteOutsideTemperatureTolerance()
{
    if (!m_bTemperatureOutOfTolerance)
        return true;
    SetupPrompts* prompts = m_App.m_SetupPrompts;
    bool turnWarningsOff = false;
    // Without the dialog the test does not start outside its tolerance.
    const bool execute = prompts != nullptr && prompts->AskTemperatureWarning(turnWarningsOff);
    // Separate from the answer about running: a user can decline the run and still turn the
    // warnings off. The test's own parameter is cleared first, and trouble with the template
    // changes neither that nor the returned answer.
    if (turnWarningsOff) {
        m_pCollection->m_Parameters.m_TemperatureWarnings = false;
        TurnTemplateTemperatureWarningsOff();
    }
    return execute;
}

// Ends in one of three ways: no known template gives an information message, a changed file gives
// no message, and a file that could not be changed gives a warning with its path.
void CBrascotDoc::TurnTemplateTemperatureWarningsOff()
{
    // The template this test came from, not the one the profile remembers
    // last: another test may have been made since.
    if (m_MadeFromTemplate.empty()) {
        m_App.Ui().MessageBox("This test was not made from a template in this session:\nits temperature "
                              "warnings are off, every template is left as it is.",
                              "", orbisk::MB_OK | orbisk::MB_ICONINFORMATION);
        return;
    }
    if (TurnTemperatureWarningsOffInFile(m_MadeFromTemplate))
        return;
    m_App.Ui().MessageBox("The template this test was made from could not be changed:\n" +
                              m_MadeFromTemplate.string() +
                              "\nTests made from it will still warn about the temperature.",
                          "", orbisk::MB_OK | orbisk::MB_ICONWARNING);
}

// Returns false when there are no prompts, otherwise whatever the prompt returns.
bool CBrascotDoc::SetUpStrainControl(orbisk::CollectVeltraneBiaxial& collection)
{
    SetupPrompts* prompts = m_App.m_SetupPrompts;
    if (prompts == nullptr)
        return false;
    // The model is built on the tools, so they are declared first and destroyed last. Both live
    // only as long as this call, so the prompt must not keep the model.
    CollectionStrainFieldTools tools(collection);
    StrainControlSetupModel model(tools, m_App.Ui(), m_Busy);
    return prompts->SetUpStrainControl(model);
}

} // namespace brascot
