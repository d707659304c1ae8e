#include "brascot/core/template_warnings_switch.h"

#include "images/test_scratch_folder.h"
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace brascot {
namespace {

class TemplateWarningsSwitchTest : public orbisk::ScratchFolder
{
};

// The key's value turns 0 whatever separates it from the key; the template's
// own line ends and every other byte stay.
TEST_F(TemplateWarningsSwitchTest, TheValueTurnsOffAndEveryOtherByteStays)
{
    struct Case
    {
        const char* before;
        const char* after; // nullptr: not changed, and said so
    };
    const Case cases[] = {
        {"BEGIN_CONTROLS\r\nTemperatureWarnings\t1\r\nBeam\t1\r\n",
         "BEGIN_CONTROLS\r\nTemperatureWarnings\t0\r\nBeam\t1\r\n"},
        {"BEGIN_CONTROLS\nTemperatureWarnings 1 1.0\n", "BEGIN_CONTROLS\nTemperatureWarnings 0 1.0\n"},
        {"\tTemperatureWarnings  \t1\r\nlast", "\tTemperatureWarnings  \t0\r\nlast"},
        {"TemperatureWarnings\t0\n", "TemperatureWarnings\t0\n"},
        {"TemperatureWarnings\t1", "TemperatureWarnings\t0"},
        {"TemperatureWarningsX\t1\n", nullptr},
        {"TemperatureWarnings\n1\n", nullptr},
        {"Beam\t1\n", nullptr},
    };
    for (const Case& c : cases) {
        const std::string path = Path("t.tmt");
        std::ofstream(path, std::ios::binary) << c.before;
        EXPECT_EQ(TurnTemperatureWarningsOffInFile(path), c.after != nullptr) << c.before;
        EXPECT_EQ(orbisk::test::ReadFileBytes(path), c.after ? c.after : c.before);
    }
    EXPECT_FALSE(TurnTemperatureWarningsOffInFile(Path("missing.tmt")));
}

} // namespace
} // namespace brascot
