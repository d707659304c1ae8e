#pragma once

#include "devices/controller_axis.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orbisk {
class ChartSettings;
}

namespace brascot {

// The scaling choice of a chart axis, as the "Graph Settings" combos list it.
enum GraphScaling : int
{
    kScalingAuto = 0,
    kScalingScroll = 1,
    kScalingFixed = 2,
};

// One axis of a graph as the dialog shows it: the chosen entry of the channel
// list (-1: none), the scaling choice and the range.
struct GraphAxisChoice
{
    int channel = -1;
    int scaling = kScalingFixed;
    float minimum = 0.0f;
    float maximum = 0.0f;
};

// One of the three graphs: its axes, its clear check, the actuator it follows
// and the channel list of that actuator.
struct GraphChoice
{
    GraphAxisChoice x;
    GraphAxisChoice y;
    bool clearBetweenSets = false;
    int actuator = 0;
    std::vector<std::string> channels;
};

// The rules of the "Graph Settings" dialog over the first three charts of a
// test: which channels an actuator offers, how a chart's units and flags become
// the dialog's choices and back, and whether anything changed. The dialog only
// shows and edits the choices.
class GraphSettingsModel
{
public:
    static constexpr int kGraphs = 3;

    // `heaterValue` above 0: the controller has a heater with its temperature
    // channel. `systemType` is the connected machine's.
    GraphSettingsModel(const std::array<orbisk::ChartSettings*, kGraphs>& charts,
                       std::vector<orbisk::ControllerAxis> axes, int heaterValue, int systemType);

    // The channels an actuator offers, in the order the combos list them.
    static std::vector<std::string> ChannelList(const orbisk::ControllerAxis& axis, int heaterValue);
    // The data unit of a channel text; 255 for any other text.
    static int32_t ChannelUnit(std::string_view text);
    // The channel text of a data unit; "Invalid Data Type" for any other code.
    static std::string ChannelText(int32_t unit);
    static int ScalingIndex(bool autoFlag, bool scrollFlag);

    const GraphChoice& Graph(int graph) const { return m_Graphs[static_cast<size_t>(graph)]; }
    GraphChoice& Graph(int graph) { return m_Graphs[static_cast<size_t>(graph)]; }
    // The names of the actuators, in axis table order.
    std::vector<std::string> ActuatorNames() const;
    // The actuator choice is hidden on planar biaxial and Torvanel machines.
    bool ShowsActuators() const;
    // A graph follows another actuator: its channel lists are the new
    // actuator's, with time on X and the third channel on Y.
    void ChangeActuator(int graph, int actuator);

    // Whether the choices differ from the charts as they were at opening.
    bool IsChanged() const;
    // Writes the choices into the charts; returns IsChanged() as it was before.
    bool Apply();

    bool m_ClearBetweenCycles = false; // graph 3 only

private:
    const orbisk::ControllerAxis& Axis(int actuator) const;
    int ChannelIndex(const GraphChoice& graph, int32_t unit) const;
    int32_t ChosenUnit(const GraphChoice& graph, const GraphAxisChoice& axis) const;

    std::array<orbisk::ChartSettings*, kGraphs> m_Charts;
    std::vector<orbisk::ControllerAxis> m_Axes;
    int m_HeaterValue;
    int m_SystemType;
    std::array<GraphChoice, kGraphs> m_Graphs;
};

} // namespace brascot
