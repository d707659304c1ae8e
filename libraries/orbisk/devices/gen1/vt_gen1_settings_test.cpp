#include "devices/gen1/vt_gen1.h"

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

// A thread count no lead screw has is refused with its reason: its steps
// would hold no whole motor count.
TEST(Gen1Settings, AThreadCountOutsideAPlausibleRangeIsRefused)
{
    struct Case
    {
        const char* threads;
        int32_t kept;
        bool refused;
    };
    const Case cases[] = {{"1", 1, false},   {"1000", 1000, false},  {"0", 8, true},          {"-4", 8, true},
                          {"1001", 8, true}, {"100000000", 8, true}, {"2147483648", 8, false}};
    for (const Case& c : cases) {
        test::LogCapture log;
        vtGen1 controller;
        controller.m_ThreadsPerInch = 8;
        std::string token;
        ReadBack(controller, std::string("0\tvtGen1\tAutoDetectCOM\tThreadsPerInch ") + c.threads + "\n",
                 token);
        EXPECT_EQ(controller.m_ThreadsPerInch, c.kept) << c.threads;
        EXPECT_EQ(log.Text().find("ThreadsPerInch " + std::string(c.threads) + " is refused") !=
                      std::string::npos,
                  c.refused)
            << log.Text();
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
