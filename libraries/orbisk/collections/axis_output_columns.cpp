/*
 * Turns the channel and unit masks of each axis into the data columns it offers.
 * BuildAxisOutputColumns walks the axes in order and stores the axis index in each column, with
 * position and strain columns ahead of the loads. AppendAxisOutputColumns passes no camera flag,
 * so it never adds measured strain.
 */
#include "collections/axis_output_columns.h"

#include "devices/axis_unit_code.h"

namespace orbisk {

namespace {

// Load units in the order their columns are offered.
constexpr struct
{
    // This order decides the column order, whatever the bit order of the mask; a unit without an
    // entry here gives no column.
    int unit;
    int32_t code;
} kLoadColumns[] = {
    {kUnitMillinewton, ColumnForce_mN},        {kUnitNewton, ColumnForce_N},
    {kUnitNewtonMillimetre, ColumnTorque_Nmm}, {kUnitNewtonMetre, ColumnTorque_Nm},
    {kUnitMmHg, ColumnPressure_mmHg},          {kUnitPsi, ColumnPressure_psi},
};

} // namespace

std::vector<OutputColumn> BuildAxisOutputColumns(const std::vector<ControllerAxis>& axes,
                                                 const CollectionParameters& parameters, bool liveCamera)
{
    std::vector<OutputColumn> columns;
    const bool compensation = parameters.m_SystemCompensation != 0;
    for (size_t i = 0; i < axes.size(); ++i) {
        const ControllerAxis& axis = axes[i];
        const int index = static_cast<int>(i);
        const auto add = [&](int32_t code) { columns.push_back(OutputColumn::MakeAxisColumn(index, code)); };
        if (axis.channelMask & (kAxisPositionChannel | kAxisStrainFromImage)) {
            const uint16_t units = axis.positionUnitMask;
            // The first unit that matches wins, so an axis with both micrometres and millimetres
            // gets micrometre columns only. Percent is tested outside this chain and adds nominal
            // strain to whatever was chosen.
            if (HasAxisUnit(units, kUnitMicrometre)) {
                add(ColumnDisplacement_um);
                add(ColumnSize_um);
                if (compensation)
                    add(ColumnCompensation_um);
            } else if (HasAxisUnit(units, kUnitMillimetre)) {
                add(ColumnDisplacement_mm);
                add(ColumnSize_mm);
                if (compensation)
                    add(ColumnCompensation_mm);
            } else if (HasAxisUnit(units, kUnitMillilitre)) {
                add(ColumnDisplacement_mL);
                add(ColumnSize_mL);
            } else if (HasAxisUnit(units, kUnitDegree)) {
                add(ColumnRotation_deg);
            }
            if (HasAxisUnit(units, kUnitPercent))
                add(ColumnNominalStrain);
        }
        if ((axis.channelMask & kAxisStrainFromImage) && liveCamera &&
            HasAxisUnit(axis.positionUnitMask, kUnitPercent))
            add(ColumnMeasuredStrain);
        if (axis.channelMask & (kAxisLoadChannel | kAxisForceFromImage)) {
            for (const auto& load : kLoadColumns)
                if (HasAxisUnit(axis.loadUnitMask, load.unit))
                    add(load.code);
        }
    }
    return columns;
}

void AppendAxisOutputColumns(const std::vector<ControllerAxis>& axes, CollectionParameters& parameters)
{
    const std::vector<OutputColumn> columns = BuildAxisOutputColumns(axes, parameters);
    // Columns already in the block stay in front; a second call would add the same ones again.
    parameters.m_OutputColumns.insert(parameters.m_OutputColumns.end(), columns.begin(), columns.end());
}

} // namespace orbisk
