#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QWidget>

namespace quenmark {

// The whole text of a grid cell that does not fit, shown exactly over the
// cell's text in the cell's font. It never takes the focus; a click, double
// click or key that reaches it hides it and goes on to the window below, so
// the grid behaves as if the tip were not there.
class CTitleTip final : public QWidget
{
    Q_OBJECT
public:
    // `parent` is the window whose coordinates Show takes (the grid).
    explicit CTitleTip(QWidget* parent);

    // Shows `text` with a blank each side over `titleRect` when it does not
    // fit there (beyond `xOffset` pixels); `hoverRect` is where the mouse may
    // move while the tip stays. An invalid colour keeps the palette's.
    void Show(const QRect& titleRect, const QString& text, int xOffset, const QRect& hoverRect,
              const QFont& font, const QColor& textColour, const QColor& backColour);
    void Hide();
    // Whether the tip shows and the point (in the parent's coordinates) is
    // where the mouse may be for it to stay.
    bool Holds(const QPoint& point) const { return isVisible() && m_Hover.contains(point); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Hides the tip and hands the event to the window under the pointer.
    void PassOn(QMouseEvent* event);

    QWidget* m_Owner;
    QRect m_Hover;
    QString m_Text;
    QColor m_TextColour;
    QColor m_BackColour;
};

} // namespace quenmark
