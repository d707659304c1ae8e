/*
 * Checks how an opened document finds and loads images, handles tracking sets and their results,
 * extracts fit data, and edits comments and display settings. Each test works on its own copy of a
 * stored test, opened by the fixture before the view is attached. The fake Image tab supplies the
 * selection the document asks for and logs the calls it gets back, while callbacks play the
 * dialogs. Outcomes are then read from the document's getters, that log, the recorded messages and
 * the files on disk.
 */
#include "quenmark/core/quenmark_doc.h"

#include "controls/core/tree_step_model.h"
#include "images/image_loader.h"
#include "images/image_mono.h"
#include "platform/headless_ui_service.h"
#include "platform/program_folder.h"
#include "quenmark/core/quenmark_view_core.h"

#include "testing/test_files.h"

#include <gtest/gtest.h>

#include "testing/test_paths.h"
#include <fstream>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

// The Image tab as far as the document asks it.
struct FakeImageTab final : IImageTab
{
    // This and the next three fields are the answers a test prepares for the document. The name
    // and the index of the set are independent here, so setting one does not change the other.
    std::string set;
    int setIndex = -1;
    std::vector<int> selected;
    // Pointers to items that belong to the test, which has to keep them alive while the document
    // may ask for them.
    std::vector<controls::TreeStepItem*> items;
    // Calls are logged as text in the order they arrive, so one comparison checks which calls were
    // made, with what arguments, in what order, and that there were no others.
    std::vector<std::string> calls;

    double GetCurrentTime() const override { return -1; }
    std::string GetGraphChannelName() const override { return {}; }
    void SelectGraphChannel(const std::string&) override {}
    void OnAxisSelChange() override {}
    void SetGraphMarkerTime(double) override {}
    void SelectImageAtTime(double) override {}
    std::optional<DataSelection> GetSelectionRow(int) const override { return std::nullopt; }
    void SetSelectionRow(const DataSelection&, int) override {}
    void SetRowVisible(int, bool) override {}
    void RequestFullRedraw() override {}

    std::string GetSelectedTrackingSetName() const override { return set; }
    int GetSelectedTrackingSetIndex() const override { return setIndex; }
    void AddTrackingSet(const std::string& name) override { calls.push_back("add " + name); }
    std::vector<int> GetSelectedImageIndices() const override { return selected; }
    std::vector<controls::TreeStepItem*> GetSelectedImageItems() const override { return items; }
    // Four different values, so that a mixed-up side would show in the comparison.
    orbisk::ImageRect GetImageSelectionRect() const override { return {1, 2, 3, 4}; }
    void SelectImageInTree(int index) override { calls.push_back("image " + std::to_string(index)); }
    void SelectImageRangeInTree(int first, int last) override
    {
        calls.push_back("range " + std::to_string(first) + " " + std::to_string(last));
    }
    void SelectTreeItem(controls::TreeStepItem* item) override { calls.push_back("item " + item->Text()); }
    void RedrawImageWindow() override { calls.push_back("redraw"); }
};

// Only the Image tab exists in this view. The Data and Results tabs are null, so whatever the
// tests here call has to work without them.
struct FakeView final : CQuenmarkViewCore
{
    FakeImageTab tab;
    IDataTab* GetDataView() const override { return nullptr; }
    IImageTab* GetImageView() const override { return const_cast<FakeImageTab*>(&tab); }
    IResultsTab* GetResultsView() const override { return nullptr; }

protected:
    int CreateResultsTab() override { return 2; }
    void ActivateTab(int) override {}
};

// A copy of the other platform's test (images 0, 1, 2; sets SetA with a
// result for image 1 and SetB with one for image 0), opened.
class QuenmarkDocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_Folder = fs::path(::testing::TempDir()) / ("quenmark_doc_" + name) / "Run1";
        fs::remove_all(m_Folder.parent_path());
        fs::create_directories(m_Folder.parent_path());
        fs::copy((orbisk::test::TestDataDir() / "OtherPlatformTest"), m_Folder, fs::copy_options::recursive);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on an
        // open document.
        ASSERT_TRUE(
            m_Doc.OnOpenDocument(m_Folder / "Run1.tst", m_Ui, orbisk::ProgramFolder() / "Hardware.ini", {}));
        // Attached after opening, so the tab's log starts empty and the tests can compare it as a
        // whole.
        m_Doc.SetView(&m_View);
    }
    void TearDown() override { fs::remove_all(m_Folder.parent_path()); }

    // Pictures in place of the fixture's plain grey ones: image n is filled with 10 × (n + 1).
    void WriteImages(const fs::path& folder, int count)
    {
        for (int n = 0; n < count; ++n) {
            orbisk::ImageMono8 image;
            image.Allocate(8, 6);
            // 48 is 8 × 6, every pixel of the picture.
            std::fill(image.GetBuffer(), image.GetBuffer() + 48, static_cast<uint8_t>(10 * (n + 1)));
            image.m_FileFormat = orbisk::FILE_FORMAT_JPEG;
            // The single digit completes a six-digit number, so the names match the test's own
            // only for counts up to 10.
            const fs::path path = folder / ("Run1.00000" + std::to_string(n) + ".000.jpg");
            // Removing the old picture first means that the check for the file below proves that
            // the new one was written.
            fs::remove(path);
            ASSERT_EQ(orbisk::CImageLoader().SaveImage(image, path.string(), 95, false, false), 0);
            ASSERT_TRUE(fs::exists(path));
        }
    }

    fs::path m_Folder;
    orbisk::HeadlessUiService m_Ui;
    FakeView m_View;
    CQuenmarkDoc m_Doc;
};

TEST_F(QuenmarkDocTest, TrackingResultsOfTheOtherPlatformsTest)
{
    ASSERT_EQ(m_Doc.Test().GetTrackingSets(), (std::vector<std::string>{"SetA", "SetB"}));
    // Filled beforehand to show that a valid set replaces the list instead of adding to it.
    std::vector<int> indices = {42};
    m_Doc.GetTrackedImageIndices(0, indices);
    EXPECT_EQ(indices, std::vector<int>{1});
    m_Doc.GetTrackedImageIndices(2, indices); // no such set: untouched
    EXPECT_EQ(indices, std::vector<int>{1});

    // The path and the loaded results go by the set name the tab reports, so switching the tab is
    // enough to switch sets.
    m_View.tab.set = "SetA";
    const std::string path = m_Doc.GetTrackingResultPathForImage("Run1.000001.000.jpg");
    EXPECT_EQ(fs::path(path), m_Folder / "Tracking" / "SetA" / "Run1.000001.000.O");
    // The return value agrees with the reference image afterwards: 1 for SetA, whose only result
    // belongs to image 1, and -1 for SetC below, where no result matches an image.
    EXPECT_EQ(m_Doc.LoadTrackingResults(), 1);
    EXPECT_EQ(m_Doc.Tracked().GetReferenceImage(), 1);
    EXPECT_EQ(m_Doc.GetReferenceImageFileName(), "Run1.000001.000.jpg");

    // A set without result files; a result whose stem matches no image.
    fs::create_directories(m_Folder / "Tracking" / "SetC");
    std::ofstream(m_Folder / "Tracking" / "SetC" / "Run2.000001.000.O") << "";
    // The folder was made after opening, so the document has to be told the name. It is appended
    // behind SetA and SetB and gets index 2.
    m_Doc.AddTrackingSetName("SetC");
    m_Doc.GetTrackedImageIndices(2, indices);
    EXPECT_TRUE(indices.empty());
    m_View.tab.set = "SetC";
    EXPECT_EQ(m_Doc.LoadTrackingResults(), -1);
    EXPECT_TRUE(m_Doc.Tracked().GetStructures().empty());
    EXPECT_EQ(m_Doc.Tracked().GetReferenceImage(), -1);
    EXPECT_EQ(m_Doc.GetReferenceImageFileName(), "");
}

TEST_F(QuenmarkDocTest, ImagesAreFoundByPartOfTheirName)
{
    EXPECT_EQ(m_Doc.FindImageIndex("000002"), 2);
    EXPECT_EQ(m_Doc.FindImageIndex("000002", true), -1); // the second camera took one image
    EXPECT_EQ(m_Doc.FindImageIndex("000000", true), 0);
    std::string name = "unchanged";
    EXPECT_EQ(m_Doc.FindImageFileName("nowhere", name), -1);
    EXPECT_EQ(name, "unchanged");
    // The search text may lie anywhere in the name. The leading 0 matters: \"1.0\" would already
    // match \"Run1.0\" in the name of image 0, while \"01.0\" is first found in image 1.
    EXPECT_EQ(m_Doc.FindImageFileName("01.0", name), 1);
    EXPECT_EQ(name, "Run1.000001.000.jpg");
    // The test's name and its dot are cut from the front. The name need not belong to an image of
    // the test, as there is no image 12 here.
    EXPECT_EQ(m_Doc.GetImageDisplayName("Run1.000012.345.jpg"), "000012.345.jpg");
}

TEST_F(QuenmarkDocTest, SelectingAnImageLoadsItsAuxiliaryTwinWhereThereIsOne)
{
    // Three main pictures but one auxiliary picture, so indices 1 and 2 are valid in the first
    // list and past the end of the second.
    WriteImages(m_Folder / "Images", 3);
    WriteImages(m_Folder / "AuxiliaryImages", 1);
    EXPECT_EQ(m_Doc.GetCurrentImage(), -1);
    // One past the last image: the call is ignored and no picture is loaded.
    m_Doc.SelectImage(3);
    EXPECT_EQ(m_Doc.GetImage(), nullptr);
    m_Doc.SelectImage(0);
    ASSERT_NE(m_Doc.GetImage(), nullptr);
    ASSERT_NE(m_Doc.GetAuxImage(), nullptr);
    // JPEG is lossy, so grey values are compared with a tolerance of 2. The fill values lie 10
    // apart, so neighbouring images cannot be confused.
    EXPECT_NEAR(m_Doc.GetImage()->GetValue(0, 0), 10, 2);
    // Image 2 has no twin: reading past the auxiliary list is no option.
    m_Doc.SelectImage(2);
    EXPECT_EQ(m_Doc.GetCurrentImage(), 2);
    EXPECT_NEAR(m_Doc.GetImage()->GetValue(0, 0), 30, 2);
    // The auxiliary picture is still the one loaded with image 0, since selecting an image without
    // a twin leaves it in place.
    EXPECT_NEAR(m_Doc.GetAuxImage()->GetValue(0, 0), 10, 2);

    // Null is the answer for an index past the end of the list asked for: 3 for the main images,
    // and 1 already for the auxiliary ones.
    EXPECT_EQ(m_Doc.LoadImageCopy(3, false), nullptr);
    EXPECT_EQ(m_Doc.LoadImageCopy(1, true), nullptr);
    const auto copy = m_Doc.LoadImageCopy(1, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(copy->GetValue(0, 0), 20, 2);
}

TEST_F(QuenmarkDocTest, SelectingWithTrackingLoadsTheResultOfTheTabsSet)
{
    WriteImages(m_Folder / "Images", 3);
    review::objectdata result;
    // A grid of one by one cell has four corners, hence the four points expected after loading.
    result.BuildGrid(1, 1, 0, 0, 4, 4);
    // Here the set is passed by name and not taken from the tab. The fixture has no SetB result
    // for image 2, so the one loaded below must be this one.
    ASSERT_TRUE(result.SaveToFile(m_Doc.BuildTrackingResultPath("Run1.000002.000.jpg", "SetB"), nullptr));
    m_View.tab.set = "SetB";
    m_Doc.SelectImageWithTracking(2);
    EXPECT_EQ(m_Doc.GetStructure().m_Points.size(), 4u);
    // Changing the tab's set does not reload anything by itself; the call below does. SetA has no
    // result for image 2, so the points of SetB must be cleared and not stay on the picture.
    m_View.tab.set = "SetA";
    m_Doc.LoadCurrentImageTracking();
    EXPECT_TRUE(m_Doc.GetStructure().m_Points.empty());
    EXPECT_EQ(m_View.tab.calls, std::vector<std::string>{"redraw"});
}

TEST_F(QuenmarkDocTest, TrackingSetNamesAreAddedOnceAndDeletedWithTheirFolder)
{
    // A name that is already there changes neither the document's list nor the tab.
    m_Doc.AddTrackingSetName("SetA");
    EXPECT_EQ(m_Doc.Test().GetTrackingSets().size(), 2u);
    EXPECT_TRUE(m_View.tab.calls.empty());
    m_Doc.AddTrackingSetName("New");
    EXPECT_EQ(m_Doc.Test().GetTrackingSets().back(), "New");
    EXPECT_EQ(m_View.tab.calls, std::vector<std::string>{"add New"});

    // There are three sets at this point, so index 7 is out of range and nothing is deleted.
    m_Doc.DeleteTrackingSet(7);
    EXPECT_EQ(m_Doc.Test().GetTrackingSets().size(), 3u);
    // Deleting removes the folder on disk as well, and the later sets move up: SetB goes from
    // index 1 to 0, so an index kept from before no longer fits.
    m_Doc.DeleteTrackingSet(0);
    EXPECT_EQ(m_Doc.Test().GetTrackingSets(), (std::vector<std::string>{"SetB", "New"}));
    EXPECT_FALSE(fs::exists(m_Folder / "Tracking" / "SetA"));
    EXPECT_TRUE(fs::exists(m_Folder / "Tracking" / "SetB" / "Run1.000000.000.O"));
}

TEST_F(QuenmarkDocTest, SelectionsGoThroughTheImageTab)
{
    // There is no image 9. It is left out of both lists, so that names and indices still belong
    // together position by position.
    m_View.tab.selected = {0, 2, 9};
    std::vector<std::string> names;
    std::vector<int> indices;
    m_Doc.GetSelectedImages(names, indices);
    EXPECT_EQ(indices, (std::vector<int>{0, 2}));
    EXPECT_EQ(names, (std::vector<std::string>{"Run1.000000.000.jpg", "Run1.000002.000.jpg"}));
    EXPECT_EQ(m_Doc.GetSelectedImageFileNames(), names);

    // The tree shows the short name. The document has to put \"Run1.\" back in front to get the
    // file name.
    controls::TreeStepItem leaf("000001.000.jpg", 1, 1);
    m_View.tab.items = {&leaf};
    std::vector<controls::TreeStepItem*> items;
    m_Doc.GetSelectedImageItems(names, items);
    EXPECT_EQ(names, std::vector<std::string>{"Run1.000001.000.jpg"});
    EXPECT_EQ(m_Doc.GetImageSelectionRect(), (orbisk::ImageRect{1, 2, 3, 4}));

    // The ends are given in reverse order, image 2 before image 0, and reach the tab sorted as
    // \"range 0 2\".
    m_Doc.SelectImageRangeInTree("000002", "000000");
    m_Doc.SelectImageInTree("000001");
    // A name that matches no image must not reach the tab, so this call has no entry in the log
    // compared below.
    m_Doc.SelectImageInTree("nowhere");
    m_Doc.SelectTreeItem(&leaf);
    m_Doc.RedrawImageView();
    EXPECT_EQ(m_View.tab.calls,
              (std::vector<std::string>{"range 0 2", "image 1", "item 000001.000.jpg", "redraw"}));

    // The name list still holds a result from before. Without a view it has to come back empty,
    // not unchanged.
    m_Doc.SetView(nullptr);
    m_Doc.GetSelectedImages(names, indices);
    EXPECT_TRUE(names.empty());
}

TEST_F(QuenmarkDocTest, FitDataTellsTheUserOfAMissingChannel)
{
    ChartFilter all;
    // Rows pass only through a filter that shows them: with this one the wide range gives all 5
    // points, with no filter at all it gives none.
    all.visible = true;
    EXPECT_TRUE(m_Doc.GetFitData("Nope", "XForce (mN)", -1e9, 1e9, {all}).x.empty());
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Error X Axis can't be found");
    EXPECT_TRUE(m_Doc.GetFitData("Time (S)", "XForce (mN)", -1e9, 1e9, {}).x.empty());
    EXPECT_EQ(m_Doc.GetFitData("Time (S)", "XForce (mN)", -1e9, 1e9, {all}).x.size(), 5u);
    EXPECT_TRUE(m_Doc.GetFitData("Time (S)", "XForce (mN)", 0, 0, {all}).x.empty());
    // Still the one message from the unknown axis. An empty result caused by the filters or by the
    // range 0 to 0 is not reported.
    EXPECT_EQ(m_Ui.Questions().size(), 1u);
}

TEST_F(QuenmarkDocTest, CommentsAreSavedOnlyWhenChanged)
{
    const fs::path log = m_Folder / "Logs" / "Run1_Comments.log";
    const std::string before = orbisk::test::ReadFileBytes(log);
    m_Doc.EditComments(); // no dialog: nothing
    std::string shown;
    m_Doc.Dialogs().editComments = [&shown](const std::string& text, const DocumentDialogs::CommentsCheck&) {
        shown = text;
        return text;
    };
    m_Doc.EditComments();
    EXPECT_EQ(orbisk::test::ReadFileBytes(log), before);
    // Proves that the dialog was really asked. Otherwise the unchanged file would say nothing
    // about returning the same text.
    EXPECT_FALSE(shown.empty());

    m_Doc.Dialogs().editComments = [](const std::string&, const DocumentDialogs::CommentsCheck&) {
        return std::string("one\r\ntwo\nthree");
    };
    // Mixed line ends are unified and the missing last one is added: \"one\\r\\ntwo\\nthree\"
    // becomes three lines ending in LF in memory and in CR LF in the log.
    m_Doc.EditComments();
    EXPECT_EQ(orbisk::test::ReadFileBytes(log), "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(m_Doc.Test().GetComments(), "one\ntwo\nthree\n");
    // The same text with the dialog's CR LF is no change: a log of LF line
    // ends, as another writer may leave it, is not rewritten.
    std::ofstream(log, std::ios::binary | std::ios::trunc) << "one\ntwo\nthree\n";
    m_Doc.Dialogs().editComments = [](const std::string&, const DocumentDialogs::CommentsCheck&) {
        return std::string("one\r\ntwo\r\nthree");
    };
    m_Doc.EditComments();
    EXPECT_EQ(orbisk::test::ReadFileBytes(log), "one\ntwo\nthree\n");
}

TEST_F(QuenmarkDocTest, TrackingDisplaySettingsRedrawAfterOk)
{
    m_Doc.OnTrackingDisplaySettings();
    bool accept = false;
    // The flag is captured by reference, so the same callback plays Cancel first and OK later. It
    // changes the line width both times, and only its return value decides about the redraw.
    m_Doc.Dialogs().trackingDisplaySettings = [&accept](orbisk::CImageViewSettings& settings) {
        settings.m_nLineWidth = 5;
        return accept;
    };
    m_Doc.OnTrackingDisplaySettings();
    EXPECT_TRUE(m_View.tab.calls.empty());
    accept = true;
    m_Doc.OnTrackingDisplaySettings();
    EXPECT_EQ(m_View.tab.calls, std::vector<std::string>{"redraw"});
    EXPECT_EQ(m_Doc.GetDisplaySettings().m_nLineWidth, 5);
}

} // namespace
} // namespace quenmark
