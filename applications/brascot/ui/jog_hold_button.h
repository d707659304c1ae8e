#pragma once

#include <QToolButton>

#include <functional>

namespace brascot {

// A jog button of a calibration dialog: `start` on a left press, `stop` on
// the release and whenever the hold ends without one (focus or mouse grab
// lost, the button hidden).
class JogHoldButton : public QToolButton
{
    Q_OBJECT
public:
    JogHoldButton(const QString& text, std::function<void()> start, std::function<void()> stop,
                  QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::function<void()> m_Stop;
};

} // namespace brascot
