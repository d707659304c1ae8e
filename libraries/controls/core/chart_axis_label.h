#pragma once

#include "controls/core/chart_object.h"

#include <string>

namespace controls {

// The title of an axis. Its size is estimated from the character count, not
// measured, so the layout does not depend on the fonts a machine has.
class CChartAxisLabel : public CChartObject
{
public:
    void SetText(std::string text) { m_Text = std::move(text); }
    void SetFont(int tenthsOfPoint, std::string name) { m_Font = {tenthsOfPoint, std::move(name)}; }
    // (0, 0) when invisible, without a scale or without text.
    ChartSize GetSize(double s) const;
    void SetPosition(int x, int y, double s);
    // A vertical label reads upwards from the top edge of its rectangle.
    void Draw(ChartCanvas& canvas) const;

    bool m_Horizontal = true;
    ChartFont m_Font;
    std::string m_Text;
};

} // namespace controls
