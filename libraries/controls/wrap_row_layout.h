#pragma once

#include "controls/wrapping_layout.h"

#include <vector>

namespace controls {

// Lays its widgets out side by side, each at least as wide as it must be and
// the spare width shared by their stretch factors; where they do not all fit
// across, the last ones start a row of their own below. The rows share the
// height beyond what each needs. Its height follows its width, so a scrolled
// page grows instead of being cut or scrolled sideways: a window of columns
// that fits a narrow screen by wrapping its last column under the others.
class WrapRowLayout final : public WrappingLayout
{
public:
    explicit WrapRowLayout(QWidget* parent = nullptr, int spacing = 6) : WrappingLayout(parent, spacing) {}

    void addWidget(QWidget* widget, int stretch);
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }

private:
    // One row as placed in a width: its entries and their widths.
    struct Row
    {
        std::vector<Entry> entries;
        std::vector<int> widths;
        int height = 0; // the least the row needs
    };
    std::vector<Row> Rows(int width) const;
    int ContentHeight(int width) const override;
    void Place(const QRect& area) const override;
};

} // namespace controls
