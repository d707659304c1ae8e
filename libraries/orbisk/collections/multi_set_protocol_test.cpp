/*
 * Exercises a multi-set stretch protocol through its public calls: editing sets in memory,
 * deriving phase times, speeds and converted magnitudes from them, and writing and reading the
 * text body. ReadBody and WriteBody carry the text tests, the first looping over header and rows
 * with one token of lookahead, the second collecting the output of Write in a string. Most
 * expectations are exact strings or numbers, so they pin the file format and the rounding as well
 * as the logic. The tests share no state; each builds its own protocol.
 */
#include "collections/multi_set_protocol.h"

#include "collections/keyword_section.h"
#include "devices/axis_unit_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace orbisk {
namespace {

// Reads a BEGIN_MULTISET body the way the collection file reader drives it.
MultiSetProtocol ReadBody(const std::string& body)
{
    // The token is read ahead: ReadHeader and ReadSetRow receive the one already taken from the
    // stream and must leave the next one in it, or the loop would not advance. The loop ends when
    // InSection refuses a token, as at the end of the text or at a following BEGIN_ line.
    std::istringstream in(body);
    MultiSetProtocol protocol;
    std::string token;
    NextToken(in, token);
    if (InSection(in, token))
        protocol.ReadHeader(in, token);
    while (InSection(in, token))
        protocol.ReadSetRow(in, token);
    return protocol;
}

std::string WriteBody(MultiSetProtocol& protocol, int32_t type = kBiaxialCollectionType, int axes = 2)
{
    std::ostringstream out;
    // EXPECT rather than ASSERT, because a fatal gtest assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(protocol.Write(out, type, axes));
    return out.str();
}

TEST(MultiSetProtocolTest, NewSetHasTheDocumentedDefaults)
{
    MultiSetProtocol p;
    p.InsertSet(0, ProtocolSet{});
    EXPECT_EQ(p.GetMode(0, 0), ModeDisp);
    EXPECT_EQ(p.GetFunction(0, 0), FunctionRamp);
    EXPECT_EQ(p.GetUnits(0, 0), 0);
    EXPECT_EQ(p.GetMagnitude(0, 0), 10.0);
    EXPECT_EQ(p.GetStretchDuration(0), 10.0);
    EXPECT_EQ(p.GetRecoveryDuration(0), 10.0);
    EXPECT_EQ(p.GetRepetitions(0), 1);
    EXPECT_EQ(p.GetDataFrequencyText(0), "1");
    EXPECT_EQ(p.GetImageFrequencyText(0), "1");
    EXPECT_EQ(p.GetSetName(0), "Data1");
    EXPECT_EQ(p.GetTolerance(0), 5.0);
    // Bad indices give the fallbacks.
    EXPECT_EQ(p.GetMode(1, 0), -1);
    // Axes run from 0 to 2, so 3 is the first bad one.
    EXPECT_EQ(p.GetMode(0, 3), -1);
    EXPECT_EQ(p.GetSetName(-1), "Unknown");
    EXPECT_EQ(p.GetDataFrequencyText(4), "Unknown");
}

TEST(MultiSetProtocolTest, TotalDurationCountsPreloadOfXAndYOnly)
{
    struct Case
    {
        int axis;
        int32_t type;
        double total;
    };
    // One repetition takes 10 + 10 + 5 + 5 = 30 s, so three take 90. A preload adds 2 s, once for
    // PreloadFirst (92) or per repetition for PreloadEvery (96). On axis 2 it adds nothing.
    for (const Case& c : {Case{0, PreloadFirst, 92}, Case{0, PreloadEvery, 96}, Case{2, PreloadEvery, 90}}) {
        MultiSetProtocol p;
        ProtocolSet s;
        s.stretchDuration = 10, s.recoveryDuration = 10, s.holdTime = 5, s.restTime = 5, s.repetitions = 3;
        s.preloadType[c.axis] = c.type;
        p.InsertSet(0, s);
        EXPECT_EQ(p.GetTotalDuration(), c.total) << "axis " << c.axis << " type " << c.type;
    }
}

TEST(MultiSetProtocolTest, PhaseTimesLeavePreloadOut)
{
    MultiSetProtocol p;
    ProtocolSet first;
    first.repetitions = 2;
    first.holdTime = 5;
    first.preloadType[0] = PreloadEvery;
    p.InsertSet(0, first);
    p.InsertSet(1, ProtocolSet{});
    // A repetition of the first set lasts 10 + 5 + 10 + 0 = 25 s, so its two end at 50, where set
    // 1 begins. The PreloadEvery on X would have moved this if phase times counted it, as the
    // total duration does.
    EXPECT_EQ(p.GetPhaseStartTime(1, 0, PhaseStretch), 50.0);
    EXPECT_EQ(p.GetPhaseStartTime(0, 1, PhaseRecover), 25.0 + 10 + 5);
    EXPECT_EQ(p.GetPhaseEndTime(0, 0, PhaseHold), 15.0);
}

TEST(MultiSetProtocolTest, InsertClampsTheIndex)
{
    MultiSetProtocol p;
    ProtocolSet a, b, c;
    a.name = "a", b.name = "b", c.name = "c";
    p.InsertSet(0, a);
    p.InsertSet(-5, b);
    // An index equal to the count, here 2, appends; -5 above was pulled up to 0 and pushed "a"
    // back to index 1.
    p.InsertSet(p.GetSetCount(), c);
    EXPECT_EQ(p.GetSetName(0), "b");
    EXPECT_EQ(p.GetSetName(1), "a");
    EXPECT_EQ(p.GetSetName(2), "c");
}

TEST(MultiSetProtocolTest, ClearYAxisSetsMicrometres)
{
    MultiSetProtocol p;
    ProtocolSet s;
    s.mode[1] = ModeForce, s.units[1] = 2, s.magnitude[1] = 7, s.magnitude[2] = 3;
    p.InsertSet(0, s);
    // Only axis 1 is reset. X keeps its default of 10 and Z the 3 given above, which shows that
    // the neighbouring array entries stay untouched.
    p.ClearYAxis();
    EXPECT_EQ(p.GetMode(0, 1), ModeDisp);
    EXPECT_EQ(p.GetUnits(0, 1), 1);
    EXPECT_EQ(p.GetMagnitude(0, 1), 0.0);
    EXPECT_EQ(p.GetMagnitude(0, 0), 10.0);
    EXPECT_EQ(p.GetMagnitude(0, 2), 3.0);
}

TEST(MultiSetProtocolTest, MagnitudeTexts)
{
    struct Case
    {
        int32_t function;
        double magnitude;
        int32_t units;
        const char* text;
    };
    // The number of decimals depends on the value: 12.5 gets one, 0.5 two and 0.05 three. The
    // negative -3 also gets three, so the sign matters and not just the size.
    for (const Case& c :
         {Case{FunctionStep, 0.05, 4, "Step 0.050 (mm)"}, Case{FunctionRamp, 12.5, 1, "Ramp 12.5 (um)"},
          Case{FunctionRamp, -3, 1, "Ramp -3.000 (um)"}, Case{FunctionRamp, 0.5, 0, "Ramp 0.50 (%)"}}) {
        MultiSetProtocol p;
        ProtocolSet s;
        s.function[0] = c.function, s.magnitude[0] = c.magnitude, s.units[0] = c.units;
        p.InsertSet(0, s);
        EXPECT_EQ(p.GetMagnitudeText(0, 0), c.text);
    }
}

TEST(MultiSetProtocolTest, ToMicrometres)
{
    // Percent is taken of the third argument: 12.5 % of 5000 is 625. Unit 4 is millimetres, so 2.5
    // gives 2500, and unit 2, which has no conversion to a length here, gives 0.
    EXPECT_EQ(MultiSetProtocol::ToMicrometres(12.5, 0, 5000), 625);
    EXPECT_EQ(MultiSetProtocol::ToMicrometres(2.5, 4, 5000), 2500);
    EXPECT_EQ(MultiSetProtocol::ToMicrometres(3, 2, 5000), 0);
    EXPECT_EQ(MultiSetProtocol::ToMicrometres(-0.5, 1, 0), -1); // halves away from zero
}

// The micro-compression test moves in micrometres and presses in
// micronewtons: each unit a set may be given in is converted here, once.
TEST(MultiSetProtocolTest, ZMagnitudeInTheMicroTestsUnits)
{
    struct Case
    {
        int32_t units;
        double magnitude;
        double expected;
    };
    const Case cases[] = {
        {kUnitPercent, 10, 40},          {kUnitMicrometre, 20, 20},   {kUnitMillimetre, 0.02, 20},
        {kUnitMicronewton, 2000, 2000},  {kUnitMillinewton, 2, 2000}, {kUnitNewton, 0.002, 2000},
        {kUnitMillinewton, -1.5, -1500}, {kUnitNewton, 1, 1e6},
    };
    for (const Case& c : cases) {
        MultiSetProtocol protocol;
        ProtocolSet set;
        set.units[2] = c.units;
        set.magnitude[2] = c.magnitude;
        protocol.InsertSet(0, set);
        // Percent refers to the second argument, so 10 % of 400 is 40. The comparison allows a few
        // units in the last place, since values such as 0.002 have no exact binary form.
        EXPECT_DOUBLE_EQ(protocol.GetZMagnitudeAbsolute(0, 400.0), c.expected) << c.units;
    }
    // A unit with no conversion must yield NaN, not 0, which would pass for a real target. The
    // cast on 99 keeps the braced list to a single type, as its deduction requires.
    for (const int32_t units : {kUnitPsi, kUnitDegree, kUnitMillilitre, static_cast<AxisUnitCode>(99)}) {
        MultiSetProtocol protocol;
        ProtocolSet set;
        set.units[2] = units;
        set.magnitude[2] = 5;
        protocol.InsertSet(0, set);
        EXPECT_TRUE(std::isnan(protocol.GetZMagnitudeAbsolute(0, 400.0))) << units;
    }
    EXPECT_EQ(MultiSetProtocol().GetZMagnitudeAbsolute(0, 400.0), 0.0);
}

TEST(MultiSetProtocolTest, SolveCruiseSpeed)
{
    int status = 0;
    // The figures fit a move of 500 in 2 s with both ramps at 1000: v * (2 - v / 1000) = 500 has
    // the roots 292.893 and 1707.107. The smaller is the answer, because the larger would need 1.7
    // s for each ramp.
    EXPECT_NEAR(MultiSetProtocol::SolveCruiseSpeed(2000, 500, 1000, &status), 292.893, 1e-3);
    EXPECT_EQ(status, 1);
    // With these ramps the farthest reach in 2 s is 1000 * 2 * 2 / 4 = 1000, so 1500 has no
    // solution.
    EXPECT_EQ(MultiSetProtocol::SolveCruiseSpeed(2000, 1500, 1000, &status), -1);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(MultiSetProtocol::SolveCruiseSpeed(2000, 500, 0, &status), -1);
    // Same move with the time in seconds; the sign of the distance does not reach the speed.
    EXPECT_NEAR(MultiSetProtocol::GetRequiredSpeed(1000, -500, true, false, 0, 2.0), 292.893, 1e-3);
}

TEST(MultiSetProtocolTest, InvalidImageFrequencyCountsAsNoImages)
{
    MultiSetProtocol p;
    ProtocolSet s;
    s.imageFrequencyIndex = 99;
    p.InsertSet(0, s);
    s.imageFrequencyIndex = 5;
    p.InsertSet(1, s);
    EXPECT_EQ(p.GetImageFrequencyText(0), "InvalidImageFrequency");
    EXPECT_EQ(p.GetMaxImageFrequency(), 5.0);
}

TEST(MultiSetProtocolSectionTest, FrequencyTextsRoundTrip)
{
    struct Case
    {
        const char* data;
        int32_t dataIndex;
        const char* dataWritten;
        const char* image;
        int32_t imageIndex;
        const char* imageWritten;
    };
    // Not every text comes back as it went in. Data 2.5 gets index 10, which is written as 5, and
    // an unlisted 20 gets -1, which is written as InvalidDataFrequency; that word in turn reads as
    // index 15 and is written as 0.
    for (const Case& c :
         {Case{"60", 4, "60", "10", 6, "10"}, Case{"2.5", 10, "5", "InvalidImageFrequency", 0, "0"},
          Case{"20", -1, "InvalidDataFrequency", "0.5", -1, "InvalidImageFrequency"},
          Case{"InvalidDataFrequency", 15, "0", "60", 11, "60"}}) {
        MultiSetProtocol p =
            ReadBody(std::string("Name DataFreqHz ImageFreqHz\nA ") + c.data + " " + c.image + "\n");
        ASSERT_EQ(p.GetSetCount(), 1);
        EXPECT_EQ(p.GetDataFrequencyIndex(0), c.dataIndex) << c.data;
        EXPECT_EQ(p.GetImageFrequencyIndex(0), c.imageIndex) << c.image;
        EXPECT_EQ(p.GetDataFrequencyText(0), c.dataWritten);
        EXPECT_EQ(p.GetImageFrequencyText(0), c.imageWritten);
    }
}

TEST(MultiSetProtocolSectionTest, KeysIgnoreCaseButUnitsDoNot)
{
    // Mode values ignore case like the keys, but UM is not um and gives -1. The body has no
    // RepeatAll line, so the count stays 1, and the carriage returns must not stick to the last
    // token of a line.
    MultiSetProtocol p = ReadBody("name xmode XUNITS YUnits\r\nA force UM um\r\n");
    ASSERT_EQ(p.GetSetCount(), 1);
    EXPECT_EQ(p.GetMode(0, 0), ModeForce);
    EXPECT_EQ(p.GetUnits(0, 0), -1);
    EXPECT_EQ(p.GetUnits(0, 1), 1);
    EXPECT_EQ(p.m_RepeatAll, 1u);
}

TEST(MultiSetProtocolSectionTest, WritesTheBiaxialBodyExactly)
{
    MultiSetProtocol p;
    ProtocolSet s;
    s.name = "Step one";
    s.sendCom = true;
    s.sendComText = "GO";
    p.InsertSet(0, s);
    p.m_RepeatAll = 3;
    // Fields are split at whitespace, so the space in the name is written as [_]. The single
    // SendCOM column holds two values, the flag 1 and the text behind an underscore.
    EXPECT_EQ(WriteBody(p), "RepeatAll\t3\n"
                            "Name\tXMode\tXFunction\tXUnits\tXMagnitude\tXPreloadType\tXPreloadMag\t"
                            "YMode\tYFunction\tYUnits\tYMagnitude\tYPreloadType\tYPreloadMag\t"
                            "StretchDurationSec\tRecoveryDurationSec\tHoldTimeSec\tRestTimeSec\tNumReps\t"
                            "DataFreqHz\tImageFreqHz\tSendCOM\t\n"
                            "Step[_]one\tDisp\tRamp\t%\t10\tNone\t0\tDisp\tRamp\t%"
                            "\t0\tNone\t0\t10\t10\t0\t0\t1\t1\t1\t1\t_GO\t\n");
}

TEST(MultiSetProtocolSectionTest, MicroCompressionWritesAxisAndZOnly)
{
    MultiSetProtocol p;
    p.InsertSet(0, ProtocolSet{});
    const std::string body = WriteBody(p, kMicroCompressionCollectionType, 3);
    // The header is the first line here because a repeat count of 1 writes no RepeatAll line.
    EXPECT_EQ(
        body.substr(0, body.find('\n')),
        "Name\tAxis\tZMode\tZFunction\tZUnits\tZMagnitude\tZPreloadType\tZPreloadMag\tStretchDurationSec\t"
        "RecoveryDurationSec\tHoldTimeSec\tRestTimeSec\tNumReps\tDataFreqHz\tImageFreqHz\tTolerance\t"
        "TolCorOver\t");
}

TEST(MultiSetProtocolSectionTest, WholeProtocolRoundTrips)
{
    MultiSetProtocol p;
    ProtocolSet a;
    a.name = "Step one";
    a.mode[1] = ModeForce, a.function[1] = FunctionStep, a.units[1] = 2, a.magnitude[1] = 250.5;
    a.preloadType[0] = PreloadFirst, a.preloadMagnitude[0] = 12;
    a.holdTime = 1234567, a.repetitions = 4, a.dataFrequencyIndex = 3, a.imageFrequencyIndex = 0;
    a.sendCom = true;
    ProtocolSet b;
    b.name = "B";
    b.sendComText = "";
    p.InsertSet(0, a);
    p.InsertSet(1, b);
    p.m_RepeatAll = 2;
    // The added BEGIN_NEXT shows that reading stops at the next section instead of taking it for a
    // set row.
    MultiSetProtocol back = ReadBody(WriteBody(p) + "BEGIN_NEXT\n");
    ASSERT_EQ(back.GetSetCount(), 2);
    EXPECT_EQ(back.m_RepeatAll, 2u);
    EXPECT_FALSE(back.IsSetChanged(1, b, 2));
    EXPECT_EQ(back.GetSetName(0), "Step one");
    EXPECT_EQ(back.GetHoldTime(0), 1.23457e+06); // six significant digits
    ProtocolSet expected = a;
    expected.holdTime = 1.23457e+06;
    EXPECT_FALSE(back.IsSetChanged(0, expected, 2));
}

TEST(MultiSetProtocolSectionTest, RefusesNamesThatWouldNotReadBack)
{
    // Each name would come back changed or break the section: an empty one leaves no token, BEGIN
    // looks like a section start, a tab or newline splits the row, and [_] would return as a
    // space.
    for (const char* name : {"", "BEGIN here", "a\tb", "a\nb", "a[_]b"}) {
        MultiSetProtocol p;
        ProtocolSet s;
        s.name = name;
        p.InsertSet(0, s);
        std::ostringstream out;
        EXPECT_FALSE(p.Write(out, kBiaxialCollectionType, 2)) << name;
        // Names must be checked before the first byte goes out, so a refusal leaves no partial
        // body.
        EXPECT_TRUE(out.str().empty());
    }
    ProtocolSet s;
    s.sendComText = std::string(80, 'x');
    MultiSetProtocol p;
    p.InsertSet(0, s);
    std::ostringstream out;
    EXPECT_FALSE(p.Write(out, kBiaxialCollectionType, 2));
    EXPECT_TRUE(MultiSetProtocol::IsValidSendComText(std::string(79, 'x')));

    // Read from a file, a text the data link could not send is not used.
    const MultiSetProtocol read = ReadBody("Name SendCOM\nA 1 _" + std::string(80, 'x') + "\nB 1 _" +
                                           std::string(79, 'y') + "\nBEGIN_NEXT\n");
    // Both rows carry the flag 1, so false here means it was dropped together with the
    // 80-character text. Row B, at the limit of 79, shows that the reader stayed in step.
    EXPECT_FALSE(read.GetSendCom(0));
    EXPECT_EQ(read.GetSendComCommand(0), "");
    EXPECT_TRUE(read.GetSendCom(1));
    EXPECT_EQ(read.GetSendComCommand(1), std::string(79, 'y'));
}

TEST(MultiSetProtocolSectionTest, HeaderLongerThanOldLineLimitReadsWhole)
{
    std::string header = "Name";
    std::string row = "A";
    for (int i = 0; i < 200; ++i) {
        header += " Unknownkey";
        row += " 0";
    }
    // The header runs past 2200 characters. Each unknown key must still use up one value of the
    // row, or NumReps would pick up a 0 instead of the 7.
    MultiSetProtocol p = ReadBody(header + " NumReps\n" + row + " 7\n");
    ASSERT_EQ(p.GetSetCount(), 1);
    EXPECT_EQ(p.GetRepetitions(0), 7);
}

} // namespace
} // namespace orbisk
