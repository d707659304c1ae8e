/*
 * Drives the dialog through its buttons and accept, with a scripted path chooser, a headless
 * message service and a runner that finishes the work before Run returns. Results can therefore be
 * checked right after a click, without waiting. The fixture opens the dialog on a scratch folder
 * that already holds one numbered file, and supplies three image records whose pixels are made in
 * memory. The tests then compare the list, the messages, the files on disk and whether the dialog
 * is still visible.
 */
#include "quenmark/images/edge_tracking_export_dlg.h"

#include "images/test_scratch_folder.h"
#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"
#include "quenmark/core/data_column_info.h"
#include "quenmark/core/edge_tracker.h"
#include "quenmark/core/scripted_save_path_chooser.h"
#include "quenmark/core/test_images.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

class EdgeTrackingExportDlgTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        // The base class comes first because m_Folder is used from here on. Dilations1.csv must
        // exist before the dialog is built, since the constructor picks the free name.
        ScratchFolder::SetUp();
        std::ofstream(m_Folder / "Dilations1.csv") << "earlier";
        m_Tracker.SetBoundary(10, 20, 110, 90);
        // Three lines give the three "Line Number" columns expected in the table.
        m_Tracker.m_LineCount = 3;
        // The callbacks read m_Selected and Images() when they are called, so a test can change
        // the selection after the dialog is open.
        m_Dialog = std::make_unique<EdgeTrackingExportDlg>(
            m_Tracker,
            EdgeTrackingExportServices{m_Ui, m_Chooser, m_Runner, m_Folder, [this] { return m_Selected; },
                                       [this] { return Images(); }});
    }

    DilationImageSource Images() const
    {
        DilationImageSource source;
        for (const char* name : {"Run1.000000.000.jpg", "Run1.000001.500.jpg", "Run1.000003.000.jpg"})
            source.images.push_back(review::ImageRecord::FromPath(m_Folder / name, "Run1"));
        source.timeUnit = UnitSeconds;
        // Every record loads the same picture, so the image files need not exist and each line
        // measures the same width of 20.
        source.load = [](const review::ImageRecord&) {
            return std::unique_ptr<orbisk::Image>(test::BandImage(40, 60));
        };
        return source;
    }

    std::vector<std::string> Listed() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < m_Dialog->ImageList()->count(); ++row)
            names.push_back(m_Dialog->ImageList()->item(row)->text().toStdString());
        return names;
    }

    std::string Read(const fs::path& path) const
    {
        // Binary mode keeps the "\r\n" line ends, which a text stream would turn into "\n" on
        // Windows.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Deliberately out of order, so that the first test sees the list sorted.
    std::vector<std::string> m_Selected = {"000001.500.jpg", "000000.000.jpg"};
    orbisk::HeadlessUiService m_Ui;
    test::ScriptedSavePathChooser m_Chooser;
    orbisk::InlineBusyRunner m_Runner;
    EdgeTracker m_Tracker;
    // Declared last and so destroyed first: the dialog holds references to the tracker, the
    // message service, the chooser and the runner above.
    std::unique_ptr<EdgeTrackingExportDlg> m_Dialog;
};

TEST_F(EdgeTrackingExportDlgTest, OpensWithTheNextNameAndTheSelectedImages)
{
    EXPECT_EQ(m_Dialog->windowTitle(), "Export Data");
    EXPECT_FALSE(m_Dialog->isModal());
    EXPECT_EQ(m_Dialog->PathEdit()->text().toStdString(), (m_Folder / "Dilations2.csv").string());
    EXPECT_EQ(Listed(), (std::vector<std::string>{"000000.000.jpg", "000001.500.jpg"}));
    // The same images again are listed once; new ones take their sorted place.
    m_Selected = {"000000.000.JPG", "000003.000.jpg", "000001.500.jpg"};
    QTest::mouseClick(m_Dialog->AddButton(), Qt::LeftButton);
    // "000000.000.JPG" counts as the image already listed, whose first spelling stays.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"000000.000.jpg", "000001.500.jpg", "000003.000.jpg"}));
    // Rows 0 and 2 are deleted together. Removed one by one from the front, the old row 2 would
    // have become row 1 and been missed.
    m_Dialog->ImageList()->item(0)->setSelected(true);
    m_Dialog->ImageList()->item(2)->setSelected(true);
    QTest::mouseClick(m_Dialog->DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"000001.500.jpg"}));
    QTest::mouseClick(m_Dialog->ClearButton(), Qt::LeftButton);
    EXPECT_TRUE(Listed().empty());
}

TEST_F(EdgeTrackingExportDlgTest, AnEmptyListIsRefused)
{
    // Shown first, as a dialog that was never visible could not prove that it stays open.
    m_Dialog->show();
    QTest::mouseClick(m_Dialog->ClearButton(), Qt::LeftButton);
    QTest::mouseClick(m_Dialog->ExportButton(), Qt::LeftButton);
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Error: At least one image must be added to export data.");
    EXPECT_TRUE(m_Dialog->isVisible());
    EXPECT_FALSE(fs::exists(m_Folder / "Dilations2.csv"));
}

TEST_F(EdgeTrackingExportDlgTest, ExportWritesTheTableAndCloses)
{
    m_Dialog->show();
    // The upper-case extension is accepted as it is, without a second ".csv".
    m_Dialog->PathEdit()->setText(QString::fromStdString((m_Folder / "data.CSV").string()));
    QTest::mouseClick(m_Dialog->ExportButton(), Qt::LeftButton);
    EXPECT_TRUE(m_Ui.Questions().empty());
    // The table has one row for each of the two listed images, at 0 and 1.5 seconds. The third
    // record, at 3 seconds, is not listed and so does not appear.
    EXPECT_EQ(Read(m_Folder / "data.CSV"),
              "Time (S),Line Number 1,Line Number 2,Line Number 3,Average Dilation\r\n"
              "0,20,20,20,20\r\n1.5,20,20,20,20\r\n");
    EXPECT_FALSE(m_Dialog->isVisible());
    EXPECT_EQ(m_Dialog->result(), QDialog::Accepted);
}

TEST_F(EdgeTrackingExportDlgTest, MissingImagesAreToldOnce)
{
    // These names match none of the three records. They join the two images listed at opening, so
    // there is still something to export.
    m_Selected = {"000009.000.jpg", "000008.000.jpg"};
    QTest::mouseClick(m_Dialog->AddButton(), Qt::LeftButton);
    m_Dialog->PathEdit()->setText(QString::fromStdString((m_Folder / "d").string()));
    m_Dialog->accept();
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    // Both missing names come in a single message, in sorted order, and the table is written all
    // the same.
    EXPECT_EQ(m_Ui.Questions()[0].text,
              "These images were not found and were left out of the export:\n000008.000.jpg\n000009.000.jpg");
    EXPECT_EQ(Read(m_Folder / "d.csv").substr(0, 8), "Time (S)");
}

TEST_F(EdgeTrackingExportDlgTest, AFileThatCannotBeWrittenIsTold)
{
    m_Dialog->show();
    // The folder in this path is never created, so opening the file fails.
    const fs::path path = m_Folder / "no folder" / "d.csv";
    m_Dialog->PathEdit()->setText(QString::fromStdString(path.string()));
    m_Dialog->accept();
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    // A search limited to position 0 tests for a prefix; the reason that follows the line break is
    // left open.
    EXPECT_EQ(
        m_Ui.Questions()[0].text.rfind("The dilations could not be written to " + path.string() + ":\n", 0),
        0u);
    EXPECT_TRUE(m_Dialog->isVisible());
}

TEST_F(EdgeTrackingExportDlgTest, ACancelledExportLeavesNoFile)
{
    m_Dialog->show();
    m_Runner.m_Cancel = true;
    m_Dialog->accept();
    EXPECT_FALSE(fs::exists(m_Folder / "Dilations2.csv"));
    // The one entry left is Dilations1.csv from SetUp, so no partial or temporary file stays
    // behind either.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Folder), {}), 1);
    EXPECT_TRUE(m_Ui.Questions().empty());
    EXPECT_TRUE(m_Dialog->isVisible());
}

TEST_F(EdgeTrackingExportDlgTest, BrowseReplacesThePathUnlessCancelled)
{
    // One answer is scripted. The first click uses it up, and the second click then acts as a
    // cancelled chooser.
    m_Chooser.answers.push_back(m_Folder / "chosen.csv");
    QTest::mouseClick(m_Dialog->BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(m_Dialog->PathEdit()->text().toStdString(), (m_Folder / "chosen.csv").string());
    ASSERT_EQ(m_Chooser.asked.size(), 1u);
    EXPECT_EQ(m_Chooser.asked[0].title, "Set Export Directory");
    // The chooser is offered the next free name in the test folder, the same one the path field
    // opened with.
    EXPECT_EQ(m_Chooser.asked[0].defaultPath, m_Folder / "Dilations2.csv");
    QTest::mouseClick(m_Dialog->BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(m_Dialog->PathEdit()->text().toStdString(), (m_Folder / "chosen.csv").string());
}

} // namespace
} // namespace quenmark
