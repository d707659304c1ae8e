#pragma once

#include "controls/core/range_slider_model.h"

#include <QWidget>

namespace controls {

// A horizontal two-thumb slider picking [Left, Right] inside [Min, Max]: drag
// a thumb or the bar between them, or use the arrow keys (Shift moves the
// right end only). The rules are RangeSliderModel's.
class CRangeSlider : public QWidget
{
    Q_OBJECT
public:
    explicit CRangeSlider(QWidget* parent = nullptr);

    void SetMinMax(double min, double max);
    void SetRange(double left, double right);
    double Min() const { return m_Model.Min(); }
    double Max() const { return m_Model.Max(); }
    double Left() const { return m_Model.Left(); }
    double Right() const { return m_Model.Right(); }

    QSize sizeHint() const override;

signals:
    // A RangeSliderPart: 0 the left value, 1 the right value, 2 the whole range.
    void rangeChanged(int part);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    RangeSliderModel m_Model;
};

} // namespace controls
