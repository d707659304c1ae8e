/*
 * Checks the settings reader and writer of vtGen2 against literal text. The cases pass text
 * through Read and look at the fields it set, the token handed back or the text written again; the
 * last one carries written text into a second controller.
 */
#include "devices/gen2/vt_gen2.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orbisk {
namespace {

// The text starts at the port name, because the id is passed separately as 3. The returned token
// is the one that ended the record, which is the first word of the next record.
std::string Read(vtGen2& controller, const std::string& text)
{
    std::istringstream in(text);
    std::string token;
    controller.ReadSettings(in, 3, token);
    return token;
}

TEST(Gen2Settings, PreloadExRescalesGainsAndClampsVelocity)
{
    vtGen2 controller;
    // Gains are brought to a scale of 100: 50 at scale 50 becomes 50 * 100 / 50 = 100. The
    // velocity of 12 is cut to 10 and fills all six entries.
    EXPECT_EQ(Read(controller, "COM4\tLoadcellX\t500\t31.5\n\tPreloadEx 2 50 50 3 5 12 50\n4\tvtVirtual"),
              "4");
    const MotionSettings& m = controller.m_MotionSettings;
    EXPECT_EQ(m.firstValue, 2);
    EXPECT_EQ(m.kx, 100);
    EXPECT_EQ(m.ky, 100);
    EXPECT_EQ(m.tolerance, 3);
    EXPECT_EQ(m.settlingFrames, 5);
    EXPECT_EQ(m.velocity, (std::array<int32_t, 6>{10, 10, 10, 10, 10, 10}));
    EXPECT_EQ(m.gainScale, 100);
    EXPECT_EQ(controller.GetId(), 3);
    EXPECT_EQ(controller.GetPortName(), "COM4");
    EXPECT_DOUBLE_EQ(controller.m_LoadCells[0].capacity, 500.0);
    EXPECT_DOUBLE_EQ(controller.m_LoadCells[0].calibrationFactor, 31.5);
}

TEST(Gen2Settings, PreloadLinesOfEveryKind)
{
    vtGen2 zeroVelocity;
    Read(zeroVelocity, "COM1\n\tPreloadEx 2 100 100 3 5 0 100\nend");
    // A velocity of 0 is raised to 1, the lower end of the clamp.
    EXPECT_EQ(zeroVelocity.m_MotionSettings.velocity[5], 1);

    vtGen2 extended;
    // The later preload line wins. Its scale of 200 halves the gains, 80 to 40 and 60 to 30, and
    // its extra field, 7, is the acceleration.
    EXPECT_EQ(Read(extended, "COM1\n\tPreload 1 10 20 4 6\n\tPreloadEx2 2 80 60 3 5 4 7 200\nend"), "end");
    EXPECT_EQ(extended.m_MotionSettings.kx, 40);
    EXPECT_EQ(extended.m_MotionSettings.ky, 30);
    EXPECT_EQ(extended.m_MotionSettings.acceleration[3], 7);
    EXPECT_EQ(extended.m_MotionSettings.velocity[0], 4);

    // A gain scale of 0 cannot rescale: the gains stay as written.
    vtGen2 zeroScale;
    Read(zeroScale, "COM1\n\tPreloadEx 2 70 70 3 5 8 0\nend");
    EXPECT_EQ(zeroScale.m_MotionSettings.kx, 70);

    vtGen2 none;
    EXPECT_EQ(Read(none, "COM1\tTemperature\t38.5\n2\tvtGen2"), "2");
    EXPECT_EQ(none.m_MotionSettings, MotionSettings());
    EXPECT_DOUBLE_EQ(none.m_TemperatureSetPoint, 38.5);
}

TEST(Gen2Settings, WriterKeepsItsKeysAndReadsBack)
{
    vtGen2 controller;
    Read(controller,
         "COM7\tAutoDetectCOM\tLoadcellX\t250\t30\tLoadcellY\t100\t28.5\tTemperature\t37.5\t"
         "SyncPulseDivisor\t4\tThreadsPerInch 20\tNoHeater\tNoErrors\tLogging\tUniAxial\tIdleCurrent\t3\t"
         "TestMode\t1\n\tPreloadEx2 2 100 90 3 5 6 9 100\nnext");
    // UniAxial, IdleCurrent, TestMode and the acceleration 9 are accepted on input but have no
    // place in the text expected below.
    std::ostringstream out;
    controller.WriteSettings(out);
    // Uniaxial: one axis, so no "LoadcellY".
    EXPECT_EQ(out.str(),
              "3\tvtGen2\tCOM7\tAutoDetectCOM\tLoadcellX\t250\t30\tTemperature\t37.5\tSyncPulseDivisor\t4"
              "\tThreadsPerInch 20\tIgnoreLoadcellErrors\tNoHeater\tNoErrors\tLogging\n"
              "\tPreloadEx 2 100 90 3 5 6 100\n");

    vtGen2 biaxial;
    Read(biaxial, "COM7\tLoadcellY\t100\t28.5\nnext");
    std::ostringstream twoAxes;
    biaxial.WriteSettings(twoAxes);
    EXPECT_NE(twoAxes.str().find("\tLoadcellY\t100\t28.5\t"), std::string::npos);
    // The trailing space matters: without it the search would also find "PreloadEx".
    EXPECT_EQ(twoAxes.str().find("Preload "), std::string::npos);
    EXPECT_EQ(twoAxes.str().find("PreloadEx2"), std::string::npos);

    vtGen2 again;
    std::istringstream in(out.str() + "next");
    std::string word;
    in >> word >> word; // id and type name, as the collection reader takes them
    std::string token;
    again.ReadSettings(in, 3, token);
    EXPECT_EQ(token, "next");
    std::ostringstream rewritten;
    again.WriteSettings(rewritten);
    EXPECT_NE(rewritten.str(), out.str()); // the uniaxial marker is never written back
    EXPECT_EQ(again.m_MotionSettings.velocity[0], 6);
    EXPECT_EQ(again.m_MotionSettings.acceleration[0], 10); // not written, keeps its value
    EXPECT_TRUE(again.m_NoErrors);
    EXPECT_TRUE(again.IsLogging());
    EXPECT_EQ(again.m_ThreadsPerInch, 20);
    EXPECT_EQ(again.m_SyncPulseDivisor, 4);
}

} // namespace
} // namespace orbisk
