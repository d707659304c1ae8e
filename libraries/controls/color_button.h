#pragma once

#include <QColor>
#include <QPushButton>

namespace controls {

// The colours of a swatch: normal and hover pairs of text and background. The
// disabled pair has no setter; it follows the palette's disabled colours.
class CColorControl
{
public:
    virtual ~CColorControl() = default;

    // The settings dialogs call it with (0, colour, 0, colour), so that the
    // swatch keeps its colour under the mouse.
    void SetColors(QColor normalText, QColor normalBackground, QColor hoverText, QColor hoverBackground);

    QColor NormalText() const { return m_NormalText; }
    QColor NormalBackground() const { return m_NormalBackground; }
    QColor HoverText() const { return m_HoverText; }
    QColor HoverBackground() const { return m_HoverBackground; }

protected:
    virtual void ColorsChanged() {}

private:
    QColor m_NormalText{Qt::black};
    QColor m_NormalBackground{Qt::white};
    QColor m_HoverText{Qt::black};
    QColor m_HoverBackground{Qt::white};
};

// A push button that shows a colour swatch: the system's button frame around a
// face of the normal or the hover background, with its text centred on it.
class CColorButton : public QPushButton, public CColorControl
{
    Q_OBJECT
public:
    explicit CColorButton(QWidget* parent = nullptr);

    bool IsHovered() const { return m_Hovered; }

protected:
    void ColorsChanged() override { update(); }
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_Hovered = false;
};

} // namespace controls
