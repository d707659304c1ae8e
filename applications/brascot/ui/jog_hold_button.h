#pragma once

#include <QToolButton>

#include <functional>

namespace brascot {

// A jog button of a calibration dialog: `start` on a left press, `stop` on
// the release and whenever the hold ends without one (focus or mouse grab
// lost, the button hidden). Without a hold nothing is called, so a dialog
// that goes away with the button does not hear from it.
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
    void EndHold();

    std::function<void()> m_Stop;
    bool m_Holding = false;
};

} // namespace brascot
