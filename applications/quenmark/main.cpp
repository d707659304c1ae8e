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
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments())
        arguments.push_back(argument.toStdString());
    program.Start(arguments);
    return program.Run();
}
