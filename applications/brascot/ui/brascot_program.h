#pragma once

#include "brascot/core/brascot_app.h"
#include "brascot/ui/qt_app_windows.h"
#include "brascot/ui/qt_deferred_calls.h"
#include "orbisk-qt/quit_signals.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace orbisk {
class QtUiService;
class SettingsStore;
class SnapshotSettingsEditor;
class UiService;
} // namespace orbisk

namespace brascot {

// The control program put together as it runs: the program font, the tests'
// displays as live windows, the application object on Qt's timers, its
// windows (the main frame with its views, dialogs and tools), Exit on the
// signals that ask the program to end, and the end in order. main.cpp and the
// window tests both build it; a test gives a profile in memory and a scripted
// user, main.cpp the profile and nothing else, so the program's own message
// boxes answer.
class BrascotProgram
{
public:
    explicit BrascotProgram(orbisk::SettingsStore& profile, orbisk::UiService* ui = nullptr);
    ~BrascotProgram();
    BrascotProgram(const BrascotProgram&) = delete;
    BrascotProgram& operator=(const BrascotProgram&) = delete;

    // Start-up (the splash, then the main frame); a test file given opens as
    // a live test whose worker starts. A start or an opening that fails ends
    // the program with 1. `started` hears whether the program started.
    void Start(const CBrascotApp::StartOptions& options, const std::filesystem::path& testFile = {},
               std::function<void(bool)> started = {});
    // The event loop until the program ends; its exit code. Every test is
    // closed before it returns.
    int Run();

    CBrascotApp& App() { return m_App; }
    QtAppWindows& Windows() { return m_Windows; }
    orbisk::UiService& Ui() { return m_Ui; }

private:
    // The GUI thread's user: the program's message boxes unless a test
    // gives its own, and the dialogs a worker asks for in any case.
    std::unique_ptr<orbisk::QtUiService> m_OwnUi;
    orbisk::UiService& m_Ui;
    // The Snap Images dialog the controller's thread asks for.
    std::unique_ptr<orbisk::SnapshotSettingsEditor> m_Snapshots;
    QtDeferredCalls m_Timers;
    CBrascotApp m_App;
    QtAppWindows m_Windows;
    orbisk::QuitSignals m_Signals;
};

} // namespace brascot
