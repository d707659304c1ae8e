/*
 * Drives the movie dialog through its widgets and checks the image list, the messages, the
 * settings and the files it leaves. A fake source supplies the review, a headless UI service
 * records the messages, and the busy runner works inline, so the movie is finished when accept
 * returns. Images and movies are real files in a scratch folder. The last test calls MakeMovieJob
 * directly, without a dialog.
 */
#include "review/ui/create_avi_dlg.h"

#include "images/test_media_codecs.h"
#include "images/test_scratch_folder.h"
#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"
#include "review/movie_job.h"
#include "review/ui/export_dialog_parts.h"
#include "review/ui/fake_export_source.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>

namespace review {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A test that needs a movie must call WriteImage first; the selected names alone have no files
// behind them.
class CreateAVIDlgTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        m_Source = std::make_unique<FakeExportSource>(m_Folder);
        // Selected in falling order, so the list shows whether the dialog sorts the names.
        m_Source->m_Review.m_Selected = {2, 1};
    }

    // The list shows names without the "Run1." that the files carry, so it is put back here.
    void WriteImage(const std::string& displayName)
    {
        const cv::Mat grey(48, 64, CV_8UC1, cv::Scalar(90));
        ASSERT_TRUE(orbisk::TestCodecs().WriteImage(m_Source->GetImagePath("Run1." + displayName).string(),
                                                    grey, {}));
    }

    std::unique_ptr<FakeExportSource> m_Source;
    // Starts with the defaults, among them frame rate 10 and divisor 2, which the test of a
    // cancelled dialog compares with.
    AviMovieSettings m_Settings;
    orbisk::HeadlessUiService m_Ui;
    orbisk::InlineBusyRunner m_Busy;
};

TEST_F(CreateAVIDlgTest, OpensWithTheSettingsTheNextNameAndTheSortedSelection)
{
    // The proposed number follows the highest one found, whatever its case: 1 and 7 give Movie8,
    // and the gap at 2 is not filled.
    std::ofstream(m_Folder / "Movie1.avi") << "x";
    std::ofstream(m_Folder / "movie7.avi") << "x";
    m_Settings.m_SizeDivisor = 4;
    m_Settings.m_Titles = true;
    m_Settings.m_Colour = false;
    m_Settings.m_FrameRate = 25;
    CCreateAVIDlg dialog(*m_Source, m_Settings, m_Ui, m_Busy);
    EXPECT_EQ(dialog.windowTitle(), "Create Avi Video");
    EXPECT_EQ(dialog.Output()->Path(), (m_Folder / "Movie8.avi").string());
    EXPECT_EQ(dialog.Images()->Names(), (Names{"000001.000.jpg", "000002.000.jpg"}));
    EXPECT_EQ(dialog.ImageSize()->currentText(), "25%");
    EXPECT_EQ(dialog.ImageSize()->count(), 4);
    EXPECT_TRUE(dialog.Titles()->isChecked());
    EXPECT_TRUE(dialog.Grayscale()->isChecked());
    EXPECT_EQ(dialog.FrameRate()->value(), 25);
    EXPECT_FALSE(dialog.Compress()->isChecked());
    EXPECT_FALSE(dialog.Advanced()->isEnabled());
    EXPECT_EQ(m_Settings.m_GreyTint, 0);
}

TEST_F(CreateAVIDlgTest, ListKeepsOneEntryPerNameAndDeleteRemovesTheSelected)
{
    CCreateAVIDlg dialog(*m_Source, m_Settings, m_Ui, m_Busy);
    dialog.show();
    // Image 1 is already listed from the opening, so adding 0 and 1 must bring one new entry, not
    // two.
    m_Source->m_Review.m_Selected = {0, 1};
    dialog.Images()->OnAdd();
    EXPECT_EQ(dialog.Images()->Names(), (Names{"000000.000.jpg", "000001.000.jpg", "000002.000.jpg"}));
    QListWidget* list = dialog.Images()->List();
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    // A Delete typed into the output name edits the name only.
    dialog.Output()->Edit()->setFocus();
    QTest::keyClick(dialog.Output()->Edit(), Qt::Key_Delete);
    EXPECT_EQ(dialog.Images()->Names().size(), 3u);
    // The same key on the list passes through the dialog's event filter and removes rows 0 and 2,
    // leaving the middle one.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(dialog.Images()->Names(), (Names{"000001.000.jpg"}));
}

TEST_F(CreateAVIDlgTest, ChecksNameTheOutputFirstAndTheNameGetsItsExtension)
{
    CCreateAVIDlg dialog(*m_Source, m_Settings, m_Ui, m_Busy);
    dialog.show();
    dialog.Output()->SetPath("");
    dialog.Images()->OnClear();
    dialog.accept();
    // Both problems must arrive in a single message, the output name first.
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text,
              "Error:  Output Filename is Required \nError:  No Images Selected \n");
    EXPECT_TRUE(dialog.isVisible());

    // No image can be loaded: the reason is told and the dialog stays.
    dialog.Images()->OnSet();
    // No image file was written in this test, so each accept ends without a frame. The second name
    // shows that an upper-case ending is not taken for ".avi" and gets a second one.
    for (const auto& [typed, shown] : {std::pair{"clip", "clip.avi"}, {"clip.AVI", "clip.AVI.avi"}}) {
        dialog.Output()->SetPath((m_Folder / typed).string());
        dialog.accept();
        EXPECT_EQ(dialog.Output()->Path(), (m_Folder / shown).string());
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_NE(m_Ui.Questions().back().text.find("No frame could be written"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_Folder / "clip.avi"));
}

TEST_F(CreateAVIDlgTest, OkWritesTheMovieAndTheSettingsCancelKeepsThem)
{
    WriteImage("000001.000.jpg");
    WriteImage("000002.000.jpg");
    {
        CCreateAVIDlg dialog(*m_Source, m_Settings, m_Ui, m_Busy);
        dialog.show();
        dialog.FrameRate()->setValue(5);
        dialog.ImageSize()->setCurrentIndex(0);
        // The widgets were changed to 5 and 100%, but only accept copies them to the settings.
        dialog.reject();
    }
    EXPECT_EQ(m_Settings.m_FrameRate, 10);
    EXPECT_EQ(m_Settings.m_SizeDivisor, 2);

    CCreateAVIDlg dialog(*m_Source, m_Settings, m_Ui, m_Busy);
    dialog.show();
    dialog.FrameRate()->setValue(5);
    dialog.ImageSize()->setCurrentIndex(2);
    dialog.Compress()->setChecked(true);
    dialog.accept();
    // Both images load, so there is nothing to tell and the dialog closes at once.
    EXPECT_TRUE(m_Ui.Questions().empty());
    EXPECT_TRUE(fs::exists(m_Folder / "Movie1.avi"));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(m_Settings.m_FrameRate, 5);
    EXPECT_EQ(m_Settings.m_SizeDivisor, 3);
    EXPECT_TRUE(m_Settings.m_Compress);
    // The graph was requested for images 1 to 2, the span of the listed images.
    EXPECT_EQ(m_Source->m_GraphRange, std::make_pair(1, 2));

    // The next opening proposes a fresh name.
    CCreateAVIDlg next(*m_Source, m_Settings, m_Ui, m_Busy);
    // Movie1.avi now exists, so the number moves on. The divisor 3 stored by OK comes back as 33%.
    EXPECT_EQ(next.Output()->Path(), (m_Folder / "Movie2.avi").string());
    EXPECT_EQ(next.ImageSize()->currentText(), "33%");
}

TEST_F(CreateAVIDlgTest, CancelDuringTheMovieLeavesNoFile)
{
    WriteImage("000001.000.jpg");
    WriteImage("000002.000.jpg");
    CCreateAVIDlg dialog(*m_Source, m_Settings, m_Ui, m_Busy);
    dialog.show();
    // Set before accept, since an inline runner leaves no moment in which to press Cancel.
    m_Busy.m_Cancel = true;
    dialog.accept();
    EXPECT_TRUE(m_Ui.Questions().empty());
    EXPECT_TRUE(dialog.isVisible());
    // The flag must be down again, or a further OK would do nothing.
    EXPECT_FALSE(dialog.IsRendering());
    // Looks at the whole folder rather than one name, so a movie left under its temporary name
    // would be found as well.
    for (const auto& entry : fs::directory_iterator(m_Folder))
        EXPECT_EQ(entry.path().extension(), ".jpg") << entry.path();
}

TEST_F(CreateAVIDlgTest, ThirtyThreePercentDrawsTheOverlayAtAThird)
{
    AviMovieSettings settings;
    // Index 2 is labelled 33% but means divisor 3, so the overlay scale is 1/3.
    settings.m_SizeDivisor = DivisorFromSizeIndex(2);
    const std::unique_ptr<MovieJob> job =
        MakeMovieJob(*m_Source, {"000003.000.jpg"}, m_Folder / "Movie1.avi", settings);
    // The tolerance is tight enough to tell 1/3 from 0.33, which would shift a point at 1200 by 4
    // pixels.
    EXPECT_NEAR(job->overlay.m_ZoomX, 0.33333333, 1e-8);
    EXPECT_EQ(job->overlay.m_ZoomY, job->overlay.m_ZoomX);
    // The graph must use the job's own overlay, which carries the frame's scale and lives as long
    // as the job.
    EXPECT_EQ(job->graph.m_Settings, &job->overlay);
    ASSERT_EQ(job->images.size(), 1u);
    // The job is given the shown name and must find the full file name, the path and the image
    // index, here 3, although that image is not selected.
    EXPECT_EQ(job->images[0].fileName, "Run1.000003.000.jpg");
    EXPECT_EQ(job->images[0].imageIndex, 3);
    EXPECT_EQ(job->images[0].imagePath, m_Folder / "Run1.000003.000.jpg");
}

} // namespace
} // namespace review
