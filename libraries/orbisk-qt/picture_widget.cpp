/*
 * Shows the state's current picture and turns mouse and key events into calls on its interaction
 * object. In live mode a timer asks for repaints; otherwise the widget repaints on request. The
 * event handlers lock the state before they read the picture or reach the interaction, since other
 * threads change it too. CurrentPicture and Aspect take no lock themselves, so their callers must
 * hold it.
 */
#include "orbisk-qt/picture_widget.h"

#include "images/image.h"
#include "orbisk-qt/window_sizing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace orbisk {

std::shared_ptr<const Image> PictureState::CurrentPicture()
{
    if (lastCapturedMode || !newestFrame)
        return shownImage;
    return newestFrame();
}

double PictureState::Aspect()
{
    // The live ratio wins in live mode, otherwise the stored image decides: 640 x 480 gives about
    // 1.33. The last fallback may be 0 or less, which resizeEvent takes as no ratio to keep.
    if (!lastCapturedMode && liveAspect > 0)
        return liveAspect;
    if (shownImage && shownImage->m_Height > 0)
        return static_cast<double>(shownImage->m_Width) / shownImage->m_Height;
    return liveAspect;
}

PictureWidget::PictureWidget(std::shared_ptr<PictureState> state, QWidget* parent)
    : QWidget(parent), m_State(std::move(state))
{
    setAttribute(Qt::WA_OpaquePaintEvent); // the picture covers the window
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    connect(&m_Timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    UpdateTimer();
}

void PictureWidget::UpdateTimer()
{
    std::lock_guard lock(m_State->mutex);
    if (m_State->lastCapturedMode || !m_State->newestFrame) {
        m_Timer.stop();
        return;
    }
    // An interval of 0 would fire on every pass of the event loop, so at least 1 ms is used.
    m_Timer.start(std::max(m_State->periodMs, 1));
}

bool PictureWidget::HasPicture() const
{
    std::lock_guard lock(m_State->mutex);
    return m_State->CurrentPicture() != nullptr;
}

void PictureWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    std::lock_guard lock(m_State->mutex);
    const std::shared_ptr<const Image> picture = m_State->CurrentPicture();
    // Qt does not clear the background of an opaque widget, so when nothing was painted the area
    // has to be filled here.
    if (!picture ||
        m_Painter.DrawImage(picture.get(), painter, true, width(), height(), 0, &m_State->overlay) == 0)
        painter.fillRect(rect(), QColor(0xFA, 0xFA, 0xFA));
}

void PictureWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    double aspect = 0;
    bool fixed = false;
    {
        std::lock_guard lock(m_State->mutex);
        aspect = m_State->Aspect();
        fixed = m_State->fixedAspect;
    }
    const QSize old = event->oldSize();
    // The first resize has no valid old size and gives no hint of the dragged edge, so it is left
    // alone, as are child widgets.
    if (!fixed || aspect <= 0 || m_Adjusting || !isWindow() || !old.isValid() || old == size())
        return;
    SizingEdge edge = SizingEdge::BottomRight;
    // The edge is inferred from what stayed the same: 400 x 300 to 500 x 300 means the right edge
    // moved. If both changed, the corner is assumed.
    if (old.height() == height())
        edge = SizingEdge::Right;
    else if (old.width() == width())
        edge = SizingEdge::Bottom;
    const QSize outer = OuterSize(size());
    const WindowEdges kept = KeepAspectWhileSizing({0, 0, outer.width(), outer.height()}, edge, aspect);
    const QSize client = ClientSize(QSize(kept.right - kept.left, kept.bottom - kept.top));
    if (client != size() && client.isValid()) {
        // resize can call this handler again before it returns; the flag ends that inner call at
        // the check above.
        m_Adjusting = true;
        resize(client);
        m_Adjusting = false;
    }
}

// Called with the state locked. Converts with the window's present size: the
// picture is painted at that size, so the mouse meets what the user sees.
CnPixelLoc PictureWidget::ToImage(const QPointF& position)
{
    const std::shared_ptr<const Image> picture = m_State->CurrentPicture();
    const QPoint p = position.toPoint();
    // Without a picture the window's own size stands in for the image size.
    return LiveInteraction::ToImage(p.x(), p.y(), width(), height(), picture ? picture->m_Width : width(),
                                    picture ? picture->m_Height : height());
}

void PictureWidget::mousePressEvent(QMouseEvent* event)
{
    std::lock_guard lock(m_State->mutex);
    if (event->button() == Qt::RightButton)
        m_State->interaction.RightButtonDown(ToImage(event->position()));
    else if (event->button() == Qt::LeftButton)
        m_State->interaction.LeftButtonDown(ToImage(event->position()));
}

void PictureWidget::mouseMoveEvent(QMouseEvent* event)
{
    std::lock_guard lock(m_State->mutex);
    m_State->interaction.MouseMove(ToImage(event->position()));
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    std::lock_guard lock(m_State->mutex);
    m_State->interaction.LeftButtonUp(ToImage(event->position()));
}

void PictureWidget::keyPressEvent(QKeyEvent* event)
{
    int dx = 0;
    int dy = 0;
    switch (event->key()) {
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    default:
        // Other keys go to the base class, so that Qt can offer them to the parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    std::lock_guard lock(m_State->mutex);
    m_State->interaction.ArrowKey(dx, dy);
}

} // namespace orbisk
