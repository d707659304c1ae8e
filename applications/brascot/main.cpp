// The control program: the main window on the simulated or the real machine.
//   brascot [TEST.tst]   a test file given opens as a live test
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/ui/qt_app_windows.h"
#include "brascot/ui/qt_deferred_calls.h"
#include "orbisk-qt/qt_displays.h"
#include "orbisk-qt/qt_settings_store.h"
#include "orbisk-qt/qt_ui_service.h"

#include <QApplication>

#include <filesystem>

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
    const QStringList arguments = QCoreApplication::arguments();
    const std::filesystem::path testFile =
        arguments.size() > 1 ? std::filesystem::path(arguments[1].toStdString()) : std::filesystem::path();
    app.InitInstance(windows, {}, [&app, testFile](bool started) {
        if (!started) {
            QCoreApplication::exit(1);
            return;
        }
        // A test that cannot be opened ends the program, as a failed start does.
        if (!testFile.empty())
            app.OpenCommandLineFile(testFile, [](brascot::CBrascotDoc* document) {
                if (document == nullptr)
                    QCoreApplication::exit(1);
                else
                    document->StartTestThread();
            });
    });
    const int result = QApplication::exec();
    ui.Shutdown();
    app.CloseAllDocuments();
    return result;
}
