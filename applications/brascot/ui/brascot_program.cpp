#include "brascot/ui/brascot_program.h"

#include "brascot/core/brascot_doc.h"
#include "brascot/core/command_ids.h"
#include "collections/display.h"
#include "orbisk-qt/qt_displays.h"
#include "orbisk-qt/qt_ui_service.h"
#include "orbisk-qt/snap_images_dialog.h"

#include <QApplication>

namespace brascot {

BrascotProgram::BrascotProgram(orbisk::SettingsStore& profile, orbisk::UiService* ui)
    : m_OwnUi(std::make_unique<orbisk::QtUiService>()), m_Ui(ui != nullptr ? *ui : *m_OwnUi),
      m_Snapshots(std::make_unique<orbisk::QtSnapshotSettingsEditor>(*m_OwnUi)),
      m_App(profile, m_Ui, m_Timers), m_Windows(m_App), m_Signals([this] { m_App.OnAppExit(false); })
{
    UseProgramFont();
    // A test's video displays are live windows of this program.
    orbisk::RegisterQtDisplays();
    m_App.m_SnapshotEditor = m_Snapshots.get();
}

BrascotProgram::~BrascotProgram()
{
    if (m_App.m_SnapshotEditor == m_Snapshots.get())
        m_App.m_SnapshotEditor = nullptr;
    // Later collections of this process (headless runs) get displays without windows.
    orbisk::SetDisplayFactory({});
}

void BrascotProgram::Start(const CBrascotApp::StartOptions& options, const std::filesystem::path& testFile,
                           std::function<void(bool)> started)
{
    m_App.InitInstance(m_Windows, options, [this, testFile, started = std::move(started)](bool ok) {
        if (started)
            started(ok);
        if (!ok) {
            QCoreApplication::exit(1);
            return;
        }
        // A test that cannot be opened ends the program, as a failed start does.
        if (!testFile.empty())
            m_App.OpenCommandLineFile(testFile, [](CBrascotDoc* document) {
                if (document == nullptr)
                    QCoreApplication::exit(1);
            });
    });
}

int BrascotProgram::Run()
{
    const int result = QApplication::exec();
    // Ended another way than by Exit: the tests still open close now.
    m_App.CloseAllDocuments();
    return result;
}

} // namespace brascot
