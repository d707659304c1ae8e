#pragma once

#include "quenmark/controls/core/chart_model.h"

namespace quenmark::test {

// Text as 6 pixels a character and 12 pixels high, whatever the font.
class FixedMeasure final : public ChartTextMeasure
{
public:
    ChartSize TextExtent(const std::string& text, const ChartFontV2&) const override
    {
        return {static_cast<int>(text.size()) * 6, 12};
    }
};

// A chart with a window that counts its redraws.
class CountingChart final : public ChartModelV2
{
public:
    int redraws = 0;

protected:
    bool HasWindow() const override { return true; }
    void Redraw() override { ++redraws; }
};

} // namespace quenmark::test
