#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orbisk {

// Column codes of the data table.
enum OutputColumnCode : int32_t
{
    ColumnCycle = 0,
    ColumnTime_S = 1,
    ColumnTime_mS = 2,
    ColumnSize_um = 3,
    ColumnSize_mm = 4,
    ColumnSize_mL = 5,
    ColumnDisplacement_um = 6,
    ColumnDisplacement_mm = 7,
    ColumnDisplacement_mL = 8,
    ColumnRotation_deg = 9,
    ColumnForce_mN = 10,
    ColumnForce_N = 11,
    ColumnForce_uN = 12,
    ColumnPressure_psi = 13,
    ColumnPressure_mmHg = 14,
    ColumnTorque_Nmm = 15,
    ColumnTorque_Nm = 16,
    ColumnSetName = 17,
    ColumnStressResultant = 18,
    ColumnStrain = 19,
    ColumnCompensation_mm = 20,
    ColumnCompensation_um = 21,
    ColumnDilation_um = 22,
    ColumnAvgDilation_um = 23,
    ColumnMoveTableIndex = 24,
    ColumnStatus = 25,
    ColumnTemperature_C = 26,
    ColumnTipDisplacement = 27,
    ColumnBaseDisplacement = 28,
    ColumnElapsedMs = 29,
    ColumnRepeat = 30,
    ColumnSystemTime = 31,
    ColumnMeasuredStrain = 32,
    ColumnNominalStrain = 33,
    ColumnKeyence_um = 34,
};

// One column of the data table; per-axis columns carry their axis.
struct OutputColumn
{
    uint8_t axis = 0;
    int32_t code = -1;
    char axisLetter = '_';

    static OutputColumn MakeColumn(int32_t code);
    static OutputColumn MakeAxisColumn(int axis, int32_t code);
    static char AxisLetter(int axis);
    static OutputColumn FromToken(const std::string& text);
    // Name of a code as the files carry it (the degree sign as byte 0xB0).
    static std::string CodeName(int32_t code);
    static bool IsAxisColumn(int32_t code);

    std::string GetToken() const;
    std::string GetFileName() const;
    // For the column chooser (UTF-8).
    std::string GetDisplayName() const;
    // Data file header; `axisNames` is the controller's axis table.
    std::string GetHeaderText(const std::vector<std::string>& axisNames) const;

    bool operator==(const OutputColumn&) const = default;
};

} // namespace orbisk
