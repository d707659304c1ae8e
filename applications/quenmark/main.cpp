// The analysis program: stored tests with their data, images and results.
//   quenmark [--test TEST] [-open]
// TEST is a test file (.tst) or a test folder holding one; "-open" shows the
// open dialog at start.
#include "orbisk-qt/qt_settings_store.h"
#include "quenmark/ui/quenmark_program.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quenmark"));

    orbisk::QtSettingsStore profile(QStringLiteral("Local AppWizard-Generated Applications"),
                                    QStringLiteral("Quenmark"));
    quenmark::QuenmarkProgram program(profile);
    // The arguments as their bytes (Qt's own options are gone from argv by now):
    // a test named in another code page must reach the file system unchanged,
    // which a round trip through QString does not do.
    std::vector<std::string> arguments(argv, argv + argc);
    program.Start(arguments);
    return program.Run();
}
