#pragma once

#include "display/display_overlay.h"
#include "display/live_interaction.h"
#include "orbisk-qt/image_painter.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <mutex>

namespace orbisk {

class Image;
class PictureWidget;

// What a display window shows and draws. Shared by the display object, which
// any thread may call, and its widget on the GUI thread; the mutex guards
// everything but `widget`, which only the GUI thread touches.
struct PictureState
{
    std::mutex mutex;
    DisplayOverlay overlay;
    LiveInteraction interaction{overlay};
    // The newest live frame (a camera's ring); empty for no live source.
    std::function<std::shared_ptr<const Image>()> newestFrame;
    // Width / height of the live picture; 0 while unknown.
    double liveAspect = 0;
    int periodMs = 100;
    // Show `shownImage` instead of live frames.
    bool lastCapturedMode = false;
    std::shared_ptr<const Image> shownImage;
    bool fixedAspect = false;
    // Where the window goes: its frame's rectangle on the screen, or its
    // rectangle in its parent. The latest place wins, even one given while
    // the window is still being made.
    QRect place;
    QPointer<PictureWidget> widget;

    // The picture to paint now (null: nothing yet).
    std::shared_ptr<const Image> CurrentPicture();
    double Aspect();
};

// The window of a live video or last-image display: paints the current
// picture with the overlay, repaints at the live source's period, passes mouse
// and arrow keys to the overlay interaction and keeps the picture's aspect
// ratio while the user resizes it.
class PictureWidget : public QWidget
{
    Q_OBJECT
public:
    PictureWidget(std::shared_ptr<PictureState> state, QWidget* parent = nullptr);

    // Repaints at the live period while live, not at all in last-captured mode.
    void UpdateTimer();
    // Whether there is a picture to paint (a camera's first frame has come).
    bool HasPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CnPixelLoc ToImage(const QPointF& position);

    std::shared_ptr<PictureState> m_State;
    ImagePainter m_Painter;
    QTimer m_Timer;
    bool m_Adjusting = false;
};

} // namespace orbisk
