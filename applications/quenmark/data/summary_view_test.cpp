/*
 * Tests the path from choosing tests to panels on screen and an exported file, using invented
 * results with easily computed statistics. The fixture owns a temporary folder, a UI service that
 * records messages, and a visible SummaryView; Compare loads the view's document and adds the
 * panels. The tests cover the selection dialog, the panels' positions while closing and appending,
 * and the exact bytes of the export along with its two error messages.
 */
#include "quenmark/data/summary_view.h"

#include "platform/busy_runner.h"
#include "platform/headless_ui_service.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/core/curve_fit_factory.h"
#include "quenmark/core/scripted_save_path_chooser.h"
#include "quenmark/data/compare_tests_selection_dlg.h"
#include "quenmark/data/summary_container.h"
#include "quenmark/data/test_data_graph.h"

#include "testing/test_files.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

// Three points on a line through (0, 1): slope 2 gives the values 1, 3 and 5. The slope is what
// comes out as the modulus, 2.000 in the export.
std::shared_ptr<const CurveFit> LineOfSlope(const std::string& name, double slope)
{
    std::shared_ptr<CurveFit> fit = CreateCurveFit(CurveFitLinear, {0, 1, 2}, {1, 1 + slope, 1 + 2 * slope});
    fit->SetRange({0, 2, name, CurveFitLinear});
    fit->SetAxisNames("X Strain ", "X Stress (MPa)");
    return fit;
}

// Two tests with a load on each of three axes; T1 has a fit on X.
ComparableTestMap ThreeAxes()
{
    ComparableTestMap tests;
    // Both tests get the same loads, 1 on X, 2 on Y and 3 on Z, so each mean equals the load and
    // the deviation is zero.
    for (const char* name : {"T1", "T2"}) {
        TestResults panels;
        for (int axis = 0; axis < 3; ++axis)
            panels.push_back({axis,
                              std::string(1, static_cast<char>('X' + axis)),
                              kLinearElastic,
                              {{MaximumLoad, {"Maximum Load (N)", 1.0 + axis}}},
                              {}});
        tests[name] = panels;
    }
    tests["T1"][0].fits["Fit1"] = LineOfSlope("Fit1", 2);
    return tests;
}

// The view is the last member: the services it is given are constructed before it and destroyed
// after it, and so is the axis count whose address its document receives.
class SummaryViewTest : public ::testing::Test
{
protected:
    SummaryViewTest()
    {
        m_Folder = fs::path(::testing::TempDir()) /
                   ("quenmark_summary_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, since the folder's name depends on
        // the test's name alone.
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        // Leaves 1000 beside the 85 wide strip, enough for two panels, so a third has to be
        // scrolled to. The view must be shown because isVisible is false for children of a hidden
        // window.
        m_View.resize(1085, 600);
        m_View.show();
    }
    ~SummaryViewTest() override { fs::remove_all(m_Folder); }

    void Compare(const ComparableTestMap& tests, TestSelectionList selection)
    {
        // Hands over the address of the axis count, so a test that wants fewer axes changes
        // m_AxisCount before calling this.
        m_View.Document().InitComparison(m_Folder, tests, std::move(selection), &m_AxisCount);
        m_View.AddPanels();
    }

    fs::path m_Folder;
    int m_AxisCount = 3;
    orbisk::HeadlessUiService m_Ui;
    test::ScriptedSavePathChooser m_Chooser;
    orbisk::InlineBusyRunner m_Runner;
    SummaryView m_View{DataServices{m_Ui, m_Chooser, m_Runner, {}}};
};

TEST_F(SummaryViewTest, SelectionTicksATestWithItsFits)
{
    CompareTestsSelectionDlg dialog(ThreeAxes(), m_Ui);
    QTreeWidget* tree = dialog.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* t1 = tree->topLevelItem(0);
    EXPECT_EQ(t1->text(0), "T1");
    ASSERT_EQ(t1->childCount(), 1);
    EXPECT_EQ(t1->child(0)->text(0), "Fit1");
    EXPECT_EQ(t1->checkState(0), Qt::Unchecked);

    // With nothing ticked, OK reports the error and the dialog is not accepted.
    dialog.accept();
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Error: No tests selected");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // Ticking a test ticks its fits and opens its branch; unticking clears them again. The last
    // tick leaves T1 with Fit1 as the selection, without T2.
    t1->setCheckState(0, Qt::Checked);
    EXPECT_EQ(t1->child(0)->checkState(0), Qt::Checked);
    EXPECT_TRUE(t1->isExpanded());
    t1->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(t1->child(0)->checkState(0), Qt::Unchecked);
    t1->setCheckState(0, Qt::Checked);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetSelection(), (TestSelectionList{{"T1", {"Fit1"}}}));
}

TEST_F(SummaryViewTest, PanelsSideBySideClosingAndAppending)
{
    Compare(ThreeAxes(), {{"T1", {"Fit1"}}, {"T2", {}}});
    const auto& panels = m_View.Panels();
    ASSERT_EQ(panels.size(), 3u);
    // The viewport's width already excludes a vertical scroll bar, so this formula matches the
    // view's with or without one.
    const int client = m_View.ScrollArea()->viewport()->width();
    const int w = (client - SummaryView::kPanelsLeft) / 2;
    EXPECT_EQ(panels[0]->geometry().x(), 85);
    EXPECT_EQ(panels[0]->width(), w);
    EXPECT_EQ(panels[2]->geometry().x(), 85 + 2 * w); // beyond the client: reached by scrolling
    EXPECT_GT(panels[2]->geometry().right(), client);
    EXPECT_GT(m_View.ScrollArea()->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(panels[0]->Title()->text(), "X Axis");
    // Row 0 holds the headings. On X the modulus from T1's fit comes first; Y has no fit, so its
    // first row is the maximum load.
    EXPECT_EQ(panels[0]->GetGrid()->GetItemText(1, 0), "Modulus Of Elasticity (MPa)");
    EXPECT_EQ(panels[1]->GetGrid()->GetItemText(1, 0), "Maximum Load (N)");
    // Each panel lists the fits of its own axis only: Fit1 lies on X.
    ASSERT_EQ(panels[0]->Legend()->count(), 1);
    EXPECT_EQ(panels[0]->Legend()->item(0)->text(), "T1 Fit1");
    EXPECT_EQ(panels[1]->Legend()->count(), 0);
    EXPECT_TRUE(panels[0]->Graph()->isVisible());
    EXPECT_FALSE(panels[1]->Graph()->isVisible());

    // Closing the middle panel moves the next into its place at once.
    SummaryContainer* third = panels[2];
    // The click runs the close handler and the new layout before it returns, so the list is
    // shorter at once, although the panel itself is deleted later. The third panel's pointer was
    // saved beforehand because its index changes from 2 to 1.
    QTest::mouseClick(panels[1]->CloseButton(), Qt::LeftButton);
    ASSERT_EQ(m_View.Panels().size(), 2u);
    EXPECT_EQ(m_View.Panels()[1], third);
    EXPECT_EQ(third->geometry().x(), 85 + w);

    // A second comparison appends its panels.
    m_View.Document().SetComparison(ThreeAxes(), {{"T2", {}}});
    m_View.AddPanels();
    // Two panels were still open and the new comparison adds three: T2 has no fits, but it has a
    // load on each axis. The last one, at index 4, therefore starts four widths after the strip.
    ASSERT_EQ(m_View.Panels().size(), 5u);
    EXPECT_EQ(m_View.Panels()[4]->geometry().x(), 85 + 4 * w);
}

TEST_F(SummaryViewTest, ExportWritesEveryPanelOrSaysWhy)
{
    // Without panels OnExport returns before it opens the modal dialog, which would otherwise wait
    // for input.
    m_View.OnExport();
    ASSERT_EQ(m_Ui.Questions().size(), 1u);
    EXPECT_EQ(m_Ui.Questions()[0].text, "Error: No results to export.");

    m_AxisCount = 2;
    Compare(ThreeAxes(), {{"T1", {"Fit1"}}, {"T2", {}}});
    ASSERT_EQ(m_View.Panels().size(), 2u);
    // Called directly to get past the export dialog.
    ASSERT_TRUE(m_View.WriteExportFile(m_Folder / "Compare.csv"));
    // One block per panel, each with its own Tests line. The modulus has a single sample, so its
    // deviation is N/A; the loads have two equal samples, so theirs is 0.00.
    EXPECT_EQ(orbisk::test::ReadFileBytes(m_Folder / "Compare.csv"),
              "Tests,T1:Fit1 T2:\r\n"
              "Axis,X\r\n"
              "X,Average (Mean),Standard Deviation,Sample Size,Minimum Value,Maximum Value,\r\n"
              "Modulus Of Elasticity (MPa),2.000,N/A,1,2.000,2.000,\r\n"
              "Maximum Load (N),1.000,0.00,2,1.000,1.000,\r\n"
              "Tests,T1:Fit1 T2:\r\n"
              "Axis,Y\r\n"
              "Y,Average (Mean),Standard Deviation,Sample Size,Minimum Value,Maximum Value,\r\n"
              "Maximum Load (N),2.000,0.00,2,2.000,2.000,\r\n");

    // The parent folder does not exist, so opening the file fails with ENOENT. The message is the
    // second one recorded, after the one about having no results.
    const fs::path blocked = m_Folder / "missing" / "Compare.csv";
    EXPECT_FALSE(m_View.WriteExportFile(blocked));
    ASSERT_EQ(m_Ui.Questions().size(), 2u);
    EXPECT_EQ(m_Ui.Questions()[1].text,
              "The results could not be written to " + blocked.string() + ":\n" + std::strerror(ENOENT));
}

} // namespace
} // namespace quenmark
