/*
 * Registers handlers that open the move, preload and image scale windows when a machine dialog is
 * requested. The move and preload handlers build a model and a dialog on the stack, run it modally
 * and translate its result into an end code. Image scale works differently: its handler gives the
 * main frame a factory for a tool window, asks the frame to show it and returns, so that window's
 * lifetime has to be tied to its test.
 */
#include "brascot/ui/move_dialog_registry.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/image_scale_model.h"
#include "brascot/core/move_to_load_model.h"
#include "brascot/core/move_to_size_model.h"
#include "brascot/core/preload_settings_model.h"
#include "brascot/ui/axis_move_dialogs.h"
#include "brascot/ui/child_frame.h"
#include "brascot/ui/image_scale_calibration_dlg.h"
#include "brascot/ui/machine_dialogs.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/preload_settings_dlg.h"
#include "collections/collect_veltrane_biaxial.h"
#include "devices/gen2/vt_gen2.h"
#include "platform/ui_service.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace brascot {
namespace {

// The image scale tool reaches its test's controller and live window: it goes
// with the test's first window.
void CloseWithTest(CMainFrame& frame, CBrascotDoc* document, QWidget* tool)
{
    // Stops at the first window that shows the document. The tool therefore goes when that window
    // does, even if other windows of the test remain; with no match nothing is connected.
    for (QMdiSubWindow* window : frame.MdiArea()->subWindowList()) {
        auto* child = qobject_cast<CChildFrame*>(window);
        if (child != nullptr && child->Document() == document) {
            // The tool is also the context object of the connection, so Qt drops it if the tool is
            // deleted first and the lambda cannot delete it twice.
            QObject::connect(child, &QObject::destroyed, tool, [tool] { delete tool; });
            return;
        }
    }
}

} // namespace

// The handlers keep a reference to app and run later, so app must outlive them.
void AddMoveAndImageScaleDialogs(CBrascotApp& app, QWidget* frame, const AddMachineDialog& add)
{
    const std::pair<MachineDialog, int> loads[] = {{MachineDialog::MoveToLoad1Axis, 1},
                                                   {MachineDialog::MoveToLoad2Axis, 2},
                                                   {MachineDialog::MoveToLoad3Axis, 3}};
    for (const auto& [dialog, rows] : loads) {
        // The row count is copied into the lambda by name, because a structured binding cannot be
        // captured directly before C++20.
        add(dialog, [&app, frame, rows = rows](MachineDialogRequest& r) {
            // Declared before the window that uses it, and so destroyed after it.
            MoveToLoadModel model(r.controller, rows, app.Ui(), app.Timers());
            MoveToLoadDlg window(model, app.Ui(), frame);
            return DialogEndCode(window.exec());
        });
    }
    const std::pair<MachineDialog, int> sizes[] = {{MachineDialog::MoveToPosition1Axis, 1},
                                                   {MachineDialog::MoveToPosition2Axis, 2},
                                                   {MachineDialog::MoveToPosition3Axis, 3}};
    for (const auto& [dialog, rows] : sizes) {
        add(dialog, [&app, frame, rows = rows](MachineDialogRequest& r) {
            MoveToSizeModel model(r.controller, rows, app.Ui(), app.Timers());
            MoveToSizeDlg window(model, app.Ui(), frame);
            return DialogEndCode(window.exec());
        });
    }
    // This id, without an axis count, opens the preload settings rather than a MoveToLoadDlg.
    add(MachineDialog::MoveToLoad, [&app, frame](MachineDialogRequest& r) {
        // The model takes a reference, so a request without a controller ends as cancelled.
        if (r.controller == nullptr)
            return orbisk::IDCANCEL;
        PreloadSettingsModel model(*r.controller, app.Ui());
        CMoveToLoadDlg window(model, app.Ui(), frame);
        return DialogEndCode(window.exec());
    });
    auto* mainFrame = qobject_cast<CMainFrame*>(frame);
    // With any other kind of frame the handlers above stay registered and only image scale is left
    // out.
    if (mainFrame == nullptr)
        return;
    add(MachineDialog::ImageScaleCalibration, [&app, mainFrame](MachineDialogRequest& r) {
        // A null pointer and a wrong type both give null here, so the single check below covers
        // both.
        auto* gen2 = dynamic_cast<orbisk::vtGen2*>(r.controller);
        auto* biaxial = dynamic_cast<orbisk::CollectVeltraneBiaxial*>(r.collection);
        orbisk::Display* display = biaxial != nullptr ? biaxial->FirstLiveWindow() : nullptr;
        CBrascotDoc* document = r.document;
        if (gen2 == nullptr || display == nullptr || document == nullptr)
            return orbisk::IDCANCEL;
        // Registered anew for each request, since the factory holds this request's document,
        // controller and display. It copies the pointers and not r, which is only a reference to
        // the caller's request.
        mainFrame->Tools().Register(Tool::ImageScaleCalibration, [&app, mainFrame, document, gen2, display](
                                                                     const ToolRequest&, QWidget* parent) {
            auto model = std::make_unique<ImageScaleModel>(
                document->ImageScaleLogEdit(),
                [document](float scale) { return document->SaveImageScaleLog(scale); }, gen2, display,
                app.Ui(), app.Timers());
            // The model moves into the dialog, and its save callback keeps a plain document
            // pointer; CloseWithTest ends the tool along with the test's window.
            auto* tool = new CImageScaleCalibrationDlg(std::move(model), app.Ui(), parent);
            CloseWithTest(*mainFrame, document, tool);
            return tool;
        });
        mainFrame->ShowImageScaleCalibrationDlg();
        // Says only that the tool was asked for; no result of its own is passed on.
        return orbisk::IDOK;
    });
}

} // namespace brascot
