/*
 * Runs the image tab on a real document opened from a copied test folder, with a minimal view core
 * standing where the program's tabs would be. The tests drive the browser's list and buttons and
 * then check the document, the drawn pixels or the dialogs asked for. Each test gives the document
 * its view before it creates the tab, fills in the view's image pointer afterwards, and detaches
 * the view at the end.
 */
#include "quenmark/ui/image_tab.h"

#include "images/image_loader.h"
#include "images/image_mono.h"
#include "platform/headless_ui_service.h"
#include "platform/program_folder.h"
#include "quenmark/core/quenmark_doc.h"
#include "quenmark/core/quenmark_tracking_document.h"
#include "quenmark/core/quenmark_view_core.h"
#include "review/ui/image_view.h"
#include "review/ui/tree_image_view.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

// A test window holding the Image tab alone.
struct ImageOnlyView final : CQuenmarkViewCore
{
    // Null until the test sets it, so calls made while the tab is being constructed find no image
    // view.
    ImageTab* image = nullptr;
    IDataTab* GetDataView() const override { return nullptr; }
    IImageTab* GetImageView() const override { return image; }
    IResultsTab* GetResultsView() const override { return nullptr; }

protected:
    int CreateResultsTab() override { return -1; }
    void ActivateTab(int) override {}
};

// The other platform's test with pictures in place of its empty image files:
// image n is a 40 x 30 grey of 50 × (n + 1).
class ImageTabTest : public ::testing::Test
{
protected:
    // Prepares the folder first and opens the document last, so the document meets the finished
    // pictures. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        // A folder of its own: the tests of this fixture may run side by side.
        m_Folder = fs::path(::testing::TempDir()) /
                   ("quenmark_image_tab_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) /
                   "Run1";
        // Clears what an interrupted run may have left. Only the parent is made again, as the copy
        // creates Run1 itself.
        fs::remove_all(m_Folder.parent_path());
        fs::create_directories(m_Folder.parent_path());
        fs::copy(OTHER_PLATFORM_TEST, m_Folder, fs::copy_options::recursive);
        for (int n = 0; n < 3; ++n) {
            orbisk::ImageMono8 image;
            image.Allocate(40, 30);
            // Images 0, 1 and 2 become plain greys of 50, 100 and 150, so a single pixel tells
            // which one is shown.
            std::fill(image.GetBuffer(), image.GetBuffer() + 40 * 30, static_cast<uint8_t>(50 * (n + 1)));
            image.m_FileFormat = orbisk::FILE_FORMAT_JPEG;
            const fs::path path = m_Folder / "Images" / ("Run1.00000" + std::to_string(n) + ".000.jpg");
            fs::remove(path);
            // JPEG is lossy even at quality 95, which is why the tests compare greys within 3.
            // SaveImage returns 0 on success.
            ASSERT_EQ(orbisk::CImageLoader().SaveImage(image, path.string(), 95, false, false), 0);
        }
        ASSERT_TRUE(
            m_Doc.OnOpenDocument(m_Folder / "Run1.tst", m_Ui, orbisk::ProgramFolder() / "Hardware.ini", {}));
    }
    void TearDown() override { fs::remove_all(m_Folder.parent_path()); }

    fs::path m_Folder;
    orbisk::HeadlessUiService m_Ui;
    // Declared after the UI service it is opened with, so it is destroyed before it.
    CQuenmarkDoc m_Doc;
};

TEST_F(ImageTabTest, ShowsTheChosenImageWithItsTrackingSet)
{
    // Image 0 has a structure of four points in set SetB.
    review::objectdata result;
    // One cell by one, hence the four corner points expected below. The file is saved before the
    // tab exists, so it is there when the browser is filled.
    result.BuildGrid(1, 1, 5, 5, 30, 20);
    ASSERT_TRUE(result.SaveToFile(m_Doc.BuildTrackingResultPath("Run1.000000.000.jpg", "SetB"), nullptr));

    ImageOnlyView frame;
    m_Doc.SetView(&frame);
    ImageTab tab(m_Doc, m_Ui);
    frame.image = &tab;
    tab.resize(700, 600);
    tab.show();
    // The view needs its real size before the picture is grabbed, as the zoom is worked out on
    // resizing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    QListWidget& sets = *tab.Browser()->TrackingSets();
    EXPECT_EQ(sets.item(0)->text(), "_None_");
    // The _None_ row, then SetA and SetB.
    EXPECT_EQ(sets.count(), 3);
    review::CImageView& view = *tab.View();
    const QSize window = view.viewport()->size();
    const QImage picture = view.viewport()->grab().toImage();
    // The picture fills the view's width: a grey of 50 a quarter in, at its mid height.
    const int middle = window.width() * 30 / 40 / 2;
    // At full width the picture is 30/40 as high as it is wide: a 400 pixel view shows it 300
    // high, with its middle at 150.
    EXPECT_NEAR(qRed(picture.pixel(window.width() / 4, middle)), 50, 3);

    tab.Browser()->SelectImage(2);
    EXPECT_EQ(m_Doc.GetCurrentImage(), 2);
    EXPECT_NEAR(m_Doc.GetImage()->GetValue(0, 0), 150, 3);

    tab.Browser()->SelectImage(0);
    // No set is chosen yet, so changing the image brings no structure.
    EXPECT_TRUE(m_Doc.GetStructure().m_Points.empty());
    sets.setCurrentRow(2);
    EXPECT_EQ(tab.GetSelectedTrackingSetName(), "SetB");
    EXPECT_EQ(m_Doc.GetStructure().m_Points.size(), 4u);
    // The points are there at once, but the set's results come from a worker, so the test waits
    // until the loader is idle and the results name image 0 as reference.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !tab.Loader().IsBusy() && m_Doc.Tracked().GetReferenceImage() == 0; }, 60000));

    // The pixel read-out goes to the tab's status line.
    QTest::mouseMove(view.viewport(), {2, 2});
    // The text arrives through the function the tab gave the document when it was constructed.
    EXPECT_TRUE(tab.Status()->text().startsWith("  (")) << tab.Status()->text().toStdString();
    // The document belongs to the fixture and outlives the local frame, so it must let go of it
    // here.
    m_Doc.SetView(nullptr);
}

TEST_F(ImageTabTest, TheBrowsersCommandsAskForTheDocumentsTools)
{
    ImageOnlyView frame;
    m_Doc.SetView(&frame);
    std::vector<std::string> asked;
    // Set before the tab is created, as the tab offers only the commands whose dialogs exist by
    // then.
    DocumentDialogs& dialogs = m_Doc.Dialogs();
    dialogs.trackingDisplaySettings = [&asked](orbisk::CImageViewSettings&) {
        asked.push_back("display");
        return true;
    };
    dialogs.showStrainSettings = [&asked] { asked.push_back("strains"); };
    dialogs.showDisplacementSettings = [&asked] { asked.push_back("displacements"); };
    dialogs.showExportPoints = [&asked] { asked.push_back("export"); };
    dialogs.showTrackingEditor = [&asked](bool editing, const std::string& name) {
        asked.push_back((editing ? "edit " : "new ") + name);
    };
    ImageTab tab(m_Doc, m_Ui);
    frame.image = &tab;
    review::CTreeImageView& browser = *tab.Browser();
    const auto button = [&browser](const char* name) { return browser.findChild<QPushButton*>(name); };

    button("dataPoints")->click();
    // Strains without a reference image: nothing to set.
    ASSERT_TRUE(button("strains")->isEnabled());
    // Leaves no entry in the list; only the click after the reference image is set does.
    button("strains")->click();
    m_Doc.SetReferenceImage(1);
    button("strains")->click();
    button("displacements")->click();
    ASSERT_TRUE(button("create")->isEnabled());
    // Creating passes no editing flag and an empty name, which is recorded as "new " with its
    // trailing space.
    button("create")->click();
    // The export lists tracked points: without any, the user hears why nothing opens.
    m_Doc.GetStructure().m_Points.clear();
    button("export")->click();
    // The headless service records the message instead of showing it, so the test can read it
    // back.
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text,
              "Error: No points to export. Please create or select a tracking set.");
    // Indexing the emptied points adds an entry, which is enough for the export to open.
    m_Doc.GetStructure().m_Points[1].m_Id = 1;
    button("export")->click();
    // Seven clicks give five entries: the first strains click and the first export click were held
    // back.
    EXPECT_EQ(asked, (std::vector<std::string>{"display", "strains", "displacements", "new ", "export"}));
    m_Doc.SetView(nullptr);
}

// The document's dialogs are left unset here, so the tab registers no command for these buttons
// and the browser shows them disabled.
TEST_F(ImageTabTest, WithoutTheToolsTheirCommandsAreOff)
{
    ImageOnlyView frame;
    m_Doc.SetView(&frame);
    ImageTab tab(m_Doc, m_Ui);
    frame.image = &tab;
    review::CTreeImageView& browser = *tab.Browser();
    for (const char* name : {"strains", "displacements", "create", "export"})
        EXPECT_FALSE(browser.findChild<QPushButton*>(name)->isEnabled()) << name;
    m_Doc.SetView(nullptr);
}

TEST_F(ImageTabTest, TheTrackingEditorWorksOnTheBrowsersImages)
{
    ImageOnlyView frame;
    m_Doc.SetView(&frame);
    ImageTab tab(m_Doc, m_Ui);
    frame.image = &tab;
    review::CTreeImageView& browser = *tab.Browser();
    browser.TrackingSets()->setCurrentRow(1); // SetA, with a result for image 1
    // Selects the images that have a result in the chosen set, which for SetA is image 1 alone.
    browser.findChild<QPushButton*>("selectImages")->click();

    QuenmarkTrackingDocument tracking(m_Doc);
    EXPECT_EQ(tracking.SelectedImageFileNames(), std::vector<std::string>{"Run1.000001.000.jpg"});
    // The editor names images by file while the document counts them, so the name has to lead to
    // index 2.
    tracking.SelectImageInTree("Run1.000002.000.jpg");
    EXPECT_EQ(m_Doc.GetCurrentImage(), 2);
    EXPECT_TRUE(tracking.TrackingSetExists("SetB"));
    tracking.AddTrackingSet("SetC");
    // A set added through the editor's document reaches the browser and becomes the chosen one.
    EXPECT_EQ(browser.GetSelectedTrackingSetName(), "SetC");
    m_Doc.SetView(nullptr);
}

} // namespace
} // namespace quenmark
