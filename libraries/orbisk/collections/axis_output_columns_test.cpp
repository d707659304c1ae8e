/*
 * Checks which columns an axis table yields and in what order. Axis builds an axis from channel
 * bits and unit lists, Columns builds the expected result, and a table of cases runs both through
 * BuildAxisOutputColumns. A second test appends to default parameters, whose own columns must stay
 * in front.
 */
#include "collections/axis_output_columns.h"

#include "devices/axis_unit_code.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace orbisk {
namespace {

// Units are merged into a bit mask, so the order in which a case lists them is lost: {N, mN} and
// {mN, N} make the same axis. Starting from a default axis, a mask holds just the units named
// here.
ControllerAxis Axis(uint8_t channels, std::initializer_list<int> positionUnits,
                    std::initializer_list<int> loadUnits)
{
    ControllerAxis axis;
    axis.channelMask = channels;
    for (int unit : positionUnits)
        axis.positionUnitMask |= AxisUnitBit(unit);
    for (int unit : loadUnits)
        axis.loadUnitMask |= AxisUnitBit(unit);
    return axis;
}

// Pairs of axis index and column code, kept in the given order, since comparing vectors also
// compares the order.
std::vector<OutputColumn> Columns(std::initializer_list<std::pair<int, int32_t>> list)
{
    std::vector<OutputColumn> columns;
    for (const auto& [axis, code] : list)
        columns.push_back(OutputColumn::MakeAxisColumn(axis, code));
    return columns;
}

constexpr uint8_t kBoth = kAxisPositionChannel | kAxisLoadChannel;

TEST(AxisOutputColumnsTest, ColumnsFollowTheAxisTable)
{
    struct Case
    {
        const char* what;
        std::vector<ControllerAxis> axes;
        int32_t compensation;
        std::vector<OutputColumn> expected;
        // Last and with a default, so that a case without a camera can leave it out.
        bool liveCamera = false;
    };
    // Several cases name units in the opposite order to the expected columns, such as psi before
    // mmHg, to show that the order comes from the builder. Others name units whose channel bit is
    // not set, or load units that have no column, such as kilopascal and micronewton; these must
    // add nothing. Compensation is given as 1 or 2 because any value but zero turns it on.
    const Case cases[] = {
        {"micrometres with compensation, mN and N (mN first)",
         {Axis(kBoth, {kUnitMicrometre}, {kUnitNewton, kUnitMillinewton})},
         2,
         Columns({{0, ColumnDisplacement_um},
                  {0, ColumnSize_um},
                  {0, ColumnCompensation_um},
                  {0, ColumnForce_mN},
                  {0, ColumnForce_N}})},
        {"micrometres without compensation",
         {Axis(kBoth, {kUnitMicrometre}, {kUnitMillinewton})},
         0,
         Columns({{0, ColumnDisplacement_um}, {0, ColumnSize_um}, {0, ColumnForce_mN}})},
        {"millimetres with compensation",
         {Axis(kAxisPositionChannel, {kUnitMillimetre}, {})},
         1,
         Columns({{0, ColumnDisplacement_mm}, {0, ColumnSize_mm}, {0, ColumnCompensation_mm}})},
        {"micrometres win over millimetres",
         {Axis(kAxisPositionChannel, {kUnitMillimetre, kUnitMicrometre}, {})},
         0,
         Columns({{0, ColumnDisplacement_um}, {0, ColumnSize_um}})},
        {"millilitres never carry compensation",
         {Axis(kAxisPositionChannel, {kUnitMillilitre}, {})},
         2,
         Columns({{0, ColumnDisplacement_mL}, {0, ColumnSize_mL}})},
        {"degrees with torques",
         {Axis(kBoth, {kUnitDegree}, {kUnitNewtonMetre, kUnitNewtonMillimetre})},
         2,
         Columns({{0, ColumnRotation_deg}, {0, ColumnTorque_Nmm}, {0, ColumnTorque_Nm}})},
        {"percent only",
         {Axis(kAxisPositionChannel, {kUnitPercent}, {})},
         0,
         Columns({{0, ColumnNominalStrain}})},
        {"strain from image in micrometres and percent: nominal strain, no measured strain",
         {Axis(kAxisStrainFromImage, {kUnitPercent, kUnitMicrometre}, {kUnitMillinewton})},
         0,
         Columns({{0, ColumnDisplacement_um}, {0, ColumnSize_um}, {0, ColumnNominalStrain}})},
        {"strain from image in micrometres and percent with a live camera: measured strain too",
         {Axis(kAxisStrainFromImage, {kUnitPercent, kUnitMicrometre}, {})},
         0,
         Columns({{0, ColumnDisplacement_um},
                  {0, ColumnSize_um},
                  {0, ColumnNominalStrain},
                  {0, ColumnMeasuredStrain}}),
         true},
        {"strain from image in micrometres with a live camera: no strain at all",
         {Axis(kAxisStrainFromImage, {kUnitMicrometre}, {})},
         0,
         Columns({{0, ColumnDisplacement_um}, {0, ColumnSize_um}}),
         true},
        {"percent on the position channel alone measures nothing from images",
         {Axis(kAxisPositionChannel, {kUnitPercent}, {})},
         0,
         Columns({{0, ColumnNominalStrain}}),
         true},
        {"load channel only: pressures, mmHg before psi",
         {Axis(kAxisLoadChannel, {kUnitMicrometre}, {kUnitPsi, kUnitMmHg, kUnitKiloPascal})},
         2,
         Columns({{0, ColumnPressure_mmHg}, {0, ColumnPressure_psi}})},
        {"force from image",
         {Axis(kAxisForceFromImage, {}, {kUnitMillinewton, kUnitMicronewton})},
         0,
         Columns({{0, ColumnForce_mN}})},
        {"no channel gives nothing", {Axis(0, {kUnitMicrometre}, {kUnitMillinewton})}, 2, {}},
        {"two axes in table order",
         {Axis(kBoth, {kUnitMicrometre}, {kUnitMillinewton}), Axis(kBoth, {kUnitMillimetre}, {kUnitNewton})},
         0,
         Columns({{0, ColumnDisplacement_um},
                  {0, ColumnSize_um},
                  {0, ColumnForce_mN},
                  {1, ColumnDisplacement_mm},
                  {1, ColumnSize_mm},
                  {1, ColumnForce_N}})},
        {"an empty table", {}, 2, {}},
    };
    // Each case gets fresh parameters, so no setting carries over. EXPECT lets the remaining cases
    // run after a failure, and the case's text tells which one failed.
    for (const Case& c : cases) {
        CollectionParameters parameters;
        parameters.m_SystemCompensation = c.compensation;
        EXPECT_EQ(BuildAxisOutputColumns(c.axes, parameters, c.liveCamera), c.expected) << c.what;
    }
}

TEST(AxisOutputColumnsTest, AppendKeepsTheChosenColumnsFirst)
{
    CollectionParameters parameters;
    parameters.m_SystemCompensation = 2;
    // Two identical axes: their columns can be told apart only by the axis index, so a wrong index
    // would show.
    const std::vector<ControllerAxis> axes = {Axis(kBoth, {kUnitMicrometre}, {kUnitMillinewton}),
                                              Axis(kBoth, {kUnitMicrometre}, {kUnitMillinewton})};
    AppendAxisOutputColumns(axes, parameters);

    // Default parameters already hold these three columns. With four for each of the two axes, 3 +
    // 2 * 4 = 11 are expected in total.
    std::vector<OutputColumn> expected = {OutputColumn::MakeColumn(ColumnRepeat),
                                          OutputColumn::MakeColumn(ColumnCycle),
                                          OutputColumn::MakeColumn(ColumnTime_S)};
    // The axis is the outer loop because all columns of axis 0 come before the first of axis 1.
    for (int axis : {0, 1})
        for (int32_t code : {ColumnDisplacement_um, ColumnSize_um, ColumnCompensation_um, ColumnForce_mN})
            expected.push_back(OutputColumn::MakeAxisColumn(axis, code));
    EXPECT_EQ(parameters.m_OutputColumns, expected);
}

} // namespace
} // namespace orbisk
