#pragma once

#include <QColor>
#include <QPushButton>

namespace controls {

// The flat push button of the control panels, the stage view and the dialogs:
// a face, a hover and a pressed colour, a one-pixel border, and an icon and
// text centred on it. The border is hidden while the button is pushed with the
// mouse over it; pushed and dragged off, it shows its face and border again.
class CVeltraneButton : public QPushButton
{
    Q_OBJECT
public:
    static constexpr QRgb kFaceColor = 0xE6E6E6;
    static constexpr QRgb kHoverColor = 0xE0E0E0;
    static constexpr QRgb kPressedColor = 0xBDBDBD;
    static constexpr QRgb kBorderColor = 0xBDBDBD;

    explicit CVeltraneButton(QWidget* parent = nullptr);
    explicit CVeltraneButton(const QString& text, QWidget* parent = nullptr);

    void SetFaceColor(QColor color);
    void SetHoverColor(QColor color);
    void SetPressedColor(QColor color);
    void SetBorderColor(QColor color);
    QColor FaceColor() const { return m_Face; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void SetHovered(bool hovered);

    QColor m_Face{kFaceColor};
    QColor m_Hover{kHoverColor};
    QColor m_Pressed{kPressedColor};
    QColor m_Border{kBorderColor};
    bool m_Hovered = false;
};

} // namespace controls
