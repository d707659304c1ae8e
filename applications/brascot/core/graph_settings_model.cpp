/*
 * Translates the settings of three charts into choices for a dialog and writes the edited choices
 * back. The constructor builds each graph's channel list from the axis of its actuator and then
 * stores the chart's units as positions in that list. On the way back a position becomes a text
 * and the text a unit again. The charts are held by pointer and must outlive the model; they stay
 * untouched until Apply(), so IsChanged() can compare against them at any time before that.
 */
#include "brascot/core/graph_settings_model.h"

#include "brascot/core/float_almost_equal.h"
#include "collections/chart_settings.h"
#include "devices/axis_unit_code.h"
#include "devices/controller_system.h"

#include <algorithm>
#include <utility>

namespace brascot {
namespace {

using namespace orbisk;

// The text is both what the user sees and the key by which a choice finds its unit again.
struct Channel
{
    const char* text;
    int32_t unit;
};

// Both lookups take the first match, so each text and each unit may appear only once; a duplicate
// would break the way back from text to unit.
constexpr Channel kChannels[] = {
    {"Force (N)", DataUnitForce_N},
    {"Force (mN)", DataUnitForce_mN},
    {"Time (S)", DataUnitTime_S},
    {"Displacement (um)", DataUnitDisplacement_um},
    {"Displacement (mm)", DataUnitDisplacement_mm},
    {"Absolute Displacement (um)", DataUnitAbsoluteDisplacement_um},
    {"Force (uN)", DataUnitForce_uN},
    {"Temperature (°C)", DataUnitTemperature_C},
    {"Rotation (°)", DataUnitRotation_Deg},
    {"Torque (Nmm)", DataUnitTorque_Nmm},
    {"Pressure (mmHg)", DataUnitPressure_mmHg},
    {"Deformation (mm)", DataUnitDeformation_mm},
    {"Deformation (um)", DataUnitDeformation_um},
    {"Torque (Nm)", DataUnitTorque_Nm},
    {"Pressure (psi)", DataUnitPressure_psi},
    {"Pressure (kPa)", DataUnitPressure_kPa},
    {"Pressure (MPa)", DataUnitPressure_MPa},
    {"Measured Strain (%)", DataUnitMeasuredStrain_percent},
    {"Nominal Strain (%)", DataUnitNominalStrain_percent},
    {"Displacement (mL)", DataUnitDisplacement_mL},
};

// Stored as a chart's unit when an axis has no choice. No entry of kChannels uses it, so it reads
// back as no choice and does not count as a change.
constexpr int32_t kNoChannel = 255;

// The first unit of `order` that the mask has, with its channel; -1 for none.
struct UnitChannel
{
    int unit;
    int32_t channel;
};
// The order of the array decides, not the order of the bits: a mask with both mN and N gives N
// from kLoadOrder. `unit` is written only on a match, so the caller's starting value survives when
// nothing fits.
template <size_t N> int32_t FirstChannel(uint16_t mask, const UnitChannel (&order)[N], int* unit = nullptr)
{
    for (const UnitChannel& entry : order) {
        if (HasAxisUnit(mask, entry.unit)) {
            if (unit != nullptr)
                *unit = entry.unit;
            return entry.channel;
        }
    }
    return -1;
}

// Percent is left out on purpose of the search: ChannelList() offers it as a channel of its own
// beside the length unit, not instead of it.
constexpr UnitChannel kPositionOrder[] = {{kUnitMicrometre, DataUnitDisplacement_um},
                                          {kUnitMillimetre, DataUnitDisplacement_mm},
                                          {kUnitMillilitre, DataUnitDisplacement_mL},
                                          {kUnitDegree, DataUnitRotation_Deg}};
// An axis offers at most one load channel, so moving an entry changes which unit is offered on
// axes with several load units.
constexpr UnitChannel kLoadOrder[] = {{kUnitNewton, DataUnitForce_N},
                                      {kUnitMillinewton, DataUnitForce_mN},
                                      {kUnitMicronewton, DataUnitForce_uN},
                                      {kUnitNewtonMetre, DataUnitTorque_Nm},
                                      {kUnitNewtonMillimetre, DataUnitTorque_Nmm},
                                      {kUnitMmHg, DataUnitPressure_mmHg},
                                      {kUnitPsi, DataUnitPressure_psi},
                                      {kUnitKiloPascal, DataUnitPressure_kPa},
                                      {kUnitMegaPascal, DataUnitPressure_MPa}};

} // namespace

// All three chart pointers are dereferenced here and must not be null. The axes are moved into
// m_Axes, so the body reads them through Axis() and not from the parameter.
GraphSettingsModel::GraphSettingsModel(const std::array<orbisk::ChartSettings*, kGraphs>& charts,
                                       std::vector<orbisk::ControllerAxis> axes, int heaterValue,
                                       int systemType)
    : m_Charts(charts), m_Axes(std::move(axes)), m_HeaterValue(heaterValue), m_SystemType(systemType)
{
    for (int g = 0; g < kGraphs; ++g) {
        const ChartSettings& chart = *m_Charts[static_cast<size_t>(g)];
        GraphChoice& graph = Graph(g);
        graph.actuator = chart.m_AxisIndex;
        // The list must be filled before the two axes below, because ChannelIndex() searches it;
        // with an empty list every unit would come out as -1.
        graph.channels = ChannelList(Axis(graph.actuator), m_HeaterValue);
        graph.x = {ChannelIndex(graph, chart.m_HorizontalUnit),
                   ScalingIndex(chart.m_HorizontalAuto, chart.m_HorizontalScroll),
                   static_cast<float>(chart.m_HorizontalMin), static_cast<float>(chart.m_HorizontalMax)};
        graph.y = {ChannelIndex(graph, chart.m_VerticalUnit),
                   ScalingIndex(chart.m_VerticalAuto, chart.m_VerticalScroll),
                   static_cast<float>(chart.m_VerticalMin), static_cast<float>(chart.m_VerticalMax)};
        graph.clearBetweenSets = chart.m_ClearBetweenSets;
    }
    // Clearing between cycles exists once for the whole dialog and belongs to the third chart.
    m_ClearBetweenCycles = m_Charts[2]->m_ClearBetweenCycles;
}

// The order matters beyond display, since choices are stored as positions and ChangeActuator()
// picks the third entry. Time is always first, then temperature, position, nominal strain, load,
// and last the strain or deformation taken from images.
std::vector<std::string> GraphSettingsModel::ChannelList(const orbisk::ControllerAxis& axis, int heaterValue)
{
    std::vector<int32_t> units{DataUnitTime_S};
    if (heaterValue > 0)
        units.push_back(DataUnitTemperature_C);
    const bool strainFromImage = (axis.channelMask & kAxisStrainFromImage) != 0;
    int positionUnit = -1;
    // An axis whose strain comes from images gets its position channel too, even without the
    // position bit.
    if ((axis.channelMask & (kAxisPositionChannel | kAxisStrainFromImage)) != 0) {
        if (const int32_t channel = FirstChannel(axis.positionUnitMask, kPositionOrder, &positionUnit);
            channel >= 0)
            units.push_back(channel);
        // Checked apart from the length unit, so an axis with um and % offers both, and one with
        // only % still offers nominal strain.
        if (HasAxisUnit(axis.positionUnitMask, kUnitPercent))
            units.push_back(DataUnitNominalStrain_percent);
    }
    if ((axis.channelMask & (kAxisLoadChannel | kAxisForceFromImage)) != 0) {
        if (const int32_t channel = FirstChannel(axis.loadUnitMask, kLoadOrder); channel >= 0)
            units.push_back(channel);
    }
    if (strainFromImage) {
        // An inflation axis measures a deformation in its own length unit.
        if (axis.name.find("Inflate") != std::string::npos) {
            // Only um and mm have a deformation channel. With another position unit, such as
            // degrees, or with none, nothing is added.
            if (positionUnit == kUnitMicrometre)
                units.push_back(DataUnitDeformation_um);
            else if (positionUnit == kUnitMillimetre)
                units.push_back(DataUnitDeformation_mm);
        } else {
            units.push_back(DataUnitMeasuredStrain_percent);
        }
    }
    std::vector<std::string> texts;
    for (int32_t unit : units)
        texts.push_back(ChannelText(unit));
    return texts;
}

int32_t GraphSettingsModel::ChannelUnit(std::string_view text)
{
    // The match is exact, including the unit in brackets: "Force (kN)" is not in the table and
    // falls through to 255.
    for (const Channel& channel : kChannels) {
        if (text == channel.text)
            return channel.unit;
    }
    return kNoChannel;
}

std::string GraphSettingsModel::ChannelText(int32_t unit)
{
    for (const Channel& channel : kChannels) {
        if (unit == channel.unit)
            return channel.text;
    }
    return "Invalid Data Type";
}

int GraphSettingsModel::ScalingIndex(bool autoFlag, bool scrollFlag)
{
    // Auto wins when both flags are set; with neither, the range is fixed.
    if (autoFlag)
        return kScalingAuto;
    return scrollFlag ? kScalingScroll : kScalingFixed;
}

std::vector<std::string> GraphSettingsModel::ActuatorNames() const
{
    std::vector<std::string> names;
    for (const ControllerAxis& axis : m_Axes)
        names.push_back(axis.name);
    return names;
}

bool GraphSettingsModel::ShowsActuators() const
{
    return m_SystemType != kSystemPryllox && m_SystemType != kSystemTorvanel;
}

const orbisk::ControllerAxis& GraphSettingsModel::Axis(int actuator) const
{
    // An actuator the table does not have offers only time (and temperature).
    static const ControllerAxis kNone;
    // The lower bound is tested before the cast, as a negative index would turn into a huge
    // unsigned one. kNone is static so that the returned reference stays valid.
    return actuator >= 0 && static_cast<size_t>(actuator) < m_Axes.size()
               ? m_Axes[static_cast<size_t>(actuator)]
               : kNone;
}

// Positions from the old list mean nothing in the new one, so both channels are chosen afresh.
// Scaling, ranges and the clear check stay as they were.
void GraphSettingsModel::ChangeActuator(int graph, int actuator)
{
    GraphChoice& choice = Graph(graph);
    choice.actuator = actuator;
    choice.channels = ChannelList(Axis(actuator), m_HeaterValue);
    choice.x.channel = 0;
    // Position 2 needs at least three entries. For an axis with um, % and N it is nominal strain,
    // or the displacement when a heater puts temperature in front.
    choice.y.channel = choice.channels.size() > 2 ? 2 : -1;
}

int GraphSettingsModel::ChannelIndex(const GraphChoice& graph, int32_t unit) const
{
    // A unit outside the table turns into "Invalid Data Type", which no list contains, so it ends
    // as -1 like a unit the actuator does not offer.
    const auto found = std::find(graph.channels.begin(), graph.channels.end(), ChannelText(unit));
    return found == graph.channels.end() ? -1 : static_cast<int>(found - graph.channels.begin());
}

int32_t GraphSettingsModel::ChosenUnit(const GraphChoice& graph, const GraphAxisChoice& axis) const
{
    // Catches -1 before the cast and positions beyond the end of the list.
    if (axis.channel < 0 || static_cast<size_t>(axis.channel) >= graph.channels.size())
        return kNoChannel;
    return ChannelUnit(graph.channels[static_cast<size_t>(axis.channel)]);
}

bool GraphSettingsModel::IsChanged() const
{
    for (int g = 0; g < kGraphs; ++g) {
        const ChartSettings& chart = *m_Charts[static_cast<size_t>(g)];
        const GraphChoice& graph = Graph(g);
        // Units are compared, not positions, since positions shift with the actuator's list. A
        // chart whose unit the actuator does not offer gives 255 here and therefore counts as
        // changed without any edit. The chart's ranges are cast to float because the choices were
        // narrowed the same way.
        const bool same = ChosenUnit(graph, graph.x) == chart.m_HorizontalUnit &&
                          ChosenUnit(graph, graph.y) == chart.m_VerticalUnit &&
                          FloatAlmostEqual(graph.x.maximum, static_cast<float>(chart.m_HorizontalMax)) &&
                          FloatAlmostEqual(graph.y.maximum, static_cast<float>(chart.m_VerticalMax)) &&
                          FloatAlmostEqual(graph.x.minimum, static_cast<float>(chart.m_HorizontalMin)) &&
                          FloatAlmostEqual(graph.y.minimum, static_cast<float>(chart.m_VerticalMin)) &&
                          graph.x.scaling == ScalingIndex(chart.m_HorizontalAuto, chart.m_HorizontalScroll) &&
                          graph.y.scaling == ScalingIndex(chart.m_VerticalAuto, chart.m_VerticalScroll) &&
                          graph.clearBetweenSets == chart.m_ClearBetweenSets &&
                          graph.actuator == chart.m_AxisIndex;
        if (!same)
            return true;
    }
    return m_ClearBetweenCycles != m_Charts[2]->m_ClearBetweenCycles;
}

bool GraphSettingsModel::Apply()
{
    // Must be taken before the loop, which makes the charts equal to the choices.
    const bool changed = IsChanged();
    for (int g = 0; g < kGraphs; ++g) {
        ChartSettings& chart = *m_Charts[static_cast<size_t>(g)];
        const GraphChoice& graph = Graph(g);
        chart.m_HorizontalUnit = ChosenUnit(graph, graph.x);
        chart.m_VerticalUnit = ChosenUnit(graph, graph.y);
        chart.m_HorizontalMin = graph.x.minimum;
        chart.m_HorizontalMax = graph.x.maximum;
        chart.m_VerticalMin = graph.y.minimum;
        chart.m_VerticalMax = graph.y.maximum;
        // Both flags come from the one scaling choice, so at most one is set afterwards and
        // kScalingFixed clears both.
        chart.m_HorizontalAuto = graph.x.scaling == kScalingAuto;
        chart.m_HorizontalScroll = graph.x.scaling == kScalingScroll;
        chart.m_VerticalAuto = graph.y.scaling == kScalingAuto;
        chart.m_VerticalScroll = graph.y.scaling == kScalingScroll;
        chart.m_ClearBetweenSets = graph.clearBetweenSets;
        chart.m_AxisIndex = graph.actuator;
        // The chart follows the channel of its own axis only on three-axis machines.
        chart.m_SensorCode = m_Axes.size() == 3 ? m_Axes[static_cast<size_t>(g)].sourceKind : 0;
    }
    m_Charts[2]->m_ClearBetweenCycles = m_ClearBetweenCycles;
    return changed;
}

} // namespace brascot
