/*
 * Plays one session with the queue dialog through simulated mouse clicks: an empty table, a scan,
 * a run of all jobs, then Exit. The sets are real files in a temporary folder, three that complete
 * and one that fails, so the searches really run. Control comes back to the test through the scan
 * button, which is disabled while jobs run and enabled again when they have ended.
 */
#include "review/ui/process_queue_dlg.h"

#include "review/recorded_test_fixture.h"

#include "platform/message_log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace review {
namespace {

namespace fs = std::filesystem;
constexpr int kWaitMs = 120000;

TEST(ProcessQueueDlgTest, RunsTheQueuedSetsOnTwoJobsAndColoursTheirRows)
{
    std::ostringstream log;
    orbisk::MessageLog::SetConsole(&log); // every search logs a line
    const fs::path root =
        fs::temp_directory_path() / ("process_queue_dlg_test_" + std::to_string(::getpid()));
    // Process ids are reused, so an earlier run may have left a folder of this name; its sets
    // would add rows to the table.
    fs::remove_all(root);
    const fs::path test = root / "Run7";
    const fs::path queue = root / TrackingQueue::kFolderName;
    const std::vector<std::string> images = testing::WriteRecordedTest(test, "Run7", 3);
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(testing::WriteQueuedSet(queue, test, images, name));
    // The fourth set is listed by the scan like the others, in row 3, but its job ends as Failed,
    // which gives the red row.
    std::ofstream(queue / "Run7_Zero.trk") << "##TrackingParams\n25 x 31 31 0 0\nName\n";

    // The dialog deletes itself when closed; QPointer then turns null, where a plain pointer would
    // dangle.
    QPointer<CProcessQueueDlg> dialog = new CProcessQueueDlg(nullptr, queue);
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), "Process Queued Tracking Jobs");
    QTableWidget* table = dialog->Table();
    EXPECT_EQ(table->rowCount(), 0); // nothing until a scan
    EXPECT_EQ(table->horizontalHeaderItem(3)->text(), "Elapsed Time");
    EXPECT_EQ(table->columnWidth(0), 200);
    const auto button = [&](const char* name) { return dialog->findChild<QPushButton*>(name); };

    QTest::mouseClick(button("processSelected"), Qt::LeftButton);
    EXPECT_TRUE(button("scan")->isEnabled()); // no row, nothing started
    QTest::mouseClick(button("scan"), Qt::LeftButton);
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->item(3, 0)->text(), "Run7_Zero");
    EXPECT_EQ(dialog->findChild<QSpinBox*>("jobsAtOnce")->value(), 2);

    QTest::mouseClick(button("processAll"), Qt::LeftButton);
    EXPECT_FALSE(button("scan")->isEnabled());
    EXPECT_FALSE(button("deleteSelected")->isEnabled());
    // qWaitFor keeps the event loop running while it polls, so the dialog can go on updating its
    // rows during the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button("scan")->isEnabled(); }, kWaitMs));
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(table->item(row, 2)->text(), "Completed");
        EXPECT_EQ(table->item(row, 0)->background().color(), QColor(255, 255, 0));
        EXPECT_EQ(table->item(row, 3)->text().size(), 8);
    }
    EXPECT_EQ(table->item(3, 2)->text(), "Failed");
    EXPECT_EQ(table->item(3, 0)->background().color(), QColor(255, 0, 0));
    EXPECT_TRUE(fs::exists(test / "Tracking" / "A" / "Run7.000003.000.O"));

    QTest::mouseClick(button("exit"), Qt::LeftButton);
    // A deferred delete waits for an event loop, and none is running here, so it is delivered by
    // hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    // The console points at the local stream, so it is detached before that stream goes out of
    // scope.
    orbisk::MessageLog::SetConsole(nullptr);
    fs::remove_all(root);
}

} // namespace
} // namespace review
