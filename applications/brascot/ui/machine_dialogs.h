#pragma once

#include <QObject>

namespace brascot {

class CBrascotApp;

// Registers the machine commands' dialogs that are built (zero position and
// system compensation calibrations, the servo drive settings) with the
// application's DialogLauncher while the frame lives.
class QtMachineDialogs : public QObject
{
    Q_OBJECT
public:
    QtMachineDialogs(CBrascotApp& app, QWidget* frame);
    ~QtMachineDialogs() override;

private:
    CBrascotApp& m_App;
    QWidget* m_Frame;
};

} // namespace brascot
