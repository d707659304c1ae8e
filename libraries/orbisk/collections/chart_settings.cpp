/*
 * Converts chart settings to and from a text entry of words, and works out default charts and
 * time-axis ranges. One table of unit codes serves parsing, writing and labels; controller axis
 * units use a separate numbering that is mapped onto it. Read() takes its words in a fixed order
 * and hands the first one it cannot place back to the caller, and Write() emits its words in that
 * same order. InitDefaults() chooses by chart id and must precede FitTimeAxis(), which changes
 * only auto-scaled axes measured in time.
 */
#include "collections/chart_settings.h"

#include "collections/keyword_section.h"
#include "platform/settings_numbers.h"
#include "platform/text_encoding.h"

#include <array>
#include <istream>
#include <ostream>

namespace orbisk {

namespace {

struct UnitNames
{
    int32_t code;
    const char* identifier;
    const char* label;
};

// Code 19 has no entry, so a code is not an index: code 20 sits at index 19. The label of code 7
// is split into two literals because a C directly after \xB0 would be taken as a further hex digit
// of the escape.
constexpr std::array<UnitNames, 20> kUnits{{
    {0, "Force_N", "Force (N)"},
    {1, "Force_mN", "Force (mN)"},
    {2, "Time_S", "Time (S)"},
    {3, "Displacement_um", "Displacement (um)"},
    {4, "Displacement_mm", "Displacement (mm)"},
    {5, "AbsoluteDisplacement_um", "Absolute Displacement (um)"},
    {6, "Force_uN", "Force (uN)"},
    {7, "Temperature_C",
     "Temperature (\xC2\xB0"
     "C)"},
    {8, "Rotation_Deg", "Rotation (\xC2\xB0)"},
    {9, "Torque_Nmm", "Torque (Nmm)"},
    {10, "Pressure_mmHg", "Pressure (mmHg)"},
    {11, "Deformation_mm", "Deformation (mm)"},
    {12, "Deformation_um", "Deformation (um)"},
    {13, "Torque_Nm", "Torque (Nm)"},
    {14, "Pressure_psi", "Pressure (psi)"},
    {15, "Pressure_kPa", "Pressure (kPa)"},
    {16, "Pressure_MPa", "Pressure (MPa)"},
    {17, "MeasuredStrain_percent", "Measured Strain (%)"},
    {18, "NominalStrain_percent", "Nominal Strain (%)"},
    {20, "Displacement_mL", "Displacement (mL)"},
}};

const UnitNames* FindUnit(int32_t code)
{
    for (const UnitNames& unit : kUnits)
        if (unit.code == code)
            return &unit;
    return nullptr;
}

// One axis range: "Auto" | "FAuto" min max | "Scroll" min max | min max.
void ReadRange(std::istream& in, std::string& token, SettingsNumbers& numbers, bool& autoScale, bool& scroll,
               double& minimum, double& maximum)
{
    NextToken(in, token);
    if (token == "Auto") {
        autoScale = true;
        // No numbers follow "Auto", so the range keeps the values it had.
        return;
    }
    if (token == "FAuto" || token == "Scroll") {
        (token == "FAuto" ? autoScale : scroll) = true;
        NextToken(in, token);
    }
    // In a bare range such as "5 7.5" the word already in the token is the minimum; after a
    // keyword it is the word just fetched.
    numbers.Double("Range", token, minimum);
    numbers.Double("Range", ReadWord(in), maximum);
}

// A series' colour "(red,green,blue)", each 0 to 255; the word's blanks allowed.
void ReadColour(std::istream& in, SettingsNumbers& numbers, ChartSeries& series)
{
    std::string text;
    in >> std::ws;
    // Peeking leaves a newline in the stream, so an unclosed colour cannot run on into the next
    // line. The closing bracket is taken first and then ends the loop.
    for (int c = in.peek();
         c != std::char_traits<char>::eof() && c != '\n' && text.find(')') == std::string::npos;
         c = in.peek())
        text.push_back(static_cast<char>(in.get()));
    std::string inside = text;
    std::erase_if(inside, [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
    // Without a comma, first + 1 wraps to 0 and the second search fails too, so the test below
    // refuses the text.
    const size_t first = inside.find(','), second = inside.find(',', first + 1);
    if (inside.size() < 2 || inside.front() != '(' || inside.back() != ')' || first == std::string::npos ||
        second == std::string::npos) {
        numbers.Refuse("\"Series " + text + "\": not a colour (red,green,blue)");
        return;
    }
    // For "(255,0,0)" the commas are at 4 and 6 and the size is 9, which gives substr(1, 3),
    // substr(5, 1) and substr(7, 1).
    const std::string parts[] = {inside.substr(1, first - 1), inside.substr(first + 1, second - first - 1),
                                 inside.substr(second + 1, inside.size() - second - 2)};
    int32_t rgb[3] = {series.red, series.green, series.blue};
    bool whole = true;
    // The call stands left of && so that each part is checked even after one has failed; the
    // series takes the colour only if all three pass.
    for (size_t i = 0; i < 3; ++i)
        whole = numbers.Int("Colour", parts[i], rgb[i], 0, 255) && whole;
    if (whole)
        series.red = rgb[0], series.green = rgb[1], series.blue = rgb[2];
}

void WriteRange(std::ostream& out, bool autoScale, bool scroll, double minimum, double maximum)
{
    // Auto-scaling is written as "FAuto", not "Auto", so that the limits are kept in the file. It
    // wins if both flags are set.
    if (autoScale)
        out << "FAuto\t";
    else if (scroll)
        out << "Scroll\t";
    out << NumberText(minimum) << '\t' << NumberText(maximum) << '\t';
}

} // namespace

// Matches identifiers, not labels, ignoring ASCII case. Unknown text gives -1, which is written
// back as "Undefined" and reads as -1 again.
int32_t ChartSettings::ParseDataUnit(const std::string& text)
{
    const std::string key = UpperAscii(text);
    for (const UnitNames& unit : kUnits)
        if (UpperAscii(unit.identifier) == key)
            return unit.code;
    return -1;
}

std::string ChartSettings::DataUnitToIdentifier(int32_t code)
{
    const UnitNames* unit = FindUnit(code);
    return unit ? unit->identifier : "Undefined";
}

std::string ChartSettings::GetAxisLabel(const ChartSettings& chart, bool vertical)
{
    const int32_t code = vertical ? chart.m_VerticalUnit : chart.m_HorizontalUnit;
    // Only the label changes for this sensor code; the stored unit stays Force_N and is written as
    // such.
    if (code == DataUnitForce_N && chart.m_SensorCode == 5)
        return "Pressure (psi)";
    const UnitNames* unit = FindUnit(code);
    return unit ? unit->label : "Undefined";
}

// The two numberings differ: axis unit 1 becomes data unit 3, and axis unit 5 becomes 0. Since 0
// is a valid result, test for "none" with a negative value.
int32_t ChartSettings::DataUnitOfAxisUnit(int32_t axisUnit)
{
    switch (axisUnit) {
    case 1:
        return DataUnitDisplacement_um;
    case 2:
        return DataUnitForce_mN;
    case 3:
        return DataUnitForce_uN;
    case 4:
        return DataUnitDisplacement_mm;
    case 5:
        return DataUnitForce_N;
    case 6:
        return DataUnitPressure_psi;
    case 7:
        return DataUnitPressure_mmHg;
    case 8:
        return DataUnitPressure_kPa;
    case 9:
        return DataUnitPressure_MPa;
    case 10:
        return DataUnitRotation_Deg;
    case 11:
        return DataUnitTorque_Nmm;
    case 12:
        return DataUnitTorque_Nm;
    case 13:
        return DataUnitDisplacement_mL;
    default:
        return -1;
    }
}

// Expects a fresh chart, because keywords only set flags and series are appended. Each optional
// keyword is tested once, in this order, so one that comes late ends the entry and stays in the
// token.
void ChartSettings::Read(std::istream& in, int32_t id, std::string& token, ReadReport* report)
{
    m_Id = id;
    SettingsNumbers numbers(in, report);
    m_VerticalUnit = ParseDataUnit(ReadWord(in));
    ReadRange(in, token, numbers, m_VerticalAuto, m_VerticalScroll, m_VerticalMin, m_VerticalMax);
    m_HorizontalUnit = ParseDataUnit(ReadWord(in));
    ReadRange(in, token, numbers, m_HorizontalAuto, m_HorizontalScroll, m_HorizontalMin, m_HorizontalMax);

    NextToken(in, token);
    if (token == "Position") {
        numbers.Int(token, ReadWord(in), m_PositionX);
        numbers.Int(token, ReadWord(in), m_PositionY);
        NextToken(in, token);
    }
    if (token == "Title") {
        m_Title = ToUtf8(ReadWord(in));
        NextToken(in, token);
    }
    if (token == "ShowLegend") {
        m_ShowLegend = true;
        NextToken(in, token);
    }
    if (token == "ClearBetweenSets") {
        m_ClearBetweenSets = true;
        NextToken(in, token);
    }
    if (token == "ClearBetweenCycles") {
        m_ClearBetweenCycles = true;
        NextToken(in, token);
    }
    // The stream is checked as well, so a failed read ends the loop whatever the token still
    // holds.
    while (token == "Series" && !in.fail()) {
        numbers.NextLine();
        ChartSeries series;
        numbers.Int(token, ReadWord(in), series.number);
        series.name = ToUtf8(ReadWord(in));
        ReadColour(in, numbers, series);
        numbers.Int(token, ReadWord(in), series.lineWidth);
        // Pure red and blue were the old defaults; they read as the current palette.
        if (series.red == 255 && series.green == 0 && series.blue == 0) {
            series.red = 74, series.green = 151, series.blue = 204;
        } else if (series.red == 0 && series.green == 0 && series.blue == 255) {
            series.red = 204, series.green = 51, series.blue = 74;
        }
        // The last series read decides the axis index.
        m_AxisIndex = series.number - 1;
        m_Series.push_back(series);
        NextToken(in, token);
    }
}

void ChartSettings::Write(std::ostream& out)
{
    out << m_Id << '\t' << DataUnitToIdentifier(m_VerticalUnit) << '\t';
    WriteRange(out, m_VerticalAuto, m_VerticalScroll, m_VerticalMin, m_VerticalMax);
    out << DataUnitToIdentifier(m_HorizontalUnit) << '\t';
    WriteRange(out, m_HorizontalAuto, m_HorizontalScroll, m_HorizontalMin, m_HorizontalMax);
    out << "Position\t" << m_PositionX << '\t' << m_PositionY;
    if (m_ShowLegend)
        out << "\tShowLegend";
    if (m_ClearBetweenSets)
        out << "\tClearBetweenSets";
    if (m_ClearBetweenCycles)
        out << "\tClearBetweenCycles";
    out << '\n';
    // A lone series takes its number from m_AxisIndex, so a changed axis choice reaches the file;
    // with several series each keeps its own. This is why Write() is not const.
    if (m_Series.size() == 1)
        m_Series[0].number = m_AxisIndex + 1;
    for (const ChartSeries& series : m_Series) {
        out << "\tSeries\t" << series.number << '\t' << series.name << "\t(" << series.red << ','
            << series.green << ',' << series.blue << ")\t" << series.lineWidth << '\n';
    }
}

int ChartSettings::InitDefaults(const std::vector<ChartAxisUnits>& axes, bool singleSeries)
{
    m_HorizontalAuto = true;
    m_HorizontalMin = 0;
    m_HorizontalMax = 1;
    m_VerticalAuto = true;
    m_VerticalMin = 0;
    m_VerticalMax = 1;
    // Without axes only the ranges are set; units and series stay as they were.
    if (axes.empty())
        return 0;
    m_HorizontalUnit = DataUnitTime_S;

    const auto unitOf = [&](size_t axis, bool load) {
        if (axis >= axes.size())
            return -1;
        return DataUnitOfAxisUnit(load ? axes[axis].loadUnit : axes[axis].positionUnit);
    };
    int seriesAxis = 1;
    // Chart 3 plots the first axis's load against its position, unless there are exactly three
    // axes: then it shows the third over time, by position if that has a unit, else by load. Axis
    // units {1, 2} give Force_mN over Displacement_um.
    if (m_Id == 3 && axes.size() != 3) {
        m_VerticalUnit = unitOf(0, true);
        m_HorizontalUnit = unitOf(0, false);
    } else if (m_Id == 3) {
        seriesAxis = 3;
        m_VerticalUnit = axes[2].positionUnit >= 0 ? unitOf(2, false) : unitOf(2, true);
    } else if (m_Id == 2 && singleSeries && axes.size() >= 2) {
        seriesAxis = 2;
        m_VerticalUnit = unitOf(1, false);
    } else if (m_Id == 2) {
        m_VerticalUnit = unitOf(0, true);
    } else {
        m_VerticalUnit = unitOf(0, false);
    }
    // Kept in step with the series number, since Write() renumbers a single series from it.
    m_AxisIndex = seriesAxis - 1;
    // Series are appended, so a second call on the same chart would duplicate them.
    m_Series.push_back({seriesAxis, "X", 74, 151, 204, 2});
    if (!singleSeries)
        m_Series.push_back({2, "Y", 204, 51, 74, 2});
    return 0;
}

void ChartSettings::FitTimeAxis(double expectedTime, double window)
{
    m_TimeSpan = expectedTime;
    // Each auto-scaled time axis follows the same rule on its own.
    const auto fit = [&](bool& autoScale, bool& scroll, double& maximum, int32_t unit) {
        if (!autoScale || unit != DataUnitTime_S)
            return;
        // With a window of 100, an expected time of 120 scrolls with a maximum and time span of
        // 100, while 80 stays auto-scaled up to 80. A time equal to the window does not scroll.
        if (expectedTime > window) {
            // Must be cleared, as WriteRange() would otherwise write the axis as auto-scaled and
            // drop the scrolling.
            autoScale = false;
            scroll = true;
            maximum = window;
            m_TimeSpan = window;
        } else {
            maximum = expectedTime;
        }
    };
    fit(m_HorizontalAuto, m_HorizontalScroll, m_HorizontalMax, m_HorizontalUnit);
    fit(m_VerticalAuto, m_VerticalScroll, m_VerticalMax, m_VerticalUnit);
}

} // namespace orbisk
