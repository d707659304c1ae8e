// The control program: the main window on the simulated or the real machine.
//   brascot [--hardware FILE] [TEST.tst]
// A test file given opens as a live test; --hardware reads the machine from
// FILE instead of the Hardware.ini beside the program.
#include "brascot/ui/brascot_program.h"
#include "orbisk-qt/qt_settings_store.h"
#include "orbisk-qt/quit_signals.h"

#include <QApplication>

#include <filesystem>

int main(int argc, char** argv)
{
    orbisk::IgnoreBrokenPipes();
    QApplication application(argc, argv);
    const auto profile = orbisk::QtSettingsStore::Shared();
    brascot::BrascotProgram program(*profile);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (arguments.size() >= 2 && arguments[0] == QStringLiteral("--hardware")) {
        program.App().SetHardwareFilePath(std::filesystem::absolute(arguments[1].toStdString()));
        arguments.remove(0, 2);
    }
    program.Start({}, arguments.isEmpty() ? std::filesystem::path()
                                          : std::filesystem::path(arguments[0].toStdString()));
    return program.Run();
}
