/*
 * Checks the template dialog's rules against real folders. The fixture builds a Templates and a
 * Preferences folder under the test temp directory before each test and removes them afterwards,
 * so the tests may delete files freely. The tests cover the texts and list of both modes, the
 * names OK accepts, and which files a deletion touches.
 */
#include "quenmark/core/analysis_template_choice.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

class AnalysisTemplateChoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what a run that stopped before TearDown may have left behind.
        fs::remove_all(m_Root);
        // A folder carrying the template extension, which the list must leave out.
        fs::create_directories(m_Templates / "Nested.cfrs");
        fs::create_directories(m_Preferences);
        // Three of these count as templates. "gamma.lay" has the wrong extension, and that of
        // "Delta.CFRS.txt" is ".txt".
        for (const char* name : {"beta.cfrs", "Alpha.cfrs", "gamma.lay", "Delta.CFRS.txt", "alpha2.cfrs"})
            std::ofstream(m_Templates / name) << "x";
        std::ofstream(m_Preferences / "beta.lay") << "x";
    }
    void TearDown() override { fs::remove_all(m_Root); }

    // Must be declared before the two folders below, whose initialisers read it. The test's name
    // keeps the tests' folders apart.
    fs::path m_Root = fs::path(::testing::TempDir()) /
                      ("analysis_template_choice_" +
                       std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::path m_Templates = m_Root / "Templates";
    fs::path m_Preferences = m_Root / "Preferences";
};

TEST_F(AnalysisTemplateChoiceTest, ModesAndTheListOfTemplates)
{
    const AnalysisTemplateChoice save(false, m_Templates, m_Preferences, "Run1");
    EXPECT_EQ(save.Caption(), "Save Analysis Template");
    EXPECT_EQ(save.OkText(), "Save");
    EXPECT_FALSE(save.IsNameReadOnly());
    EXPECT_EQ(save.InitialName(), "Run1");
    // The stems of the folder's own ".cfrs" files, regardless of case.
    EXPECT_EQ(save.ListTemplateNames(), (std::vector<std::string>{"Alpha", "alpha2", "beta"}));

    const AnalysisTemplateChoice load(true, m_Templates, m_Preferences, "Run1");
    EXPECT_EQ(load.Caption(), "Load Template File");
    EXPECT_EQ(load.OkText(), "Load");
    EXPECT_TRUE(load.IsNameReadOnly());
    EXPECT_EQ(load.InitialName(), "");
    // A templates folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(AnalysisTemplateChoice(true, m_Root / "none", m_Preferences, "").ListTemplateNames().empty());
}

TEST_F(AnalysisTemplateChoiceTest, NamesOkTakes)
{
    const AnalysisTemplateChoice choice(false, m_Templates, m_Preferences, "Run1");
    EXPECT_EQ(choice.CheckName(""), "Please Specify a Template Name");
    for (const char* name : {"../up", "a/b", ".."})
        EXPECT_EQ(choice.CheckName(name), "The Template Name must be a plain file name") << name;
    // Two blanks pass as a plain file name, so this message comes from the later portable-name
    // check.
    EXPECT_EQ(choice.CheckName("  "), "The Template Name is blank");
    for (const char* name : {"a:b", "what?", "end."})
        EXPECT_NE(choice.CheckName(name), std::nullopt) << name;
    EXPECT_EQ(choice.CheckName("Biaxial 2"), std::nullopt);
}

TEST_F(AnalysisTemplateChoiceTest, DeletingRemovesBothFiles)
{
    const AnalysisTemplateChoice choice(false, m_Templates, m_Preferences, "Run1");
    choice.DeleteTemplate("beta");
    EXPECT_FALSE(fs::exists(m_Templates / "beta.cfrs"));
    EXPECT_FALSE(fs::exists(m_Preferences / "beta.lay"));
    choice.DeleteTemplate("Alpha"); // no layout file: not missed
    EXPECT_FALSE(fs::exists(m_Templates / "Alpha.cfrs"));
    choice.DeleteTemplate("../Templates/alpha2"); // never outside the folders
    // Joined to the templates folder, that name would lead back to this very file, so its survival
    // shows the name was refused and not merely missing on disk.
    EXPECT_TRUE(fs::exists(m_Templates / "alpha2.cfrs"));
}

} // namespace
} // namespace quenmark
