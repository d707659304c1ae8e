/*
 * Exercises the service with real worker threads while the test's own thread plays the GUI thread.
 * AskFromWorker runs an event loop so queued questions can open their box, and a timer hands the
 * open box to the test. Other cases join the worker without a running loop, to show what needs
 * none.
 */
#include "orbisk-qt/qt_ui_service.h"

#include "orbisk-qt/extended_message_box.h"

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace orbisk {
namespace {

// Runs the GUI loop while a worker asks; `onBox` handles each box that opens.
int AskFromWorker(QtUiService& ui, uint32_t flags, const std::function<void(ExtendedMessageBox*)>& onBox,
                  Qt::HANDLE* workerThread = nullptr)
{
    QEventLoop loop;
    QTimer watch;
    // The timer also fires inside the box's own modal loop, which is how a test can act while the
    // question is open.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<ExtendedMessageBox*>(QApplication::activeModalWidget()))
            onBox(box);
    });
    watch.start(5);
    std::atomic<int> answer{-1};
    std::thread worker([&] {
        if (workerThread)
            *workerThread = QThread::currentThreadId();
        answer = ui.MessageBox("Save the test?", "Test", flags | MB_NOSOUND);
        // Queued, so that a worker that finishes before exec() starts still ends the loop; a
        // direct quit() would be lost then.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    return answer;
}

TEST(QtUiService, WorkerQuestionIsShownOnTheGuiThreadAndWaitsForTheAnswer)
{
    QtUiService ui;
    Qt::HANDLE boxThread = nullptr;
    Qt::HANDLE workerThread = nullptr;
    const int answer = AskFromWorker(
        ui, MB_YESNO,
        [&](ExtendedMessageBox* box) {
            boxThread = QThread::currentThreadId();
            box->Button(IDNO)->click();
        },
        &workerThread);
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(boxThread, QThread::currentThreadId());
    EXPECT_NE(workerThread, boxThread);
}

TEST(QtUiService, ClosingAnswersOpenAndLaterQuestionsWithTheDefaultButton)
{
    QtUiService ui;
    // The third of Yes, No and Cancel is the default, so closing answers IDCANCEL.
    EXPECT_EQ(AskFromWorker(ui, MB_YESNOCANCEL | MB_DEFBUTTON3, [&](ExtendedMessageBox*) { ui.Shutdown(); }),
              IDCANCEL);
    // After closing nothing is shown: the worker is answered at once.
    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = ui.MessageBox("Again?", "Test", MB_YESNO | MB_DEFBUTTON2); });
    // No event loop runs during this join, so an answer that needed the GUI thread would hang the
    // test.
    worker.join();
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(ui.MessageBox("On the GUI thread?", "Test", MB_OKCANCEL), IDOK);
}

TEST(QtUiService, ReportsArriveOnTheGuiThread)
{
    QtUiService ui;
    Qt::HANDLE receiver = nullptr;
    // A functor connected without a context object runs on the emitting thread, so this records
    // where the signal was emitted.
    QObject::connect(&ui, &QtUiService::Reported, [&] { receiver = QThread::currentThreadId(); });
    QSignalSpy spy(&ui, &QtUiService::Reported);
    std::thread worker([&] { ui.Report(79, "12,5"); });
    worker.join();
    // The report is still queued after the join; wait() runs the loop that delivers it.
    ASSERT_TRUE(spy.wait(1000));
    EXPECT_EQ(spy.at(0).at(0).toInt(), 79);
    EXPECT_EQ(spy.at(0).at(1).toString(), "12,5");
    EXPECT_EQ(receiver, QThread::currentThreadId());
}

} // namespace
} // namespace orbisk
