#pragma once

#include <QCheckBox>

namespace controls {

// The analysis program's check box: a ticked or an empty box icon of its
// own, sized for the display (16 px at 96 dpi), then the text; no border, no
// background of its own. A click anywhere on it toggles it.
class VeltraneCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit VeltraneCheckBox(const QString& text = {}, QWidget* parent = nullptr);

    // The side of the icons on this control's display.
    int IconSize() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

// The checked (ticked) or unchecked (empty) box icon at `size` pixels.
QPixmap MakeCheckIcon(bool checked, int size);

} // namespace controls
