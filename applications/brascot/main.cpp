// The control program: the main window on the simulated or the real machine.
//   brascot [TEST.tst]   a test file given opens as a live test
#include "brascot/ui/brascot_program.h"
#include "orbisk-qt/qt_settings_store.h"

#include <QApplication>

#include <filesystem>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const auto profile = orbisk::QtSettingsStore::Shared();
    brascot::BrascotProgram program(*profile);
    const QStringList arguments = QCoreApplication::arguments();
    program.Start({}, arguments.size() > 1 ? std::filesystem::path(arguments[1].toStdString())
                                           : std::filesystem::path());
    return program.Run();
}
