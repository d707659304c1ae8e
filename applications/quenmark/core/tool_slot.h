#pragma once

#include <array>
#include <string>

namespace quenmark {

// The modeless tool windows the main frame keeps, at most one of each.
enum class ToolSlot
{
    AddCurveFit,
    TrackingEditor,
    DisplacementSettings,
    ExportPoints,
    StrainSettings,
    EdgeTrackingExport,
    MaterialModelling,
    VideoExport,
};
constexpr int kToolSlotCount = 8;
constexpr std::array<ToolSlot, kToolSlotCount> kToolSlots = {
    ToolSlot::AddCurveFit,       ToolSlot::TrackingEditor, ToolSlot::DisplacementSettings,
    ToolSlot::ExportPoints,      ToolSlot::StrainSettings, ToolSlot::EdgeTrackingExport,
    ToolSlot::MaterialModelling, ToolSlot::VideoExport,
};

// How the frame treats a slot's tool.
struct ToolSlotRule
{
    bool raiseWhenAskedAgain; // else a second request leaves the open tool alone
    bool centred;             // on the frame when made
    bool closedWithFrame;     // closed by the frame when it closes
    bool activatesFrame;      // the frame is the active window again once the tool is gone
};

constexpr ToolSlotRule RuleOf(ToolSlot slot)
{
    switch (slot) {
    case ToolSlot::AddCurveFit:
        return {true, true, false, false};
    case ToolSlot::MaterialModelling:
        return {false, true, false, false};
    case ToolSlot::EdgeTrackingExport:
        return {true, true, true, false};
    case ToolSlot::VideoExport:
        return {true, true, true, false};
    case ToolSlot::TrackingEditor:
    case ToolSlot::DisplacementSettings:
    case ToolSlot::ExportPoints:
    case ToolSlot::StrainSettings:
        break;
    }
    return {false, false, true, true};
}

// A tool that hears of the curve fits the add-curve-fit dialog makes.
class CurveFitListener
{
public:
    virtual ~CurveFitListener() = default;
    virtual void OnCurveFitCreated(const std::string& name) = 0;
};

} // namespace quenmark
