#pragma once

#include "brascot/core/dialog_launcher.h"

#include <QObject>

#include <vector>

namespace brascot {

class CBrascotApp;

// A dialog closed with Cancel or its close box ends as IDCANCEL; any other
// end code stands.
int DialogEndCode(int code);

// Registers the machine commands' dialogs that are built with the
// application's DialogLauncher while the frame lives.
class QtMachineDialogs : public QObject
{
    Q_OBJECT
public:
    QtMachineDialogs(CBrascotApp& app, QWidget* frame);
    ~QtMachineDialogs() override;

private:
    // Registers one dialog and unregisters it again when the frame goes.
    void Add(MachineDialog dialog, DialogLauncher::Open open);

    CBrascotApp& m_App;
    QWidget* m_Frame;
    std::vector<MachineDialog> m_Registered;
};

} // namespace brascot
