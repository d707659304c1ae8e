// The analysis program: stored tests with their data, images and results.
//   quenmark [--test TEST] [-open]
// TEST is a test file (.tst) or a test folder holding one; "-open" shows the
// open dialog at start.
#include "controls/busy_runner_window.h"
#include "orbisk-qt/qt_settings_store.h"
#include "orbisk-qt/qt_ui_service.h"
#include "quenmark/core/quenmark_app.h"
#include "quenmark/ui/main_frame.h"
#include "quenmark/ui/qt_file_dialog.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quenmark"));

    orbisk::QtSettingsStore profile(QStringLiteral("Local AppWizard-Generated Applications"),
                                    QStringLiteral("Quenmark"));
    quenmark::CMainFrame frame;
    orbisk::QtUiService ui(&frame);
    quenmark::QtFileDialogService files(&frame);
    controls::QtBusyRunner runner(&frame, QStringLiteral("Quenmark"),
                                  controls::QtBusyRunner::CancelAnswers::AtOnce);
    quenmark::CQuenmarkApp app(profile, ui, frame, files, runner);
    frame.SetApp(&app);
    frame.show();

    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments())
        arguments.push_back(argument.toStdString());
    app.InitInstance(arguments);
    const int result = QApplication::exec();

    // Workers may wait on a question: answer it, let them end, then close the tests.
    ui.Shutdown();
    runner.JoinAll();
    frame.CloseAllWindows();
    frame.SetApp(nullptr);
    return result;
}
