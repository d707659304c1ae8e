#include "brascot/ui/machine_dialogs.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/dyn4_settings_model.h"
#include "brascot/core/system_compensation_model.h"
#include "brascot/core/zero_position_model.h"
#include "brascot/ui/calibration_dialogs.h"
#include "brascot/ui/dyn4_settings_dlg.h"

#include "platform/ui_service.h"

#include <QDialog>
#include <QWidget>

namespace brascot {

int DialogEndCode(int code)
{
    return code == QDialog::Rejected ? orbisk::IDCANCEL : code;
}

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
}

QtMachineDialogs::~QtMachineDialogs()
{
    for (MachineDialog dialog : m_Registered)
        m_App.m_MachineDialogs.Unregister(dialog);
}

void QtMachineDialogs::Add(MachineDialog dialog, DialogLauncher::Open open)
{
    m_App.m_MachineDialogs.Register(dialog, std::move(open));
    m_Registered.push_back(dialog);
}

} // namespace brascot
