#pragma once

#include <QColor>
#include <QSlider>

namespace controls {

// The trackbar of the control panels: the style's groove and tick marks with a
// flat rectangular thumb, green with a darker outline at rest and light grey
// while it is pressed, hovered or the slider has the focus.
class CCustomDrawSliderCtrl : public QSlider
{
    Q_OBJECT
public:
    static constexpr QRgb kThumbColor = 0x8AC149; // RGB(138, 193, 73)
    static constexpr QRgb kActiveThumbColor = 0xE6E6E6;

    explicit CCustomDrawSliderCtrl(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    QColor ThumbColor() const { return m_Thumb; }
    QColor OutlineColor() const { return m_Outline; }
    // Where the thumb is drawn.
    QRect ThumbRect() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_HotThumb = false;
    QColor m_Thumb{kThumbColor};
    QColor m_Outline;
};

} // namespace controls
