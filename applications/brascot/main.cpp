// The control program: the main window on the simulated or the real machine.
#include "brascot/core/brascot_app.h"
#include "brascot/ui/qt_app_windows.h"
#include "brascot/ui/qt_deferred_calls.h"
#include "orbisk-qt/qt_displays.h"
#include "orbisk-qt/qt_settings_store.h"
#include "orbisk-qt/qt_ui_service.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    brascot::UseProgramFont();
    // A test's video displays are live windows of this program.
    orbisk::RegisterQtDisplays();

    const auto profile = orbisk::QtSettingsStore::Shared();
    orbisk::QtUiService ui;
    brascot::QtDeferredCalls timers;
    brascot::CBrascotApp app(*profile, ui, timers);
    brascot::QtAppWindows windows(app);
    app.InitInstance(windows, {}, [](bool started) {
        if (!started)
            QCoreApplication::exit(1);
    });
    const int result = QApplication::exec();
    ui.Shutdown();
    return result;
}
