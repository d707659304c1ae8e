/*
 * Registers with the application a launcher for each machine dialog, so that other code can open
 * one by its MachineDialog id. A launcher written here takes the request's document, controller
 * and collection, builds the model and the dialog as locals, runs the dialog modally over the main
 * frame and returns its end code. Where the launcher makes the model itself, it declares it before
 * the dialog, so the model outlives the dialog that uses it. Add notes each registered id, and the
 * destructor unregisters those same ids.
 */
#include "brascot/ui/machine_dialogs.h"

#include "brascot/core/advanced_settings_model.h"
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/cal_range_values.h"
#include "brascot/core/custom_position_model.h"
#include "brascot/core/dyn4_settings_model.h"
#include "brascot/core/factory_ssc_model.h"
#include "brascot/core/motion_control_model.h"
#include "brascot/core/range_limit_settings_model.h"
#include "brascot/core/range_limits_model.h"
#include "brascot/core/srom_program_model.h"
#include "brascot/core/system_compensation_model.h"
#include "brascot/core/zero_position_model.h"
#include "brascot/ui/calibration_dialogs.h"
#include "brascot/ui/dyn4_settings_dlg.h"
#include "brascot/ui/factory_ssc_dlg.h"
#include "brascot/ui/load_cell_spring_dlg.h"
#include "brascot/ui/load_cell_weight_dlg.h"
#include "brascot/ui/motion_settings_dlgs.h"
#include "brascot/ui/move_dialog_registry.h"
#include "brascot/ui/position_calibration_dialogs.h"
#include "brascot/ui/range_limits_dlg.h"
#include "brascot/ui/srom_program_dlg.h"

#include "collections/collect_veltrane_biaxial.h"
#include "devices/gen2/vt_gen2.h"
#include "platform/ui_service.h"

#include <QDesktopServices>
#include <QDialog>
#include <QUrl>
#include <QWidget>

namespace brascot {

// Qt reports a rejected dialog as 0, while callers expect IDCANCEL. Other codes pass unchanged: an
// accepted dialog stays 1, and one closed with done(7) returns 7.
int DialogEndCode(int code)
{
    return code == QDialog::Rejected ? orbisk::IDCANCEL : code;
}

// The frame is the QObject parent and deletes this object at the latest when it goes itself. The
// application must still exist then, because the destructor unregisters from it.
QtMachineDialogs::QtMachineDialogs(CBrascotApp& app, QWidget* frame)
    : QObject(frame), m_App(app), m_Frame(frame)
{
    Add(MachineDialog::ZeroPositionCalibration, [this](MachineDialogRequest& r) {
        ZeroPositionModel model(r.document, r.controller, r.collection, m_App.Ui(), m_App.Timers());
        CZeroPosCalibrateDlg dialog(model, m_Frame);
        return DialogEndCode(dialog.exec());
    });
    Add(MachineDialog::SystemCompensation, [this](MachineDialogRequest& r) {
        SystemCompensationModel model(r.document, r.controller, r.collection, r.mode, m_App.Ui(),
                                      m_App.Timers());
        CSystemCompensationDlg dialog(model, m_Frame);
        return DialogEndCode(dialog.exec());
    });
    Add(MachineDialog::Dyn4Settings, [this](MachineDialogRequest& r) {
        Dyn4SettingsModel model(r.controller, m_App.Timers());
        DMMDyn4SettingsDlg dialog(model, m_Frame);
        return DialogEndCode(dialog.exec());
    });
    // Registers one custom position variant. The group count and the generation are captured by
    // value, since the launcher runs long after this helper's parameters are gone.
    auto customPosition = [this](MachineDialog dialog, int groups, bool secondGeneration) {
        Add(dialog, [this, groups, secondGeneration](MachineDialogRequest& r) {
            CustomPositionModel model(r.controller, groups, m_App.Timers());
            CustomPositionDlg window(model, secondGeneration, m_App.Ui(), m_Frame);
            return DialogEndCode(window.exec());
        });
    };
    customPosition(MachineDialog::CustomPosition1Axis, 1, true);
    customPosition(MachineDialog::CustomPosition2Axis, 2, true);
    customPosition(MachineDialog::CustomPositionGen1, 1, false);
    Add(MachineDialog::CalibrationRangeValues, [this](MachineDialogRequest& r) {
        CalRangeValues values(m_App.Profile());
        CCalRangeValuesDlg dialog(values, m_App.Ui(), m_Frame);
        const int code = DialogEndCode(dialog.exec());
        // `values` dies with the launcher, so the result is copied into the request first. This
        // happens after a cancel as well, so the caller has to go by the returned code.
        r.values = values.Values();
        return code;
    });
    Add(MachineDialog::LoadCellCalibrationWeight, [this](MachineDialogRequest& r) {
        // The last member is the busy runner. It stays null here because the dialog puts its own
        // runner in before its model sees the context; the spring dialog is started in the same
        // way.
        CLoadCellCalibrationWeightDlg dialog(
            {r.document, r.controller, r.collection, r.mode, &m_App.Ui(), &m_App.Timers(), nullptr}, m_Frame);
        return DialogEndCode(dialog.exec());
    });
    Add(MachineDialog::LoadCellCalibrationSpring, [this](MachineDialogRequest& r) {
        CLoadCellCalibrationDlg dialog(
            {r.document, r.controller, r.collection, r.mode, &m_App.Ui(), &m_App.Timers(), nullptr}, m_Frame);
        return DialogEndCode(dialog.exec());
    });
    Add(MachineDialog::SromProgram, [this](MachineDialogRequest& r) {
        SromProgramModel model(r.controller, m_App.Ui(), m_App.Timers());
        CSROMProgramDlg dialog(model, m_Frame);
        return DialogEndCode(dialog.exec());
    });
    Add(MachineDialog::FactoryCompensation, [this](MachineDialogRequest& r) {
        FactorySscContext context;
        context.controller = r.controller;
        // Gives null for any other kind of collection and for a missing one; the model receives it
        // in that state.
        context.collection = dynamic_cast<orbisk::CollectVeltraneBiaxial*>(r.collection);
        context.ui = &m_App.Ui();
        context.timers = &m_App.Timers();
        context.root = m_App.GetRootFolder();
        // The callbacks below capture this pointer by value, so they do not depend on the request
        // object.
        CBrascotDoc* document = r.document;
        context.execute = [document] {
            if (document != nullptr)
                document->OnExecute();
        };
        // Without a document the jog reports true although nothing is moved, and execute above
        // does nothing.
        context.jog = [document](int speed, uint8_t direction) {
            return document == nullptr || document->Jog(FactorySscModel::kJogCode, speed, direction, 0);
        };
        context.openReport = [](const std::filesystem::path& path) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path.string())));
        };
        FactorySscModel model(context);
        // When the model cannot open, the dialog is never built and the caller sees the same code
        // as for a cancel.
        if (!model.Open())
            return orbisk::IDCANCEL;
        FactorySSCCalibrationDlg dialog(model, m_Frame);
        return DialogEndCode(dialog.exec());
    });
    // The three range limit dialogs share one launcher and differ only in the number of axes
    // passed to the model and dialog.
    const std::pair<MachineDialog, int> rangeLimits[] = {{MachineDialog::RangeLimits1Axis, 1},
                                                         {MachineDialog::RangeLimits2Axis, 2},
                                                         {MachineDialog::RangeLimits3Axis, 3}};
    for (const auto& [dialog, count] : rangeLimits)
        Add(dialog, [this, axes = count](MachineDialogRequest& r) {
            // The model takes the parameters and the controller by reference, so a missing
            // collection or controller has to be turned away first. The caller gets IDCANCEL, as
            // if the user had closed the dialog.
            if (r.controller == nullptr || r.collection == nullptr)
                return orbisk::IDCANCEL;
            RangeLimitsModel model(r.collection->m_Parameters, *r.controller, axes, m_App.Ui());
            RangeLimitsAxesDlg dialog(model, m_App.Ui(), m_Frame);
            return DialogEndCode(dialog.exec());
        });
    Add(MachineDialog::MotionControl, [this](MachineDialogRequest& r) {
        // A cast from a null pointer is null too, so the one test below covers both a missing
        // controller and one that is not a vtGen2.
        auto* gen2 = dynamic_cast<orbisk::vtGen2*>(r.controller);
        if (gen2 == nullptr)
            return orbisk::IDCANCEL;
        MotionControlModel model(*gen2, m_App.Timers(), m_App.Ui());
        MotionControlSettingsDlg dialog(model, m_App.Ui(), m_Frame);
        return DialogEndCode(dialog.exec());
    });
    Add(MachineDialog::AdvancedSettingsGen1, [this](MachineDialogRequest& r) {
        if (r.controller == nullptr || r.collection == nullptr)
            return orbisk::IDCANCEL;
        AdvancedSettingsGen1Model model(r.collection->m_Parameters, *r.controller);
        CAdvancedSettingsDlg dialog(model, m_App.Ui(), m_Frame);
        return DialogEndCode(dialog.exec());
    });
    Add(MachineDialog::AdvancedSettings, [this](MachineDialogRequest& r) {
        // Only the collection is checked. This model takes the controller as a pointer, while the
        // Gen1 model above needs a reference and therefore a controller.
        if (r.collection == nullptr)
            return orbisk::IDCANCEL;
        AdvancedSettingsModel model(r.collection->m_Parameters, r.controller);
        AdvancedSettings2Dlg dialog(model, m_App.Ui(), m_Frame);
        return DialogEndCode(dialog.exec());
    });
    Add(MachineDialog::RangeLimitsGen1, [this](MachineDialogRequest& r) {
        if (r.controller == nullptr || r.collection == nullptr)
            return orbisk::IDCANCEL;
        RangeLimitSettingsModel model(r.collection->m_Parameters, *r.controller, m_App.Ui());
        CRangeLimitSettingsDlg dialog(model, m_App.Ui(), m_Frame);
        return DialogEndCode(dialog.exec());
    });
    // These dialogs are set up elsewhere but registered through Add, so their ids are also
    // recorded and removed by the destructor.
    AddMoveAndImageScaleDialogs(m_App, m_Frame, [this](MachineDialog dialog, DialogLauncher::Open open) {
        Add(dialog, std::move(open));
    });
}

QtMachineDialogs::~QtMachineDialogs()
{
    // The launchers capture `this`, so they have to leave the application's registry before this
    // object is gone.
    for (MachineDialog dialog : m_Registered)
        m_App.m_MachineDialogs.Unregister(dialog);
}

void QtMachineDialogs::Add(MachineDialog dialog, DialogLauncher::Open open)
{
    // The launcher itself moves into the registry; only the id is kept here, which is enough to
    // unregister it.
    m_App.m_MachineDialogs.Register(dialog, std::move(open));
    m_Registered.push_back(dialog);
}

} // namespace brascot
