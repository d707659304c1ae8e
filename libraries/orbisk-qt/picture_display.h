#pragma once

#include "collections/display.h"
#include "orbisk-qt/picture_widget.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QWidget;

namespace orbisk {

class Image;

// What the live video and last-image windows share: the picture state, the
// widget made on the GUI thread, and the operations other threads may call
// (they change the state under its lock and ask the GUI thread to repaint).
class PictureDisplay : public Display
{
public:
    PictureDisplay();
    ~PictureDisplay() override;
    PictureDisplay(const PictureDisplay&) = delete;
    PictureDisplay& operator=(const PictureDisplay&) = delete;

    void ToggleBox();
    void SetBoxCenter(int32_t x, int32_t y);
    void SetBoxHalfSize(int32_t halfWidth, int32_t halfHeight);
    // A copy of the overlay, for the threads that read what the user set.
    DisplayOverlay Overlay() const override;
    // Changes the overlay under its lock and repaints.
    void ChangeOverlay(const std::function<void(DisplayOverlay&)>& change) override;

    // The window, once Start has made it (GUI thread only; null before).
    QWidget* Widget() const;

protected:
    // Makes and shows the widget on the GUI thread at the state's place:
    // top-level with its frame there, or a child of `parent` filling it.
    void CreateWidget(const QString& title, QWidget* parent);
    // Keeps an owned copy of the image to show.
    void SetShownImage(const Image& image);
    void SetTitle(const QString& title);
    void Refresh();

    std::shared_ptr<PictureState> m_State;
    std::atomic<bool> m_Started{false};
};

} // namespace orbisk
