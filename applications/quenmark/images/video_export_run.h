#pragma once

#include "controls/progress_wnd.h"
#include "quenmark/core/video_export_job.h"

#include <QObject>
#include <QPointer>

namespace orbisk {
class UiService;
}

namespace quenmark {

// A video export on the GUI thread's event loop, one image per turn, behind
// a progress window ("n of N") with Cancel that keeps the program's windows
// disabled meanwhile; the frames are encoded on a worker. When it is over the
// user hears through `ui` what went wrong, `finished` is emitted and the run
// deletes itself. The view must outlive it: a view that goes first deletes
// the run before it does.
class VideoExportRun final : public QObject
{
    Q_OBJECT
public:
    // Starts at once; a file that cannot be made is told and the run ends.
    VideoExportRun(const VideoExportSettings& settings, VideoFrameView& view, orbisk::UiService& ui,
                   QWidget* parent);
    ~VideoExportRun() override;

    controls::CProgressWnd* Progress() const { return m_Progress; }
    bool IsOver() const { return m_Over; }

signals:
    void finished();

private:
    void Turn();
    void OnChanged();
    void ShowProgress();
    void End();

    orbisk::UiService& m_Ui;
    VideoExportJob m_Job;
    QPointer<controls::CProgressWnd> m_Progress;
    bool m_Waiting = false;
    bool m_Over = false;
};

} // namespace quenmark
