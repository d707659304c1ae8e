#pragma once

#include "brascot/core/app_windows.h"
#include "controls/busy_runner_window.h"

#include <memory>

namespace controls {
class CSplashWnd;
}

namespace brascot {

class CBrascotApp;
class CMainFrame;
class QtDocumentViews;

// The application's windows on Qt: the splash window and the main frame.
class QtAppWindows final : public AppWindows
{
public:
    explicit QtAppWindows(CBrascotApp& app);
    ~QtAppWindows() override;

    bool ShowSplash() override;
    void HideSplash() override;
    bool CreateMainFrame() override;
    void ShowMainFrameMaximized() override;
    void QuitLater(int exitCode) override;
    bool EndModalWindows() override;
    bool IsBusy() const override;
    void CancelBusyWorkForExit() override;
    void ShowMachineToolbar(bool show) override;
    void ShowReviewToolbar(bool show) override;
    void ShowReviewMenu() override;
    LayoutMetrics ScreenMetrics() const override;
    void DockVideo(orbisk::Display& display) override;
    void Beep() override;
    bool StartProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments) override;
    void ShowProcessQueueTool() override;
    // Valid once the main frame exists.
    DocumentViews& Views() override;
    orbisk::BusyRunner& Busy() override;
    CBrascotDoc* ActiveDocument() const override;

    CMainFrame* Frame() const { return m_Frame.get(); }
    controls::CSplashWnd* Splash() const { return m_Splash.get(); }

private:
    CBrascotApp& m_App;
    std::unique_ptr<controls::CSplashWnd> m_Splash;
    std::unique_ptr<CMainFrame> m_Frame;
    std::unique_ptr<QtDocumentViews> m_Views;
    std::unique_ptr<controls::QtBusyRunner> m_Busy;
};

// Every window of the program uses "Segoe UI" at 8 points (fontconfig picks the
// nearest face where it is not installed).
void UseProgramFont();

} // namespace brascot
