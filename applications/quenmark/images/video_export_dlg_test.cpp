/*
 * Runs the export dialog against a scratch folder, a headless UI service and a scripted path
 * chooser. The fixture plays the image view: it supplies the selection, owns the settings that the
 * dialog writes, and counts the exports instead of making any. The tests cover the opening state,
 * the choice of image window by layout, a successful OK, refusals with a later cancel, and
 * browsing.
 */
#include "quenmark/images/video_export_dlg.h"

#include "images/test_scratch_folder.h"
#include "platform/headless_ui_service.h"
#include "quenmark/core/scripted_save_path_chooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

// The dialog refers to the fixture's settings, UI service and chooser, so each test keeps its
// dialog in a local variable, which is destroyed before them.
class VideoExportDlgTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        // An earlier movie with the number 3 and none below it, so the proposed name shows whether
        // numbering continues or fills gaps.
        std::ofstream(m_Folder / "Movie3.mp4") << "earlier";
        // A distinctive rate and grayscale, to tell values carried over from the settings apart
        // from the dialog's own.
        m_Settings.m_FrameRate = 7;
        m_Settings.m_Colour = 0;
    }

    std::unique_ptr<VideoExportDlg> Open(bool hasAuxiliaryImages = true, int layoutCode = 0)
    {
        // The callbacks capture the fixture, not copies, so a test can change m_Selected while the
        // dialog is open and the next Add sees it.
        return std::make_unique<VideoExportDlg>(
            m_Settings, VideoExportServices{m_Ui, m_Chooser, m_Folder, hasAuxiliaryImages, layoutCode,
                                            [this] { return m_Selected; }, [this] { ++m_Exports; }});
    }

    static std::vector<std::string> Listed(const VideoExportDlg& dialog)
    {
        std::vector<std::string> names;
        for (int row = 0; row < dialog.ImageList()->count(); ++row)
            names.push_back(dialog.ImageList()->item(row)->text().toStdString());
        return names;
    }

    // The case differs on purpose: a plain character sort puts "Run" before "run" and so image 2
    // first, while a sort ignoring case puts image 1 first.
    std::vector<std::string> m_Selected = {"Run.000002.000.jpg", "run.000001.000.jpg"};
    VideoExportSettings m_Settings;
    orbisk::HeadlessUiService m_Ui;
    test::ScriptedSavePathChooser m_Chooser;
    int m_Exports = 0;
};

TEST_F(VideoExportDlgTest, OpensOnTheLastRateAndColourWithTheSelectedImages)
{
    const auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Export Video (MP4)");
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->FrameRate()->text(), "7");
    EXPECT_TRUE(dialog->Grayscale()->isChecked());
    EXPECT_FALSE(dialog->ShowGraph()->isChecked());
    EXPECT_EQ(dialog->ImageSize()->currentText(), "100%");
    EXPECT_EQ(dialog->ImageSize()->count(), 4);
    EXPECT_EQ(dialog->ImageSource()->currentText(), "Both");
    // Movie4, not Movie1: the number goes on from the existing Movie3.
    EXPECT_EQ(dialog->PathEdit()->text().toStdString(), (m_Folder / "Movie4.mp4").string());
    EXPECT_EQ(dialog->PathEdit()->cursorPosition(), dialog->PathEdit()->text().size());
    EXPECT_EQ(Listed(*dialog), (std::vector<std::string>{"run.000001.000.jpg", "Run.000002.000.jpg"}));

    // The same selection again is listed once.
    m_Selected.push_back("RUN.000001.000.JPG");
    // The selection now holds three names, but the third differs from a listed one only in case,
    // so the list stays at two.
    QTest::mouseClick(dialog->AddButton(), Qt::LeftButton);
    EXPECT_EQ(Listed(*dialog), (std::vector<std::string>{"run.000001.000.jpg", "Run.000002.000.jpg"}));
    dialog->ImageList()->item(1)->setSelected(true);
    QTest::mouseClick(dialog->DeleteButton(), Qt::LeftButton);
    EXPECT_EQ(Listed(*dialog), (std::vector<std::string>{"run.000001.000.jpg"}));
    QTest::mouseClick(dialog->ClearButton(), Qt::LeftButton);
    EXPECT_TRUE(Listed(*dialog).empty());
}

TEST_F(VideoExportDlgTest, TheImageTypesFollowTheLayout)
{
    struct Case
    {
        bool auxiliary;
        int layout;
        bool shown;
        const char* selected;
    };
    // Only the first case offers the choice. Without auxiliary images it falls to Primary, and
    // with them layouts 2 and 4 each fix one window, which the hidden box must still hold as its
    // current entry.
    for (const Case& c : {Case{true, 1, true, "Both"}, Case{false, 0, false, "Primary"},
                          Case{true, 2, false, "Primary"}, Case{true, 4, false, "Auxiliary"}}) {
        const auto dialog = Open(c.auxiliary, c.layout);
        // A child widget counts as visible only when its window is shown, so the checks would fail
        // without this.
        dialog->show();
        EXPECT_EQ(dialog->ImageSource()->isVisible(), c.shown) << c.layout;
        EXPECT_EQ(dialog->ImageSourceLabel()->isVisible(), c.shown) << c.layout;
        EXPECT_EQ(dialog->ImageSource()->currentText(), c.selected) << c.layout;
    }
}

TEST_F(VideoExportDlgTest, OkStoresTheChoicesExportsAndCloses)
{
    const auto dialog = Open();
    dialog->show();
    dialog->FrameRate()->setText("12");
    dialog->ImageSize()->setCurrentText("33%");
    dialog->ShowGraph()->setChecked(true);
    dialog->Color()->setChecked(true);
    // Has no extension, so that the checks below show ".mp4" being added both in the field and in
    // the stored settings.
    dialog->PathEdit()->setText(QString::fromStdString((m_Folder / "clip").string()));
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    // No message was shown, so the form passed without a refusal.
    EXPECT_TRUE(m_Ui.Questions().empty());
    EXPECT_EQ(m_Exports, 1);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->PathEdit()->text().toStdString(), (m_Folder / "clip.mp4").string());
    EXPECT_EQ(m_Settings.m_OutputPath, (m_Folder / "clip.mp4").string());
    EXPECT_EQ(m_Settings.m_FrameRate, 12);
    EXPECT_DOUBLE_EQ(m_Settings.m_Scale, 0.33);
    EXPECT_EQ(m_Settings.m_Colour, 1);
    // The image source was not touched: 2 is the row of "Both", which this layout selects on
    // opening.
    EXPECT_EQ(m_Settings.m_ImageSource, 2);
    EXPECT_TRUE(m_Settings.m_ShowGraph);
    EXPECT_EQ(m_Settings.m_ImageNames,
              (std::vector<std::string>{"run.000001.000.jpg", "Run.000002.000.jpg"}));
}

TEST_F(VideoExportDlgTest, RefusalsKeepTheDialogAndTheSettings)
{
    const auto dialog = Open();
    dialog->show();
    dialog->FrameRate()->setText("abc");
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->ClearButton(), Qt::LeftButton);
    // The rate is still "abc" and the list is now empty, so two faults are present at once. The
    // second message names the images, which shows that they are checked before the rate.
    QTest::mouseClick(dialog->OkButton(), Qt::LeftButton);
    ASSERT_EQ(m_Ui.Questions().size(), 2u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Error: Framerate must be a number greater than 0.");
    EXPECT_EQ(m_Ui.Questions()[1].text, "Error: At least one image must be added to export data.");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(m_Exports, 0);
    // Still the rate from SetUp: neither refused OK has written to the settings.
    EXPECT_EQ(m_Settings.m_FrameRate, 7);
    EXPECT_TRUE(m_Settings.m_ImageNames.empty());

    // Cancel stores nothing.
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(m_Exports, 0);
    EXPECT_TRUE(m_Settings.m_OutputPath.empty());
}

TEST_F(VideoExportDlgTest, BrowseReplacesThePathUnlessCancelled)
{
    const auto dialog = Open();
    // One answer for two clicks. The second click finds none left, which stands for a cancelled
    // chooser, and the path must stay as chosen.
    m_Chooser.answers.push_back(m_Folder / "chosen.mp4");
    QTest::mouseClick(dialog->BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->PathEdit()->text().toStdString(), (m_Folder / "chosen.mp4").string());
    ASSERT_EQ(m_Chooser.asked.size(), 1u);
    EXPECT_EQ(m_Chooser.asked[0].title, "Set Video Output Location");
    // The default is the next free name in the test folder, the same as the dialog proposes on
    // opening.
    EXPECT_EQ(m_Chooser.asked[0].defaultPath, m_Folder / "Movie4.mp4");
    EXPECT_EQ(m_Chooser.asked[0].extension, "mp4");
    QTest::mouseClick(dialog->BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->PathEdit()->text().toStdString(), (m_Folder / "chosen.mp4").string());
}

} // namespace
} // namespace quenmark
