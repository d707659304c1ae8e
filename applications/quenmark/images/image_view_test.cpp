/*
 * Drives the Image tab through its buttons, boxes, tree and dialogs on a copied test folder and
 * checks what arrives in the document's settings, the two image windows, the graph, the log files
 * and the exported video. SetUp() builds the folder, and Open() loads the document and then
 * creates the tab over it, so a test that needs other files or other dialog hooks changes them
 * before Open(). Questions to the user collect in a headless service, and their count runs on
 * through a whole test. The video tests build on the same fixture, fill in the export dialog and
 * spin the event loop until the export has ended.
 */
#include "quenmark/images/image_view.h"

#include "controls/simple_tree_ctrl.h"
#include "controls/veltrane_check_box.h"
#include "images/image_loader.h"
#include "images/image_mono.h"
#include "images/test_media_codecs.h"
#include "images/video_file_writer.h"
#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"
#include "platform/program_folder.h"
#include "quenmark/controls/chart_ctrl.h"
#include "quenmark/controls/core/grid_cell_buttons.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/image_view_rules.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/quenmark_tracking_document.h"
#include "quenmark/core/quenmark_view_core.h"
#include "quenmark/core/scripted_save_path_chooser.h"
#include "quenmark/core/video_frame.h"
#include "quenmark/data/current_point_table.h"
#include "quenmark/data/data_services.h"
#include "quenmark/data/grid_clicks_test_support.h"
#include "quenmark/data/test_data_graph.h"
#include "quenmark/images/edge_tracking_tab.h"
#include "quenmark/images/feature_tracking_tab.h"
#include "quenmark/images/image_container.h"
#include "quenmark/images/image_layout_dlg.h"
#include "quenmark/images/tracking_tab_ctrl.h"
#include "quenmark/images/video_export_dlg.h"
#include "quenmark/images/video_export_run.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "testing/test_files.h"
#include "testing/test_paths.h"
#include <opencv2/core.hpp>

#include <fstream>
#include <optional>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

// A test window holding the Image tab alone.
struct ImageOnlyView final : CQuenmarkViewCore
{
    // Not owned. It is set after the view's constructor has returned, so GetImageView() gives null
    // while the view is being built.
    CImageView* image = nullptr;
    IDataTab* GetDataView() const override { return nullptr; }
    IImageTab* GetImageView() const override { return image; }
    IResultsTab* GetResultsView() const override { return nullptr; }

protected:
    // Creates nothing, and ActivateTab() ignores its index, so a request for another tab has no
    // effect in this frame.
    int CreateResultsTab() override { return -1; }
    void ActivateTab(int) override {}
};

// The other platform's test with pictures in place of its plain grey ones:
// image n is a 40 x 30 grey of 50 × (n + 1), taken at n s; the auxiliary
// folder holds image 0's twin unless the test is opened without it.
class ImageViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A folder of its own: the tests of this fixture may run side by side.
        m_Folder = fs::path(::testing::TempDir()) /
                   ("quenmark_image_view_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) /
                   "Run1";
        // A run that ended before TearDown() may have left its folder behind. Removing the parent
        // also clears what lies beside Run1, such as an exported clip.
        fs::remove_all(m_Folder.parent_path());
        // Creates the parent alone: the copy below makes the Run1 folder itself.
        fs::create_directories(m_Folder.parent_path());
        fs::copy(orbisk::test::OtherPlatformTest(), m_Folder, fs::copy_options::recursive);
        // Gives Run1.000000.000.jpg to Run1.000002.000.jpg with greys 50, 100 and 150. The fixed
        // zeros in the name leave room for one digit of n.
        for (int n = 0; n < 3; ++n)
            WriteImage(m_Folder / "Images" / ("Run1.00000" + std::to_string(n) + ".000.jpg"), 50 * (n + 1));
        // Grey 200 occurs in none of the primary images, so the two windows can be told apart by
        // their pictures.
        WriteImage(m_Folder / "AuxiliaryImages" / "Run1.000000.000.jpg", 200);
    }
    void TearDown() override
    {
        // The view goes first, while the document and the services it was built on still exist.
        // The frame then holds a stale pointer, so the document is detached from it next.
        m_View.reset();
        m_Doc.SetView(nullptr);
        fs::remove_all(m_Folder.parent_path());
    }

    // Returns void because ASSERT_EQ needs that. A failed save ends this function but not its
    // caller, which goes on to the next image.
    static void WriteImage(const fs::path& path, int grey)
    {
        orbisk::ImageMono8 image;
        image.Allocate(40, 30);
        // Fills 40 x 30 = 1200 bytes in one run, one byte for each pixel with no gap between rows.
        std::fill(image.GetBuffer(), image.GetBuffer() + 40 * 30, static_cast<uint8_t>(grey));
        image.m_FileFormat = orbisk::FILE_FORMAT_JPEG;
        // Takes away a copied image of the same name, so the file found afterwards comes from this
        // save. Nothing happens if there was none.
        fs::remove(path);
        ASSERT_EQ(orbisk::CImageLoader().SaveImage(image, path.string(), 95, false, false), 0);
    }

    // Loads the document and builds the tab at a fixed size, so that layout and capture sizes do
    // not hang on a default window size. The view is not shown: tests that need focus or real
    // window geometry call show() themselves.
    CImageView& Open()
    {
        // EXPECT rather than ASSERT, since a function that returns a reference cannot leave early.
        // After a failed load the test therefore still runs on.
        EXPECT_TRUE(
            m_Doc.OnOpenDocument(m_Folder / "Run1.tst", m_Ui, orbisk::ProgramFolder() / "Hardware.ini", {}));
        m_Doc.SetView(&m_Frame);
        m_View = std::make_unique<CImageView>(m_Doc, m_Services);
        m_Frame.image = m_View.get();
        m_View->resize(1200, 700);
        return *m_View;
    }

    // Needs Open() first, because the lookup goes through m_View.
    QPushButton* Button(const char* name) const { return m_View->Button(QString::fromLatin1(name)); }
    double ZoomX() { return m_Doc.GetDisplaySettings().m_ZoomX; }

    fs::path m_Folder;
    orbisk::HeadlessUiService m_Ui;
    test::ScriptedSavePathChooser m_Chooser;
    orbisk::InlineBusyRunner m_Runner;
    // Stands after the three objects it is built from: members are constructed in the order of
    // declaration and destroyed in reverse, so these outlive it.
    DataServices m_Services{m_Ui, m_Chooser, m_Runner, fs::path(::testing::TempDir())};
    CQuenmarkDoc m_Doc;
    ImageOnlyView m_Frame;
    std::unique_ptr<CImageView> m_View;
};

TEST_F(ImageViewTest, ZoomButtonsStepWithinTheirLimitsAndTheBoxTakesOnlyAScale)
{
    CImageView& view = Open();
    ASSERT_NE(m_Doc.GetImage(), nullptr);
    orbisk::CImageViewSettings& settings = m_Doc.GetDisplaySettings();
    // The first click goes from 19.75 to the upper limit of 20, and the second finds the limit and
    // changes nothing. Both axes are set together to start from an even zoom.
    settings.m_ZoomX = settings.m_ZoomY = 19.75;
    Button("Zoom In")->click();
    EXPECT_EQ(ZoomX(), 20.0);
    EXPECT_EQ(view.ZoomBox()->currentText(), "2000%");
    Button("Zoom In")->click();
    EXPECT_EQ(ZoomX(), 20.0);

    settings.m_ZoomX = settings.m_ZoomY = 1.0;
    std::vector<double> out;
    for (int i = 0; i < 7; ++i) {
        Button("Zoom Out")->click();
        out.push_back(ZoomX());
    }
    // From 1.0 the zoom falls by 0.25 down to 0.25 and is halved from there on. The sixth click
    // reaches the lower limit of 0.03125 and the seventh stays on it. These fractions are exact in
    // binary, so comparing doubles for equality works.
    EXPECT_EQ(out, (std::vector<double>{0.75, 0.5, 0.25, 0.125, 0.0625, 0.03125, 0.03125}));
    EXPECT_EQ(settings.m_ZoomY, 0.03125);

    // The list's "200%", then typed values.
    QComboBox& box = *view.ZoomBox();
    // Emitted by hand because Qt sends this signal for a user's choice, not when code sets the
    // current text.
    emit box.textActivated(QStringLiteral("200%"));
    EXPECT_EQ(ZoomX(), 2.0);
    // A number without the percent sign still counts as percent: 250 becomes a zoom of 2.5, and
    // the box is rewritten with the sign.
    box.setEditText(QStringLiteral("250"));
    emit box.lineEdit()->editingFinished();
    EXPECT_EQ(box.currentText(), "250%");
    EXPECT_EQ(ZoomX(), 2.5);
    EXPECT_EQ(settings.m_ZoomY, 2.5);
    EXPECT_TRUE(m_Ui.Questions().empty());
    // 7000% would be a zoom of 70, above the limit of 20, and "abc" is no number. Either one
    // leaves 2.5 in place and asks once, hence the two questions below.
    for (const char* refused : {"7000%", "abc"}) {
        box.setEditText(QString::fromLatin1(refused));
        emit box.lineEdit()->editingFinished();
        EXPECT_EQ(ZoomX(), 2.5) << refused;
    }
    ASSERT_EQ(m_Ui.Questions().size(), 2u);
    for (const auto& question : m_Ui.Questions())
        EXPECT_EQ(question.text, "Invalid Scale Number");
}

// A value typed into the zoom or image-scale box applies once the user
// clicks elsewhere in the tab, also on what takes no focus (a label); a click
// in the box itself leaves the typing alone.
TEST_F(ImageViewTest, AClickOutsideTheZoomOrScaleBoxAppliesItsTypedValue)
{
    CImageView& view = Open();
    // Keyboard focus exists only in an active window, so the view has to be on screen and active
    // before any edit can gain or lose it.
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    // Takes the first visible label that accepts no focus. Qt itself moves no focus on a click
    // there, so when the edit loses it, the tab must have seen to that.
    QLabel* label = nullptr;
    for (QLabel* candidate : view.findChildren<QLabel*>())
        if (!label && candidate->isVisible() && candidate->focusPolicy() == Qt::NoFocus)
            label = candidate;
    ASSERT_NE(label, nullptr);
    // An ASSERT in here leaves the lambda and not the test, so the checks after each call still
    // run.
    const auto typeAndClickLabel = [&](QLineEdit& edit, const QString& text) {
        edit.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return edit.hasFocus(); }, 30000));
        edit.selectAll();
        QTest::keyClicks(&edit, text);
        // The click inside the edit comes after the typing and has to leave the focus where it is.
        // The click on the label then takes it away, which applies the value.
        QTest::mouseClick(&edit, Qt::LeftButton);
        EXPECT_TRUE(edit.hasFocus());
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_FALSE(edit.hasFocus());
    };

    typeAndClickLabel(*view.ZoomBox()->lineEdit(), QStringLiteral("300"));
    EXPECT_EQ(ZoomX(), 3.0);
    EXPECT_EQ(view.ZoomBox()->currentText(), "300%");

    // A disabled edit could take no focus, and the typing below would go nowhere.
    ASSERT_TRUE(view.ImageScaleEdit()->isEnabled());
    typeAndClickLabel(*view.ImageScaleEdit(), QStringLiteral("2.5"));
    EXPECT_EQ(view.Primary()->GetImageScale(), 2.5);
    EXPECT_TRUE(m_Ui.Questions().empty());
}

TEST_F(ImageViewTest, PlaybackStepsThroughTheTreeAtItsRate)
{
    CImageView& view = Open();
    EXPECT_EQ(view.RateEdit()->value(), 10);
    view.Playback().Play();
    EXPECT_TRUE(view.Playback().IsPlaying());
    // The period is 1000 ms divided by the rate: 1000 / 10 = 100.
    EXPECT_EQ(view.Playback().PeriodMs(), 100);
    view.RateEdit()->setValue(3);
    // Play() during playback carries on at the new rate: 1000 / 3 is cut to 333 ms.
    view.Playback().Play();
    EXPECT_EQ(view.Playback().PeriodMs(), 333);
    // The default of 0 would show up here if the rate had not been stored in the profile.
    EXPECT_EQ(m_Doc.GetProfile().GetInt("DisplaySettings", "m_PlayRate", 0), 3);

    // Faster then Slower: back at the rate, and playing.
    view.RateEdit()->setValue(10);
    // Faster adds one to the rate and Slower takes one away, from 10 to 11 and back, and neither
    // interrupts playback.
    Button("Faster")->click();
    EXPECT_EQ(view.RateEdit()->value(), 11);
    EXPECT_TRUE(view.Playback().IsPlaying());
    Button("Slower")->click();
    EXPECT_EQ(view.RateEdit()->value(), 10);
    EXPECT_TRUE(view.Playback().IsPlaying());
    EXPECT_EQ(view.Playback().PeriodMs(), 100);
    // Slower never reaches a rate without a period.
    view.RateEdit()->setValue(1);
    Button("Slower")->click();
    EXPECT_EQ(view.RateEdit()->value(), 1);
    EXPECT_EQ(view.Playback().PeriodMs(), 1000);
    Button("Stop")->click();
    EXPECT_FALSE(view.Playback().IsPlaying());

    // Every third image, from the first of the flat list of three: with Loop it
    // wraps, without it playback ends at the end.
    view.StepEdit()->setValue(3);
    // Image 0 plus a step of 3 gives 3, past the last index of 2. Loop turns that into a wrap, so
    // playback goes on.
    view.SelectImageInTree(0);
    view.Loop()->setChecked(true);
    view.Playback().Play();
    // Takes one step directly, so the test neither waits for the timer nor depends on its timing.
    view.Playback().Tick();
    EXPECT_TRUE(view.Playback().IsPlaying());
    view.Loop()->setChecked(false);
    // Image 1 plus 3 is past the end as well. Without Loop the step ends playback and the current
    // image stays 1.
    view.SelectImageInTree(1);
    view.Playback().Play();
    view.Playback().Tick();
    EXPECT_FALSE(view.Playback().IsPlaying());
    EXPECT_EQ(m_Doc.GetCurrentImage(), 1);

    // A dialog of the view stops playback first.
    view.StepEdit()->setValue(1);
    view.Playback().Play();
    // Queued before the call because a modal dialog blocks it: the closure runs inside the
    // dialog's own event loop and rejects it, which lets OnGridSettings() return.
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
                dialog->reject();
    });
    view.OnGridSettings();
    EXPECT_FALSE(view.Playback().IsPlaying());
}

TEST_F(ImageViewTest, TheImagesTimeMovesTheGraphMarker)
{
    CImageView& view = Open();
    // With no channel on the graph there would be no marker to follow, so the rest of the test
    // would mean nothing.
    ASSERT_FALSE(view.GetGraphChannelName().empty());
    view.SelectImageInTree(1);
    EXPECT_EQ(view.GetLastMarkerTime(), 1.0);
    // The value table follows the image too: at 1 s the channel reads 10, shown with two decimals.
    // The same point is clicked further down.
    const std::vector<std::string>& values = view.Points().Rows().GetValues();
    EXPECT_NE(std::find(values.begin(), values.end(), "10.00"), values.end());
    // The marker stands at the row's time on the graph.
    const CChartCtrlV2& chart = *view.Graph()->Chart();
    EXPECT_TRUE(chart.m_ShowMarker);
    ASSERT_TRUE(chart.m_Marker);
    EXPECT_EQ(chart.m_Marker->x, 1.0);
    // After the last data row: nothing moves.
    view.ShowTimeMarker(10);
    EXPECT_EQ(view.GetLastMarkerTime(), 1.0);
    // Image n was taken at n s, so time 2 leads to image 2.
    view.SelectImageAtTime(2);
    EXPECT_EQ(m_Doc.GetCurrentImage(), 2);
    EXPECT_EQ(view.GetCurrentTime(), 2.0);

    // The graph only shows the image's moment: a click on it picks nothing.
    QSignalSpy onPlot(view.Graph(), &TestDataGraph::plotClicked);
    QSignalSpy onSeries(view.Graph(), &TestDataGraph::seriesClicked);
    // Remembered before the click, so that a marker moved by the click would show in the
    // comparison at the end.
    const std::optional<ChartPoint> marker = chart.MarkerPixel();
    // Aims at the plotted point for 1 s and value 10, while the current image is the one at 2 s. A
    // click that did pick something would thus have a point to pick and a marker to move.
    const ChartPoint pixel = view.Graph()->ValueToScreen(1.0, 10.0);
    QTest::mouseClick(view.Graph()->Chart(), Qt::LeftButton, {}, QPoint(pixel.x, pixel.y));
    EXPECT_EQ(onPlot.count() + onSeries.count(), 0);
    EXPECT_EQ(chart.MarkerPixel(), marker);
}

TEST_F(ImageViewTest, AFilterCellChoiceReplotsTheGraph)
{
    CImageView& view = Open();
    view.show();
    CGridCtrl& grid = *view.FilterGrid();
    // The column is hidden by a width of 0, but its cells exist and keep their state, as the last
    // check of this test shows.
    EXPECT_EQ(grid.GetColumnWidth(ChartFilterRows::kVisibleColumn), 0);
    // Counted before the filter is set, as the measure for the smaller plot below.
    const size_t all = view.Graph()->Plot().plottedX.size();
    // Picks choice 1 of the phase cell in row 1, which is "Stretch". The graph must then plot
    // fewer points than before, without a separate call to redraw it.
    ASSERT_TRUE(test::ChooseInCell(grid, 1, ChartFilterRows::kPhaseColumn, 1));
    EXPECT_EQ(view.GetSelectionRow(1)->phase, "Stretch");
    EXPECT_LT(view.Graph()->Plot().plottedX.size(), all);
    // Other tabs hand their rows over through the same table.
    view.SetRowVisible(1, false);
    EXPECT_EQ(
        dynamic_cast<const CGridCellCheck&>(*grid.GetCell(1, ChartFilterRows::kVisibleColumn)).GetCheck(), 0);
}

TEST_F(ImageViewTest, ArrangementsOfATestWithAuxiliaryImages)
{
    CImageView& view = Open();
    ASSERT_TRUE(view.HasAuxiliaryImages());
    EXPECT_TRUE(Button("Image Arrangement")->isEnabled());
    EXPECT_TRUE(Button("Export Movie")->isEnabled());

    // Picture in picture through the dialog.
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<ImageLayoutDlg*>(window))
                dialog->LayoutButton(kPictureInPicture)->click();
    });
    Button("Image Arrangement")->click();
    EXPECT_EQ(view.GetImageLayout(), kPictureInPicture);
    const std::string lines = view.WriteImageLayoutLines();
    // Searching backwards from position 0 can match at the very start alone, so a result of 0
    // means that the text begins with this prefix.
    EXPECT_EQ(lines.rfind("IMAGELAYOUT,2\nGRID,", 0), 0u) << lines;
    EXPECT_NE(lines.find("\nSCALEBAR,"), std::string::npos);
    EXPECT_NE(lines.find("\nCONTROLPOINTS,"), std::string::npos);
    // isVisibleTo() tells whether a window would show if the view did. The view itself is never
    // shown in this test, so isVisible() would be false for both windows.
    EXPECT_TRUE(view.Primary()->isVisibleTo(&view));
    EXPECT_FALSE(view.Auxiliary()->isVisibleTo(&view));

    // Only the auxiliary window: the tools of the primary one are off.
    LayoutPreferences layout;
    // Marks the record as one that is set. With the count left at its default, ApplyLayoutRecord()
    // ignores the whole record, as the end of this test shows.
    layout.graphCount = 1;
    layout.imageLayout = kAuxiliaryOnly;
    view.ApplyLayoutRecord(layout);
    EXPECT_FALSE(view.Primary()->isVisibleTo(&view));
    EXPECT_TRUE(view.Auxiliary()->isVisibleTo(&view));
    for (const char* name :
         {"Toggle Grid", "Grid Settings", "Toggle Measurement", "Toggle Scale Bar", "Scale Bar Settings"})
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    EXPECT_FALSE(view.ImageScaleEdit()->isEnabled());
    EXPECT_FALSE(view.FeaturePage().TrackingSets()->isEnabled());

    // Side by side: two windows of the same size, two pixels apart.
    layout.imageLayout = kSideBySide;
    // The overlay part of the same record reaches both the image window and the pressed state of
    // its button.
    layout.overlays.gridShown = true;
    view.ApplyLayoutRecord(layout);
    EXPECT_EQ(view.Primary()->width(), view.Auxiliary()->width());
    EXPECT_EQ(view.Auxiliary()->x() - (view.Primary()->x() + view.Primary()->width()), 2);
    EXPECT_TRUE(view.Primary()->IsGridShown());
    EXPECT_TRUE(Button("Toggle Grid")->isChecked());

    // A record that sets no graph count changes nothing.
    LayoutPreferences unset;
    unset.imageLayout = kPrimaryOnly;
    view.ApplyLayoutRecord(unset);
    EXPECT_EQ(view.GetImageLayout(), kSideBySide);
    EXPECT_TRUE(view.Primary()->IsGridShown());
}

TEST_F(ImageViewTest, WithoutAuxiliaryImagesOnlyThePrimaryWindowShows)
{
    // Has to come before Open(), which then finds a test without the folder.
    fs::remove_all(m_Folder / "AuxiliaryImages");
    CImageView& view = Open();
    ASSERT_FALSE(view.HasAuxiliaryImages());
    EXPECT_TRUE(view.Primary()->isVisibleTo(&view));
    EXPECT_FALSE(view.Auxiliary()->isVisibleTo(&view));
    EXPECT_FALSE(Button("Image Arrangement")->isEnabled());
    // With a single window there is no arrangement to record, so the text starts at the grid line,
    // without the IMAGELAYOUT line.
    EXPECT_EQ(view.WriteImageLayoutLines().rfind("GRID,", 0), 0u);
    LayoutPreferences layout;
    layout.graphCount = 1;
    // Would hide the one window that has pictures. The view keeps its side-by-side setting instead
    // and goes on showing the primary window.
    layout.imageLayout = kAuxiliaryOnly;
    view.ApplyLayoutRecord(layout);
    EXPECT_EQ(view.GetImageLayout(), kSideBySide);
    EXPECT_TRUE(view.Primary()->isVisibleTo(&view));
}

// What a person types into the image-scale box, then moves on.
void TypeAndLeave(QLineEdit& edit, const QString& text)
{
    edit.selectAll();
    // Needed for an empty text, where keyClicks() types nothing and the old value would stay. Key
    // events are used because setText() would clear the edit's modified mark.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, text);
    // Stands for leaving the box, so the view need not be shown or hold the focus.
    emit edit.editingFinished();
}

TEST_F(ImageViewTest, ImageScaleTakesOnlyAPositiveNumber)
{
    CImageView& view = Open();
    QLineEdit& edit = *view.ImageScaleEdit();
    EXPECT_EQ(edit.text(), QString::number(m_Doc.Test().GetImageScale(), 'f', 6));
    // The leading number counts and the unit after it is dropped: the window, the test and the log
    // all get 2.5.
    TypeAndLeave(edit, QStringLiteral("2.5 px"));
    EXPECT_EQ(view.Primary()->GetImageScale(), 2.5);
    EXPECT_EQ(m_Doc.Test().GetImageScale(), 2.5);
    EXPECT_EQ(orbisk::test::ReadFileBytes(m_Folder / "Logs" / "Run1_ImageScale.log"), "2.5");
    // Zero, a negative number, a word and an empty box each ask once, four questions in all, and
    // the box goes back to the last good value with its six decimals.
    for (const char* refused : {"0", "-1", "abc", ""}) {
        TypeAndLeave(edit, QString::fromLatin1(refused));
        EXPECT_EQ(view.Primary()->GetImageScale(), 2.5) << refused;
        EXPECT_EQ(edit.text(), "2.500000");
    }
    EXPECT_EQ(m_Ui.Questions().size(), 4u);
    EXPECT_EQ(orbisk::test::ReadFileBytes(m_Folder / "Logs" / "Run1_ImageScale.log"), "2.5");
}

// The box shows six decimals; a scale the log holds more finely, or a test
// without a log, stays as it is when the box only passes the focus on: nothing
// is written and nothing is asked.
TEST_F(ImageViewTest, ImageScaleBoxLeftUntypedWritesNothing)
{
    const fs::path log = m_Folder / "Logs" / "Run1_ImageScale.log";
    struct Case
    {
        const char* name;
        // Content of the scale log before the document opens; without a value there is no log
        // file.
        std::optional<std::string> logged;
        // The scale expected after the box was left, equal to the logged one, or 1.0 without a
        // log.
        double scale;
    };
    // 0.0512345 has seven decimals, one more than the box shows, and 4e-07 shows as 0.000000,
    // which would be refused as not positive. Reading the shown text back would thus lose the
    // first value and raise a question for the second.
    for (const Case& c :
         {Case{"finer than shown", "0.0512345", 0.0512345}, Case{"below the shown decimals", "4e-07", 4e-07},
          Case{"no log", std::nullopt, 1.0}}) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the log of the case before has to go first.
        fs::remove(log);
        // The unnamed stream is closed at the end of its statement, so the content is on disk
        // before the document opens.
        if (c.logged)
            std::ofstream(log, std::ios::binary) << *c.logged;
        // A document of its own for each case, opened after its log is in place. The fixture's
        // m_Doc is not opened in this test.
        CQuenmarkDoc doc;
        ASSERT_TRUE(
            doc.OnOpenDocument(m_Folder / "Run1.tst", m_Ui, orbisk::ProgramFolder() / "Hardware.ini", {}));
        ImageOnlyView frame;
        doc.SetView(&frame);
        {
            // The inner scope ends the view before the document lets go of the frame, the same
            // order as in TearDown().
            CImageView view(doc, m_Services);
            frame.image = &view;
            emit view.ImageScaleEdit()->editingFinished();
            EXPECT_EQ(view.Primary()->GetImageScale(), c.scale);
        }
        doc.SetView(nullptr);
        EXPECT_EQ(fs::exists(log), c.logged.has_value());
        EXPECT_EQ(orbisk::test::ReadFileBytes(log), c.logged.value_or(""));
        EXPECT_TRUE(m_Ui.Questions().empty());
    }
}

TEST_F(ImageViewTest, FeaturePageListsTheSetsAndChoosesTheOverlay)
{
    CImageView& view = Open();
    FeatureTrackingTab& page = view.FeaturePage();
    QListWidget& sets = *page.TrackingSets();
    // "_None_" comes before the two sets of the test, so list row n stands for set n - 1. Row 0
    // therefore gives index -1.
    ASSERT_EQ(sets.count(), 3);
    EXPECT_EQ(sets.item(0)->text(), "_None_");
    EXPECT_EQ(sets.currentRow(), 0);
    EXPECT_EQ(view.GetSelectedTrackingSetIndex(), -1);
    EXPECT_EQ(page.GetSelectedSetFilePath(), (m_Folder / "Tracking" / "_None_" / "_None_.trk").string());

    // Points (Grids), Strains, Displacements.
    std::vector<int> modes;
    // Radio 0 is the initial choice, so it comes last, when clicking it changes something again.
    // The stored kinds do not follow the button ids: strains, button 1, is kind 2, and
    // displacements, button 2, is kind 1.
    for (int radio : {1, 2, 0}) {
        page.DisplayRadios()->button(radio)->click();
        modes.push_back(m_Doc.GetDisplaySettings().m_OverlayKind);
    }
    EXPECT_EQ(modes, (std::vector<int>{2, 1, 0}));

    // SetA has a result for image 1: Select Images selects it in the tree.
    sets.setCurrentRow(1);
    EXPECT_EQ(view.GetSelectedTrackingSetName(), "SetA");
    page.Button(QStringLiteral("Select Images"))->click();
    EXPECT_EQ(view.GetSelectedImageIndices(), std::vector<int>{1});
    EXPECT_EQ(QuenmarkTrackingDocument(m_Doc).SelectedImageFileNames(),
              std::vector<std::string>{"Run1.000001.000.jpg"});
}

TEST_F(ImageViewTest, FeaturePageCommandsStopPlaybackAndAskTheDocumentsTools)
{
    std::vector<std::string> asked;
    DocumentDialogs& dialogs = m_Doc.Dialogs();
    // The hooks write down each request instead of opening a window. Comparing the whole list at
    // the end also catches a request that should not have been made.
    dialogs.showExportPoints = [&asked] { asked.push_back("export"); };
    dialogs.showTrackingEditor = [&asked](bool editing, const std::string& name) {
        asked.push_back((editing ? "edit " : "new ") + name);
    };
    CImageView& view = Open();
    FeatureTrackingTab& page = view.FeaturePage();
    QListWidget& sets = *page.TrackingSets();

    // Create: playback stops, the display is back at points without grid or
    // measurement, "_None_" is selected and the editor is asked for a new set.
    sets.setCurrentRow(2);
    page.DisplayRadios()->button(1)->click();
    // That set holds no points it can read: the strains say why none show.
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_NE(m_Ui.Questions()[0].text.find("no points"), std::string::npos) << m_Ui.Questions()[0].text;
    // Both overlays are switched on so that Create has something to switch off.
    view.OnToggleGrid();
    view.OnToggleMeasurement();
    view.Playback().Play();
    page.Button(QStringLiteral("Create"))->click();
    EXPECT_FALSE(view.Playback().IsPlaying());
    EXPECT_EQ(m_Doc.GetDisplaySettings().m_OverlayKind, 0);
    EXPECT_TRUE(page.DisplayRadios()->button(0)->isChecked());
    EXPECT_FALSE(view.Primary()->IsGridShown());
    EXPECT_FALSE(view.Primary()->IsMeasurementShown());
    EXPECT_FALSE(m_Doc.GetDisplaySettings().m_ShowGrid);
    EXPECT_EQ(sets.currentRow(), 0);
    // Edit of "_None_" opens nothing; of a set, that set.
    page.Button(QStringLiteral("Edit"))->click();
    sets.setCurrentRow(1);
    page.Button(QStringLiteral("Edit"))->click();

    // Export lists tracked points: without any, the user hears why nothing opens.
    m_Doc.GetStructure().m_Points.clear();
    // The question about the strains is still in the list, so this one is the second, at index 1.
    page.Button(QStringLiteral("Export"))->click();
    ASSERT_EQ(m_Ui.Questions().size(), 2u);
    EXPECT_EQ(
        m_Ui.Questions()[1].text.rfind(
            "Error: No points to export: the tracking set \"SetA\" has no tracked points on the image \"", 0),
        0u)
        << m_Ui.Questions()[1].text;
    // One point is enough for Export to go ahead.
    m_Doc.GetStructure().m_Points[1].m_Id = 1;
    page.Button(QStringLiteral("Export"))->click();
    // The empty name after "new " is that of "_None_". Edit on "_None_" and the Export without
    // points have left no entry.
    EXPECT_EQ(asked, (std::vector<std::string>{"new ", "edit SetA", "export"}));

    // Delete asks first; only Yes deletes the set and its folder.
    const fs::path folder = m_Folder / "Tracking" / "SetA";
    ASSERT_TRUE(fs::exists(folder));
    // The answer is queued before the click because the question is answered from the queue while
    // the click is still being handled.
    m_Ui.QueueAnswer(orbisk::IDNO);
    page.Button(QStringLiteral("Delete"))->click();
    EXPECT_EQ(m_Ui.Questions().back().text, "Are you sure you want to Delete\nthis tracking set?");
    EXPECT_EQ(sets.count(), 3);
    EXPECT_TRUE(fs::exists(folder));
    m_Ui.QueueAnswer(orbisk::IDYES);
    page.Button(QStringLiteral("Delete"))->click();
    EXPECT_EQ(sets.count(), 2);
    EXPECT_EQ(sets.item(1)->text(), "SetB");
    // With its set gone, the selection falls back to "_None_".
    EXPECT_EQ(sets.currentRow(), 0);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(m_Doc.Test().GetTrackingSets(), std::vector<std::string>{"SetB"});
}

TEST_F(ImageViewTest, AWebCameraTestHasNoTrackingControls)
{
    m_Doc.Dialogs().showTrackingEditor = [](bool, const std::string&) {};
    CImageView& view = Open();
    FeatureTrackingTab& page = view.FeaturePage();
    // Checked first, so that the disabled state below is known to come from the camera mode and
    // not from the start.
    EXPECT_TRUE(page.Button(QStringLiteral("Create"))->isEnabled());
    view.TrackingTabs()->SetWebCamMode(true);
    // Not even an arrangement that enables the tools brings them back.
    page.EnableControls(true);
    // Goes through the nested child widgets too, and the trace names the one that is still
    // enabled.
    for (QWidget* control : page.findChildren<QWidget*>())
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_FALSE(view.TrackingTabs()->GetEdgeTrackingTab().EnableBox()->isEnabled());
}

TEST(ImageLayoutDlgTest, AClickWritesItsCodeAndClosingOtherwiseKeepsIt)
{
    // The dialog works on this variable itself, so a choice shows here without any getter.
    int code = kPrimaryOnly;
    ImageLayoutDlg dialog(code);
    EXPECT_EQ(dialog.windowTitle(), "Primary (A) and Auxiliary (B) Image Layout");
    EXPECT_TRUE(dialog.LayoutButton(kPrimaryOnly)->isChecked());
    EXPECT_EQ(dialog.LayoutButton(kTopAndBottom)->toolTip(), "Top And Bottom");
    // Closing without a choice must not write. The dialog object stays usable, and the click below
    // still writes its code and accepts.
    dialog.reject();
    EXPECT_EQ(code, kPrimaryOnly);
    dialog.LayoutButton(kTopAndBottom)->click();
    EXPECT_EQ(code, kTopAndBottom);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Choosing one arrangement releases the button of the earlier one, kPrimaryOnly, along with
    // the others.
    for (int other : {kSideBySide, kPictureInPicture, kPrimaryOnly, kAuxiliaryOnly})
        EXPECT_FALSE(dialog.LayoutButton(other)->isChecked()) << other;
}

// The video export through its dialog: the three images listed from the
// tree's selection, recorded as the windows render them.
class ImageViewVideoTest : public ImageViewTest
{
protected:
    // Opens the test and fills in the dialog: three images, 10 frames a second, half size, with
    // graph, in colour. Tests change single fields afterwards and then call Export().
    VideoExportDlg& OpenDialog()
    {
        CImageView& view = Open();
        view.show();
        m_Dialog.reset(view.CreateVideoExportDlg(*m_View));
        // Created as a child of the view, which deletes its children. TearDown() destroys the view
        // before m_Dialog goes, so the dialog is detached to leave the unique_ptr as its one
        // owner.
        m_Dialog->setParent(nullptr);
        // Starts from an empty list, so the count of three comes from the selection added below.
        m_Dialog->OnClear();
        // OnAdd() takes what is selected in the tree, so the selection has to come first.
        view.SelectImageRangeInTree(0, 2);
        m_Dialog->OnAdd();
        m_Dialog->FrameRate()->setText("10");
        m_Dialog->ImageSize()->setCurrentText("50%");
        m_Dialog->ShowGraph()->setChecked(true);
        m_Dialog->Color()->setChecked(true);
        m_Dialog->PathEdit()->setText(QString::fromStdString(Output().string()));
        return *m_Dialog;
    }
    // Beside the Run1 folder and not in it, but still under the parent that TearDown() removes.
    fs::path Output() const { return m_Folder.parent_path() / "clip.mp4"; }

    // OK, and the event loop until the export is over.
    void Export()
    {
        QTest::mouseClick(m_Dialog->OkButton(), Qt::LeftButton);
        // The wait ends as soon as no export is running, so one that is refused at once costs no
        // time. The 30 s are the limit for one that hangs.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_View->RunningVideoExport(); }, 30000));
    }

    // What the windows and the graph render for image `index`, as one frame of `size`.
    cv::Mat RenderedFrame(int index, cv::Size size, bool colour)
    {
        // Moves the tree's selection, so a check of the current image after an export has to come
        // before this call.
        m_View->SelectImageInTree(index);
        VideoFrameParts parts;
        // The factor 0.5 matches the 50% set in OpenDialog(). The graph part is left empty, so
        // callers compare the image area alone.
        parts.primary = m_View->Primary()->CaptureDisplayedImage(colour, 0.5);
        parts.auxiliary = m_View->Auxiliary()->CaptureDisplayedImage(colour, 0.5);
        return ComposeVideoFrame(parts, colour, size);
    }

    std::unique_ptr<VideoExportDlg> m_Dialog;
};

TEST_F(ImageViewVideoTest, ExportRecordsBothWindowsAndTheGraphAsRendered)
{
    VideoExportDlg& dialog = OpenDialog();
    ASSERT_EQ(dialog.ImageList()->count(), 3);
    EXPECT_EQ(dialog.ImageSource()->currentText(), "Both");
    const ImageContainer& primary = *m_View->Primary();
    const ImageContainer& auxiliary = *m_View->Auxiliary();
    // The windows lie side by side: their widths add up, the taller one sets the height, and both
    // sums are halved for the 50%.
    const cv::Size images(
        (primary.GetDisplayedRect().Width() + auxiliary.GetDisplayedRect().Width()) / 2,
        std::max(primary.GetDisplayedRect().Height(), auxiliary.GetDisplayedRect().Height()) / 2);
    // Read before the export. The graph goes into the frame at its full size and is not halved.
    const QSize graph = m_View->Graph()->size();
    Export();
    EXPECT_TRUE(m_Ui.Questions().empty());

    const orbisk::VideoFileFrames video = orbisk::ReadVideoFile(Output());
    const std::vector<cv::Mat>& frames = video.frames;
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_DOUBLE_EQ(video.framesPerSecond, 10.0);
    // Clearing the lowest bit rounds an odd side down to an even one, so 641 becomes 640. Width
    // and height are rounded after the parts are put together.
    const cv::Size size((images.width + graph.width()) & ~1, std::max(images.height, graph.height()) & ~1);
    EXPECT_EQ(frames[0].size(), size);
    // The last listed image stays selected.
    EXPECT_EQ(m_Doc.GetCurrentImage(), 2);
    for (int index = 0; index < 3; ++index) {
        // Leaves out the graph, which RenderedFrame() does not draw, and stays within the rounded
        // frame.
        const cv::Rect imagePart(0, 0, images.width & ~1, images.height & ~1);
        cv::Mat difference;
        cv::absdiff(frames[static_cast<size_t>(index)](imagePart),
                    RenderedFrame(index, size, true)(imagePart), difference);
        // Leaves room for lossy compression. The inner mean gives four channel values, the last
        // one 0 for a three-channel picture, and the outer one averages them: a difference of 8 in
        // each colour gives 6.
        EXPECT_LT(cv::mean(cv::mean(difference))[0], 8.0) << index;
    }
    // The images differ: 50 and 150 grey.
    const cv::Rect primaryPart(0, 0, primary.GetDisplayedRect().Width() / 2,
                               primary.GetDisplayedRect().Height() / 2);
    // Compares the difference of two frames and not each level, so a constant shift from the
    // encoding cancels out.
    EXPECT_NEAR(cv::mean(frames[2](primaryPart))[0] - cv::mean(frames[0](primaryPart))[0], 100.0, 8.0);
}

TEST_F(ImageViewVideoTest, GreyExportReadsBackWithThreeEqualChannels)
{
    VideoExportDlg& dialog = OpenDialog();
    // Replaces the colour choice made in OpenDialog().
    dialog.Grayscale()->setChecked(true);
    Export();
    const std::vector<cv::Mat> frames = orbisk::ReadVideoFile(Output()).frames;
    ASSERT_EQ(frames.size(), 3u);
    for (const cv::Mat& frame : frames) {
        std::vector<cv::Mat> channels;
        cv::split(frame, channels);
        // NORM_INF is the largest difference at any single pixel. One level is allowed for
        // rounding in the colour conversion.
        EXPECT_LE(cv::norm(channels[0], channels[1], cv::NORM_INF), 1.0);
        EXPECT_LE(cv::norm(channels[0], channels[2], cv::NORM_INF), 1.0);
    }
}

TEST_F(ImageViewVideoTest, CancelAfterTheFirstFrameLeavesNoFile)
{
    OpenDialog();
    // Starts on the last image, so the export's move to the first one is a real change: the tree
    // signals nothing when the current item stays the same. It comes before the connection and is
    // not counted.
    m_View->SelectImageInTree(2);
    int selections = 0;
    // The second image shown by the export: the first frame is taken.
    const QMetaObject::Connection cancelling =
        QObject::connect(m_View->Tree(), &QTreeWidget::currentItemChanged, m_View.get(), [&] {
            // Clicks Cancel once, at the second change. A count still at 2 afterwards proves that
            // the third image was never selected.
            if (++selections == 2)
                QTest::mouseClick(m_View->RunningVideoExport()->Progress()->CancelButton(), Qt::LeftButton);
        });
    Export();
    // The closure refers to a local variable, and the tree lives on until TearDown(), so the
    // connection must not outlast this test.
    QObject::disconnect(cancelling);
    EXPECT_EQ(selections, 2);
    EXPECT_TRUE(m_Ui.Questions().empty());
    EXPECT_FALSE(fs::exists(Output()));
    // The writer has a partial file under a name of its own, so both paths are checked.
    EXPECT_FALSE(fs::exists(orbisk::VideoFileWriter::PartialPath(Output(), orbisk::Mp4H264Format())));
}

TEST_F(ImageViewVideoTest, AFolderThatDoesNotExistIsTold)
{
    VideoExportDlg& dialog = OpenDialog();
    const fs::path path = m_Folder / "missing" / "clip.mp4";
    dialog.PathEdit()->setText(QString::fromStdString(path.string()));
    // No export gets going here: the wait ends and the one question names both the file and its
    // folder.
    Export();
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Cannot create the video file " + path.string() + ": the folder " +
                                            (m_Folder / "missing").string() + " does not exist.");
    // The export must not create the folder on its own.
    EXPECT_FALSE(fs::exists(path.parent_path()));
}

} // namespace
} // namespace quenmark
