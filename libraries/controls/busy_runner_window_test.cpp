/*
 * Runs real worker threads behind real progress windows and checks what the owner is told and when
 * its window takes input again. Each test starts work that loops until it is released or
 * cancelled, looks at the windows meanwhile, then waits for an answer stored as an optional pair
 * (ok, cancelled), so that "no answer yet" differs from every answer. Answers of finished work
 * arrive on the GUI thread, so the waits use QTest::qWaitFor, which keeps processing events. The
 * work and its results are locals captured by reference: the work has to end before the test's
 * scope does.
 */
#include "controls/busy_runner_window.h"

#include "controls/progress_time_bar.h"
#include "controls/progress_wnd.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace controls {
namespace {

// The progress window shown, or the one of the run that says `text`.
CProgressWnd* ShownProgressWindow(const QString& text = {})
{
    // With no text the first match in Qt's list wins, and that order is not fixed; tests with two
    // runs open have to name the text. A window that reports itself destroyed while Qt still lists
    // it does not count as shown.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* progress = qobject_cast<CProgressWnd*>(widget);
            progress && !progress->IsDestroyed() && (text.isEmpty() || progress->Text() == text))
            return progress;
    return nullptr;
}

// Work that runs until it sees Cancel, or until the test lets it end.
struct SlowWork
{
    // Both flags cross threads: the test sets `release` while the worker reads it, and the worker
    // sets `sawCancel` for the test to read.
    std::atomic<bool> release = false;
    std::atomic<bool> sawCancel = false;
    bool operator()(const std::atomic<bool>& cancel)
    {
        // At least 3000 × 5 ms = 15 s, longer than the tests' 10 s waits, so a run that is never
        // released fails its test's wait before the work ends by itself. `release` is looked at
        // first: with both flags set the work returns true.
        for (int i = 0; i < 3000 && !release; ++i) {
            if (cancel) {
                sawCancel = true;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
};

TEST(QtBusyRunner, WorkEndingNormallyAnswersItsResultOnceAndFreesTheWindow)
{
    QWidget owner;
    owner.show();
    QtBusyRunner runner(&owner, "Test", QtBusyRunner::CancelAnswers::WhenTheWorkEnds);
    SlowWork work;
    std::optional<std::pair<bool, bool>> result;
    // Counted apart from the result, because a second identical answer would leave the pair
    // unchanged.
    int answers = 0;
    runner.Run(
        "Connecting", [&](const std::atomic<bool>& cancel) { return work(cancel); },
        [&](bool ok, bool cancelled) {
            result = std::make_pair(ok, cancelled);
            ++answers;
        });
    // No event has been processed since Run was called, so the window must be up and the owner
    // disabled by the time Run returns.
    ASSERT_NE(ShownProgressWindow(), nullptr);
    EXPECT_FALSE(owner.isEnabled());
    work.release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    // The first value is what the work returned, the second whether Cancel was pressed.
    EXPECT_EQ(*result, std::make_pair(true, false));
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(ShownProgressWindow(), nullptr);
}

TEST(QtBusyRunner, CancelWaitsForTheWorkWhenTheOwnerSaysSo)
{
    QWidget owner;
    owner.show();
    QtBusyRunner runner(&owner, "Test", QtBusyRunner::CancelAnswers::WhenTheWorkEnds);
    SlowWork work;
    std::optional<std::pair<bool, bool>> result;
    runner.Run(
        "Connecting", [&](const std::atomic<bool>& cancel) { return work(cancel); },
        [&](bool ok, bool cancelled) { result = std::make_pair(ok, cancelled); });
    CProgressWnd* progress = ShownProgressWindow();
    ASSERT_NE(progress, nullptr);
    // The click is handled before mouseClick returns, but it only raises the flag here. The worker
    // sees it after its current 5 ms sleep, and the answer then still needs the event loop.
    QTest::mouseClick(progress->CancelButton(), Qt::LeftButton);
    // Nothing new may start until the work has let the machine go.
    EXPECT_FALSE(owner.isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    EXPECT_TRUE(work.sawCancel);
    // The false is the work's own return value after it saw the flag.
    EXPECT_EQ(*result, std::make_pair(false, true));
    EXPECT_TRUE(owner.isEnabled());
}

TEST(QtBusyRunner, CancelHandsControlBackAtOnceWhenTheOwnerSaysSo)
{
    QWidget owner;
    owner.show();
    QtBusyRunner runner(&owner, "Test", QtBusyRunner::CancelAnswers::AtOnce);
    SlowWork work;
    std::optional<std::pair<bool, bool>> result;
    int answers = 0;
    // The work gets a flag of its own that stays false, so it cannot notice Cancel and only
    // `release` ends it early. An answer that comes before that can only be the runner's.
    runner.Run(
        "Opening", [&](const std::atomic<bool>&) { return work(std::atomic<bool>{false}); },
        [&](bool ok, bool cancelled) {
            result = std::make_pair(ok, cancelled);
            ++answers;
        });
    CProgressWnd* progress = ShownProgressWindow();
    ASSERT_NE(progress, nullptr);
    QTest::mouseClick(progress->CancelButton(), Qt::LeftButton);
    // Asserted without a wait: the answer has to come from within the click, while the worker is
    // still looping.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::make_pair(false, true));
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.isEnabled(); }));
    // The work goes on to its end; its late result is thrown away.
    work.release = true;
    // `release` must be set before this, or the join blocks until the work's 15 s run out. Events
    // are processed only after the join, so that an end the worker posted late would be delivered
    // now and show up as a second answer.
    runner.JoinAll();
    QApplication::processEvents();
    EXPECT_EQ(*result, std::make_pair(false, true));
    EXPECT_EQ(answers, 1);
}

// Two runs overlap, as tests named together on a command line open: when the
// first ends, by its work or by its Cancel, the program's window still takes
// no input while the second works, and the second keeps its own window and
// Cancel. The window is free again once the second has ended.
TEST(QtBusyRunner, TheWindowIsFreeOnlyWhenTheLastOfOverlappingRunsHasEnded)
{
    struct Case
    {
        QtBusyRunner::CancelAnswers answers;
        bool firstCancelled;
    };
    // Both ways of answering Cancel, each with the first run ended by its work and by its Cancel.
    for (const Case c : {Case{QtBusyRunner::CancelAnswers::WhenTheWorkEnds, false},
                         Case{QtBusyRunner::CancelAnswers::WhenTheWorkEnds, true},
                         Case{QtBusyRunner::CancelAnswers::AtOnce, false},
                         Case{QtBusyRunner::CancelAnswers::AtOnce, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "answers at once: " << (c.answers == QtBusyRunner::CancelAnswers::AtOnce)
                     << ", first cancelled: " << c.firstCancelled);
        // A new owner and runner in each round, so that no hold on the window carries over from
        // the case before.
        QWidget owner;
        owner.show();
        QtBusyRunner runner(&owner, "Test", c.answers);
        SlowWork first;
        SlowWork second;
        std::optional<std::pair<bool, bool>> firstResult;
        std::optional<std::pair<bool, bool>> secondResult;
        runner.Run(
            "First", [&](const std::atomic<bool>& cancel) { return first(cancel); },
            [&](bool ok, bool cancelled) { firstResult = std::make_pair(ok, cancelled); });
        runner.Run(
            "Second", [&](const std::atomic<bool>& cancel) { return second(cancel); },
            [&](bool ok, bool cancelled) { secondResult = std::make_pair(ok, cancelled); });
        // QPointer turns null when the window is deleted, which the test uses below as the sign
        // that the first run is over.
        QPointer<CProgressWnd> firstWindow = ShownProgressWindow("First");
        QPointer<CProgressWnd> secondWindow = ShownProgressWindow("Second");
        ASSERT_NE(firstWindow, nullptr);
        ASSERT_NE(secondWindow, nullptr);
        EXPECT_FALSE(owner.isEnabled());
        EXPECT_TRUE(firstWindow->CancelButton()->isEnabled());
        EXPECT_TRUE(secondWindow->CancelButton()->isEnabled());

        if (c.firstCancelled)
            QTest::mouseClick(firstWindow->CancelButton(), Qt::LeftButton);
        else
            first.release = true;
        // The first run's end has been handled once its window has gone.
        ASSERT_TRUE(QTest::qWaitFor([&] { return firstWindow.isNull(); }, 10000));
        // Cancelled gives (false, true), released gives (true, false), in both modes. Comparing
        // the optional itself makes a missing answer fail the check instead of being dereferenced.
        EXPECT_EQ(firstResult, std::make_pair(!c.firstCancelled, c.firstCancelled));
        EXPECT_FALSE(owner.isEnabled());
        ASSERT_EQ(ShownProgressWindow("Second"), secondWindow);
        EXPECT_TRUE(secondWindow->isVisible());
        EXPECT_TRUE(secondWindow->CancelButton()->isEnabled());

        second.release = true;
        ASSERT_TRUE(QTest::qWaitFor([&] { return secondResult.has_value(); }, 10000));
        // True and not cancelled: the first run's Cancel did not reach the second run's flag.
        EXPECT_EQ(*secondResult, std::make_pair(true, false));
        EXPECT_TRUE(owner.isEnabled());
        EXPECT_EQ(ShownProgressWindow(), nullptr);
    }
}

// The program's end presses Cancel for an export, which need not be waited
// for, and lets a machine being connected finish.
TEST(QtBusyRunner, TheProgramsEndCancelsOnlyTheWorkThatAllowsIt)
{
    QWidget owner;
    owner.show();
    // In this mode the cancelled export answers only after its work has ended, so `sawCancel` is
    // settled once the answer is there.
    QtBusyRunner runner(&owner, "Test", QtBusyRunner::CancelAnswers::WhenTheWorkEnds);
    SlowWork connecting;
    SlowWork exporting;
    std::optional<std::pair<bool, bool>> connected;
    std::optional<std::pair<bool, bool>> exported;
    // Run is given no BusyAtEnd; the test expects such a run to be left alone by
    // CancelForProgramEnd.
    runner.Run(
        "Connecting", [&](const std::atomic<bool>& cancel) { return connecting(cancel); },
        [&](bool ok, bool cancelled) { connected = std::make_pair(ok, cancelled); });
    runner.RunCounted(
        "Exporting",
        [&](const std::atomic<bool>& cancel, orbisk::BusyProgress&) { return exporting(cancel); },
        [&](bool ok, bool cancelled) { exported = std::make_pair(ok, cancelled); },
        orbisk::BusyAtEnd::Cancel);

    runner.CancelForProgramEnd();
    ASSERT_TRUE(QTest::qWaitFor([&] { return exported.has_value(); }, 10000));
    EXPECT_TRUE(exporting.sawCancel);
    EXPECT_EQ(*exported, std::make_pair(false, true));
    // Two runs were started and one has ended, so the runner's count is 1 and it is still busy.
    EXPECT_TRUE(runner.IsBusy());
    EXPECT_FALSE(connected.has_value());

    connecting.release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return connected.has_value(); }, 10000));
    // Checks the flag itself: the connecting work was never asked to stop.
    EXPECT_FALSE(connecting.sawCancel);
    EXPECT_EQ(*connected, std::make_pair(true, false));
    EXPECT_FALSE(runner.IsBusy());
}

// Work that counts its steps, from several threads at once, moves the
// window's bar and caption; the window shows its text, its bar's trough and
// Cancel from the start.
TEST(QtBusyRunner, CountedStepsMoveTheWindowsBar)
{
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    QtBusyRunner runner(&owner, "Quenmark", QtBusyRunner::CancelAnswers::AtOnce);
    std::atomic<bool> release = false;
    std::atomic<bool> stepped = false;
    bool ended = false;
    runner.RunCounted(
        "Tracking...",
        [&](const std::atomic<bool>& cancel, orbisk::BusyProgress& progress) {
            // 4 threads × 5 steps = 20 of 40, which is the 50% expected in the caption.
            progress.SetSteps(40);
            std::vector<std::thread> threads;
            for (int t = 0; t < 4; ++t)
                threads.emplace_back([&progress] {
                    for (int i = 0; i < 5; ++i)
                        progress.Step();
                });
            for (std::thread& thread : threads)
                thread.join();
            // Set after the joins, so it means that all 20 steps have been counted. The loop below
            // then keeps the run, and with it the window, alive while the test looks at it.
            stepped = true;
            while (!release && !cancel)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return true;
        },
        [&](bool, bool) { ended = true; }, orbisk::BusyAtEnd::Cancel);
    CProgressWnd* window = ShownProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Text(), "Tracking...");
    EXPECT_TRUE(window->CancelButton()->isVisible());
    // The pixel at the left end of the bar's middle row must differ from the window's background,
    // which shows that the trough is drawn.
    const QImage before = window->Bar()->grab().toImage();
    EXPECT_NE(before.pixelColor(0, before.height() / 2), window->palette().window().color());

    // The worker having counted does not mean that the window has caught up, so both are waited
    // for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stepped && window->Pos() == 20; }, 10000));
    EXPECT_EQ(window->Bar()->maximum(), 40);
    EXPECT_EQ(window->windowTitle(), "Quenmark [50%]");
    // The filled blocks reach across the left half of the bar, none into the right.
    const QImage half = window->Bar()->grab().toImage();
    const QColor fill = window->palette().highlight().color();
    // Counts the pixels in the highlight colour on the bar's middle row, from `from` up to but not
    // including `to`.
    const auto filled = [&](int from, int to) {
        int pixels = 0;
        for (int x = from; x < to; ++x)
            pixels += half.pixelColor(x, half.height() / 2) == fill ? 1 : 0;
        return pixels;
    };
    // The blocks may have gaps, so more than half of the left half is enough: over 50 of the first
    // 100 columns in a bar 200 wide. The right half is checked from 2 pixels past the middle, to
    // allow for rounding at the edge.
    EXPECT_GT(filled(0, half.width() / 2), half.width() / 4);
    EXPECT_EQ(filled(half.width() / 2 + 2, half.width()), 0);
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000));
}

} // namespace
} // namespace controls
