#pragma once

#include "quenmark/controls/core/chart_types.h"
#include "quenmark/controls/core/colour.h"

#include <string>
#include <vector>

namespace quenmark {

class ChartModelV2;

// One line of the title where it is drawn.
struct ChartTitleLine
{
    std::string text;
    ChartPoint at; // top-left corner of the text
};

// The lines of text centred above the plotting area of a chart, all in the
// title font. The chart lays it out and draws it with every drawing.
class CChartTitleV2
{
public:
    explicit CChartTitleV2(ChartModelV2* parent) : m_Parent(parent) {}

    // Both redraw the chart.
    void AddString(const std::string& text);
    void RemoveAll();
    const std::vector<std::string>& GetStrings() const { return m_Strings; }

    // The room the lines need: 4 + (line height + 2) per line high, the widest
    // line + 2 wide; nothing when hidden or without lines. Sets the bottom of
    // the title rectangle.
    ChartSize GetSize(const ChartTextMeasure& measure);
    // Every line centred in the title rectangle, 4 pixels below its top and 2
    // apart; nothing when hidden.
    std::vector<ChartTitleLine> Plan(const ChartTextMeasure& measure) const;

    bool m_Visible = true;
    ChartFontV2 m_Font;
    ColorRef m_TextColour = Rgb(0, 0, 0);
    ChartRect m_Rect;

private:
    ChartModelV2* m_Parent;
    std::vector<std::string> m_Strings;
};

} // namespace quenmark
