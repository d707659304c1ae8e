/*
 * Checks chart entries by reading text, comparing fields and writing the chart out again, then
 * checks the unit lookups and the default charts. The two helpers stand in for the section's
 * reader and writer, so each case needs only a string. Expected output is compared in full, which
 * pins tabs, keyword order and number format.
 */
#include "collections/chart_settings.h"

#include "collections/keyword_section.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orbisk {
namespace {

// Read() expects the id to be consumed already, so the helper takes it from the first word. On
// return the token holds the word that ended the entry.
ChartSettings ReadEntry(const std::string& text, std::string& token)
{
    std::istringstream in(text);
    NextToken(in, token);
    ChartSettings chart;
    chart.Read(in, TokenInt(token), token);
    return chart;
}

std::string WriteEntry(ChartSettings& chart)
{
    std::ostringstream out;
    chart.Write(out);
    return out.str();
}

TEST(ChartSettingsTest, EntryReadsAndWritesBackByteExact)
{
    std::string token;
    // The input is separated by blanks and the output by tabs, so it is the written form that is
    // exact. The trailing "2" plays the next entry's id, which must be left for the caller.
    ChartSettings chart = ReadEntry(
        "1 Force_mN FAuto 0 1 Time_S Scroll 0 60 Position 0 0 ShowLegend\n Series 1 X (74,151,204) 2\n2 next",
        token);
    EXPECT_EQ(token, "2");
    EXPECT_EQ(chart.m_VerticalUnit, DataUnitForce_mN);
    EXPECT_TRUE(chart.m_VerticalAuto);
    EXPECT_EQ(chart.m_HorizontalUnit, DataUnitTime_S);
    EXPECT_TRUE(chart.m_HorizontalScroll);
    EXPECT_EQ(chart.m_HorizontalMax, 60);
    EXPECT_TRUE(chart.m_ShowLegend);
    ASSERT_EQ(chart.m_Series.size(), 1u);
    EXPECT_EQ(WriteEntry(chart),
              "1\tForce_mN\tFAuto\t0\t1\tTime_S\tScroll\t0\t60\tPosition\t0\t0\tShowLegend\n"
              "\tSeries\t1\tX\t(74,151,204)\t2\n");
}

TEST(ChartSettingsTest, RangeFormsColoursAndOrder)
{
    std::string token;
    // Covers a lower-case unit, a bare range, blanks inside a colour and series numbers out of
    // sequence.
    ChartSettings chart =
        ReadEntry("3 pressure_kpa Auto Displacement_um 5 7.5 Title T ClearBetweenCycles "
                  "Series 2 A ( 255 , 0 , 0 ) 1 Series 3 B (0,0,255) 1 Series 1 C (1,2,3) 4 "
                  "ShowLegend",
                  token);
    EXPECT_EQ(token, "ShowLegend"); // out of order: ends the entry
    EXPECT_EQ(chart.m_VerticalUnit, DataUnitPressure_kPa);
    EXPECT_TRUE(chart.m_VerticalAuto);
    EXPECT_EQ(chart.m_VerticalMax, 0); // "Auto" leaves the range
    EXPECT_EQ(chart.m_HorizontalMin, 5);
    EXPECT_EQ(chart.m_HorizontalMax, 7.5);
    EXPECT_EQ(chart.m_Title, "T");
    EXPECT_TRUE(chart.m_ClearBetweenCycles);
    ASSERT_EQ(chart.m_Series.size(), 3u);
    // The last series has number 1, so the index is 0 although the first series has number 2.
    EXPECT_EQ(chart.m_AxisIndex, 0);
    // "Auto" returns as "FAuto" with the untouched limits 0 and 0, pure red and blue return as
    // palette colours, and three series keep their own numbers.
    EXPECT_EQ(WriteEntry(chart), "3\tPressure_kPa\tFAuto\t0\t0\tDisplacement_um\t5\t7.5\tPosition\t0\t0\t"
                                 "ClearBetweenCycles\n"
                                 "\tSeries\t2\tA\t(74,151,204)\t1\n"
                                 "\tSeries\t3\tB\t(204,51,74)\t1\n"
                                 "\tSeries\t1\tC\t(1,2,3)\t4\n");
}

TEST(ChartSettingsTest, UnitNamesAndLabels)
{
    EXPECT_EQ(ChartSettings::ParseDataUnit("Pressure_kPa"), 15);
    EXPECT_EQ(ChartSettings::ParseDataUnit("nonsense"), -1);
    // 19 is the gap in the unit codes, between 18 and 20.
    EXPECT_EQ(ChartSettings::DataUnitToIdentifier(19), "Undefined");
    EXPECT_EQ(ChartSettings::DataUnitOfAxisUnit(13), DataUnitDisplacement_mL);
    EXPECT_EQ(ChartSettings::DataUnitOfAxisUnit(0), -1);
    ChartSettings chart;
    chart.m_VerticalUnit = DataUnitForce_N;
    chart.m_SensorCode = 5;
    EXPECT_EQ(ChartSettings::GetAxisLabel(chart, true), "Pressure (psi)");
    chart.m_HorizontalUnit = DataUnitTemperature_C;
    EXPECT_EQ(ChartSettings::GetAxisLabel(chart, false), "Temperature (\xC2\xB0"
                                                         "C)");
}

TEST(ChartSettingsTest, DefaultsAndTimeAxis)
{
    ChartSettings chart(3);
    // Two axes, not three, so chart 3 takes load over position from the first one.
    chart.InitDefaults({{1, 2}, {1, 2}}, false); // um and mN on both axes
    EXPECT_EQ(chart.m_VerticalUnit, DataUnitForce_mN);
    EXPECT_EQ(chart.m_HorizontalUnit, DataUnitDisplacement_um);
    ASSERT_EQ(chart.m_Series.size(), 2u);
    EXPECT_EQ(chart.m_Series[1].name, "Y");

    // Chart 1 has an auto-scaled horizontal time axis, which FitTimeAxis() needs in order to act.
    ChartSettings time(1);
    time.InitDefaults({{1, 2}, {1, 2}}, false);
    time.FitTimeAxis(120, 100);
    EXPECT_TRUE(time.m_HorizontalScroll);
    EXPECT_EQ(time.m_HorizontalMax, 100);
    ChartSettings shorter(1);
    shorter.InitDefaults({{1, 2}, {1, 2}}, false);
    // 80 fits the window of 100, so the axis stays auto-scaled and ends at the expected time.
    shorter.FitTimeAxis(80, 100);
    EXPECT_TRUE(shorter.m_HorizontalAuto);
    EXPECT_EQ(shorter.m_HorizontalMax, 80);
}

} // namespace
} // namespace orbisk
