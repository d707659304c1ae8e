/*
 * Checks that out-of-range template values are refused with a message that names them. Each case
 * writes a complete template to the same file in a temporary folder and loads it through
 * CollectionFile. If loading fails, the first load error is the refusal; if it succeeds,
 * CheckRunValues supplies it. A case therefore passes whichever of the two stages refuses, as long
 * as the expected text appears. The cases share only the folder and its file, which is written
 * anew each time.
 */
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

// The fields follow the column order of the header in Template. X is stretched by 10 % in 10 s and
// returns in 10 s, Y stays at 0 %, and there is one repetition.
constexpr const char* kGoodSet =
    "Pull\tDisp\tRamp\t%\t10\tNone\t0\tDisp\tRamp\t%\t0\tNone\t0\t10\t10\t0\t0\t1\t1\t1";

// `refusal` needs to be only a part of the message, so a case can leave out wording it does not
// care about.
struct Case
{
    const char* what;
    std::string controls;
    std::string set;
    const char* refusal; // empty: accepted
};

// Every value a run uses is checked as the file holds it, and refused as written; none is changed
// silently.
TEST(BiaxialRunChecksTest, TemplateValuesOutOfRangeAreRefusedWithTheirSet)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("run_checks_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string set = kGoodSet;
    // Replaces one field of the good set. Columns count from 0, so 4 is XMagnitude, 13 the stretch
    // duration and 17 the repetitions.
    const auto with = [&](int column, const std::string& value) {
        std::string row = set;
        size_t start = 0;
        for (int c = 0; c < column; ++c)
            start = row.find('\t', start) + 1;
        // The last column, 19, has no tab after it; find then gives npos and the replacement runs
        // to the end of the row.
        const size_t end = row.find('\t', start);
        return row.replace(start, end == std::string::npos ? std::string::npos : end - start, value);
    };
    // 1e300 is a finite double, so it loads and only the run check refuses it, whereas 1e400 fails
    // on loading. The case in um writes its whole row because it changes two fields, the unit and
    // the magnitude.
    const Case cases[] = {
        {"a good set", "", set, ""},
        // Values that are no number of their kind are refused as the file reading them.
        {"magnitude nan", "", with(4, "nan"), "Run.tst, line 7: \"Pull Disp Ramp % nan"},
        {"magnitude nan", "", with(4, "nan"), "set 1, XMagnitude \"nan\" is not a finite number."},
        {"stretch inf", "", with(13, "inf"), "set 1, StretchDurationSec \"inf\" is not a finite number."},
        {"stretch beyond a double", "", with(13, "1e400"),
         "set 1, StretchDurationSec \"1e400\" is not a number this program can read."},
        {"data frequency no rate", "", with(18, "7"), "set 1, DataFreqHz \"7\" Hz is not one of the rates"},
        {"image frequency no rate", "", with(19, "3"), "set 1, ImageFreqHz \"3\" Hz is not one of the rates"},
        {"repetitions beyond a whole number", "", with(17, "5000000000"),
         "set 1, NumReps \"5000000000\" is not a whole number"},
        {"averaging no number", "NumDataAveragingPoints\tmany", set, "\"many\" is not a whole number"},
        // The run refuses the others, quoting them as written.
        {"stretch 1e300", "", with(13, "1e300"), "Set 1 (Pull): the stretch duration 1e+300 s is outside"},
        {"hold negative", "", with(15, "-2.25"), "Set 1 (Pull): the hold time -2.25 s is outside"},
        {"repetitions huge", "", with(17, "2000000000"),
         "Set 1 (Pull): the repetitions 2000000000 are outside"},
        {"repetitions negative", "", with(17, "-1"), "Set 1 (Pull): the repetitions -1 are outside"},
        {"repetitions none", "", with(17, "0"), "Set 1 (Pull): the repetitions 0 are outside"},
        {"beyond the specimen", "", with(4, "-500"),
         "Set 1 (Pull): the X magnitude -500 % goes beyond the specimen"},
        {"um beyond the specimen", "",
         "Pull\tDisp\tRamp\tum\t-6000.125\tNone\t0\tDisp\tRamp\t%\t0\tNone\t0\t10\t10\t0\t0\t1\t1\t1",
         "Set 1 (Pull): the X magnitude -6000.125 um goes beyond the specimen (5000 um)."},
        {"averaging negative", "NumDataAveragingPoints\t-7", set,
         "NumDataAveragingPoints -7 is outside 1 to 1000."},
        {"averaging huge", "NumDataAveragingPoints\t2000000000", set, "NumDataAveragingPoints 2000000000 is"},
        {"true strain segments", "NumTrueStrainSegments\t0", set, "NumTrueStrainSegments 0 is outside"},
        {"specimen", "SampleSizeX_um 12345678.5", set, "The specimen size 12345678.5 x 5000 um is outside"},
    };
    for (const Case& c : cases) {
        // The stream is a temporary and is closed at the end of this statement, so the file is
        // complete before Load reads it.
        std::ofstream(folder / "Run.tst", std::ios::binary) << Template(c.controls, c.set);
        CollectionFile file;
        std::unique_ptr<Collection> collection;
        std::string token;
        const int32_t loaded = file.Load(collection, orbisk::test::TestDataDir() / "Hardware.ini",
                                         folder / "Run.tst", token, false);
        std::string refusal;
        if (loaded != 1) {
            // Has to stop the test if the list is empty, because the next line reads its first
            // element.
            ASSERT_FALSE(file.GetErrors().empty()) << c.what;
            refusal = file.GetErrors()[0];
        } else {
            const auto& biaxial = dynamic_cast<const CollectVeltraneBiaxial&>(*collection);
            // The sizes equal those in the template, so the specimen checks calculate from 5000
            // um.
            refusal = biaxial.CheckRunValues(5000, 5000);
        }
        // The accepted case needs its own comparison: searching for an empty text succeeds in any
        // message, so a wrong refusal would go unnoticed.
        if (std::string(c.refusal).empty())
            EXPECT_EQ(refusal, "") << c.what;
        else
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << c.what << ": " << refusal;
    }
    fs::remove_all(folder);
}

} // namespace
} // namespace orbisk
