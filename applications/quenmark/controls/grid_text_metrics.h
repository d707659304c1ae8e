#pragma once

#include "quenmark/controls/core/grid_cell.h"

#include <QFont>

namespace quenmark {

// The Qt font of a grid font, and back. The escapement has no Qt font
// equivalent: drawing turns the painter instead.
QFont ToQFont(const GridFont& font);
GridFont ToGridFont(const QFont& font);

// Texts measured with the fonts as the screen shows them.
class GridScreenMetrics final : public GridTextMetrics
{
public:
    GridExtent LineExtent(std::string_view text, const GridFont& font) const override;
    GridExtent WrappedExtent(std::string_view text, const GridFont& font, int width) const override;
};

} // namespace quenmark
