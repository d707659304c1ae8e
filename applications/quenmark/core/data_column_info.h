#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quenmark {

// What a data column holds.
enum ChannelKind : int
{
    ChannelRepeat = 0,
    ChannelSetName = 1,
    ChannelCycle = 2,
    ChannelTime = 3,
    ChannelTemperature = 4,
    ChannelDisplacement = 5,
    ChannelTipDisplacement = 6,
    ChannelBaseDisplacement = 7,
    ChannelSize = 8,
    ChannelRotation = 9,
    ChannelForce = 10,
    ChannelTorque = 12,
    ChannelStress = 13,
    ChannelStressResultant = 14,
    ChannelStrain = 15,
    ChannelNominalStrain = 16,
    ChannelMeasuredStrain = 17,
    ChannelCompensation = 18,
    ChannelDilation = 19,
    ChannelAvgDilation = 20,
};

// Unit codes of data columns.
enum UnitCode : int
{
    UnitMilliseconds = 0,
    UnitSeconds = 1,
    UnitMinutes = 2,
    UnitHours = 3,
    UnitMicrometres = 4,
    UnitMillimetres = 5,
    UnitMicronewtons = 6,
    UnitMillinewtons = 7,
    UnitNewtons = 8,
    UnitKilonewtons = 9,
    UnitPsi = 10,
    UnitMmHg = 11,
    UnitKPa = 12,
    UnitMPa = 13,
    UnitDegrees = 14,
    UnitRadians = 15,
    UnitNmm = 16,
    UnitNm = 17,
    UnitCelsius = 18,
    UnitFahrenheit = 19,
    UnitPercent = 20,
};

// The unit's text ("mN", "°C"); empty for percent and unknown codes.
std::string UnitCodeToText(int unitCode);
// The code of a unit token as the data file writes it; -1 when unknown.
int UnitCodeFromToken(std::string_view token);

// One column of a test's data table: its machine axis, kind, unit and place in a row.
struct DataColumnInfo
{
    int axis = 0;    // index into the test's axis names; -1 = no axis
    int unit = -1;   // UnitCode; -1 = none
    int kind = -1;   // ChannelKind; -1 = none
    int column = -1; // index of the value in each data row; -1 = none
    std::string name;

    // Fills name, axis, kind and unit from a column header such as
    // "XForce_mN", "Primary_Force_N" or "Time (ms)". Never fails: what it does
    // not recognise stays -1.
    void ParseColumnName(std::string_view header, const std::vector<std::string>& axisNames);
    // The display label of a derived channel ("Y Stress (MPa)"; without a unit
    // text it ends in a blank, e.g. "Y Strain ").
    std::string GetLabel(const std::vector<std::string>& axisNames) const;
};

} // namespace quenmark
