#include "quenmark/ui/quenmark_program.h"

#include "orbisk-qt/modal_windows.h"
#include "orbisk-qt/qt_ui_service.h"
#include "platform/program_folder.h"
#include "quenmark/ui/qt_file_dialog.h"

#include <QApplication>
#include <QTimer>

namespace quenmark {
namespace {

template <typename Service, typename Own>
Service& Given(Service* given, std::unique_ptr<Service>& own, CMainFrame& frame)
{
    if (given != nullptr)
        return *given;
    own = std::make_unique<Own>(&frame);
    return *own;
}

} // namespace

QuenmarkProgram::QuenmarkProgram(orbisk::SettingsStore& profile, orbisk::UiService* ui,
                                 FileDialogService* files)
    : m_Ui(Given<orbisk::UiService, orbisk::QtUiService>(ui, m_OwnUi, m_Frame)),
      m_Files(Given<FileDialogService, QtFileDialogService>(files, m_OwnFiles, m_Frame)),
      m_Runner(&m_Frame, QStringLiteral("Quenmark"), controls::QtBusyRunner::CancelAnswers::AtOnce),
      m_App(profile, m_Ui, m_Frame, m_Files, m_Runner), m_Signals([this] {
          // As Exit, also from inside a dialog: the dialogs end, the main
          // window closes and the program ends.
          orbisk::EndModalWindows();
          m_Frame.close();
          QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
      })
{
    // The title of the program's questions that name none of their own.
    orbisk::SetProgramName("Quenmark");
    m_Frame.SetApp(&m_App);
}

QuenmarkProgram::~QuenmarkProgram()
{
    // Work still going (a tracking run) stops at its next step; a worker
    // waiting on a question has its answer (the user service shuts with the
    // event loop). Then the tests close.
    m_Runner.CancelAll();
    m_Runner.JoinAll();
    m_Frame.CloseAllWindows();
    m_Frame.SetApp(nullptr);
}

void QuenmarkProgram::Start(const std::vector<std::string>& arguments)
{
    // The tests named are read while the main window is shown; their opens,
    // with their progress windows, begin once it is up.
    m_App.ReadAhead(arguments);
    m_Frame.show();
    m_App.InitInstance(arguments);
}

int QuenmarkProgram::Run()
{
    return QApplication::exec();
}

} // namespace quenmark
