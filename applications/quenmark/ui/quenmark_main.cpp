#include "quenmark/ui/quenmark_main.h"

#include "orbisk-qt/qt_settings_store.h"
#include "orbisk-qt/quit_signals.h"
#include "quenmark/ui/quenmark_program.h"

#include <QApplication>

#include <string>
#include <vector>

namespace quenmark {

int QuenmarkMain(int argc, char** argv)
{
    orbisk::IgnoreBrokenPipes();
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quenmark"));

    orbisk::QtSettingsStore profile(QStringLiteral("Local AppWizard-Generated Applications"),
                                    QStringLiteral("Quenmark"));
    QuenmarkProgram program(profile);
    // The arguments as their bytes (Qt's own options are gone from argv by now):
    // a test named in another code page must reach the file system unchanged,
    // which a round trip through QString does not do.
    std::vector<std::string> arguments(argv, argv + argc);
    program.Start(arguments);
    return program.Run();
}

} // namespace quenmark
