/*
 * Opens a private copy of a stored test through the real document and checks the browser's answers
 * against the known contents of that test. The browser is built on the opened document, so a
 * failed opening ends the test in SetUp, before any answer is checked.
 */
#include "quenmark/core/quenmark_tree_document.h"

#include "platform/headless_ui_service.h"
#include "platform/program_folder.h"
#include "quenmark/core/quenmark_doc.h"

#include "testing/test_paths.h"
#include <gtest/gtest.h>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

// The other platform's test: three images at 0, 1 and 2 s, forces in mN on X and Y.
class QuenmarkTreeDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A folder of its own: the tests of this fixture may run side by side.
        m_Folder = fs::path(::testing::TempDir()) /
                   ("quenmark_tree_document_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())) /
                   "Run1";
        fs::remove_all(m_Folder.parent_path());
        // The recursive copy creates the Run1 folder but not its parents, so the parent has to
        // exist first. Removing it beforehand clears what an interrupted run left behind.
        fs::create_directories(m_Folder.parent_path());
        fs::copy((orbisk::test::TestDataDir() / "OtherPlatformTest"), m_Folder, fs::copy_options::recursive);
        ASSERT_TRUE(
            m_Doc.OnOpenDocument(m_Folder / "Run1.tst", m_Ui, orbisk::ProgramFolder() / "Hardware.ini", {}));
    }
    void TearDown() override { fs::remove_all(m_Folder.parent_path()); }

    fs::path m_Folder;
    // Declared before the document, so it is destroyed after the document that was opened with it.
    orbisk::HeadlessUiService m_Ui;
    CQuenmarkDoc m_Doc;
};

TEST_F(QuenmarkTreeDocumentTest, TreeForcesAndGraphComeFromTheStoredTest)
{
    QuenmarkTreeDocument browser(m_Doc);
    EXPECT_FALSE(browser.ReviewsImportedImages());
    const std::vector<review::ImageTreeItem> tree = browser.BuildImageTree();
    ASSERT_FALSE(tree.empty());
    EXPECT_EQ(tree.front().text.rfind("Set ", 0), 0u);

    const std::optional<review::ImageForces> forces = browser.GetImageForces(1);
    ASSERT_TRUE(forces);
    EXPECT_EQ(forces->x, 10);
    EXPECT_EQ(forces->y, 5);
    // Three images have the indices 0 to 2, so 3 is the first one out of range.
    EXPECT_FALSE(browser.GetImageForces(3));

    // Cycle -1 asks for the whole set, which holds the three images. The range starts at image 0,
    // so image 2 is also marker 2.
    browser.SetReviewGraphRange(0, -1, 0);
    EXPECT_EQ(m_Doc.GetReviewGraph().Points().size(), 3u);
    browser.SetGraphMarker(2);
    EXPECT_EQ(m_Doc.GetReviewGraph().GetMarkerIndex(), 2);

    // Commands without a dialog stay off.
    EXPECT_FALSE(browser.CanRun(review::BrowserCommand::Strains));
    EXPECT_FALSE(browser.CanOpenTrackingEditor());
    browser.SetOverlayKind(2);
    EXPECT_EQ(m_Doc.GetDisplaySettings().m_OverlayKind, 2);
}

} // namespace
} // namespace quenmark
