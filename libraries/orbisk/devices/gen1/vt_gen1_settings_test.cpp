#include "devices/gen1/vt_gen1.h"

#include "platform/read_report.h"

#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orbisk {
namespace {

// The block as the collection file holds it: the id and type name are read
// by the collection, the rest by the controller.
std::string ReadBack(vtGen1& controller, const std::string& block, std::string& token)
{
    std::istringstream in(block);
    int id = 0;
    std::string type;
    in >> id >> type;
    controller.ReadSettings(in, id, token);
    std::ostringstream out;
    controller.WriteSettings(out);
    return out.str();
}

TEST(Gen1Settings, PreloadExRescalesTheGainsAndClampsTheVelocity)
{
    vtGen1 controller;
    std::string token;
    ReadBack(controller, "0\tvtGen1\tAutoDetectCOM\tLoadcellX\t1000\t30\n\tPreloadEx 1 50 60 5 2 12 50\nNext",
             token);
    const MotionSettings& motion = controller.m_MotionSettings;
    EXPECT_EQ(motion.kx, 100);
    EXPECT_EQ(motion.ky, 120);
    EXPECT_EQ(motion.velocity[0], 10);
    EXPECT_EQ(motion.velocity[3], 10);
    EXPECT_EQ(motion.gainScale, 100);
    EXPECT_EQ(motion.tolerance, 5);
    EXPECT_EQ(token, "Next");
}

TEST(Gen1Settings, AFullBlockReadsAndWritesBackTheSame)
{
    const std::string block =
        "3\tvtGen1\tCOM4\tAutoDetectCOM\tLoadcellX\t1000\t31.5\tLoadcellY\t250\t29\tTemperature\t"
        "37.5\tSyncPulseDivisor\t40\tIdleCurrent\t12\tThreadsPerInch 2\tIgnoreLoadcellErrors\t"
        "AllowCompressionTestModes\tNoHeater\tNoExternalSync\tLogging\n\tPreloadEx 2 100 100 3 5 "
        "8 100\n";
    vtGen1 first;
    std::string token;
    const std::string written = ReadBack(first, block + "9", token);
    EXPECT_EQ(written, block);
    EXPECT_EQ(token, "9");
    vtGen1 second;
    EXPECT_EQ(ReadBack(second, written, token), block);
    EXPECT_EQ(second.GetPortName(), "COM4");
    EXPECT_EQ(second.m_ThreadsPerInch, 2);
    EXPECT_TRUE(second.IsLogging());
}

// A value of the block that is no number of its kind, or outside the range
// its setting takes, is refused with the line and the value as written (a
// thread count no lead screw has would hold no whole motor count), and the
// setting keeps its value; one that fits is taken.
TEST(Gen1Settings, AValueThatIsNoNumberOfItsKindOrOutsideItsRangeIsRefused)
{
    struct Case
    {
        const char* item;
        const char* refusal; // empty: taken
    };
    const Case cases[] = {
        {"ThreadsPerInch 1", ""},
        {"ThreadsPerInch 1000", ""},
        {"ThreadsPerInch 0", "\"ThreadsPerInch 0\": \"0\" is not a whole number from 1 to 1000."},
        {"ThreadsPerInch -4", "\"ThreadsPerInch -4\": \"-4\" is not a whole number from 1 to 1000."},
        {"ThreadsPerInch 1001", "\"1001\" is not a whole number from 1 to 1000."},
        {"ThreadsPerInch 100000000", "\"100000000\" is not a whole number from 1 to 1000."},
        {"ThreadsPerInch 2147483648",
         "\"ThreadsPerInch 2147483648\": \"2147483648\" is not a whole number from 1 to 1000."},
        {"ThreadsPerInch 8x", "\"8x\" is not a whole number from 1 to 1000."},
        {"Temperature warm", "\"Temperature warm\": \"warm\" is not a finite number."},
        {"LoadcellX 1000 nan", "\"LoadcellX nan\": \"nan\" is not a finite number."},
        {"SyncPulseDivisor 2.5", "\"SyncPulseDivisor 2.5\": \"2.5\" is not a whole number"},
        {"IdleCurrent", "\"IdleCurrent \": \"\" is not a whole number"},
    };
    for (const Case& c : cases) {
        ReadReport report;
        report.SetSource("Hardware.ini");
        vtGen1 controller;
        controller.m_ThreadsPerInch = 8;
        controller.SetSettingsFindings(&report);
        std::string token;
        ReadBack(controller, std::string("\n0\tvtGen1\tAutoDetectCOM\t") + c.item + "\n", token);
        if (*c.refusal == 0) {
            EXPECT_FALSE(report.HasErrors()) << c.item;
            continue;
        }
        ASSERT_EQ(report.Errors().size(), 1u) << c.item;
        EXPECT_EQ(report.Errors()[0].rfind("Hardware.ini, line 2: ", 0), 0u) << report.Errors()[0];
        EXPECT_NE(report.Errors()[0].find(c.refusal), std::string::npos) << report.Errors()[0];
        if (std::string(c.item).rfind("ThreadsPerInch", 0) == 0) {
            EXPECT_EQ(controller.m_ThreadsPerInch, 8) << c.item;
        }
    }
    // Read without a file's findings, a refusal is logged.
    test::LogCapture log;
    vtGen1 controller;
    std::string token;
    ReadBack(controller, "0\tvtGen1\tAutoDetectCOM\tThreadsPerInch 2147483648\n", token);
    EXPECT_NE(log.Text().find("Refused: \"ThreadsPerInch 2147483648\""), std::string::npos) << log.Text();
    EXPECT_EQ(controller.m_ThreadsPerInch, 1);
}

// A preload line whose values are not whole numbers, or not as many as it
// takes, is refused and changes nothing.
TEST(Gen1Settings, APreloadLineThatCannotBeReadAsWrittenIsRefused)
{
    for (const char* line : {"PreloadEx 1 50 60 5 2 12", "PreloadEx 1 50 sixty 5 2 12 50"}) {
        ReadReport report;
        vtGen1 controller;
        controller.SetSettingsFindings(&report);
        const MotionSettings before = controller.m_MotionSettings;
        std::string token;
        ReadBack(controller, std::string("0\tvtGen1\tAutoDetectCOM\n\t") + line + "\nNext", token);
        EXPECT_EQ(token, "Next");
        ASSERT_EQ(report.Errors().size(), 1u) << line;
        EXPECT_EQ(report.Errors()[0].rfind("line 2: ", 0), 0u) << report.Errors()[0];
        EXPECT_EQ(controller.m_MotionSettings.kx, before.kx) << line;
    }
}

TEST(Gen1Settings, AUniaxialBlockOmitsTheSecondCellAndTheUnsetValues)
{
    vtGen1 controller;
    std::string token;
    const std::string written =
        ReadBack(controller,
                 "0\tvtGen1\tAutoDetectCOM\tUniAxial\tLoadcellX\t1000\t30\tLoadcellY\t500\t25\t"
                 "IdleCurrent\t0\n\tPreloadEx 2 100 100 3 5 8 100\n",
                 token);
    EXPECT_EQ(controller.GetAxisCount(), 1);
    EXPECT_DOUBLE_EQ(controller.m_LoadCells[1].capacity, 500.0); // read all the same
    EXPECT_EQ(written,
              "0\tvtGen1\t\tAutoDetectCOM\tUniAxial\tLoadcellX\t1000\t30\tTemperature\t37\n\tPreloadEx 2 "
              "100 100 3 5 8 100\n");
    EXPECT_TRUE(controller.IsAutoDetect());
}

TEST(Gen1Settings, ProductNames)
{
    EXPECT_EQ(Gen1ProductName(0), "Pryllox");
    EXPECT_EQ(Gen1ProductName(1), "Torvanel");
    EXPECT_EQ(Gen1ProductName(2), "Invalid Product String");
}

} // namespace
} // namespace orbisk
