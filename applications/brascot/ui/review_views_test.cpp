// Stored tests reviewed through the program's real windows, offscreen: a test
// recorded by the headless driver on the simulated machine, opened for image
// review and for protocol review from the application's commands.
#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/brascot_review.h"
#include "brascot/core/command_ids.h"
#include "brascot/core/run_files.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/recorded_test_dialogs.h"
#include "brascot/ui/review_views.h"
#include "brascot/ui/stage_view.h"
#include "brascot/ui/started_app_fixture.h"
#include "collections/collection.h"
#include "collections/collection_file.h"
#include "controls/report_ctrl.h"
#include "controls/simple_tree_ctrl.h"
#include "controls/smart_combo_box.h"
#include "images/image.h"
#include "images/test_scratch_folder.h"
#include "platform/program_folder.h"
#include "review/ui/create_avi_dlg.h"
#include "review/ui/export_dialog_parts.h"
#include "review/ui/export_points_dlg.h"
#include "review/ui/load_settings_script.h"
#include "review/ui/tracking_dlg.h"
#include "review/ui/tree_image_view.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "testing/test_files.h"
#include "testing/test_paths.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>

namespace brascot {
namespace {

namespace fs = std::filesystem;

class RecordedReviewUiTest : public orbisk::ScratchFolder
{
protected:
    void TearDown() override
    {
        orbisk::SetProgramFolder({});
        orbisk::ScratchFolder::TearDown();
    }
};

TEST_F(RecordedReviewUiTest, ARecordedTestOpensForImageAndProtocolReview)
{
    const fs::path recorded = orbisk::test::RecordingsDir() / "csv" / "Run1";
    // A copy, so that the picture export writes beside nothing shared.
    fs::copy(recorded, m_Folder / "Run1", fs::copy_options::recursive);
    const fs::path test = m_Folder / "Run1" / "Run1.tst";
    size_t recordedImages = 0;
    for (const auto& entry : fs::directory_iterator(m_Folder / "Run1" / "Images"))
        recordedImages += entry.path().extension() == ".tif" || entry.path().extension() == ".jpg";
    ASSERT_GT(recordedImages, 0u);

    StartedBrascot brascot;
    CMainFrame* frame = brascot.Start();
    ASSERT_NE(frame, nullptr);
    CBrascotApp& app = brascot.app;
    ASSERT_NE(app.m_ReviewOpenings, nullptr);
    RecordedTestDialogs dialogs(test);
    app.m_Dialogs = &dialogs;

    // Image review: the browser lists the recorded images and the image view shows the first.
    app.m_ReviewOpenings->OpenForImageReview(test);
    ASSERT_EQ(app.Documents().size(), 1u);
    CBrascotDoc* document = app.Documents()[0];
    CBrascotReview* review = document->GetReview();
    ASSERT_NE(review, nullptr);
    auto* browser = frame->findChild<CReviewBrowserView*>();
    auto* view = frame->findChild<CReviewImageView*>();
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(static_cast<size_t>(review->Images().GetCount()), recordedImages);
    ASSERT_NE(review->GetImage(), nullptr);
    EXPECT_EQ(review->GetCurrentImage(), 0);
    EXPECT_EQ(app.m_LastCameraWidth, static_cast<int>(review->GetImage()->m_Width));
    EXPECT_GT(browser->Browser()->Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(browser->Browser()->TrackingSets()->count(), 1); // "_None_"
    // The forces of the first image's sample.
    EXPECT_FALSE(browser->Browser()->ForceX()->text().isEmpty()); // Zoom from the review toolbar, and the
                                                                  // picture saved as a new file.
    ASSERT_NE(frame->ReviewToolbar(), nullptr);
    // The views laid out in the area the review toolbar leaves, once it shows,
    // before a zoom is chosen: a new layout fits the picture again.
    const QWidget* area = frame->MdiArea()->viewport();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !frame->ReviewToolbar()->isHidden() &&
               app.m_MainClientRect == Rect{0, 0, area->width(), area->height()};
    }));
    frame->RunCommand(ID_ZOOM_100);
    EXPECT_EQ(frame->ZoomBox()->currentText(), QStringLiteral("100%"));
    frame->ZoomBox()->setEditText(QStringLiteral("50"));
    frame->RunCommand(ID_ZOOM_COMBO);
    EXPECT_EQ(frame->ZoomBox()->currentText(), QStringLiteral("50%"));
    EXPECT_EQ(document->m_dZoom, (std::array<double, 2>{0.5, 0.5}));
    auto* tools = frame->findChild<QtReviewFrameTools*>();
    ASSERT_NE(tools, nullptr);
    // A name typed without ".png" that names an existing picture is asked
    // about before anything is written; No leaves the dialog open.
    const fs::path kept = m_Folder / "Kept.png";
    std::ofstream(kept) << "kept";
    QStringList asked;
    bool typed = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            asked << box->text();
            box->button(QMessageBox::No)->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog != nullptr && !typed) {
            typed = true;
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QString::fromStdString((m_Folder / "Kept").string()));
            QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
        } else if (dialog != nullptr) {
            dialog->reject();
        }
    });
    user.start(20);
    frame->RunCommand(ID_EXPORT_CURRENT_IMAGE);
    user.stop();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("Kept.png")));
    EXPECT_EQ(orbisk::test::ReadFileBytes(kept), "kept");
    const fs::path picture = m_Folder / "picture.png";
    tools->m_ChoosePictureFile = [&] { return picture; };
    frame->RunCommand(ID_EXPORT_CURRENT_IMAGE);
    ASSERT_TRUE(fs::exists(picture));
    const QImage saved(QString::fromStdString(picture.string()));
    EXPECT_EQ(saved.width(), static_cast<int>(review->GetImage()->m_Width / 2));

    // The overlay settings and the tracking editor open beside the review.
    frame->RunCommand(ID_TEST_DATA);
    EXPECT_TRUE(frame->Tools().IsOpen(Tool::DataOverlay));
    ASSERT_TRUE(review->CanOpenTrackingEditor());
    review->OpenTrackingEditor(false, {});
    EXPECT_TRUE(frame->Tools().IsOpen(Tool::TrackingEditor));

    // The exports: "Data Points" opens the point export; "Movie" writes the
    // selected images as a movie in the test folder on a worker, then closes.
    frame->RunCommand(ID_EXPORT_DATA_POINTS);
    auto* points = qobject_cast<review::CExportPointsDlg*>(frame->Tools().Window(Tool::ExportPoints));
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(fs::path(points->Output()->Path()).filename(), "Coords1.csv");
    frame->RunCommand(ID_EXPORT_MOVIE);
    auto* movieDialog = qobject_cast<review::CCreateAVIDlg*>(frame->Tools().Window(Tool::Movie));
    ASSERT_NE(movieDialog, nullptr);
    ASSERT_FALSE(movieDialog->Images()->Names().empty());
    const fs::path movie = movieDialog->Output()->Path();
    EXPECT_EQ(movie.filename(), "Movie1.avi");
    movieDialog->accept();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->Tools().IsOpen(Tool::Movie); }, 10000));
    EXPECT_TRUE(fs::exists(movie));
    // Protocol review: the stage view alone, no controller connected.
    ASSERT_TRUE(brascot.CloseAll());
    app.OnReviewProtocol();
    ASSERT_EQ(app.Documents().size(), 1u);
    document = app.Documents()[0];
    EXPECT_EQ(document->m_nOpenMode, 1);
    EXPECT_EQ(document->GetReview(), nullptr);
    EXPECT_NE(frame->findChild<CStageView*>(), nullptr);
    EXPECT_EQ(frame->findChild<CReviewImageView*>(), nullptr);
    EXPECT_EQ(frame->ReviewToolbar(), nullptr);
    EXPECT_FALSE(frame->Tools().IsOpen(Tool::TrackingEditor));
    EXPECT_FALSE(frame->Tools().IsOpen(Tool::ExportPoints));
    ASSERT_TRUE(brascot.CloseAll());
    app.m_Dialogs = nullptr;
}

// A person who edits a reviewed protocol in its stage view is asked before
// the edits go, on each road that closes the review; Cancel keeps it open.
// The template keeps the sets as the stage view shows them, and the stored
// test stays as it ran. Opening and looking asks nothing.
TEST_F(RecordedReviewUiTest, EditsOfAReviewedProtocolAreOfferedAsATemplateBeforeTheyGo)
{
    fs::copy(orbisk::test::RecordingsDir() / "csv" / "Run1", m_Folder / "Run1", fs::copy_options::recursive);
    const fs::path test = m_Folder / "Run1" / "Run1.tst";
    const std::string recorded = orbisk::test::ReadFileBytes(test);
    StartedBrascot brascot;
    brascot.profile.SetString("Settings", "TemplateDir", m_Folder.string());
    CMainFrame* frame = brascot.Start();
    ASSERT_NE(frame, nullptr);
    CBrascotApp& app = brascot.app;
    RecordedTestDialogs dialogs(test);
    app.m_Dialogs = &dialogs;
    const auto reviewed = [&]() -> CStageView* {
        return app.Documents().size() == 1 ? frame->findChild<CStageView*>() : nullptr;
    };
    app.OnReviewProtocol();
    ASSERT_NE(reviewed(), nullptr);
    app.OnReviewProtocol();
    EXPECT_TRUE(brascot.ui.Questions().empty());
    CStageView* stage = reviewed();
    ASSERT_NE(stage, nullptr);

    controls::CReportCtrl& list = stage->List();
    const int sets = list.model()->rowCount();
    ASSERT_GT(sets, 0);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                      list.visualRect(list.model()->index(0, 0)).center());
    QTest::keyClick(&list, Qt::Key_Delete);
    ASSERT_EQ(list.model()->rowCount(), sets - 1);

    // Save keeps the stored test as it ran and offers the edit to a template;
    // No keeps the edit in the review.
    brascot.ui.QueueAnswer(orbisk::IDNO);
    frame->RunCommand(ID_FILE_SAVE);
    ASSERT_EQ(brascot.ui.Questions().size(), 1u);
    EXPECT_EQ(brascot.ui.Questions()[0].text, RunRecordSaveQuestion(test.parent_path()).text);
    EXPECT_EQ(orbisk::test::ReadFileBytes(test), recorded);
    EXPECT_EQ(list.model()->rowCount(), sets - 1);

    CBrascotDoc* document = app.Documents()[0];
    const std::function<void()> closingRoads[] = {
        [&] { app.OnReviewProtocol(); },
        [&] { frame->close(); },
        [&] { frame->RunCommand(ID_APP_EXIT); },
        [&] { frame->RunCommand(ID_COLLECT_NEW); },
    };
    for (const auto& close : closingRoads) {
        brascot.ui.QueueAnswer(orbisk::IDCANCEL);
        close();
        ASSERT_EQ(app.Documents(), std::vector<CBrascotDoc*>{document});
    }
    const std::vector<orbisk::MessageBoxRequest> asked = brascot.ui.Questions();
    ASSERT_EQ(asked.size(), 1 + std::size(closingRoads));
    for (auto question = asked.begin() + 1; question != asked.end(); ++question)
        EXPECT_NE(question->text.find("not saved as a template"), std::string::npos) << question->text;

    // Yes: the template is named, then the test opens again for review.
    {
        TemplateNameAnswer nameTemplate(QStringLiteral("Reviewed"));
        brascot.ui.QueueAnswer(orbisk::IDYES);
        app.OnReviewProtocol();
    }
    ASSERT_NE(reviewed(), nullptr);
    EXPECT_EQ(reviewed()->List().model()->rowCount(), sets);
    std::unique_ptr<orbisk::Collection> kept;
    std::string token;
    ASSERT_EQ(orbisk::CollectionFile().LoadRecorded(kept, orbisk::ProgramFolder() / "Hardware.ini",
                                                    m_Folder / "Reviewed.tmt", token),
              1);
    EXPECT_EQ(kept->m_Protocol.GetSetCount(), sets - 1);
    EXPECT_EQ(orbisk::test::ReadFileBytes(test), recorded);
    EXPECT_TRUE(brascot.CloseAll());
    app.m_Dialogs = nullptr;
}

// Review Protocol on a stored micro-compression test is refused before
// anything closes: the test under review stays open in its stage view and the
// micro test's folder stays as it was. Its images still open for review.
TEST_F(RecordedReviewUiTest, AMicroCompressionTestIsRefusedForProtocolReviewButOpensForImageReview)
{
    fs::copy(orbisk::test::RecordingsDir() / "csv" / "Run1", m_Folder / "Run1", fs::copy_options::recursive);
    fs::copy(orbisk::test::RecordingsDir() / "micro" / "M_tester", m_Folder / "M_tester",
             fs::copy_options::recursive);
    const fs::path biaxial = m_Folder / "Run1" / "Run1.tst";
    const fs::path micro = m_Folder / "M_tester" / "M_tester.tst";
    const std::map<std::string, std::string> stored = orbisk::test::FolderContents(micro.parent_path());
    // No analysis program beside this one: Analyze And Review Images opens the review here.
    ASSERT_TRUE(InstallSimulatedMachine(m_Folder));
    StartedBrascot brascot;
    CMainFrame* frame = brascot.Start();
    ASSERT_NE(frame, nullptr);
    CBrascotApp& app = brascot.app;
    RecordedTestDialogs dialogs(biaxial);
    app.m_Dialogs = &dialogs;
    app.OnReviewProtocol();
    ASSERT_EQ(app.Documents().size(), 1u);
    CBrascotDoc* reviewed = app.Documents()[0];
    ASSERT_NE(StageViewOf(*frame), nullptr);

    dialogs.m_Test = micro;
    frame->RunCommand(ID_REVIEW_PROTOCOL);
    ASSERT_EQ(brascot.ui.Questions().size(), 1u);
    EXPECT_EQ(brascot.ui.Questions()[0].text,
              "The test cannot be opened for review:\n" + micro.string() +
                  "\n\nIt is a micro-compression test: the protocol review shows the sets of a planar "
                  "biaxial test.");
    EXPECT_EQ(app.Documents(), std::vector<CBrascotDoc*>{reviewed});
    EXPECT_EQ(reviewed->GetPathName(), biaxial);
    EXPECT_NE(StageViewOf(*frame), nullptr);
    EXPECT_EQ(orbisk::test::FolderContents(micro.parent_path()), stored);

    frame->RunCommand(ID_ANALYZE_AND_REVIEW_IMAGES);
    ASSERT_EQ(app.Documents().size(), 1u);
    CBrascotDoc* images = app.Documents()[0];
    EXPECT_EQ(images->GetPathName(), micro);
    ASSERT_NE(images->GetReview(), nullptr);
    EXPECT_GT(images->GetReview()->Images().GetCount(), 0);
    EXPECT_NE(frame->findChild<CReviewImageView*>(), nullptr);
    EXPECT_EQ(brascot.ui.Questions().size(), 1u);
    EXPECT_TRUE(brascot.CloseAll());
    app.m_Dialogs = nullptr;
}

// The tracking editor's "Load Settings" offers the sets kept under the
// template folder's tracking folder and takes the chosen one's parameters;
// Cancel changes nothing, and the name and images the user gave stay.
TEST_F(RecordedReviewUiTest, TheTrackingEditorLoadsSettingsFromATemplate)
{
    const fs::path recorded = orbisk::test::RecordingsDir() / "csv" / "Run1";
    fs::copy(recorded, m_Folder / "Run1", fs::copy_options::recursive);
    const fs::path test = m_Folder / "Run1" / "Run1.tst";
    const fs::path kept = m_Folder / "Templates" / "Tracking";
    fs::create_directories(kept);
    ASSERT_TRUE(review::KeepWideTrackingSet(kept));
    std::ofstream(kept / "Other.TRK") << "";

    StartedBrascot brascot;
    brascot.profile.SetString("Settings", "TemplateDir", (m_Folder / "Templates").string());
    CMainFrame* frame = brascot.Start();
    ASSERT_NE(frame, nullptr);
    brascot.app.m_ReviewOpenings->OpenForImageReview(test);
    ASSERT_EQ(brascot.app.Documents().size(), 1u);
    CBrascotReview* review = brascot.app.Documents()[0]->GetReview();
    ASSERT_NE(review, nullptr);
    review->OpenTrackingEditor(false, {});
    auto* editor = qobject_cast<review::CTrackingDlg*>(frame->Tools().Window(Tool::TrackingEditor));
    ASSERT_NE(editor, nullptr);
    auto* loadSettings = editor->findChild<QPushButton*>("loadSettings");
    ASSERT_NE(loadSettings, nullptr);
    EXPECT_TRUE(loadSettings->isEnabled());
    editor->findChild<QLineEdit*>("name")->setText("Mine");
    const auto field = [editor](const char* name) { return editor->findChild<QSpinBox*>(name)->value(); };
    const int searchX = field("searchX");

    const review::LoadSettingsSeen cancelled = review::LoadSettingsAs(*editor, {});
    ASSERT_TRUE(cancelled.opened);
    EXPECT_EQ(cancelled.folder, QString::fromStdString(kept.string()));
    EXPECT_EQ(cancelled.templates, (QStringList{"Other", "Wide"}));
    EXPECT_EQ(field("searchX"), searchX);
    EXPECT_TRUE(brascot.ui.Questions().empty());

    ASSERT_TRUE(review::LoadSettingsAs(*editor, "Wide").opened);
    ASSERT_EQ(brascot.ui.Questions().size(), 1u) << brascot.ui.Questions().back().text;
    EXPECT_EQ(brascot.ui.Questions()[0].text, "Please Select A Template");
    EXPECT_EQ(review::SearchAndTemplateSizes(*editor), (std::array<int, 4>{61, 45, 21, 17}));
    EXPECT_EQ(editor->findChild<QLineEdit*>("name")->text(), "Mine");
    EXPECT_TRUE(brascot.CloseAll());
}

} // namespace
} // namespace brascot
