#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace orbisk {

class ReadReport;

// Quantity and unit of a chart axis.
enum DataUnit : int32_t
{
    DataUnitForce_N = 0,
    DataUnitForce_mN = 1,
    DataUnitTime_S = 2,
    DataUnitDisplacement_um = 3,
    DataUnitDisplacement_mm = 4,
    DataUnitAbsoluteDisplacement_um = 5,
    DataUnitForce_uN = 6,
    DataUnitTemperature_C = 7,
    DataUnitRotation_Deg = 8,
    DataUnitTorque_Nmm = 9,
    DataUnitPressure_mmHg = 10,
    DataUnitDeformation_mm = 11,
    DataUnitDeformation_um = 12,
    DataUnitTorque_Nm = 13,
    DataUnitPressure_psi = 14,
    DataUnitPressure_kPa = 15,
    DataUnitPressure_MPa = 16,
    DataUnitMeasuredStrain_percent = 17,
    DataUnitNominalStrain_percent = 18,
    DataUnitDisplacement_mL = 20,
};

struct ChartSeries
{
    int32_t number = 1; // 1-based machine axis shown
    std::string name;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t lineWidth = 1;
};

// The units of one controller axis that the default charts need (-1: none).
struct ChartAxisUnits
{
    int32_t positionUnit = -1; // AxisUnitCode
    int32_t loadUnit = -1;     // AxisUnitCode
};

// One live chart of a test (an entry of the BEGIN_CHARTS section).
class ChartSettings
{
public:
    explicit ChartSettings(int32_t id = 0) : m_Id(id) {}

    static int32_t ParseDataUnit(const std::string& text);
    static std::string DataUnitToIdentifier(int32_t code);
    static std::string GetAxisLabel(const ChartSettings& chart, bool vertical);
    static int32_t DataUnitOfAxisUnit(int32_t axisUnit);

    // Entered with the chart id already read; leaves the first word after the
    // entry in `token`. A number it cannot read as written goes to `report`.
    void Read(std::istream& in, int32_t id, std::string& token, ReadReport* report = nullptr);
    void Write(std::ostream& out);
    int InitDefaults(const std::vector<ChartAxisUnits>& axes, bool singleSeries);
    void FitTimeAxis(double expectedTime, double window);

    int32_t m_Id = 0;
    int32_t m_HorizontalUnit = DataUnitTime_S;
    int32_t m_VerticalUnit = DataUnitForce_mN;
    double m_HorizontalMin = 0, m_HorizontalMax = 0;
    bool m_HorizontalAuto = false, m_HorizontalScroll = false;
    double m_VerticalMin = 0, m_VerticalMax = 0;
    bool m_VerticalAuto = false, m_VerticalScroll = false;
    bool m_ShowLegend = false;
    std::string m_Title;
    std::vector<ChartSeries> m_Series;
    int32_t m_PositionX = 0, m_PositionY = 0;
    bool m_ClearBetweenSets = false, m_ClearBetweenCycles = false;
    double m_TimeSpan = 0;
    int32_t m_AxisIndex = 0;
    int32_t m_SensorCode = 0;
    // Run-time links of the document; the third is the chart view's id.
    int32_t m_ViewLinks[3] = {0, 0, 0};
};

} // namespace orbisk
