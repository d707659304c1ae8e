/*
 * Carries a chart definition over to a chart model: the title is picked from the axis names, both
 * axes get range, label and mode, and series are added on the axes asked for. The functions keep
 * no state of their own, so a changed definition is applied by calling them again on the same
 * model. Only the axis setup takes the model's lock here.
 */
#include "controls/core/live_chart.h"

#include "collections/chart_settings.h"

namespace controls {

namespace {

void SetAxis(CChartAxis& axis, double min, double max, bool automatic, bool scrolling, std::string label)
{
    axis.SetMinMax(min, max);
    axis.m_Label.SetText(std::move(label));
    axis.m_Label.SetFont(100, "Segoe UI");
    if (automatic) {
        // Zeroed so that a range the last SetMinMax does not take, such as 10 to 1, leaves 0 to 0
        // and not the range of an earlier call.
        axis.m_Automatic = true;
        axis.m_Min = axis.m_Max = 0.0;
        axis.SetScrolling(false);
    }
    // Runs second, so scrolling wins when both are asked for; with neither, flags set by an
    // earlier call stay.
    if (scrolling) {
        axis.SetScrolling(true);
        axis.m_Automatic = false;
        axis.m_Min = axis.m_Max = 0.0;
    }
    // Every axis starts at the defined range: an automatic one grows from it,
    // a scrolling one keeps its width.
    axis.SetMinMax(min, max);
}

} // namespace

std::string LiveChartTitle(const orbisk::ChartSettings& chart, const ChartTitleSource& source)
{
    const std::vector<std::string>& names = source.axisNames;
    if (names.size() < 2 || source.pryllox)
        return {};
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (chart.m_AxisIndex < 0 || static_cast<size_t>(chart.m_AxisIndex) >= names.size())
        return {};
    return names[static_cast<size_t>(chart.m_AxisIndex)];
}

void SetLiveChartTitle(ChartModel& model, const orbisk::ChartSettings& chart, const ChartTitleSource& source)
{
    model.m_Title.RemoveAll();
    if (const std::string title = LiveChartTitle(chart, source); !title.empty())
        model.m_Title.AddString(title);
    model.m_Title.SetFont(110, "Segoe UI");
}

void SetLiveChartAxes(ChartModel& model, const orbisk::ChartSettings& chart)
{
    const auto lock = model.Lock();
    SetAxis(*model.GetBottomAxis(), chart.m_HorizontalMin, chart.m_HorizontalMax, chart.m_HorizontalAuto,
            chart.m_HorizontalScroll, orbisk::ChartSettings::GetAxisLabel(chart, false));
    SetAxis(*model.GetLeftAxis(), chart.m_VerticalMin, chart.m_VerticalMax, chart.m_VerticalAuto,
            chart.m_VerticalScroll, orbisk::ChartSettings::GetAxisLabel(chart, true));
}

CChartLineSerie* AddLiveSeries(ChartModel& model, const std::string& name, ChartColor color, int width,
                               bool verticalPrimary, bool horizontalPrimary)
{
    auto* serie = static_cast<CChartLineSerie*>(model.AddSerie(CChartSerie::kLine));
    serie->m_Name = name;
    serie->m_Color = color;
    serie->m_PenWidth = width;
    // Inverted, because the setters take true for the secondary axis, top or right.
    serie->SetHorizontalAxis(!horizontalPrimary);
    serie->SetVerticalAxis(!verticalPrimary);
    return serie;
}

ChartColor DefinitionColor(int red, int green, int blue)
{
    // 263 becomes 7 and -1 becomes 255: the value wraps and is not clamped.
    return {static_cast<uint8_t>(red & 0xFF), static_cast<uint8_t>(green & 0xFF),
            static_cast<uint8_t>(blue & 0xFF)};
}

} // namespace controls
