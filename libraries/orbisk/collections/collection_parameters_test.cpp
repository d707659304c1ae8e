/*
 * Checks reading, writing and comparing of collection settings, mostly by passing text through
 * them. ReadControls feeds a body to ReadKey key by key, and WriteControls returns the text that
 * Write produces. The tests then look at members, at exact pieces of the text, or at the errors,
 * notices and log lines left behind. Together they pin down the file format, so a changed
 * spelling, separator or order shows up here.
 */
#include "collections/collection_parameters.h"

#include "collections/keyword_section.h"
#include "collections/multi_set_protocol.h"
#include "collections/section_line.h"
#include "platform/message_log.h"

#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orbisk {
namespace {

// Reads a BEGIN_CONTROLS body as the collection file reader does.
void ReadControls(CollectionParameters& parameters, const std::string& body, ReadReport* report = nullptr)
{
    std::istringstream in(body);
    std::string token;
    // The first word must be fetched before the loop, because ReadKey expects its key to be read
    // already and fetches only the one after it.
    NextToken(in, token);
    while (InSection(in, token)) {
        // ReadKey writes the next word into token while key is passed by reference, so the key
        // needs a copy of its own.
        const std::string key = token;
        parameters.ReadKey(in, key, token, report);
    }
}

// The defaults suit the two-axis biaxial block that most tests here look at.
std::string WriteControls(const CollectionParameters& parameters, int32_t type = kBiaxialCollectionType,
                          int axes = 2)
{
    std::ostringstream out;
    parameters.Write(out, type, axes);
    return out.str();
}

using test::LogCapture;

TEST(CollectionParametersTest, DefaultBiaxialBlockIsWrittenExactly)
{
    CollectionParameters parameters;
    // Lines that depend on a flag, such as Spring, ImageStrainOverlay and SizeAdjustWithPreload,
    // are missing because those flags start false. In the limit lines each axis has its on flag
    // first: 0 for position, 1 for force.
    EXPECT_EQ(WriteControls(parameters), "Timestamp\tSeconds\n"
                                         "SampleSizeX_um\t5000\n"
                                         "SampleSizeY_um\t5000\n"
                                         "NumTrueStrainSegments\t10\n"
                                         "NumDataAveragingPoints\t1\n"
                                         "RangePosLimits 2 0 1000 200000 0 1000 200000\n"
                                         "RangeForceLimits 2 1 -1 -1 1 -1 -1\n"
                                         "TemperatureWarnings\t1\t1\n"
                                         "ResetWarning\t1\n"
                                         "ZeroWarning\t1\n"
                                         "DimensionWarning\t0\n"
                                         "SystemCompensation\t2\n"
                                         "OutputColumns\tRepeat\tCycle\tTime_S\n");
}

TEST(CollectionParametersTest, RangeForceLimitsFollowLoadCellUntilCleared)
{
    CollectionParameters parameters;
    ReadControls(parameters, "RangeForceLimits 2 1 -500 500 1 -600 600\n");
    // The numbers are stored even though the text below still shows -1 -1, so clearing the load
    // cell flag brings them out without another read.
    EXPECT_EQ(parameters.m_RangeLimits[1].forceMax, 600);
    EXPECT_NE(WriteControls(parameters).find("RangeForceLimits 2 1 -1 -1 1 -1 -1\n"), std::string::npos);
    parameters.m_RangeLimits[0].forceFromLoadCell = false;
    parameters.m_RangeLimits[1].forceFromLoadCell = false;
    EXPECT_NE(WriteControls(parameters).find("RangeForceLimits 2 1 -500 500 1 -600 600\n"),
              std::string::npos);
}

TEST(CollectionParametersTest, LimitCountsBeyondSixAreReadAndDropped)
{
    CollectionParameters parameters;
    ReadReport report;
    // Seven groups of three: the sixth is 1 3 4, which gives index 5 the maximum 4, and the
    // seventh, 1 8 9, has no axis to go to.
    ReadControls(parameters, "RangePosLimits 7 1 1 2 1 1 2 1 1 2 1 1 2 1 1 2 1 3 4 1 8 9\nZeroWarning 0\n",
                 &report);
    EXPECT_EQ(parameters.m_RangeLimits[5].positionMax, 4);
    EXPECT_FALSE(parameters.m_ZeroWarning); // the seventh group did not shift the next key
    EXPECT_TRUE(report.Errors().empty());
    // Dropping a surplus group is worth a notice but is not an error, as the count did match the
    // values.
    ASSERT_EQ(report.Notices().size(), 1u);
    EXPECT_EQ(report.Notices()[0].rfind("line 1: \"RangePosLimits 7 ", 0), 0u) << report.Notices()[0];
}

TEST(CollectionParametersTest, ALimitCountThatDoesNotMatchItsValuesReadsNoneOfThem)
{
    for (const char* line :
         {"RangeForceLimits 2147483647 1 -5 5", "RangeForceLimits 2 1 -5 5", "RangeForceLimits 1 1 -5 5 1"}) {
        CollectionParameters parameters;
        ReadReport report;
        ReadControls(parameters, std::string(line) + "\nZeroWarning 0\n", &report);
        // -1 is the default, so the limit was left untouched; ZeroWarning on the next line must
        // still be read.
        EXPECT_EQ(parameters.m_RangeLimits[0].forceMax, -1) << line;
        EXPECT_FALSE(parameters.m_ZeroWarning) << line;
        ASSERT_EQ(report.Errors().size(), 1u) << line;
        EXPECT_EQ(report.Errors()[0].rfind("line 1: \"" + std::string(line) + "\": the count ", 0), 0u)
            << report.Errors()[0];
    }
}

TEST(CollectionParametersTest, ZoomTable)
{
    struct Case
    {
        const char* factor;
        int32_t index;
        const char* written;
    };
    // One factor from inside the table, one that lies between two entries, and the first entry,
    // which the table holds as a float and which must still be written as 0.6.
    for (const Case& c :
         {Case{"2.5", 8, "Zoom\t2.5\n"}, Case{"2.4", -1, "Zoom\t-1\n"}, Case{"0.6", 0, "Zoom\t0.6\n"}}) {
        CollectionParameters parameters;
        ReadControls(parameters, std::string("Zoom ") + c.factor);
        EXPECT_EQ(parameters.m_ZoomIndex, c.index);
        const std::string text = WriteControls(parameters, kMicroCompressionCollectionType);
        EXPECT_NE(text.find(c.written), std::string::npos) << text;
    }
}

TEST(CollectionParametersTest, KeysWithAndWithoutValues)
{
    LogCapture log;
    CollectionParameters parameters;
    // Several keys share the first line, so each must take just its own values. UseConsole follows
    // UseJoystick and wins, and the carriage return must not stick to the last column name.
    ReadControls(parameters, "HoldMode Stress UseJoystick UseConsole Bogus 1 2 Timestamp MilliSeconds\n"
                             "OutputColumns\t0XForce_mN Temperature\r\nSpring 1 2 3 4 5 6 7\n");
    EXPECT_FALSE(parameters.m_HoldByPosition);
    EXPECT_FALSE(parameters.m_UseJoystick);
    EXPECT_EQ(parameters.m_ImageNameUnit, UnitMilliSeconds);
    // Bogus, 1 and 2 are each taken as an unknown key; Timestamp after them is recognised again.
    EXPECT_EQ(log.Count("Unknown Control Parameter Name in Data File\n"), 3u);
    ASSERT_EQ(parameters.m_OutputColumns.size(), 2u);
    EXPECT_EQ(parameters.m_OutputColumns[1].code, ColumnTemperature_C);
    EXPECT_TRUE(parameters.m_Spring);
    EXPECT_EQ(parameters.m_SpringCount, 7);
    const std::string text = WriteControls(parameters);
    EXPECT_NE(text.find("Spring 1 2 3 4 5 6 7\n"), std::string::npos);
    // The column is written under its full name, with the degree sign as the two UTF-8 bytes C2
    // B0. The literal is split because a C right after \xB0 would be read as another hex digit.
    EXPECT_NE(text.find("OutputColumns\t0XForce_mN\tTemperature_\xC2\xB0"
                        "C\n"),
              std::string::npos);
}

TEST(CollectionParametersTest, RepeatColumn)
{
    CollectionParameters parameters;
    // The default list already has the column, so its size stays at three.
    parameters.EnsureRepeatColumn(3);
    EXPECT_EQ(parameters.m_OutputColumns.size(), 3u);
    // Removing the leading repeat column leaves Cycle and Time_S; the new one must land between
    // them, at index 1.
    parameters.m_OutputColumns.erase(parameters.m_OutputColumns.begin());
    parameters.EnsureRepeatColumn(3);
    ASSERT_EQ(parameters.m_OutputColumns.size(), 3u);
    EXPECT_EQ(parameters.m_OutputColumns[1].code, ColumnRepeat);
    // With an empty list there is no first column to stand behind, so the repeat column becomes
    // the only one.
    parameters.m_OutputColumns.clear();
    parameters.EnsureRepeatColumn(2);
    EXPECT_EQ(parameters.m_OutputColumns.size(), 1u);
}

TEST(CollectionParametersTest, BlocksRoundTripUnchanged)
{
    CollectionParameters parameters;
    parameters.m_SampleSizeX_um = 1234.5;
    parameters.m_SizeAdjustWithPreload = true;
    // The last value clears forceFromLoadCell, so -5 and 5 really appear in the text instead of -1
    // -1.
    parameters.m_RangeLimits[0] = {true, 10, 20, true, -5, 5, false};
    parameters.m_ImageStrainOverlay = true;
    parameters.m_ImageStrainOverlayValue = 4;
    parameters.m_OutputColumns.push_back(OutputColumn::MakeAxisColumn(1, ColumnDisplacement_um));
    CollectionParameters back;
    // Reading does not change this flag, so it must be set to match by hand, or IsChanged would
    // see a difference on the first axis.
    back.m_RangeLimits[0].forceFromLoadCell = false;
    ReadControls(back, WriteControls(parameters) + "BEGIN_X");
    EXPECT_FALSE(back.IsChanged(parameters, kBiaxialCollectionType, 2));
    // Comparing the texts as well covers whatever is written but not looked at by IsChanged.
    EXPECT_EQ(WriteControls(back), WriteControls(parameters));
    back.m_SampleSizeY_um = 1;
    EXPECT_TRUE(back.IsChanged(parameters, kBiaxialCollectionType, 2));

    CollectionParameters micro;
    micro.SetZoom(3.5);
    // Shape 1 is circular, so the line reads "Circular 5 0.25 200" without a thickness, and the
    // reader must take 200 as the modulus.
    micro.m_BeamShape = 1, micro.m_BeamLength = 5, micro.m_BeamWidth = 0.25, micro.m_BeamModulus = 200;
    micro.m_GridOverlay = true;
    CollectionParameters microBack;
    ReadControls(microBack, WriteControls(micro, kMicroCompressionCollectionType));
    // The axis count has no influence on this type, whose block contains no axis limits.
    EXPECT_FALSE(microBack.IsChanged(micro, kMicroCompressionCollectionType, 3));
}

} // namespace
} // namespace orbisk
