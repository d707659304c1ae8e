// The stage view of a test opened on the simulated machine, on its real
// widgets offscreen.
#include "brascot/ui/stage_view.h"

#include "brascot/core/brascot_app.h"
#include "brascot/core/brascot_doc.h"
#include "brascot/core/doc_templates.h"
#include "brascot/ui/child_frame.h"
#include "brascot/ui/main_frame.h"
#include "brascot/ui/started_app_fixture.h"
#include "collections/collection.h"
#include "collections/collection_file.h"
#include "controls/report_ctrl.h"
#include "images/test_scratch_folder.h"
#include "platform/program_folder.h"

#include "testing/machine_codes_guard.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

namespace brascot {
namespace {

namespace fs = std::filesystem;

// An editor that only counts.
class CountingEditors final : public SetEditorLauncher
{
public:
    // Offers the Cycle kind alone, so a caller that asks first is refused for any other kind.
    bool CanEdit(SetEditorKind kind) const override { return kind == SetEditorKind::Cycle; }
    // The request is never read. Returning false reports that nothing was edited, and the count is
    // all a test has to check.
    bool Edit(const SetEditorRequest&) override
    {
        ++m_Runs;
        return false;
    }
    int m_Runs = 0;
};

// Each test gets its own started program and its own saved test file, opened through the
// application as a user's file would be. SetUp loads the simulated machine's hardware file, saves
// it as a test in the scratch folder, opens that, sizes the main frame and then looks up the stage
// view among the MDI windows. A failed ASSERT in SetUp skips the test body, but TearDown still
// runs.
class StageViewTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        // Must come first, because the paths below are built on m_Folder.
        orbisk::ScratchFolder::SetUp();
        ASSERT_NE(m_Brascot.Start(), nullptr);
        // In place of the editors the main frame offers.
        m_App.m_SetEditorLauncher = &m_Editors;
        // A new test on the hardware file beside the programs: the simulated machine.
        std::unique_ptr<orbisk::Collection> collection;
        std::string token;
        orbisk::CollectionFile file;
        ASSERT_EQ(file.Load(collection, orbisk::ProgramFolder() / "Hardware.ini", "", token, true), 1);
        // Three sets give the list rows 0 to 2. The tests below click rows 1 and 2 and count on
        // three rows before a deletion.
        collection->m_Protocol.m_Sets.resize(3);
        // Creates the Stage folder as well, which has to exist before the test is saved into it.
        fs::create_directories(m_Folder / "Stage" / "Logs");
        const fs::path test = m_Folder / "Stage" / "Stage.tst";
        ASSERT_EQ(file.Save(test, *collection), 1);
        m_App.m_LogStem = (m_Folder / "Stage" / "Logs" / "Stage").string();

        // An empty optional means the callback has not run yet, while a null document means the
        // opening failed. A failure therefore ends the wait at once instead of using up the 20
        // seconds.
        std::optional<CBrascotDoc*> opened;
        m_App.OpenDocumentFile(test, [&](CBrascotDoc* document) { opened = document; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened.has_value(); }, 20000));
        ASSERT_NE(*opened, nullptr);
        // A full-HD screen's main window: the test's windows are laid out in its area.
        m_Windows.Frame()->showNormal();
        m_Windows.Frame()->resize(1920, 1040);
        // The client rectangle follows the resize through events, which the wait delivers. The
        // tests read Layout() afterwards, so the new width must have arrived first.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_App.m_MainClientRect.Width() == 1920; }));
        for (QMdiSubWindow* window : m_Windows.Frame()->MdiArea()->subWindowList()) {
            // The test opens several kinds of window. Both casts give null for the wrong kind, so
            // only a child frame holding a stage view is kept.
            auto* child = qobject_cast<CChildFrame*>(window);
            if (auto* stage = child ? qobject_cast<CStageView*>(child->View()) : nullptr) {
                m_Stage = stage;
                m_StageFrame = child;
            }
        }
        ASSERT_NE(m_Stage, nullptr);
    }
    void TearDown() override
    {
        m_App.CloseAllDocuments();
        // The windows go away through the event loop, so wait until none is left before the
        // scratch folder is torn down.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_Windows.Frame()->MdiArea()->subWindowList().isEmpty(); }));
        orbisk::ScratchFolder::TearDown();
    }
    // Centre of the row's cell in column 1, in viewport coordinates, so clicks must go to the
    // list's viewport. It is worked out at each call because a new layout moves the rows.
    QPoint RowCentre(int row)
    {
        controls::CReportCtrl& list = m_Stage->List();
        return list.visualRect(list.model()->index(row, 1)).center();
    }

    orbisk::test::MachineCodesGuard m_MachineCodes;
    StartedBrascot m_Brascot;
    // These references point into m_Brascot and so must be declared after it.
    CBrascotApp& m_App = m_Brascot.app;
    orbisk::HeadlessUiService& m_Ui = m_Brascot.ui;
    QtAppWindows& m_Windows = m_Brascot.windows;
    CountingEditors m_Editors;
    CStageView* m_Stage = nullptr;
    CChildFrame* m_StageFrame = nullptr;
};

TEST_F(StageViewTest, OpensOnTheSimulatedMachineInItsRectangle)
{
    const Rect& place = m_App.Layout().stage;
    EXPECT_EQ(m_StageFrame->geometry(), QRect(place.left, place.top, place.Width(), place.Height()));
    QLabel* sizeLabel = nullptr;
    for (QLabel* label : m_Stage->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("Specified Size")))
            sizeLabel = label;
    ASSERT_NE(sizeLabel, nullptr);
    EXPECT_EQ(sizeLabel->text(), "Specified Size (um)");
    int sizeFields = 0;
    // isVisibleTo asks about visibility within the stage view only. Read-only fields that happen
    // to show 5000 are not counted, which leaves the X and Y sizes.
    for (QLineEdit* field : m_Stage->findChildren<QLineEdit*>())
        if (field->text() == "5000" && field->isVisibleTo(m_Stage) && !field->isReadOnly())
            ++sizeFields;
    EXPECT_EQ(sizeFields, 2);

    controls::CReportCtrl& list = m_Stage->List();
    ASSERT_EQ(list.model()->columnCount(), 12);
    EXPECT_EQ(list.model()->headerData(1, Qt::Horizontal).toString(), "X-Action");
    EXPECT_EQ(list.model()->headerData(9, Qt::Horizontal).toString(), "Y-Preload");
    EXPECT_EQ(list.model()->rowCount(), 3);
    // The columns fill the list's width.
    EXPECT_GT(list.columnWidth(0), 92);
}

TEST_F(StageViewTest, RowActionsEditAndDeleteOnlyWhileEditing)
{
    controls::CReportCtrl& list = m_Stage->List();
    // The single click selects the row and must not launch an editor: the count below is 1 after
    // both clicks.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(1));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(1));
    EXPECT_EQ(m_Editors.m_Runs, 1);

    // While running a double click or the Delete key does nothing.
    m_Stage->SetRunState(true);
    QPushButton* editSet = nullptr;
    for (QPushButton* button : m_Stage->findChildren<QPushButton*>())
        if (button->text() == "Edit Set")
            editSet = button;
    ASSERT_NE(editSet, nullptr);
    // There is no wait before this check, so SetRunState called on the GUI thread has to take
    // effect before it returns.
    EXPECT_FALSE(editSet->isEnabled());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(1));
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(1));
    // Keys go to the list itself, mouse events to its viewport.
    QTest::keyClick(&list, Qt::Key_Delete);
    EXPECT_EQ(m_Editors.m_Runs, 1);
    EXPECT_EQ(list.model()->rowCount(), 3);

    m_Stage->SetRunState(false);
    EXPECT_TRUE(editSet->isEnabled());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(2));
    QTest::keyClick(&list, Qt::Key_Delete);
    EXPECT_EQ(list.model()->rowCount(), 2);
}

// Placed lower than its groups and the first rows of its list need (here as
// at 1366 x 768 and scale 1.5), the view shows the list and the groups on two
// tabs with the sequence's buttons beside them, each whole; placed at its
// height again it shows them as before.
TEST_F(StageViewTest, ALowStageViewShowsItsListAndItsGroupsOnTabs)
{
    CBrascotDoc& document = *m_App.Documents().front();
    // A copy, so the application's own layout stays unchanged and can be applied again at the end.
    ViewRects low = m_App.Layout();
    low.stage = {0, 0, 581, 136};
    m_Windows.Views().ApplyLayout(document, low);
    QApplication::processEvents();
    QTabWidget* tabs = m_Stage->Tabs();
    ASSERT_TRUE(tabs->isVisible());
    EXPECT_EQ(tabs->tabText(0), "Test Sequence");
    EXPECT_EQ(tabs->currentWidget(), &m_Stage->List());
    // The second tab ends within the bar, so it is not cut off.
    EXPECT_LE(tabs->tabBar()->tabRect(1).right(), tabs->tabBar()->width());
    QPushButton* editSet = nullptr;
    for (QPushButton* button : m_Stage->findChildren<QPushButton*>())
        if (button->text() == "Edit Set")
            editSet = button;
    ASSERT_NE(editSet, nullptr);
    EXPECT_TRUE(editSet->isVisible());
    EXPECT_TRUE(tabs->cornerWidget()->isAncestorOf(editSet));
    // The viewport excludes the heading and the scroll bar, so this height is really left for two
    // rows.
    EXPECT_GE(m_Stage->List().viewport()->height(),
              2 * m_Stage->List().verticalHeader()->defaultSectionSize());
    // The buttons act on the list's rows as before.
    QTest::mouseClick(m_Stage->List().viewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(1));
    QTest::mouseClick(editSet, Qt::LeftButton);
    EXPECT_EQ(m_Editors.m_Runs, 1);

    auto* groups = m_Stage->findChild<QScrollArea*>(QStringLiteral("stageGroups"));
    ASSERT_NE(groups, nullptr);
    // Widgets on a tab page that is not current are hidden, so the groups must be in front before
    // isVisible can count their fields.
    tabs->setCurrentWidget(groups);
    QApplication::processEvents();
    // A maximum of 0 means there is nothing to scroll: the groups fit whole.
    EXPECT_EQ(groups->verticalScrollBar()->maximum(), 0);
    int sizeFields = 0;
    for (QLineEdit* field : m_Stage->findChildren<QLineEdit*>())
        if (field->text() == "5000" && field->isVisible())
            ++sizeFields;
    EXPECT_EQ(sizeFields, 2);

    m_Windows.Views().ApplyLayout(document, m_App.Layout());
    QApplication::processEvents();
    EXPECT_FALSE(tabs->isVisible());
    EXPECT_TRUE(groups->isVisible());
    EXPECT_TRUE(m_Stage->List().isVisible());
    EXPECT_TRUE(editSet->isVisible());
    EXPECT_FALSE(tabs->isAncestorOf(editSet));
    // Both positions are mapped to the stage view, since the two widgets need not share a parent.
    EXPECT_LT(groups->mapTo(m_Stage, QPoint(0, 0)).y(), m_Stage->List().mapTo(m_Stage, QPoint(0, 0)).y());
}

TEST_F(StageViewTest, ProgressFromAWorkerReachesTheListOnTheGuiThread)
{
    m_Stage->SetRunState(true);
    std::thread worker([this] { m_Stage->ShowProgress("1 0 2 1"); });
    // The GUI thread is blocked here, so ShowProgress must return without waiting for it. The
    // queued work runs only in the wait below.
    worker.join();
    controls::CReportCtrl& list = m_Stage->List();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return list.model()->index(2, 0).data(Qt::BackgroundRole).value<QColor>() == QColor(184, 217, 145);
    }));
    EXPECT_EQ(list.model()->index(2, 7).data().toString(), "1 of 1");
    EXPECT_EQ(m_Stage->Model().Controls().timeLabel, "Est. Time Remaining");
    EXPECT_EQ(m_Stage->Model().Controls().timeText, "00:00:20");
    // The model's colour alone does not prove that the cell is painted, so the drawn pixels are
    // checked too. Three pixels in from the corner stays clear of the cell's edge.
    const QImage picture = list.viewport()->grab().toImage();
    const QRect stretch = list.visualRect(list.model()->index(2, 3));
    EXPECT_EQ(picture.pixelColor(stretch.left() + 3, stretch.top() + 3), QColor(184, 217, 145));

    // A picture of the running view for the eye, in the test's temporary folder.
    const QString shot = QString::fromStdString((fs::path(::testing::TempDir()) / "stage_view.png").string());
    ASSERT_TRUE(m_StageFrame->grab().save(shot));
    std::printf("screenshot: %s\n", qPrintable(shot));
}

} // namespace
} // namespace brascot
