/*
 * Checks the numbering, default name and extension rules on literal names and on real files in a
 * scratch folder. The folder test builds up its files step by step, so each expectation depends on
 * the files touched before it.
 */
#include "review/numbered_file_name.h"

#include "images/test_scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace review {
namespace {

TEST(NumberedFileName, NumberIsTheTrailingDigitsBeforeTheExtension)
{
    const struct
    {
        const char* name;
        int number;
    } cases[] = {
        {"Movie12.avi", 12},
        {"movie.avi", 0},
        {"Movie3", 3},
        {"12.avi", 0},
        {"Movie1.2.avi", 2},
        {"Coords007.csv", 7},
        {"Movie99999999999.avi", 0},
        {"", 0},
    };
    // The streamed name tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(GetMovieNumber(c.name), c.number) << c.name;
}

class DefaultFileName : public orbisk::ScratchFolder
{
protected:
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // next scan.
    void Touch(const std::string& name) { std::ofstream(Path(name)) << "x"; }
};

TEST_F(DefaultFileName, NextNumberAfterTheLargestWithoutRegardToCase)
{
    EXPECT_EQ(MakeDefaultFileName(m_Folder, "Movie", "avi"), m_Folder / "Movie1.avi");
    Touch("movie.avi");
    // "movie.avi" matches but has no digits, so it counts as 0 and the next number is still 1.
    EXPECT_EQ(MakeDefaultFileName(m_Folder, "Movie", "avi"), m_Folder / "Movie1.avi");
    Touch("Movie1.avi");
    Touch("movie7.avi");
    Touch("Movie9.mp4");
    Touch("Clip20.avi");
    // Movie9.mp4 fails on the ending and Clip20.avi on the stem, so 7 is the largest.
    EXPECT_EQ(MakeDefaultFileName(m_Folder, "Movie", "avi"), m_Folder / "Movie8.avi");

    Touch("Coords1.csv");
    Touch("Coords7.CSV");
    EXPECT_EQ(MakeDefaultFileName(m_Folder, "Coords", "csv"), m_Folder / "Coords8.csv");
    EXPECT_EQ(MakeDefaultFileName(m_Folder / "missing", "Coords", "csv"),
              m_Folder / "missing" / "Coords1.csv");
}

TEST(NumberedFileName, ExtensionAppendedUnlessExactlyPresent)
{
    EXPECT_EQ(WithExtension("clip", ".avi"), "clip.avi");
    EXPECT_EQ(WithExtension("clip.AVI", ".avi"), "clip.AVI.avi");
    EXPECT_EQ(WithExtension("/a/clip.avi", ".avi"), "/a/clip.avi");
    EXPECT_EQ(WithExtension("out.CSV", ".csv"), "out.CSV.csv");
    // The text is shorter than the extension, so the length test alone decides.
    EXPECT_EQ(WithExtension("csv", ".csv"), "csv.csv");
}

} // namespace
} // namespace review
