/*
 * Drives the export job from the event loop: the constructor starts the job and queues the first
 * Turn, and each Turn takes one Step, then queues the next, waits or ends. A waiting run goes on
 * when the job's callback, queued onto this object's thread, reaches OnChanged. End closes the
 * window before it shows the messages, and m_Over keeps it from running twice.
 */
#include "quenmark/images/video_export_run.h"

#include "platform/ui_service.h"

#include <QTimer>

namespace quenmark {

VideoExportRun::VideoExportRun(const VideoExportSettings& settings, VideoFrameView& view,
                               orbisk::UiService& ui, QWidget* parent)
    : QObject(parent), m_Ui(ui),
      // Called on the encoder's thread: the GUI thread hears of it in its own turn.
      m_Job(settings, view,
            [this] { QMetaObject::invokeMethod(this, &VideoExportRun::OnChanged, Qt::QueuedConnection); })
{
    if (!m_Job.Start()) {
        // Deferred so that the caller can still connect to `finished`; m_Progress stays null on
        // this path.
        QTimer::singleShot(0, this, &VideoExportRun::End);
        return;
    }
    m_Progress = new controls::CProgressWnd(parent, QStringLiteral("Export Video"));
    m_Progress->SetRange(0, m_Job.Total());
    m_Progress->MakeModal();
    // The encoder tells when it has stopped; the turns go on until then.
    connect(m_Progress, &controls::CProgressWnd::cancelled, this, [this] { m_Job.Cancel(); });
    ShowProgress();
    QTimer::singleShot(0, this, &VideoExportRun::Turn);
}

VideoExportRun::~VideoExportRun()
{
    if (m_Progress) {
        m_Progress->DestroyWindow();
        delete m_Progress;
    }
}

void VideoExportRun::Turn()
{
    if (m_Over)
        return;
    m_Waiting = false;
    switch (m_Job.Step()) {
    case VideoExportJob::Turn::Again:
        ShowProgress();
        QTimer::singleShot(0, this, &VideoExportRun::Turn);
        break;
    case VideoExportJob::Turn::Wait:
        // A notice sent during Step is still queued, so it finds this flag set and is not lost.
        m_Waiting = true;
        break;
    case VideoExportJob::Turn::Done:
        End();
        break;
    }
}

void VideoExportRun::OnChanged()
{
    // Notices that arrive while a Turn is already queued are dropped, which keeps a second chain
    // of turns from starting.
    if (m_Waiting)
        Turn();
}

void VideoExportRun::ShowProgress()
{
    if (!m_Progress)
        return;
    m_Progress->SetPos(m_Job.Taken());
    m_Progress->SetText(QStringLiteral("%1 of %2").arg(m_Job.Taken()).arg(m_Job.Total()));
}

void VideoExportRun::End()
{
    if (m_Over)
        return;
    m_Over = true;
    if (m_Progress)
        m_Progress->DestroyWindow();
    for (const std::string& message : m_Job.Messages())
        m_Ui.MessageBox(message, "", orbisk::MB_OK);
    emit finished();
    deleteLater();
}

} // namespace quenmark
