/*
 * Creates and owns the splash window, the main frame, the document views and the busy runner, and
 * passes the application's window requests on to them. CreateMainFrame has to come before Views()
 * and Busy(), which dereference their pointers; the toolbar and menu calls test for the frame and
 * do nothing without it. Quitting goes through the event loop, and the destructor ends the workers
 * before the windows they report to.
 */
#include "brascot/ui/qt_app_windows.h"

#include "brascot/core/brascot_app.h"
#include "brascot/ui/brascot_art.h"
#include "brascot/ui/child_frame.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/qt_document_views.h"
#include "brascot/ui/startup_marks.h"
#include "controls/splash_wnd.h"
#include "orbisk-qt/modal_windows.h"
#include "orbisk-qt/video_window.h"
#include "orbisk-qt/window_placement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QProcess>
#include <QScreen>
#include <QTimer>

namespace brascot {

QtAppWindows::QtAppWindows(CBrascotApp& app) : m_App(app) {}

QtAppWindows::~QtAppWindows()
{
    // Workers first: they may still hand their end to a view of the frame. The
    // busy workers join the closing documents' workers; the documents still
    // open go after them, while their views are still there.
    m_Busy.reset();
    m_App.DetachWindows();
}

bool QtAppWindows::ShowSplash()
{
    m_Splash = std::make_unique<controls::CSplashWnd>(SplashPicture());
    // Set up before show() so that the first paint is not missed.
    MarkFirstPaint(*m_Splash, "splash painted");
    m_Splash->show();
    // Painted now, before the rest of start-up keeps the event loop busy.
    m_Splash->repaint();
    return true;
}

void QtAppWindows::HideSplash()
{
    if (m_Splash)
        m_Splash->HideSplash();
}

bool QtAppWindows::CreateMainFrame()
{
    // The order matters: the views and the busy runner are given the frame. Members are destroyed
    // in reverse of their declaration, so the frame goes after both.
    m_Frame = std::make_unique<CMainFrame>(m_App);
    m_Views = std::make_unique<QtDocumentViews>(m_App, *m_Frame);
    m_Busy = std::make_unique<controls::QtBusyRunner>(m_Frame.get(), QString::fromLatin1(kProgramName),
                                                      controls::QtBusyRunner::CancelAnswers::WhenTheWorkEnds);
    return true;
}

void QtAppWindows::ShowMainFrameMaximized()
{
    if (!m_Frame)
        return;
    // Applied while the frame is still hidden, so it first appears in its stored place.
    orbisk::RestoreWindowPlacement(*m_Frame, m_App.Profile());
    MarkFirstPaint(*m_Frame, "main window painted");
    m_Frame->show();
}

void QtAppWindows::QuitLater(int exitCode)
{
    if (m_Frame)
        orbisk::StoreWindowPlacement(*m_Frame, m_App.Profile());
    // Not quit(): that asks the windows to close, and the main window's close is Exit.
    QTimer::singleShot(0, qApp, [exitCode] { QCoreApplication::exit(exitCode); });
}

bool QtAppWindows::EndModalWindows()
{
    return orbisk::EndModalWindows();
}

bool QtAppWindows::IsBusy() const
{
    return m_Busy && m_Busy->IsBusy();
}

void QtAppWindows::CancelBusyWorkForExit()
{
    if (m_Busy)
        m_Busy->CancelForProgramEnd();
}

void QtAppWindows::ShowMachineToolbar(bool show)
{
    if (m_Frame)
        m_Frame->ShowMachineToolbar(show);
}

void QtAppWindows::ShowReviewToolbar(bool show)
{
    if (m_Frame)
        m_Frame->ShowReviewToolbar(show);
}

void QtAppWindows::ShowReviewMenu()
{
    if (m_Frame)
        m_Frame->ShowReviewMenu();
}

LayoutMetrics QtAppWindows::ScreenMetrics() const
{
    LayoutMetrics metrics;
    // The frame's own screen counts, as monitors can differ in height and dpi; the primary screen
    // serves before the frame exists. With no screen at all the defaults of LayoutMetrics stay.
    QScreen* screen = m_Frame && m_Frame->screen() ? m_Frame->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        metrics.screenHeight = screen->size().height();
        metrics.dpi = static_cast<int>(screen->logicalDotsPerInchX());
    }
    return metrics;
}

void QtAppWindows::DockVideo(orbisk::Display& display)
{
    // Only a VideoWindow can be docked; another kind of display, or a call before the frame
    // exists, changes nothing.
    if (auto* video = dynamic_cast<orbisk::VideoWindow*>(&display); video && m_Frame)
        video->SetChildWindow(m_Frame->MdiArea()->viewport());
}

void QtAppWindows::Beep()
{
    QApplication::beep();
}

bool QtAppWindows::StartProgram(const std::filesystem::path& program,
                                const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    // The arguments go as a list, so one with spaces needs no quoting. The started program runs on
    // after this one ends, and true means only that it started.
    return QProcess::startDetached(QString::fromStdString(program.string()), list);
}

void QtAppWindows::ShowProcessQueueTool()
{
    if (m_Frame)
        m_Frame->ShowProcessQueueDlg();
}

DocumentViews& QtAppWindows::Views()
{
    return *m_Views;
}

orbisk::BusyRunner& QtAppWindows::Busy()
{
    return *m_Busy;
}

CBrascotDoc* QtAppWindows::ActiveDocument() const
{
    // No frame and no active child both give null.
    CChildFrame* child = m_Frame ? m_Frame->ActiveChild() : nullptr;
    return child != nullptr ? child->Document() : nullptr;
}

void UseProgramFont()
{
    QApplication::setFont(QFont(QStringLiteral("Segoe UI"), 8));
}

} // namespace brascot
