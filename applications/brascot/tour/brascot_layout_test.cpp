#include "brascot/tour/brascot_session.h"
#include "brascot/tour/brascot_tour.h"
#include "window_checks/layout_audit.h"
#include "window_checks/window_tour.h"

#include "controls/report_ctrl.h"
#include "quenmark/tour/prepared_test.h"
#include "testing/test_paths.h"

#include <QHeaderView>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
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

// Audits each window of the tour; the names of the windows reached.
std::vector<QString> AuditTour(const std::vector<window_checks::TourStop>& stops)
{
    const window_checks::LayoutAudit audit = BrascotLayoutAudit();
    std::vector<QString> visited;
    window_checks::Tour(stops, [&](const QString& name, QWidget& window) {
        visited.push_back(name);
        ExpectStageListShowsRows(name, window);
        for (const window_checks::LayoutFinding& finding : audit.Audit(window))
            ADD_FAILURE() << name.toStdString() << ": " << finding.widget.toStdString() << ": "
                          << finding.problem.toStdString();
    });
    return visited;
}

void ExpectReached(const std::vector<QString>& visited, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        EXPECT_NE(std::find(visited.begin(), visited.end(), QString::fromLatin1(name)), visited.end())
            << name;
}

// Every window of the control program on a test of the simulated machine, and
// its review of a recorded test, on the screen and at the scale this run was
// started with (the test is registered once per screen): no text clipped, no
// row shorter than its font, nothing cut off or off the screen.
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
    // The live test's windows, the hardware pages, the settings and the review were reached.
    ExpectReached(AuditTour(BrascotTour(*session.Frame(), root / "Recorded" / "Run1")),
                  {"test", "hardware-1", "hardware-2", "graphs", "data-output", "motion-control",
                   "range-limits", "dimensions", "review", "review-displacements", "review-strains",
                   "review-tracking-editor", "review-protocol"});
}

// The same on a test of each kind of emulated second-generation controller,
// which between them reach the dialogs the simulated machine lacks.
TEST(BrascotLayout, EmulatedMachineWindowsShowWhole)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<QString> visited;
    for (const EmulatedMachineKind& kind : EmulatedMachineKinds()) {
        SCOPED_TRACE(kind.name);
        BrascotSession session(fs::path(folder.path().toStdString()) / kind.name, kind);
        ASSERT_NE(session.Start(), nullptr);
        const std::vector<QString> reached = AuditTour(BrascotMachineTour(*session.Frame()));
        visited.insert(visited.end(), reached.begin(), reached.end());
    }
    ExpectReached(visited, {"sign-convention", "move-to-size", "zero-position-calibration", "dyn4-program",
                            "load-cell-free-weight", "srom-program", "image-scale-calibration",
                            "system-compensation", "factory-system-compensation"});
}

} // namespace
} // namespace brascot
