/*
 * Checks the choice of the table to print and the name offered for a PDF. The choice runs through
 * a list of cases, while the name is tested against a real temporary folder with a scripted
 * chooser in place of the dialog.
 */
#include "quenmark/core/print_table_choice.h"

#include "quenmark/core/scripted_save_path_chooser.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quenmark {
namespace {

TEST(PrintTableChoiceTest, TheShownTableWorkedInLastElseTheFirstShown)
{
    using Tables = std::vector<PrintableTable>;
    struct Case
    {
        Tables tables;
        std::optional<std::size_t> printed;
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt},
        {{{false, false}, {false, true}}, std::nullopt},     // a hidden table is never printed
        {{{false, false}, {true, false}, {true, false}}, 1}, // nothing worked in: the first shown
        {{{true, false}, {true, true}}, 1},                  // the one worked in
        {{{true, false}, {false, true}, {true, false}}, 0},  // worked in, but on another tab now
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(ChoosePrintedTable(cases[i].tables), cases[i].printed) << "case " << i;
}

TEST(PrintTableChoiceTest, ThePdfIsOfferedAsTheNextFreeTableInTheFolder)
{
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "print_table_choice";
    // Leftovers from an earlier run would change the next free number.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // With "table3.PDF" present the offer is Table4: letter case is ignored, and the number
    // follows the highest one instead of filling the gap at 1.
    std::ofstream(folder / "table3.PDF") << "x";
    test::ScriptedSavePathChooser chooser;
    chooser.answers.push_back(folder / "mine.pdf");
    EXPECT_EQ(ChoosePrintPdfPath(chooser, folder), folder / "mine.pdf");
    // The single scripted answer is used up, so this second call stands for a cancelled dialog.
    EXPECT_EQ(ChoosePrintPdfPath(chooser, folder), std::filesystem::path());
    ASSERT_EQ(chooser.asked.size(), 2u);
    EXPECT_EQ(chooser.asked[0].title, "Print to PDF");
    EXPECT_EQ(chooser.asked[0].defaultPath, folder / "Table4.pdf");
    EXPECT_EQ(chooser.asked[0].extension, "pdf");
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace quenmark
