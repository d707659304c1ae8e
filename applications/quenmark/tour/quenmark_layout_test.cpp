#include "controls/simple_tree_ctrl.h"
#include "quenmark/controls/chart_ctrl.h"
#include "quenmark/controls/grid_ctrl.h"
#include "quenmark/data/data_view.h"
#include "quenmark/data/test_data_graph.h"
#include "quenmark/images/feature_tracking_tab.h"
#include "quenmark/images/image_container.h"
#include "quenmark/images/image_view.h"
#include "quenmark/tour/grid_inspector.h"
#include "quenmark/tour/prepared_test.h"
#include "quenmark/tour/quenmark_session.h"
#include "quenmark/tour/quenmark_tour.h"
#include "quenmark/ui/child_frame.h"
#include "quenmark/ui/main_frame.h"
#include "quenmark/ui/quenmark_view.h"
#include "window_checks/dialog_classes.h"
#include "window_checks/layout_audit.h"
#include "window_checks/window_tour.h"

#include "testing/test_paths.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

// The program's dialogs and tool windows the tour does not reach, each with why.
const window_checks::WindowsNotToured kNotToured = {};

// A copy of the recorded test `recording` (a folder under the recordings) in
// `folder`: the screens' tests run side by side, each on a copy of its own.
fs::path CopyOfRecording(const QTemporaryDir& folder, const fs::path& recording)
{
    const fs::path test = fs::path(folder.path().toStdString()) / recording.filename();
    fs::copy(orbisk::test::RecordingsDir() / recording, test, fs::copy_options::recursive);
    return test;
}

// Every window of the analysis program on a recorded test, on the screen and at
// the scale this run was started with (the test is registered once per screen):
// no text clipped, no row shorter than its font, nothing cut off or off the
// screen; and each stop of the tour reached.
TEST(QuenmarkLayout, RecordedTestWindowsShowWhole)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path test = CopyOfRecording(folder, "csv/Run1");
    ASSERT_TRUE(PrepareTestForTour(test));

    QuenmarkSession session;
    ASSERT_NE(session.Open(test), nullptr);
    const window_checks::LayoutAudit audit = QuenmarkLayoutAudit();
    std::vector<window_checks::TourStop> stops = QuenmarkTour(session.Frame());
    for (window_checks::TourStop& stop : QuenmarkSummaryStops(session.Frame()))
        stops.push_back(std::move(stop));
    const fs::path sources = orbisk::test::SourceDir();
    // Each dialog and tool window of the program is a stop (the tour checks
    // that it shows its window).
    EXPECT_EQ(window_checks::DialogsNoStopShows(
                  stops, window_checks::DialogClassesIn({sources / "applications" / "quenmark"},
                                                        {sources / "applications", sources / "libraries"})),
              window_checks::ClassesOf(kNotToured));
    window_checks::Tour(
        stops,
        [&](const QString& name, QWidget& window) {
            for (const window_checks::LayoutFinding& finding : audit.Audit(window))
                ADD_FAILURE() << name.toStdString() << ": " << finding.widget.toStdString() << ": "
                              << finding.problem.toStdString();
        },
        [](const QString& name) { ADD_FAILURE() << name.toStdString() << " did not open"; });
}

// A micro-compression test of each rig, opened in the window as the program
// opens it on this screen: the window shows every text whole, and its Data
// tab's current-point table names every channel in full, the rows reached by
// scrolling the table too. Their names (with units) are longer than a
// biaxial test's.
TEST(QuenmarkLayout, RecordedMicroTestsNameEveryChannelWhole)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const window_checks::LayoutAudit audit = QuenmarkLayoutAudit();
    for (const std::string rig : {"M_tester", "M_stage", "M_stage-piezo", "M_piezo"}) {
        const fs::path test = CopyOfRecording(folder, fs::path("micro") / rig);
        QuenmarkSession session;
        CChildFrame* child = session.Open(test);
        ASSERT_NE(child, nullptr) << rig;
        window_checks::Settle();
        for (const window_checks::LayoutFinding& finding : audit.Audit(session.Frame()))
            ADD_FAILURE() << rig << ": " << finding.widget.toStdString() << ": "
                          << finding.problem.toStdString();

        CGridCtrl& points = *child->View()->Data()->CurrentPointGrid();
        ASSERT_GT(points.GetRowCount(), 3) << rig;
        std::set<QString> problems;
        for (int row = 0; row < points.GetRowCount(); ++row) {
            points.EnsureVisible(row, 1);
            QApplication::processEvents();
            ASSERT_TRUE(points.IsCellVisible(row, 0)) << rig << ": row " << row;
            std::vector<QString> found;
            InspectGrid(points, found);
            problems.insert(found.begin(), found.end());
        }
        for (const QString& problem : problems)
            ADD_FAILURE() << rig << ": current point: " << problem.toStdString();
    }
}

// A cubic fitted to a recorded test's force over time, in the window as the
// program opens it on this screen: the Data tab's curve-fit table shows the
// fit's equation, every coefficient with its power, and its R² whole.
TEST(QuenmarkLayout, RecordedTestsCurveFitReadsWhole)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path test = CopyOfRecording(folder, "micro/M_tester");
    QuenmarkSession session;
    CChildFrame* child = session.Open(test);
    ASSERT_NE(child, nullptr);
    CDataView& data = *child->View()->Data();
    TestDataGraph& graph = *data.Graph(0);
    graph.SelectXAxisName("Time(ms)");
    graph.SelectYAxisName("Force(uN)");
    data.OnAxisSelChange();
    ASSERT_EQ(data.CreateCurveFit({graph.Chart()->GetBottomAxis()->GetMin(),
                                   graph.Chart()->GetBottomAxis()->GetMax(), "Cubic", CurveFitPolynomial3}),
              0);
    ASSERT_EQ(data.FitRows().Rows().size(), 1u);
    window_checks::Settle();
    const window_checks::LayoutAudit audit = QuenmarkLayoutAudit();
    for (const window_checks::LayoutFinding& finding : audit.Audit(session.Frame()))
        ADD_FAILURE() << finding.widget.toStdString() << ": " << finding.problem.toStdString();
}

// The tracking editor opens beside what the user clicks on while tracking
// (the images, the tree and its playback controls), never over them, whole on
// the screen; where the screen is too narrow for both, the Image tab makes room
// for it, and gets its width back when the editor closes. The editor shows its
// points and parameters without scrolling: on a low screen on two pages.
TEST(QuenmarkLayout, TheTrackingEditorOpensBesideTheImages)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path test = CopyOfRecording(folder, "csv/Run1");
    QuenmarkSession session;
    CChildFrame* child = session.Open(test);
    ASSERT_NE(child, nullptr);
    CQuenmarkView* view = child->View();
    CImageView* images = view->Image();
    ASSERT_NE(images, nullptr);
    view->setCurrentWidget(images);
    QApplication::processEvents();
    const QRect before = images->TrackingWorkArea();

    images->FeaturePage().Button(QStringLiteral("Create"))->click();
    QPointer<QWidget> editor = session.Frame().Tools().Window(ToolSlot::TrackingEditor);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    const QRect work = images->TrackingWorkArea();
    const QRect frame = editor->frameGeometry();
    EXPECT_TRUE(editor->screen()->availableGeometry().contains(frame));
    EXPECT_FALSE(frame.intersects(work)) << "editor " << frame.x() << "+" << frame.width() << ", work area "
                                         << work.x() << "+" << work.width();
    // Still room to see an image in and to pick one.
    EXPECT_GE(images->Primary()->width(), 150);
    EXPECT_GE(images->Tree()->width(), 150);
    // The user clicks on the image while choosing in the tree: the image and
    // the tree side by side in the tab's view as it opens, the playback over
    // the tree whole, and of the image and the tree room enough to work in.
    const QWidget* tab = images->findChild<QScrollArea*>(QStringLiteral("pageScroller"))->viewport();
    const auto inView = [tab](const QWidget& widget) {
        return QRect(widget.mapTo(tab, QPoint()), widget.size());
    };
    const QRect playback = inView(*images->Button(QStringLiteral("Play"))->parentWidget());
    const QRect tree = inView(*images->Tree());
    const QRect image = inView(*images->Primary());
    EXPECT_TRUE(tab->rect().contains(playback)) << "playback " << playback.y() << "+" << playback.height()
                                                << " in a view " << tab->height() << " high";
    for (const QRect& shown : {tree, image})
        EXPECT_TRUE(tab->rect().contains(QRect(shown.topLeft(), QSize(shown.width(), 150))))
            << "tree at " << tree.y() << ", image at " << image.y() << " in a view " << tab->height()
            << " high";
    EXPECT_GT(image.left(), tree.right());
    EXPECT_LT(image.top(), tree.bottom());

    const auto* page = editor->findChild<QScrollArea*>(QStringLiteral("pageScroller"));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->verticalScrollBar()->isVisible()) << "editor " << editor->height() << " high";

    editor->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor.isNull() && images->TrackingWorkArea() == before; }));
}

} // namespace
} // namespace quenmark
