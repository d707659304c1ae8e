/*
 * Lets other threads change what a picture window shows while its widget is touched only on the
 * GUI thread. A change is made to the shared state under its mutex, then Refresh posts work
 * through RunOnGuiThread to set the timer and repaint. Those tasks hold the shared state instead
 * of the display, so they do not depend on its lifetime.
 */
#include "orbisk-qt/picture_display.h"

#include "images/image_loader.h"
#include "orbisk-qt/gui_thread.h"
#include "orbisk-qt/window_sizing.h"

namespace orbisk {

PictureDisplay::PictureDisplay() : m_State(std::make_shared<PictureState>()) {}

PictureDisplay::~PictureDisplay()
{
    {
        std::lock_guard lock(m_State->mutex);
        m_State->overlay.m_ShowBox = false;
        m_State->newestFrame = nullptr; // the source may go away after us
    }
    // The state only tracks the widget, so it is deleted here; if none was made, the pointer is
    // null and delete does nothing.
    RunOnGuiThread([state = m_State] { delete state->widget.data(); });
}

void PictureDisplay::ToggleBox()
{
    ChangeOverlay([](DisplayOverlay& overlay) { overlay.m_ShowBox = !overlay.m_ShowBox; });
}

void PictureDisplay::SetBoxCenter(int32_t x, int32_t y)
{
    ChangeOverlay([&](DisplayOverlay& overlay) {
        overlay.m_BoxCenterX = x;
        overlay.m_BoxCenterY = y;
    });
}

void PictureDisplay::SetBoxHalfSize(int32_t halfWidth, int32_t halfHeight)
{
    ChangeOverlay([&](DisplayOverlay& overlay) {
        overlay.m_BoxHalfWidth = halfWidth;
        overlay.m_BoxHalfHeight = halfHeight;
    });
}

DisplayOverlay PictureDisplay::Overlay() const
{
    std::lock_guard lock(m_State->mutex);
    return m_State->overlay;
}

void PictureDisplay::ChangeOverlay(const std::function<void(DisplayOverlay&)>& change)
{
    {
        std::lock_guard lock(m_State->mutex);
        change(m_State->overlay);
    }
    // The lock is released first because UpdateTimer and painting take the same one.
    Refresh();
}

QWidget* PictureDisplay::Widget() const
{
    return m_State->widget.data();
}

void PictureDisplay::CreateWidget(const QString& title, QWidget* parent)
{
    m_Started = true;
    RunOnGuiThread([state = m_State, title, parent = QPointer<QWidget>(parent)] {
        if (state->widget)
            return;
        QRect outer;
        {
            // Only the copy is made under the lock: the PictureWidget constructor calls
            // UpdateTimer, which locks the state itself.
            std::lock_guard lock(state->mutex);
            outer = state->place;
        }
        auto* widget = new PictureWidget(state, parent);
        // The program ends with its main window, not with the last display.
        widget->setAttribute(Qt::WA_QuitOnClose, false);
        if (parent) {
            widget->setGeometry(outer);
        } else {
            // The place includes the window frame, while resize sets the area inside it, so the
            // frame is taken off first.
            widget->resize(ClientSize(outer.size()));
            // Honoured where the window system lets programs place windows.
            widget->move(outer.topLeft());
            widget->setWindowTitle(title);
        }
        state->widget = widget;
        widget->show();
    });
}

void PictureDisplay::SetShownImage(const Image& image)
{
    std::unique_ptr<Image> copy;
    // Copying before locking keeps a large image from holding up painting.
    CImageLoader::CopyImage(copy, &image);
    {
        std::lock_guard lock(m_State->mutex);
        m_State->shownImage = std::move(copy);
    }
    Refresh();
}

void PictureDisplay::SetTitle(const QString& title)
{
    RunOnGuiThread([state = m_State, title] {
        if (state->widget && state->widget->isWindow())
            state->widget->setWindowTitle(title);
    });
}

void PictureDisplay::Refresh()
{
    RunOnGuiThread([state = m_State] {
        if (state->widget) {
            state->widget->UpdateTimer();
            state->widget->update();
        }
    });
}

} // namespace orbisk
