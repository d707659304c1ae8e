#include "brascot/ui/window_registry.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/doc_templates.h"
#include "brascot/ui/data_output_settings_dlg.h"
#include "brascot/ui/graph_settings_dlg.h"
#include "brascot/ui/hardware_settings_sheet.h"
#include "brascot/ui/machine_dialogs.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/message_views.h"
#include "brascot/ui/qt_app_dialogs.h"
#include "brascot/ui/qt_document_views.h"
#include "brascot/ui/review_views.h"
#include "brascot/ui/save_as_template_dlg.h"
#include "brascot/ui/set_param_edit_dlg.h"
#include "brascot/ui/setup_dialogs.h"
#include "brascot/ui/specimen_dialogs.h"
#include "brascot/ui/stage_view.h"
#include "controls/chart_view.h"
#include "review/ui/process_queue_dlg.h"

namespace brascot {

void RegisterBrascotWindows(CMainFrame& frame)
{
    // The blank view: the first view of every document, empty by design.
    frame.Views().Register(kBlankView,
                           [](CBrascotDoc&, const orbisk::ChartSettings*) { return new QWidget; });
    // One live chart of a test, built from its chart definition.
    frame.Views().Register(kChartView, [](CBrascotDoc& document, const orbisk::ChartSettings* chart) {
        auto* view = new controls::CChartView;
        if (chart != nullptr)
            view->BuildChart(*chart, ChartTitleSourceOf(document));
        return view;
    });
    RegisterControlPanels(frame.Views());
    RegisterStageView(frame.Views(), frame.App());
    RegisterReviewViews(frame.Views(), frame);
    // Queued tracking sets are copied into the folder beside the program.
    frame.Tools().Register(Tool::ProcessQueue, [&frame](const ToolRequest&, QWidget* parent) {
        return new review::CProcessQueueDlg(parent,
                                            frame.App().GetRootFolder() / review::TrackingQueue::kFolderName);
    });

    // The dialogs of the application's and the documents' commands, offered
    // while the frame lives.
    new QtAppDialogs(frame.App(), &frame);
    new QtGraphSettingsPrompt(frame.App(), &frame);
    new QtHardwareSettingsPrompt(frame.App(), &frame);
    new QtDataOutputPrompt(frame.App(), &frame);
    new QtTemplateNamePrompt(frame.App(), &frame);
    new QtSpecimenPrompts(frame.App(), &frame);
    new QtSetupPrompts(frame.App(), &frame);
    new QtSetEditors(frame.App(), &frame);
    new QtMachineDialogs(frame.App(), &frame);
}

} // namespace brascot
