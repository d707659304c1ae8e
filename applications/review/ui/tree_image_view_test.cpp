/*
 * Runs the real browser view against a fake document that records the calls it gets, with an
 * in-memory profile and a service that answers questions from a queue. Open configures the view
 * and then fills it, so a test sets the fake's fields first. The tests click buttons, change rows
 * and call Tick directly instead of waiting for the playback timer, then compare the recorded
 * images, graph ranges, commands and editor openings with the expected ones.
 */
#include "review/ui/tree_image_view.h"

#include "controls/simple_tree_ctrl.h"
#include "platform/headless_ui_service.h"
#include "platform/settings_store.h"
#include "review/object_data.h"
#include "review/tracking_set.h"
#include "review/tree_image_document.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace review {
namespace {

namespace fs = std::filesystem;

// A test of ten images in one phase, with two tracking sets.
class FakeTreeDocument final : public TreeImageDocument
{
public:
    // The record points into this same object, so the fake must outlive its use, and a copy would
    // still point at the original's structure.
    FakeTreeDocument() { m_Record.structure = &m_Structure; }

    bool ReviewsImportedImages() const override { return m_Imported; }
    std::vector<ImageTreeItem> BuildImageTree() const override
    {
        if (m_Imported)
            return BuildFlatImageTree({"a.jpg", "b.jpg", "c.jpg"});
        // The set, cycle and phase rows each span images 0 to 9, and ten rows of one image follow.
        // The last number is the level, from 0 for the set to 3 for an image.
        std::vector<ImageTreeItem> items = {{"Set A (10)", 0, 9, 0, 0, -1, 0, 0},
                                            {"Cycle 1 (10)", 0, 9, 0, 0, -1, 0, 1},
                                            {"Deform (10)", 0, 9, 0, 0, 1, 0, 2}};
        for (int i = 0; i < 10; ++i)
            items.push_back({"Image " + std::to_string(i), i, i, 0, 0, 1, 0, 3});
        return items;
    }
    void SelectImage(int index) override { m_Shown.push_back(index); }
    std::optional<ImageForces> GetImageForces(int index) const override
    {
        // Image 1 has no sample. The others get an X that tells them apart, such as 1.5 * 2 = 3.0
        // for image 2, and a constant Y.
        return index == 1 ? std::nullopt : std::optional<ImageForces>({1.5 * index, -2.0});
    }
    int GetAxisCount() const override { return static_cast<int>(m_Units.size()); }
    std::vector<uint16_t> GetAxisLoadUnits() const override { return m_Units; }
    std::string GetCameraName() const override { return m_Camera; }
    bool HasPreProcessing() const override { return false; }
    void SetPreProcessing(bool) override {}
    std::vector<std::string> GetTrackingSetNames() const override { return m_Sets; }
    std::string GetTestFolder() const override { return m_Folder.string(); }
    std::string GetTrackingFolderName() const override { return "Tracking"; }
    TrackingSet& GetTrackingSetRecord() override { return m_Record; }
    void ClearTrackingLoaded() override { ++m_Clears; }
    void LoadCurrentImageTracking() override { ++m_Loads; }
    std::vector<int> GetTrackedImageIndices(int set) const override
    {
        return set == 1 ? std::vector<int>{2, 4, 6} : std::vector<int>{};
    }
    void DeleteTrackingSet(int set) override
    {
        m_Deleted.push_back(set);
        // The name goes too, so the fake's set numbers move up as the rows of the view's list do.
        m_Sets.erase(m_Sets.begin() + set);
    }
    bool CanOpenTrackingEditor() const override { return true; }
    void OpenTrackingEditor(bool editing, const std::string& name) override
    {
        m_Editor.emplace_back(editing, name);
    }
    void SetOverlayKind(int kind) override { m_Overlay = kind; }
    // Refuses one command, so that a test can see its button disabled while the others work.
    bool CanRun(BrowserCommand command) const override { return command != BrowserCommand::TestData; }
    void Run(BrowserCommand command) override { m_Commands.push_back(command); }
    bool CanShowGraph() const override { return true; }
    bool GetShowGraph() const override { return m_ShowGraph; }
    void SetShowGraph(bool on) override { m_ShowGraph = on; }
    // Span 0 means that the recorded graph ranges carry -1 as their cycle.
    int GetGraphSpan() const override { return 0; }
    void SetReviewGraphRange(int set, int cycle, int repeat) override
    {
        m_GraphRanges.push_back({set, cycle, repeat});
    }
    void SetGraphMarker(int) override {}
    void RefreshImageView() override {}
    orbisk::SettingsStore& GetProfile() override { return m_Profile; }

    bool m_Imported = false;
    // Two units keep the Y row visible. In the captions checked below, 0x4 reads as mN and 0x20 as
    // N.
    std::vector<uint16_t> m_Units = {0x4, 0x20};
    std::string m_Camera = "Camera 1";
    std::vector<std::string> m_Sets = {"Grid A", "Points"};
    fs::path m_Folder;
    objectdata m_Structure;
    TrackingSet m_Record;
    orbisk::InMemorySettingsStore m_Profile;
    std::vector<int> m_Shown;
    std::vector<int> m_Deleted;
    std::vector<std::pair<bool, std::string>> m_Editor;
    std::vector<BrowserCommand> m_Commands;
    std::vector<std::array<int, 3>> m_GraphRanges;
    // Starts at -1 so that an overlay kind of 0 can be told from none having been set.
    int m_Overlay = -1;
    int m_Clears = 0;
    int m_Loads = 0;
    bool m_ShowGraph = false;
};

// The document and the service belong to the fixture, so they outlive the views that a test body
// creates, which hold references to both.
class TreeImageViewTest : public ::testing::Test
{
protected:
    // May be called more than once in a test. The second view shares the document and its profile,
    // which is how remembered settings are checked.
    std::unique_ptr<CTreeImageView> Open()
    {
        auto view = std::make_unique<CTreeImageView>(m_Document, m_Ui);
        view->ConfigureForTest();
        if (m_Document.m_Imported)
            view->BuildTreeFromImages();
        else
            view->BuildTreeFromTest();
        return view;
    }

    QPushButton* Button(CTreeImageView& view, const char* name) { return view.findChild<QPushButton*>(name); }

    FakeTreeDocument m_Document;
    orbisk::HeadlessUiService m_Ui;
};

TEST_F(TreeImageViewTest, PlaybackPeriodIsTheTruncatedSinglePrecisionPeriodAndIsRemembered)
{
    auto view = Open();
    EXPECT_EQ(view->RateEdit()->value(), 10); // the profile's default
    // The period is 1000 ms divided by the rate with the fraction cut off: 1000 / 3 gives 333, and
    // 1000 / 7 = 142.86 gives 142, not 143.
    for (const auto& [rate, period] : std::map<int, int>{{10, 100}, {3, 333}, {7, 142}}) {
        view->RateEdit()->setValue(rate);
        view->Playback().Play();
        EXPECT_TRUE(view->Playback().IsPlaying());
        EXPECT_EQ(view->Playback().PeriodMs(), period);
        EXPECT_EQ(m_Document.m_Profile.GetInt("DisplaySettings", "m_PlayRate", 0), rate);
    }
    view->Playback().Stop();
    EXPECT_FALSE(view->Playback().IsPlaying());
    // A stored 0 would have no finite period; the new view is expected to raise it to the lowest
    // rate, 1.
    m_Document.m_Profile.SetInt("DisplaySettings", "m_PlayRate", 0);
    EXPECT_EQ(Open()->RateEdit()->value(), 1);
}

// Low on the screen the browser sets the tree, Playback and Data beside
// Tracking and Display, and needs half the height it needs in one column;
// set in one column again, its parts are stacked in their first order.
TEST_F(TreeImageViewTest, ALowBrowserSetsItsPartsInTwoColumns)
{
    auto view = Open();
    const auto groups = [&] {
        std::map<QString, QWidget*> titled;
        for (QGroupBox* group : view->findChildren<QGroupBox*>())
            titled[group->title()] = group;
        return titled;
    }();
    ASSERT_EQ(groups.size(), 4u);
    // Taken before the first change, as the measure for both arrangements.
    const int oneColumnHeight = view->minimumSizeHint().height();

    view->ShowInTwoColumns(true);
    view->resize(520, 408);
    // The positions compared below exist only after the layout has run, so the window is shown and
    // waited for.
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_LE(view->minimumSizeHint().height(), 408);
    EXPECT_LT(view->minimumSizeHint().height(), oneColumnHeight * 6 / 10);
    const QRect tree = view->Tree()->geometry();
    for (const char* title : {"Tracking", "Display"})
        EXPECT_GE(groups.at(title)->x(), tree.right()) << title;
    for (const char* title : {"Playback", "Data"}) {
        EXPECT_EQ(groups.at(title)->x(), tree.x()) << title;
        EXPECT_GE(groups.at(title)->y(), tree.bottom()) << title;
    }
    // The smaller minimum height in two columns must still leave room for about five lines of
    // text.
    EXPECT_GE(view->Tree()->height(), 5 * view->Tree()->fontMetrics().height());

    view->ShowInTwoColumns(false);
    view->resize(260, oneColumnHeight);
    // Lets the pending layout requests run, so that the geometry read next belongs to the new
    // arrangement.
    QApplication::processEvents();
    // Exactly the first height again: a stretch or a placement left over from the two columns
    // could show up here.
    EXPECT_EQ(view->minimumSizeHint().height(), oneColumnHeight);
    int bottom = view->Tree()->geometry().bottom();
    for (const char* title : {"Playback", "Tracking", "Display", "Data"}) {
        EXPECT_EQ(groups.at(title)->x(), tree.x()) << title;
        EXPECT_GT(groups.at(title)->y(), bottom) << title;
        // The mark moves down with each group, so the loop checks the whole stacking order and not
        // just that the groups lie below the tree.
        bottom = groups.at(title)->geometry().bottom();
    }
}

TEST_F(TreeImageViewTest, PlayStepAndLoop)
{
    auto view = Open();
    // Opening the view has already selected image 0, which is the first entry of the list checked
    // after the ticks.
    ASSERT_EQ(m_Document.m_Shown, std::vector<int>{0});
    view->StepEdit()->setValue(3);
    view->Playback().Play();
    // Three ticks go from 0 to 3, 6 and 9. The fourth would need image 12, so it shows nothing and
    // ends the run.
    for (int tick = 0; tick < 4; ++tick)
        view->Playback().Tick();
    EXPECT_EQ(m_Document.m_Shown, (std::vector<int>{0, 3, 6, 9}));
    EXPECT_FALSE(view->Playback().IsPlaying()); // the end without Loop

    view->SelectImage(8);
    // Drops the entry made by selecting image 8, so that only the images shown by the ticks
    // remain.
    m_Document.m_Shown.clear();
    view->StepEdit()->setValue(1);
    view->Loop()->setChecked(true);
    view->Playback().Play();
    view->Playback().Tick();
    view->Playback().Tick();
    EXPECT_TRUE(view->Playback().IsPlaying());
    EXPECT_EQ(m_Document.m_Shown, (std::vector<int>{9, 0})); // on with the first image
}

TEST_F(TreeImageViewTest, FasterPlaysAndSlowerStopsAtOne)
{
    auto view = Open();
    view->RateEdit()->setValue(4);
    // Faster also starts playback: the rate goes from 4 to 5, and the period is 1000 / 5 = 200 ms.
    Button(*view, "faster")->click();
    EXPECT_TRUE(view->Playback().IsPlaying());
    EXPECT_EQ(view->RateEdit()->value(), 5);
    EXPECT_EQ(view->Playback().PeriodMs(), 200);
    view->RateEdit()->setValue(1);
    // The rate is already at its lowest, so it stays at 1 with a period of 1000 ms.
    Button(*view, "slower")->click();
    EXPECT_EQ(view->RateEdit()->value(), 1);
    EXPECT_EQ(view->Playback().PeriodMs(), 1000);
    // A single step by hand ends the run.
    Button(*view, "next")->click();
    EXPECT_FALSE(view->Playback().IsPlaying());
}

TEST_F(TreeImageViewTest, ForceReadoutsAndCaptionsFollowTheMachine)
{
    auto view = Open();
    // X is 1.5 * 2, shown with one decimal for mN, and Y is -2 with three decimals for N.
    view->SelectImage(2);
    EXPECT_EQ(view->ForceX()->text(), "3.0");
    EXPECT_EQ(view->ForceY()->text(), "-2.000");
    EXPECT_EQ(view->ForceXCaption()->text(), "Force X (mN)");
    EXPECT_EQ(view->ForceYCaption()->text(), "Force (N)");
    view->SelectImage(1); // no data sample
    EXPECT_EQ(view->ForceX()->text(), "");

    // Units are read when a view is configured, so this needs a second view; the first keeps its
    // two rows.
    m_Document.m_Units = {0x4};
    auto single = Open();
    // isVisible is false for every child of a window that is not shown, so without this call the
    // two checks below would pass whatever the view did.
    single->show();
    EXPECT_FALSE(single->ForceY()->isVisible());
    EXPECT_FALSE(single->ForceYCaption()->isVisible());
    EXPECT_EQ(single->ForceXCaption()->text(), "Force (mN)");
}

TEST_F(TreeImageViewTest, ImportedImagesAreAFlatListWithoutCyclesOrData)
{
    m_Document.m_Imported = true;
    // Switched on beforehand, so that the last check proves that opening imported images switched
    // it off.
    m_Document.m_ShowGraph = true;
    auto view = Open();
    // The view must be on screen for the visibility checks to mean anything.
    view->show();
    EXPECT_EQ(view->Tree()->topLevelItemCount(), 3);
    EXPECT_FALSE(Button(*view, "nextCycle")->isVisible());
    EXPECT_FALSE(Button(*view, "prevCycle")->isVisible());
    EXPECT_FALSE(view->ForceX()->isVisible());
    EXPECT_FALSE(view->ShowGraph()->isVisible());
    EXPECT_FALSE(m_Document.m_ShowGraph);
}

TEST_F(TreeImageViewTest, AWebCamsTestHasNoTrackingOrOverlays)
{
    m_Document.m_Camera = "WebCam";
    auto view = Open();
    // isEnabled takes the parents into account. The fake allows the editor and the strains
    // command, so the disabled state can only come from the group boxes.
    EXPECT_FALSE(view->TrackingSets()->isEnabled());
    EXPECT_FALSE(Button(*view, "create")->isEnabled());
    EXPECT_FALSE(view->Overlays()->button(1)->isEnabled());
    EXPECT_FALSE(Button(*view, "strains")->isEnabled());
}

TEST_F(TreeImageViewTest, TrackingSetListAndItsCommands)
{
    auto view = Open();
    QListWidget* sets = view->TrackingSets();
    ASSERT_EQ(sets->count(), 3);
    EXPECT_EQ(sets->item(0)->text(), "_None_");
    EXPECT_EQ(view->GetSelectedTrackingSetIndex(), -1);

    // Row 2 is set 1, the one set for which the fake reports tracked images.
    sets->setCurrentRow(2);
    EXPECT_EQ(view->GetSelectedTrackingSetIndex(), 1);
    Button(*view, "selectImages")->click();
    EXPECT_EQ(view->GetSelectedImageIndices(), (std::vector<int>{2, 4, 6}));

    view->Overlays()->button(1)->click();
    EXPECT_EQ(m_Document.m_Overlay, 2); // strains
    // Edit has to return the overlay from strains to points before the editor opens, in the radio
    // buttons and in the document.
    Button(*view, "edit")->click();
    EXPECT_EQ(m_Document.m_Overlay, 0);
    EXPECT_TRUE(view->Overlays()->button(0)->isChecked());
    Button(*view, "create")->click();
    EXPECT_EQ(sets->currentRow(), 0);
    // Edit passed on the name of the row selected at that time; Create moved the list to "_None_"
    // and passed no name.
    EXPECT_EQ(m_Document.m_Editor,
              (std::vector<std::pair<bool, std::string>>{{true, "Points"}, {false, ""}}));

    Button(*view, "displacements")->click();
    EXPECT_EQ(m_Document.m_Commands, std::vector<BrowserCommand>{BrowserCommand::Displacements});
    EXPECT_FALSE(Button(*view, "testData")->isEnabled()); // the document has no such dialog

    sets->setCurrentRow(1);
    // Queued before the click, because the question is asked and answered inside it.
    m_Ui.QueueAnswer(orbisk::IDNO);
    Button(*view, "delete")->click();
    EXPECT_EQ(sets->count(), 3);
    m_Ui.QueueAnswer(orbisk::IDYES);
    Button(*view, "delete")->click();
    ASSERT_EQ(m_Ui.Questions().size(), 2u);
    EXPECT_EQ(m_Ui.Questions()[1].text, "Are you sure you want to Delete\nThis tracking set?");
    // Both clicks asked, but only the one answered with yes reached the document, with set 0 for
    // row 1.
    EXPECT_EQ(m_Document.m_Deleted, std::vector<int>{0});
    EXPECT_EQ(sets->count(), 2);
    EXPECT_EQ(view->GetSelectedTrackingSetName(), "_None_");
    // "Points" has moved up from row 2 to row 1, in step with the names the fake still holds.
    EXPECT_EQ(sets->item(1)->text(), "Points");
}

TEST_F(TreeImageViewTest, ChoosingASetReadsItsFileWrittenOnTheOtherPlatform)
{
    // The process id keeps test runs going on at the same time out of each other's folders.
    m_Document.m_Folder = fs::temp_directory_path() / ("tree_image_view_test_" + std::to_string(::getpid()));
    fs::create_directories(m_Document.m_Folder / "Tracking" / "Grid A");
    {
        // Binary mode writes the \r\n line ends exactly as given, which is the point of the test.
        std::ofstream file(m_Document.m_Folder / "Tracking" / "Grid A" / "Grid A.trk", std::ios::binary);
        file << "##ImageDir\r\nD:\\Tests\\Run1\\Images\r\n\r\n##TrackingParams\r\n25\t13\t31\t31\t0\t0\r\n"
                "Grid A\r\n\r\n##TrackingImages\r\nimg1.tif\r\nimg2.tif\r\n\r\n";
    }
    auto view = Open();
    int selections = 0;
    QObject::connect(view.get(), &CTreeImageView::trackingSetSelected, [&selections] { ++selections; });
    // Counted after opening, so that only loads caused by choosing the set are compared.
    const int loads = m_Document.m_Loads;
    view->TrackingSets()->setCurrentRow(1);
    EXPECT_EQ(view->GetSelectedTrackingSetPath(),
              (m_Document.m_Folder / "Tracking" / "Grid A" / "Grid A.trk").string());
    EXPECT_EQ(m_Document.m_Record.name, "Grid A");
    EXPECT_EQ(m_Document.m_Record.searchX, 25);
    EXPECT_EQ(m_Document.m_Record.sourceImage, "img1.tif");
    // The image folder without its last part. The path has backslashes, which std::filesystem does
    // not split on POSIX systems, so the reader has to handle them itself.
    EXPECT_EQ(m_Document.m_Record.testFolder, "D:\\Tests\\Run1");
    EXPECT_EQ(m_Document.m_Loads, loads + 1);
    EXPECT_EQ(selections, 1);
    // Reached even after a failed check, because the EXPECT macros do not leave the test.
    fs::remove_all(m_Document.m_Folder);
}

TEST_F(TreeImageViewTest, ShowGraphFillsTheSetsGraphAndIsRemembered)
{
    auto view = Open();
    view->ShowGraph()->click();
    EXPECT_TRUE(m_Document.m_ShowGraph);
    // One fill for the image selected on opening: set 0, -1 because the span is 0, and repeat 0.
    EXPECT_EQ(m_Document.m_GraphRanges, (std::vector<std::array<int, 3>>{{0, -1, 0}}));
    EXPECT_EQ(m_Document.m_Profile.GetInt("DisplaySettings", "m_showGraphOveralay", -1), 1);
    view->SelectImage(5); // the same set: the graph stays
    EXPECT_EQ(m_Document.m_GraphRanges.size(), 1u);
}

} // namespace
} // namespace review
