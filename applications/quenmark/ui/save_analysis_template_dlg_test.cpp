/*
 * Drives the template dialog through its widgets, without showing it, against real files in a
 * scratch folder. A headless UI service records the questions asked and gives the queued answers,
 * so the tests can check both what was asked and what happened to the files afterwards.
 */
#include "quenmark/ui/save_analysis_template_dlg.h"

#include "platform/headless_ui_service.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

class SaveAnalysisTemplateDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an interrupted earlier run may have left, which would change the entry
        // counts.
        fs::remove_all(m_Root);
        fs::create_directories(m_Templates);
        fs::create_directories(m_Preferences);
        // Created with b first, though the tests expect A first in the list. Each template has a
        // file in both folders, so a delete can be checked in both.
        for (const char* name : {"b", "A"}) {
            std::ofstream(m_Templates / (std::string(name) + ".cfrs")) << "AXIS,x,y\n";
            std::ofstream(m_Preferences / (std::string(name) + ".lay")) << "DATALAYOUT,1\n";
        }
    }
    void TearDown() override { fs::remove_all(m_Root); }

    AnalysisTemplateChoice Choice(bool load) const
    {
        return AnalysisTemplateChoice(load, m_Templates, m_Preferences, "Run1");
    }

    // The running test's name is part of the path, so the tests of this fixture do not share a
    // folder. The two folders below are built from this one and must stay declared after it.
    fs::path m_Root = fs::path(::testing::TempDir()) /
                      ("save_analysis_template_dlg_" +
                       std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::path m_Templates = m_Root / "Templates";
    fs::path m_Preferences = m_Root / "Preferences";
    orbisk::HeadlessUiService m_Ui;
};

TEST_F(SaveAnalysisTemplateDlgTest, SaveModeStartsWithTheTestsName)
{
    SaveAnalysisTemplateDlg dialog(Choice(false), m_Ui);
    EXPECT_EQ(dialog.windowTitle(), "Save Analysis Template");
    EXPECT_EQ(dialog.OkButton()->text(), "Save");
    EXPECT_FALSE(dialog.Name()->isReadOnly());
    EXPECT_TRUE(dialog.Folder()->isReadOnly());
    ASSERT_EQ(dialog.Templates()->count(), 2);
    EXPECT_EQ(dialog.Templates()->item(0)->text(), "A");
    EXPECT_EQ(dialog.Name()->text(), "Run1");

    dialog.Name()->setText("");
    dialog.OkButton()->click();
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Please Specify a Template Name");
    EXPECT_EQ(dialog.GetTemplateName(), "");
    // A new dialog's result is already Rejected, so this shows that the empty name was not
    // accepted, not that the dialog was closed.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // Row 1 is b, as A comes first; selecting it alone must fill the name field.
    dialog.Templates()->setCurrentRow(1);
    EXPECT_EQ(dialog.Name()->text(), "b");
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.GetTemplateName(), "b");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SaveAnalysisTemplateDlgTest, DeleteAsksAndRemovesBothFilesAndTheEntry)
{
    SaveAnalysisTemplateDlg dialog(Choice(true), m_Ui);
    dialog.DeleteButton()->click(); // nothing selected: no question
    EXPECT_TRUE(m_Ui.Questions().empty());

    dialog.Templates()->setCurrentRow(1);
    // Queued before the click, because the question is asked and answered inside it.
    m_Ui.QueueAnswer(orbisk::IDNO);
    dialog.DeleteButton()->click();
    EXPECT_TRUE(fs::exists(m_Templates / "b.cfrs"));
    EXPECT_EQ(dialog.Templates()->count(), 2);

    m_Ui.QueueAnswer(orbisk::IDYES);
    dialog.DeleteButton()->click();
    // The count runs over the whole test: one question answered No and one answered Yes. The click
    // with nothing selected added none.
    ASSERT_EQ(m_Ui.Questions().size(), 2u);
    EXPECT_EQ(m_Ui.Questions()[1].text, "Are you sure you want to Delete\nThis Template?");
    EXPECT_FALSE(fs::exists(m_Templates / "b.cfrs"));
    EXPECT_FALSE(fs::exists(m_Preferences / "b.lay"));
    ASSERT_EQ(dialog.Templates()->count(), 1);
    EXPECT_EQ(dialog.Templates()->item(0)->text(), "A");
    // The other template must outlive the delete.
    EXPECT_TRUE(fs::exists(m_Templates / "A.cfrs"));
}

} // namespace
} // namespace quenmark
