/*
 * The tests fix the text form of an acquisition record and how forgiving its reader is. Records
 * are formatted, parsed back and compared as a whole through operator==, so a field lost on the
 * way shows up without being named. Partial and damaged texts then show which fields change before
 * the parse stops. One test changes the global locale for a short time and restores it before
 * checking anything.
 */
#include "images/acquisition_info.h"

#include <gtest/gtest.h>

#include <locale>
#include <stdexcept>

namespace orbisk {
namespace {

// The text of a default record, whose camera and light codes of -1 have no name and are written as
// "?".
constexpr const char* kFreshText =
    "EXPOSE 0 GAIN 0 OFFSET 0 SHUTTER 0 BIN 0 COOL 0 XSCALE 0.000000 YSCALE 0.000000 "
    "XPOS 0 YPOS 0 XFULL 0 YFULL 0 CAMERA ? LIGHT ? -1 -1 TEMP 0.000000";

TEST(AcquisitionInfo, FormatsFreshAndFilledRecords)
{
    EXPECT_EQ(AcquisitionInfo().Format(), kFreshText);

    AcquisitionInfo filled;
    filled.m_Camera = 5;
    filled.m_Light = 1;
    filled.m_LightParam1 = 40;
    filled.m_LightParam2 = 2;
    filled.m_XScale = 125.5f;
    filled.m_Temperature = -10.25f;
    EXPECT_EQ(filled.Format(),
              "EXPOSE 0 GAIN 0 OFFSET 0 SHUTTER 0 BIN 0 COOL 0 XSCALE 125.500000 YSCALE 0.000000 "
              "XPOS 0 YPOS 0 XFULL 0 YFULL 0 CAMERA DMK33UX LIGHT Volpi 40 2 TEMP -10.250000");
}

TEST(AcquisitionInfo, RoundTripsEveryWrittenField)
{
    AcquisitionInfo info;
    info.m_Camera = 10;
    // Negative values and the largest 16-bit value test the unsigned reads in Parse: -3 and -4
    // must survive the wrap to unsigned and back.
    info.m_Exposure = -3;
    info.m_Gain = 7;
    info.m_Offset = 8;
    info.m_Binning = 2;
    info.m_Cooling = 65535;
    info.m_Shutter = 12000;
    info.m_XScale = 1234.5f;
    info.m_YScale = 0.25f;
    info.m_XPos = 512;
    info.m_YPos = -4;
    info.m_FullWidth = 2048;
    info.m_FullHeight = 1536;
    info.m_Light = 0;
    info.m_LightParam1 = -7;
    info.m_LightParam2 = 99;
    info.m_Temperature = 21.5f;

    AcquisitionInfo read;
    read.Parse(info.Format());
    EXPECT_EQ(read, info);

    // Streams take the global C++ locale, which a program may set too.
    try {
        // If the locale is not installed, its constructor throws before the global one is
        // replaced, so the catch block has nothing to restore.
        const std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
        const std::string text = info.Format();
        AcquisitionInfo underComma;
        underComma.Parse(text);
        // Restored ahead of the expectations, so later tests run under the earlier locale whether
        // or not these hold.
        std::locale::global(previous);
        EXPECT_NE(text.find("XSCALE 1234.500000 YSCALE 0.250000"), std::string::npos);
        EXPECT_EQ(underComma, info);
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << "no decimal-comma locale installed";
    }
}

TEST(AcquisitionInfo, FreshRecordRoundTripTurnsUnknownNamesInto255)
{
    AcquisitionInfo read;
    read.Parse(kFreshText);
    AcquisitionInfo expected;
    // The codes change from -1 to 255 because "?" is looked up as a name and not found. The text
    // stays the same, since both codes are written as "?".
    expected.m_Camera = 255;
    expected.m_Light = 255;
    EXPECT_EQ(read, expected);
    EXPECT_EQ(read.Format(), kFreshText);
}

TEST(AcquisitionInfo, NameTables)
{
    struct Case
    {
        int32_t code;
        const char* written;
    };
    // Besides the named cameras, the list holds the gaps in the numbering (4, 7 and 8) and the
    // values just outside it (-1 and 11).
    for (const Case& c :
         {Case{0, "Dage"}, Case{1, "Retiga1300C"}, Case{2, "SonyX700"}, Case{3, "SonyXS910"},
          Case{5, "DMK33UX"}, Case{6, "LogitechWebCam"}, Case{9, "See3Cam"}, Case{10, "DMK27AU"},
          Case{-1, "?"}, Case{4, "?"}, Case{7, "?"}, Case{8, "?"}, Case{11, "?"}}) {
        EXPECT_STREQ(AcquisitionInfo::CameraName(c.code), c.written) << c.code;
    }
    EXPECT_EQ(AcquisitionInfo::CameraCodeFromName("DMK"), 5);
    EXPECT_EQ(AcquisitionInfo::CameraCodeFromName("dmk33ux"), 255);
    EXPECT_STREQ(AcquisitionInfo::LightName(0), "Fostec8375");
    EXPECT_STREQ(AcquisitionInfo::LightName(1), "Volpi");
    EXPECT_STREQ(AcquisitionInfo::LightName(2), "?");
    EXPECT_EQ(AcquisitionInfo::LightCodeFromName("Volpi"), 1);
    EXPECT_EQ(AcquisitionInfo::LightCodeFromName("?"), 255);
}

TEST(AcquisitionInfo, ParseKeepsUnnamedFieldsAndStopsAtUnreadableValue)
{
    AcquisitionInfo info;
    // "Foo" and "3" are skipped as two unknown words, and the parse goes on to TEMP.
    info.Parse("GAIN 12 Foo 3 TEMP 21.5");
    AcquisitionInfo expected;
    expected.m_Gain = 12;
    expected.m_Temperature = 21.5f;
    EXPECT_EQ(info, expected);

    AcquisitionInfo stopped;
    // "high" is not a number, so GAIN keeps its 0 and OFFSET is not reached.
    stopped.Parse("GAIN high OFFSET 4");
    EXPECT_EQ(stopped, AcquisitionInfo());

    AcquisitionInfo partial;
    // "x" fails as the second light parameter. The first parameter is already stored as 3, while
    // the light code and the later GAIN stay at their defaults.
    partial.Parse("EXPOSE 5 LIGHT Volpi 3 x GAIN 2");
    EXPECT_EQ(partial.m_Exposure, 5);
    EXPECT_EQ(partial.m_LightParam1, 3);
    EXPECT_EQ(partial.m_LightParam2, -1);
    EXPECT_EQ(partial.m_Light, -1);
    EXPECT_EQ(partial.m_Gain, 0);

    AcquisitionInfo camera;
    camera.Parse("some other program's text CAMERA DMK");
    EXPECT_EQ(camera.m_Camera, 5);
    // The older name reads as code 5 but is written back under the newer name, so rewriting a text
    // can change its camera word.
    EXPECT_STREQ(AcquisitionInfo::CameraName(camera.m_Camera), "DMK33UX");
}

TEST(AcquisitionInfo, TinyScaleReadsButWritesAsZero)
{
    AcquisitionInfo info;
    info.Parse("XSCALE 0.0000004");
    EXPECT_NEAR(info.m_XScale, 4e-7, 1e-12);
    // The space at the end of the search text makes sure that the number stops after six decimals.
    EXPECT_NE(info.Format().find("XSCALE 0.000000 "), std::string::npos);
}

} // namespace
} // namespace orbisk
