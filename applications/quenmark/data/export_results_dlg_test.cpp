/*
 * Drives the export dialog against a real temporary folder, with scripted answers in place of
 * message boxes and the save chooser. Each test gets a fresh folder and dialog, changes the path
 * edit or presses Browse, then calls accept() directly and checks the result, the path and the
 * questions asked.
 */
#include "quenmark/data/export_results_dlg.h"

#include "platform/headless_ui_service.h"
#include "quenmark/core/scripted_save_path_chooser.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

class ExportResultsDlgTest : public ::testing::Test
{
protected:
    // The body runs before the members are destroyed, so the dialog still exists while its folder
    // is removed.
    ~ExportResultsDlgTest() override { fs::remove_all(m_Folder); }

    // A folder of the test's own (tests run in parallel) holding Results2.csv,
    // made before the dialog looks at it.
    static fs::path MakeFolder()
    {
        const fs::path folder =
            fs::path(::testing::TempDir()) /
            ("export_results_dlg_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Files left by an interrupted run would change the proposed number.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the folder is returned.
        std::ofstream(folder / "Results2.csv") << "x";
        return folder;
    }

    // Declaration order matters: the folder must be filled before m_Dialog looks for a name in it,
    // and m_Ui and m_Chooser must outlive the dialog, which keeps references to them.
    const fs::path m_Folder = MakeFolder();
    orbisk::HeadlessUiService m_Ui;
    test::ScriptedSavePathChooser m_Chooser;
    ExportResultsDlg m_Dialog{m_Folder, m_Ui, m_Chooser};
};

TEST_F(ExportResultsDlgTest, OpensOnTheNextResultsName)
{
    ASSERT_EQ(m_Dialog.TypeBox()->count(), 1);
    EXPECT_EQ(m_Dialog.TypeBox()->currentText(), "CSV");
    // With Results2.csv present the proposal is Results3, shown without its extension.
    EXPECT_EQ(m_Dialog.PathEdit()->text().toStdString(), (m_Folder / "Results3").string());
}

TEST_F(ExportResultsDlgTest, AnEmptyPathKeepsTheDialogOpen)
{
    m_Dialog.show();
    m_Dialog.PathEdit()->clear();
    m_Dialog.accept();
    EXPECT_TRUE(m_Dialog.isVisible());
    // Rejected is also the result a dialog starts with, so the visibility check above is what
    // shows it stayed open.
    EXPECT_EQ(m_Dialog.result(), QDialog::Rejected);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Error: Export directory needs to be filled in.");
}

TEST_F(ExportResultsDlgTest, OkAddsCsvOnlyWhenMissing)
{
    for (const std::string name : {"report", "report.csv"}) {
        m_Dialog.PathEdit()->setText(QString::fromStdString((m_Folder / name).string()));
        m_Dialog.accept();
        EXPECT_EQ(m_Dialog.result(), QDialog::Accepted);
        EXPECT_EQ(m_Dialog.GetPath(), m_Folder / "report.csv") << name;
    }
    // Nothing is asked because the dialog only names report.csv and never creates it, so no file
    // is in the way on either pass.
    EXPECT_TRUE(m_Ui.Questions().empty());
}

TEST_F(ExportResultsDlgTest, BrowseReplacesThePathUnlessCancelled)
{
    // Only one answer is queued, so the second Browse gets none and counts as cancelled.
    m_Chooser.answers.push_back(m_Folder / "chosen.csv");
    QTest::mouseClick(m_Dialog.BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(m_Dialog.PathEdit()->text().toStdString(), (m_Folder / "chosen").string());
    ASSERT_EQ(m_Chooser.asked.size(), 1u);
    EXPECT_EQ(m_Chooser.asked[0].title, "Set Export Directory");
    EXPECT_EQ(m_Chooser.asked[0].defaultPath, m_Folder / "Results3.csv");
    QTest::mouseClick(m_Dialog.BrowseButton(), Qt::LeftButton); // cancelled
    EXPECT_EQ(m_Dialog.PathEdit()->text().toStdString(), (m_Folder / "chosen").string());
}

TEST_F(ExportResultsDlgTest, AnExistingFileIsReplacedOnlyAfterYes)
{
    m_Dialog.show();
    m_Dialog.PathEdit()->setText(QString::fromStdString((m_Folder / "Results2").string()));
    // The first accept() uses No and stays open; the second uses Yes and closes. Each asks once,
    // giving two questions.
    m_Ui.QueueAnswer(orbisk::IDNO);
    m_Dialog.accept();
    EXPECT_TRUE(m_Dialog.isVisible());
    m_Ui.QueueAnswer(orbisk::IDYES);
    m_Dialog.accept();
    EXPECT_EQ(m_Dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_Dialog.GetPath(), m_Folder / "Results2.csv");
    EXPECT_EQ(m_Ui.Questions().size(), 2u);
}

} // namespace
} // namespace quenmark
