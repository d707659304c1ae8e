#pragma once

#include "brascot/core/view_layout.h"

#include <filesystem>
#include <string>
#include <vector>

namespace orbisk {
class BusyRunner;
class Display;
} // namespace orbisk

namespace brascot {

class CBrascotDoc;
class DocumentViews;

// The program's exit code when it ends because its machine could not be
// initialised (a controller whose link failed as it connected).
constexpr int kExitHardwareFailed = 1;

// What the application object asks of its windows. The Qt side implements it
// with the splash window and the main frame (CMainFrame); tests with a recorder.
// Every call comes on the GUI thread.
class AppWindows
{
public:
    virtual ~AppWindows() = default;

    // The splash window, on screen until HideSplash. false: it could not be made.
    virtual bool ShowSplash() = 0;
    virtual void HideSplash() = 0;

    // Creates the main frame with its start menu (hidden until shown). false: it
    // could not be made; start-up ends without a message.
    virtual bool CreateMainFrame() = 0;
    virtual void ShowMainFrameMaximized() = 0;
    // Ends the program once the event loop runs again, with `exitCode`
    // (kExitHardwareFailed when the machine could not be initialised).
    virtual void QuitLater(int exitCode) = 0;
    // Ends the modal windows on screen (message boxes with their default
    // button, dialogs as cancelled) so that the loops that run them return;
    // true when there was one.
    virtual bool EndModalWindows() = 0;
    // Long work under the busy indicator has not ended yet.
    virtual bool IsBusy() const = 0;
    // Presses Cancel for the long work that the program's end need not wait
    // for (an export, a tracking run); a machine being connected goes on.
    virtual void CancelBusyWorkForExit() = 0;
    // The short warning sound of a failed opening.
    virtual void Beep() = 0;
    // Starts another program on its own (no shell, the arguments as given);
    // false when it could not be started.
    virtual bool StartProgram(const std::filesystem::path& program,
                              const std::vector<std::string>& arguments) = 0;
    // The main frame's queued tracking jobs tool.
    virtual void ShowProcessQueueTool() = 0;

    // The machine toolbar of a live test, and the review toolbar with its zoom
    // box; showing one removes the other.
    virtual void ShowMachineToolbar(bool show) = 0;
    virtual void ShowReviewToolbar(bool show) = 0;
    // The review menu instead of the menu of the active view.
    virtual void ShowReviewMenu() = 0;

    // The screen metrics of the view layout, with the test windows' area left
    // as the application last stored it.
    virtual LayoutMetrics ScreenMetrics() const = 0;
    // Makes a live video display a window among the test's windows, placed in
    // their area, instead of a window of its own; before it starts.
    virtual void DockVideo(orbisk::Display& display) = 0;

    // The documents' windows, long work under a busy indicator, and the
    // document of the active child window (null without one).
    virtual DocumentViews& Views() = 0;
    virtual orbisk::BusyRunner& Busy() = 0;
    virtual CBrascotDoc* ActiveDocument() const = 0;
};

} // namespace brascot
