#pragma once

#include "controls/wrapping_layout.h"

namespace controls {

// Lays like widgets (graphs) out as tiles: side by side as long as each keeps
// its least width, else in as few even rows as that takes (four graphs on a
// narrow screen: two rows of two). The tiles share the room; a hidden one
// takes no place. Its height follows its width, so a scrolled page grows
// instead of squeezing the tiles.
class TilesLayout final : public WrappingLayout
{
public:
    explicit TilesLayout(QWidget* parent = nullptr, int spacing = 6) : WrappingLayout(parent, spacing) {}

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }

private:
    int ContentHeight(int width) const override;
    void Place(const QRect& area) const override;
    // Columns of tiles in a row at that width.
    int Columns(int width, int tiles) const;
};

} // namespace controls
