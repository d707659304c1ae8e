#include "quenmark/tour/prepared_test.h"
#include "quenmark/tour/quenmark_session.h"
#include "quenmark/tour/quenmark_tour.h"
#include "window_checks/layout_audit.h"
#include "window_checks/window_tour.h"

#include "testing/test_paths.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace quenmark {
namespace {

namespace fs = std::filesystem;

// Every window of the analysis program on a recorded test, on the screen and at
// the scale this run was started with (the test is registered once per screen):
// no text clipped, no row shorter than its font, nothing cut off or off the screen.
TEST(QuenmarkLayout, RecordedTestWindowsShowWhole)
{
    // The screens' tests run side by side: each tours a copy of its own.
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fs::path test = fs::path(folder.path().toStdString()) / "Run1";
    fs::copy(orbisk::test::RecordingsDir() / "csv" / "Run1", test, fs::copy_options::recursive);
    ASSERT_TRUE(PrepareTestForTour(test));

    QuenmarkSession session;
    ASSERT_NE(session.Open(test), nullptr);
    const window_checks::LayoutAudit audit = QuenmarkLayoutAudit();
    std::vector<QString> visited;
    window_checks::Tour(QuenmarkTour(session.Frame()), [&](const QString& name, QWidget& window) {
        visited.push_back(name);
        for (const window_checks::LayoutFinding& finding : audit.Audit(window))
            ADD_FAILURE() << name.toStdString() << ": " << finding.widget.toStdString() << ": "
                          << finding.problem.toStdString();
    });
    // The test's own tabs, the results, the edge tracking's export, the
    // windows of a second camera and of tracked points, and the test opened
    // again were reached.
    for (const char* name :
         {"data", "data-four-graphs", "results", "image", "image-edge-tracking", "edge-tracking-export",
          "image-arrangement", "export-points", "strain-settings", "data-reopened"})
        EXPECT_NE(std::find(visited.begin(), visited.end(), QString::fromLatin1(name)), visited.end())
            << name;
}

} // namespace
} // namespace quenmark
