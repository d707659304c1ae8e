#pragma once

#include <QHeaderView>

namespace controls {

// The column header of the report lists: flat light grey items with a darker
// line at their right edges and the headings left-aligned whatever the
// column's alignment, 7 pixels taller than a plain header.
class CVeltraneHeaderCtrl : public QHeaderView
{
    Q_OBJECT
public:
    static constexpr QRgb kFace = 0xE0E0E0;
    static constexpr QRgb kSeparator = 0xBDBDBD;
    static constexpr int kExtraHeight = 7;
    static constexpr int kTextIndent = 6;

    explicit CVeltraneHeaderCtrl(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

} // namespace controls
