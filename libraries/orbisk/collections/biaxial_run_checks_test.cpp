#include "collections/collect_veltrane_biaxial.h"
#include "collections/collection_file.h"

#include <gtest/gtest.h>

#include "testing/test_paths.h"
#include <fstream>
#include <unistd.h>

namespace orbisk {
namespace {

namespace fs = std::filesystem;

// One set of a template, as a user or an adversary might write it.
std::string Template(const std::string& controls, const std::string& set)
{
    return "BEGIN_CONTROLS\nSampleSizeX_um\t5000\nSampleSizeY_um\t5000\n" + controls +
           "\nBEGIN_MULTISET\nName\tXMode\tXFunction\tXUnits\tXMagnitude\tXPreloadType\tXPreloadMag\t"
           "YMode\tYFunction\tYUnits\tYMagnitude\tYPreloadType\tYPreloadMag\tStretchDurationSec\t"
           "RecoveryDurationSec\tHoldTimeSec\tRestTimeSec\tNumReps\tDataFreqHz\tImageFreqHz\n" +
           set + "\n";
}

constexpr const char* kGoodSet =
    "Pull\tDisp\tRamp\t%\t10\tNone\t0\tDisp\tRamp\t%\t0\tNone\t0\t10\t10\t0\t0\t1\t1\t1";

struct Case
{
    const char* what;
    std::string controls;
    std::string set;
    const char* refusal; // empty: accepted
};

// Every value a run uses is checked as the file holds it; none is changed silently.
TEST(BiaxialRunChecksTest, TemplateValuesOutOfRangeAreRefusedWithTheirSet)
{
    const fs::path folder = fs::temp_directory_path() / ("run_checks_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string set = kGoodSet;
    const auto with = [&](int column, const std::string& value) {
        std::string row = set;
        size_t start = 0;
        for (int c = 0; c < column; ++c)
            start = row.find('\t', start) + 1;
        const size_t end = row.find('\t', start);
        return row.replace(start, end == std::string::npos ? std::string::npos : end - start, value);
    };
    const Case cases[] = {
        {"a good set", "", set, ""},
        {"magnitude nan", "", with(4, "nan"), "Set 1 (Pull): the X magnitude nan is outside"},
        {"stretch inf", "", with(13, "inf"),
         "Set 1 (Pull): the stretch duration inf s is outside 0 to 1e+06 s."},
        {"stretch 1e300", "", with(13, "1e300"), "Set 1 (Pull): the stretch duration 1e+300 s is outside"},
        {"stretch beyond a double", "", with(13, "1e400"), "Set 1 (Pull): the stretch duration inf s"},
        {"hold negative", "", with(15, "-2"), "Set 1 (Pull): the hold time -2 s is outside"},
        {"data frequency no rate", "", with(18, "7"),
         "Set 1 (Pull): the data frequency is not one of the rates"},
        {"image frequency no rate", "", with(19, "3"), "Set 1 (Pull): the image frequency is not one of the"},
        {"repetitions huge", "", with(17, "2000000000"),
         "Set 1 (Pull): the repetitions 2000000000 are outside"},
        {"repetitions negative", "", with(17, "-1"), "Set 1 (Pull): the repetitions -1 are outside"},
        {"beyond the specimen", "", with(4, "-500"),
         "Set 1 (Pull): the X magnitude -500 % goes beyond the specimen"},
        {"um beyond the specimen", "",
         "Pull\tDisp\tRamp\tum\t-6000\tNone\t0\tDisp\tRamp\t%\t0\tNone\t0\t10\t10\t0\t0\t1\t1\t1",
         "Set 1 (Pull): the X magnitude -6000 um goes beyond the specimen (5000 um)."},
        {"averaging negative", "NumDataAveragingPoints\t-7", set,
         "NumDataAveragingPoints -7 is outside 1 to 1000."},
        {"averaging huge", "NumDataAveragingPoints\t2000000000", set, "NumDataAveragingPoints 2000000000 is"},
        {"true strain segments", "NumTrueStrainSegments\t0", set, "NumTrueStrainSegments 0 is outside"},
    };
    for (const Case& c : cases) {
        std::ofstream(folder / "Run.tst", std::ios::binary) << Template(c.controls, c.set);
        CollectionFile file;
        std::unique_ptr<Collection> collection;
        std::string token;
        ASSERT_EQ(file.Load(collection, orbisk::test::TestDataDir() / "Hardware.ini", folder / "Run.tst",
                            token, false),
                  1)
            << c.what;
        const auto& biaxial = dynamic_cast<const CollectVeltraneBiaxial&>(*collection);
        const std::string refusal = biaxial.CheckRunValues(5000, 5000);
        if (std::string(c.refusal).empty())
            EXPECT_EQ(refusal, "") << c.what;
        else
            EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << c.what << ": " << refusal;
    }
    fs::remove_all(folder);
}

} // namespace
} // namespace orbisk
