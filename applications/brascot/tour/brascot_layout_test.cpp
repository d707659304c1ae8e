#include "brascot/tour/brascot_session.h"
#include "brascot/tour/brascot_tour.h"
#include "window_checks/dialog_classes.h"
#include "window_checks/layout_audit.h"
#include "window_checks/window_tour.h"

#include "controls/report_ctrl.h"
#include "quenmark/tour/prepared_test.h"
#include "testing/test_paths.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace brascot {
namespace {

namespace fs = std::filesystem;

// The stage view's protocol list shows at least two of its rows as the
// window lays it out: the groups above it must not take all its height.
void ExpectStageListShowsRows(const QString& name, const QWidget& window)
{
    for (const QWidget* view : window.findChildren<QWidget*>(QStringLiteral("StageView"))) {
        if (!view->isVisible())
            continue;
        const auto* list = view->findChild<controls::CReportCtrl*>();
        ASSERT_NE(list, nullptr) << name.toStdString();
        const int shown = list->viewport()->visibleRegion().boundingRect().height();
        EXPECT_GE(shown, 2 * list->verticalHeader()->defaultSectionSize())
            << name.toStdString() << ": the stage list shows " << shown << " px";
    }
}

// A test's views are laid out in the main window at the room they need: a
// person sees each whole, and the stage view's groups above its list, without
// scrolling (the stage view's list and the panel's log scroll their own lines).
void ExpectTestViewsNeedNoScrolling(const QString& name, const QWidget& window)
{
    for (const QMdiSubWindow* frame : window.findChildren<QMdiSubWindow*>()) {
        if (!frame->isVisible() || frame->widget() == nullptr)
            continue;
        for (const QScrollArea* scroller : frame->widget()->findChildren<QScrollArea*>()) {
            const QString kind = scroller->objectName();
            if ((kind != QStringLiteral("pageScroller") && kind != QStringLiteral("stageGroups")) ||
                !scroller->isVisible() || scroller->widget() == nullptr)
                continue;
            EXPECT_EQ(scroller->verticalScrollBar()->maximum(), 0)
                << name.toStdString() << ": " << window_checks::WidgetPath(*scroller, &window).toStdString()
                << " needs " << scroller->viewport()->height() + scroller->verticalScrollBar()->maximum()
                << " px in " << scroller->viewport()->height() << " px";
        }
    }
}

// The stop that makes the main window as small as it allows: there a view
// may scroll to what it holds.
const QString kResized = QStringLiteral("test-resized");

// A micro-compression test's windows cover the area they share: no empty
// place a few pixels across is left among them (the area's last rows below
// three whole chart rows aside).
void ExpectNoEmptyArea(const QString& name, const QWidget& window)
{
    const auto* area = window.findChild<QMdiArea*>();
    if (!area)
        return;
    const QWidget* viewport = area->viewport();
    QRegion empty(QRect(QPoint(0, 0), viewport->size() - QSize(0, viewport->height() % 3)));
    for (const QObject* object : viewport->children())
        if (const auto* child = qobject_cast<const QWidget*>(object); child && child->isVisible())
            empty -= child->geometry();
    for (const QRect& place : empty)
        EXPECT_FALSE(place.width() > 4 && place.height() > 4)
            << name.toStdString() << ": an empty area of " << place.width() << "x" << place.height()
            << " at (" << place.x() << ", " << place.y() << ")";
}

// The windows of a tour: those reached with the classes they showed, and
// those whose window did not appear.
struct TourResult
{
    std::set<QString> reached;
    std::set<std::string> classes; // namespaces aside
    std::set<QString> missing;
};

// Audits each window of the tour. A stop that waits out the longest wait
// for its window waited for one that never came, whatever it then shows.
// `coversArea`: the test's windows leave no empty area in the main window.
TourResult AuditTour(const std::vector<window_checks::TourStop>& stops, bool coversArea = false)
{
    const window_checks::LayoutAudit audit = BrascotLayoutAudit();
    TourResult result;
    const int runOut = window_checks::WaitsRunOut();
    window_checks::Tour(
        stops,
        [&](const QString& name, QWidget& window) {
            result.reached.insert(name);
            result.classes.insert(
                window_checks::UnqualifiedClassName(window_checks::DynamicClassName(window)));
            ExpectStageListShowsRows(name, window);
            if (name != kResized)
                ExpectTestViewsNeedNoScrolling(name, window);
            if (coversArea && name.startsWith(QStringLiteral("test")))
                ExpectNoEmptyArea(name, window);
            for (const window_checks::LayoutFinding& finding : audit.Audit(window))
                ADD_FAILURE() << name.toStdString() << ": " << finding.widget.toStdString() << ": "
                              << finding.problem.toStdString();
        },
        [&](const QString& name) { result.missing.insert(name); });
    EXPECT_EQ(window_checks::WaitsRunOut() - runOut, 0) << "a stop of the tour waited out its wait";
    return result;
}

// The windows the tour does not reach, each with why.
const window_checks::WindowsNotToured kNotToured = {
    {"ExtendedMessageBox", "the message box the program's message service shows: answered at once here"},
    {"CSplashWnd", "the start-up picture, gone before the main window the tour starts from is up; "
                   "BrascotStartUp.OffscreenStartShowsTheMaximisedFrameAfterTheSplash looks at it"},
    {"CProgressWnd", "a busy window, up only while long work runs and closed as it ends, so no stop can "
                     "hold it open to look at; ProgressWndTest and QtBusyRunner's tests look at it"},
};

// The machine dialogs the simulated machine does not offer; the emulated
// controllers' kinds reach them.
const std::set<QString> kOnlyOnEmulatedMachines = {
    QStringLiteral("sign-convention"),
    QStringLiteral("move-to-size"),
    QStringLiteral("zero-position-calibration"),
    QStringLiteral("dyn4-program"),
    QStringLiteral("load-cell-free-weight"),
    QStringLiteral("srom-program"),
    QStringLiteral("image-scale-calibration"),
    QStringLiteral("system-compensation"),
    QStringLiteral("factory-system-compensation"),
    QStringLiteral("system-calibration"),
    QStringLiteral("strain-control-setup"),
    QStringLiteral("temperature-warning"),
};

// Every window of the control program on a test of the simulated machine, and
// its review of a recorded test, on the screen and at the scale this run was
// started with (the test is registered once per screen): no text clipped, no
// row shorter than its font, nothing cut off or off the screen. Each stop of
// the tour is reached but the machine dialogs only the emulated machines offer.
TEST(BrascotLayout, SimulatedMachineWindowsShowWhole)
{
    // The screens' tests run side by side: each works in a folder of its own.
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path root(folder.path().toStdString());
    fs::create_directories(root / "Recorded");
    fs::copy(orbisk::test::RecordingsDir() / "csv" / "Run1", root / "Recorded" / "Run1",
             fs::copy_options::recursive);
    ASSERT_TRUE(quenmark::PrepareTestForTour(root / "Recorded" / "Run1"));

    BrascotSession session(root / "Live");
    ASSERT_NE(session.Start(), nullptr);
    const std::vector<window_checks::TourStop> stops =
        BrascotTour(*session.Frame(), root / "Recorded" / "Run1");
    // Each dialog and tool window of the program and of the review and
    // controls it shares is a stop (the tour checks that it shows its window).
    const fs::path sources = orbisk::test::SourceDir();
    EXPECT_EQ(window_checks::DialogsNoStopShows(
                  stops, window_checks::DialogClassesIn(
                             {sources / "applications" / "brascot", sources / "applications" / "review",
                              sources / "libraries" / "controls", sources / "libraries" / "orbisk-qt"},
                             {sources / "applications", sources / "libraries"})),
              window_checks::ClassesOf(kNotToured));
    const TourResult tour = AuditTour(stops);
    for (const QString& name : tour.missing)
        EXPECT_TRUE(kOnlyOnEmulatedMachines.count(name)) << name.toStdString() << " did not open";
}

// A test of each simulated micro-compression rig, as the main window opens,
// while it runs and in the least main window: its windows whole and leaving
// no empty area. Each rig is a case of its own.
class BrascotMicroRigLayout : public testing::TestWithParam<SimulatedRig>
{
};

TEST_P(BrascotMicroRigLayout, TestWindowsShowWhole)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    BrascotSession session(fs::path(folder.path().toStdString()) / GetParam().name, GetParam());
    ASSERT_NE(session.Start(), nullptr);
    const TourResult tour = AuditTour(BrascotTestWindowStops(*session.Frame()), true);
    EXPECT_TRUE(tour.missing.empty()) << tour.missing.begin()->toStdString() << " did not open";
}

INSTANTIATE_TEST_SUITE_P(Rigs, BrascotMicroRigLayout, testing::ValuesIn(SimulatedRigs()),
                         [](const testing::TestParamInfo<SimulatedRig>& rig) {
                             std::string name = rig.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The same on a test of each kind of emulated controller, which between them
// reach every stop of the machine's tour, the dialogs the simulated machine
// lacks among them.
TEST(BrascotLayout, EmulatedMachineWindowsShowWhole)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::set<QString> reached;
    std::set<std::string> classes;
    std::map<QString, int> missing; // name -> the kinds it did not open on
    for (const EmulatedMachineKind& kind : EmulatedMachineKinds()) {
        SCOPED_TRACE(kind.name);
        BrascotSession session(fs::path(folder.path().toStdString()) / kind.name, kind);
        ASSERT_NE(session.Start(), nullptr);
        const TourResult tour = AuditTour(BrascotMachineTour(*session.Frame()));
        reached.insert(tour.reached.begin(), tour.reached.end());
        classes.insert(tour.classes.begin(), tour.classes.end());
        for (const QString& name : tour.missing)
            ++missing[name];
    }
    for (const auto& [name, kinds] : missing)
        EXPECT_LT(kinds, static_cast<int>(EmulatedMachineKinds().size()))
            << name.toStdString() << " did not open";
    for (const QString& name : kOnlyOnEmulatedMachines)
        EXPECT_TRUE(reached.count(name)) << name.toStdString() << " did not open";
    // One stop, a set editor for each count of axes.
    for (const char* editor : {"CSetParamEdit1Axis", "CSetParamEdit2Axis", "CSetParamEdit3Axis"})
        EXPECT_TRUE(classes.count(editor)) << editor << " did not open";
}

} // namespace
} // namespace brascot
