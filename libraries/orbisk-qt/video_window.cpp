/*
 * Shows a camera's live frames or one captured image, and keeps the window's settings in step with
 * its place on screen. AttachSource copies what painting needs into the shared m_State and keeps
 * the start and stop functions in m_Source; Start then makes the widget and begins the grabs. A
 * source attached after Start is not started by AttachSource. ShowLastCaptured and ResumeLive
 * switch between the two modes through lastCapturedMode, which decides whether ShowImage has an
 * effect. The mutex in m_State covers the settings as well as the overlay, and is released before
 * grabs are started or stopped.
 */
#include "orbisk-qt/video_window.h"

#include "cameras/camera.h"
#include "images/image.h"
#include "orbisk-qt/gui_thread.h"
#include "orbisk-qt/window_sizing.h"
#include "platform/checked_integer.h"
#include "tracking/image_profile_analyzer.h"

#include <QCoreApplication>

namespace orbisk {

namespace {

// The on-screen profile measurement: edges of the dark line in each sample
// column of the newest frame, over bands of five columns.
constexpr int32_t kEdgeBandWidth = 5;

} // namespace

VideoWindow::VideoWindow()
{
    m_Kind = DisplayVideo;
    // The key follows the camera id, so ReadSettings sets it again once the stored id is known.
    m_Key = static_cast<int32_t>(m_Settings.cameraId);
    SetLineEdgeFinder([](const Image& frame, const std::vector<CnPixelLoc>& columns, int32_t bottom) {
        return ImageProfileFindLineEdges(frame, columns, bottom, kEdgeBandWidth);
    });
}

VideoWindow::~VideoWindow()
{
    // Inside a destructor the virtual call reaches this class's own StopLive, not an override
    // further down.
    if (m_Started)
        StopLive();
}

void VideoWindow::ReadSettings(std::istream& in, int32_t id, std::string& token)
{
    // One lock for both, since reading fills the overlay in the shared state along with
    // m_Settings.
    std::lock_guard lock(m_State->mutex);
    m_Settings.Read(in, id, token, m_State->overlay, m_SettingsFindings);
    m_Id = id;
    m_Key = static_cast<int32_t>(m_Settings.cameraId);
    m_State->interaction.m_Enabled = m_Settings.mouseOverlays;
    m_State->fixedAspect = m_Settings.fixedAspectRatio;
}

void VideoWindow::WriteSettings(std::ostream& out) const
{
    std::lock_guard lock(m_State->mutex);
    m_Settings.Write(out, m_State->overlay);
}

std::optional<bool> VideoWindow::SetMouseOverlays(bool on)
{
    std::lock_guard lock(m_State->mutex);
    // Changes the interaction's flag but not m_Settings.mouseOverlays; the old value is returned
    // so that a caller can put it back.
    const bool was = m_State->interaction.m_Enabled;
    m_State->interaction.m_Enabled = on;
    return was;
}

VideoWindowSettings VideoWindow::Settings() const
{
    std::lock_guard lock(m_State->mutex);
    return m_Settings;
}

void VideoWindow::AttachSource(LiveSource source)
{
    m_Source = std::move(source);
    std::lock_guard lock(m_State->mutex);
    m_State->newestFrame = m_Source.newestFrame;
    m_State->periodMs = m_Source.periodMs;
    // A given aspect wins; otherwise 640x480 gives 1.33, where integer division would give 1. The
    // 0 for an unknown size makes RecordedRect leave the size uncorrected.
    m_State->liveAspect = m_Source.aspect > 0   ? m_Source.aspect
                          : m_Source.height > 0 ? static_cast<double>(m_Source.width) / m_Source.height
                                                : 0;
    m_State->overlay.m_ShowInfoText = true;
    m_State->overlay.m_InfoText =
        std::to_string(m_Source.width) + "x" + std::to_string(m_Source.height) + " ";
}

void VideoWindow::AttachCamera(Camera* camera)
{
    // Without a camera the source's functions stay empty, which Start, StopLive and ResumeLive
    // test for before calling them.
    if (!camera) {
        AttachSource({});
        return;
    }
    LiveSource source;
    source.newestFrame = [camera] { return camera->GetNewestImage(); };
    source.width = camera->GetWidth();
    source.height = camera->GetHeight();
    source.aspect = camera->GetAspectRatio();
    const double rate = camera->GetFrameRate();
    // 25 frames per second give 40 ms. A rate of 0, or one so small that no int holds the period,
    // falls back to 100 ms.
    source.periodMs = rate > 0 ? CheckedInteger<int>(1000 / rate).value_or(100) : 100;
    source.startGrabbing = [camera] { camera->StartGrabbing(); };
    source.stopGrabbing = [camera] { camera->StopGrabbing(); };
    AttachSource(std::move(source));
}

// The recorded rectangle, its size corrected to the picture's aspect when
// asked. Called with the state locked: other threads may move the window.
QRect VideoWindow::RecordedRect()
{
    // A reference, so the corrected size replaces the recorded one and is what later calls start
    // from. For a child window at aspect 2, a recorded 1200x500 becomes 1000x500.
    WindowPlacement& p = m_Settings.placement;
    if (m_Settings.fixedAspectRatio && m_State->liveAspect > 0) {
        const QSize size =
            FixedAspectVideoSize(QSize(p.width, p.height), m_State->liveAspect, m_Parent == nullptr);
        p.width = size.width();
        p.height = size.height();
    }
    return QRect(p.x, p.y, p.width, p.height);
}

void VideoWindow::Start()
{
    QString title;
    {
        std::lock_guard lock(m_State->mutex);
        m_State->place = RecordedRect();
        title = QString::fromStdString(m_Settings.placement.name);
    }
    // Made after the lock is released and before the grabs start, so the window exists when the
    // first frames arrive.
    CreateWidget(title, m_Parent);
    if (m_Source.startGrabbing)
        m_Source.startGrabbing();
    Refresh();
}

void VideoWindow::StopLive()
{
    // Calling an empty std::function would throw, and a source need not have this one.
    if (m_Source.stopGrabbing)
        m_Source.stopGrabbing();
}

void VideoWindow::ShowImage(const Image& image)
{
    {
        std::lock_guard lock(m_State->mutex);
        // A live window ignores the image; the lock ends with this block, before SetShownImage is
        // called.
        if (!m_State->lastCapturedMode)
            return;
    }
    SetShownImage(image);
}

void VideoWindow::ShowLastCaptured()
{
    StopLive();
    SetTitle(QStringLiteral("Last Captured"));
    {
        std::lock_guard lock(m_State->mutex);
        m_State->lastCapturedMode = true;
    }
    Refresh();
}

void VideoWindow::ResumeLive()
{
    {
        std::lock_guard lock(m_State->mutex);
        // A window that is already live returns here, so its grabs are not started a second time.
        if (!m_State->lastCapturedMode)
            return;
        m_State->lastCapturedMode = false;
    }
    if (m_Source.startGrabbing)
        m_Source.startGrabbing();
    // Brings back the recorded name that ShowLastCaptured replaced in the title.
    std::string name;
    {
        std::lock_guard lock(m_State->mutex);
        name = m_Settings.placement.name;
    }
    SetTitle(QString::fromStdString(name));
    Refresh();
}

void VideoWindow::SetWindowRect(int left, int top, int right, int bottom)
{
    QRect outer;
    {
        std::lock_guard lock(m_State->mutex);
        WindowPlacement& p = m_Settings.placement;
        // Right and bottom lie just past the window, unlike QRect's: 100, 50, 740, 530 means
        // 640x480 at 100, 50. RecordedRect may then correct that size.
        p.width = right - left;
        p.height = bottom - top;
        p.x = left;
        p.y = top;
        outer = RecordedRect();
        m_State->place = outer;
    }
    // The lambda holds its own share of the state, which stays valid if this object goes first.
    // Before Start there is no widget, and only the recorded place changes.
    RunOnGuiThread([state = m_State, outer] {
        QWidget* widget = state->widget;
        if (!widget)
            return;
        if (widget->isWindow()) {
            // Qt's resize() leaves out the frame while move() places it, so a top-level window
            // needs its client size here; a child has no frame and takes the rectangle as it is.
            widget->resize(ClientSize(outer.size()));
            widget->move(outer.topLeft());
        } else {
            widget->setGeometry(outer);
        }
    });
}

void VideoWindow::SetUiCallback(UiCallback callback, void* userData)
{
    std::lock_guard lock(m_State->mutex);
    if (!callback) {
        m_State->interaction.SetReporter(nullptr);
        return;
    }
    // Reports are made with the overlay locked: deliver them afterwards.
    m_State->interaction.SetReporter([callback, userData](int code, const std::string& text) {
        // The text is copied because the reference may not outlast the report. Clearing the
        // callback does not recall reports already queued, so userData must stay valid until they
        // are delivered.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [callback, userData, code, text] { callback(text, code, userData); }, Qt::QueuedConnection);
    });
}

void VideoWindow::SetLineEdgeFinder(LineEdgeFinder finder)
{
    std::lock_guard lock(m_State->mutex);
    if (!finder) {
        m_State->interaction.SetEdgeFinder(nullptr);
        return;
    }
    // The newest frame, read with the state locked as the interaction runs.
    PictureState* state = m_State.get();
    // A plain pointer, because the state owns the interaction that holds this function: a shared
    // one would keep the state alive for good.
    m_State->interaction.SetEdgeFinder(
        [state, finder](const std::vector<CnPixelLoc>& points, int32_t bottom) -> std::vector<EdgePair> {
            // Holding the frame by shared pointer keeps it alive while the finder works; with no
            // source or no frame yet there are no edge pairs.
            const std::shared_ptr<const Image> frame = state->newestFrame ? state->newestFrame() : nullptr;
            return frame ? finder(*frame, points, bottom) : std::vector<EdgePair>{};
        });
}

} // namespace orbisk
