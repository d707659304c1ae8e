#pragma once

#include "controls/busy_runner_window.h"
#include "orbisk-qt/quit_signals.h"
#include "quenmark/core/quenmark_app.h"
#include "quenmark/ui/main_frame.h"

#include <memory>
#include <string>
#include <vector>

namespace orbisk {
class SettingsStore;
class UiService;
} // namespace orbisk

namespace quenmark {

// The analysis program put together as it runs: the main window with its
// tools, the busy runner, the application object, Exit on the signals that
// ask the program to end, and the end in order. main.cpp and the window tests
// both build it; a test gives a profile in memory, a scripted user and
// scripted file dialogs, main.cpp the profile and nothing else, so the
// program's own message boxes and file dialogs answer.
class QuenmarkProgram
{
public:
    explicit QuenmarkProgram(orbisk::SettingsStore& profile, orbisk::UiService* ui = nullptr,
                             FileDialogService* files = nullptr);
    ~QuenmarkProgram();
    QuenmarkProgram(const QuenmarkProgram&) = delete;
    QuenmarkProgram& operator=(const QuenmarkProgram&) = delete;

    // Shows the main window and takes the command line (program name first):
    // "--test PATH" or PATH opens that test, "-open" asks for one.
    void Start(const std::vector<std::string>& arguments);
    // The event loop until the program ends; its exit code.
    int Run();

    CQuenmarkApp& App() { return m_App; }
    CMainFrame& Frame() { return m_Frame; }
    controls::QtBusyRunner& Runner() { return m_Runner; }
    orbisk::UiService& Ui() { return m_Ui; }

private:
    CMainFrame m_Frame;
    std::unique_ptr<orbisk::UiService> m_OwnUi;
    std::unique_ptr<FileDialogService> m_OwnFiles;
    orbisk::UiService& m_Ui;
    FileDialogService& m_Files;
    controls::QtBusyRunner m_Runner;
    CQuenmarkApp m_App;
    orbisk::QuitSignals m_Signals;
};

} // namespace quenmark
