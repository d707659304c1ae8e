/*
 * Checks the loader's hand-over between its worker and the GUI thread, with a document that can
 * hold the worker at a known point. Each test closes the document, starts a read, waits until the
 * worker has arrived and then opens it again. Results and answers reach the test only while it
 * handles events, so the tests wait with qWaitFor and take a nonzero answer as the end of a read.
 */
#include "review/ui/tracking_results_loader.h"

#include "controls/progress_wnd.h"
#include "images/test_scratch_folder.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace review {
namespace {

// Six images; the worker's first look at the list can be held until the test lets it go.
class GatedDocument final : public TrackedStructures::Document
{
public:
    // The worker blocks here while the document is closed. The wait is bounded, so a forgotten
    // Open delays a test but does not hang it.
    int GetImageCount() const override
    {
        std::unique_lock lock(m_Mutex);
        m_Reached = true;
        m_Changed.notify_all();
        m_Changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_Open; });
        return 6;
    }
    std::string GetImageFileName(int index) const override
    {
        return "Run1.00000" + std::to_string(index) + ".000.jpg";
    }
    std::string GetSelectedTrackingSetName() const override { return "SetA"; }

    void Close()
    {
        std::lock_guard lock(m_Mutex);
        m_Open = false;
    }
    void Open()
    {
        std::lock_guard lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }
    // m_Reached is not cleared again, so this tells only of the first arrival; later reads in the
    // same test cannot be waited for with it.
    bool WaitUntilReached()
    {
        std::unique_lock lock(m_Mutex);
        return m_Changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_Reached; });
    }

private:
    // Mutable because the const GetImageCount locks, signals and records the arrival.
    mutable std::mutex m_Mutex;
    mutable std::condition_variable m_Changed;
    mutable bool m_Reached = false;
    bool m_Open = true;
};

class TrackingResultsLoaderTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        m_Tracked.SetTestFolder(m_Folder, "Tracking");
        // Three of the six images get a result file, the first of them image 1. Hence the tests
        // expect three structures and reference image 1.
        for (int index : {1, 3, 4}) {
            objectdata s;
            s.m_Points[1].m_Id = 1;
            ASSERT_TRUE(s.SaveToFile(
                m_Tracked.BuildTrackingResultPath(m_Document.GetImageFileName(index), "SetA").string(),
                nullptr));
        }
    }

    GatedDocument m_Document;
    TrackedStructures m_Tracked{m_Document};
    QWidget m_Parent;
};

TEST_F(TrackingResultsLoaderTest, ReadsOnAWorkerAndHandsTheResultsOverOnTheGuiThread)
{
    m_Document.Close();
    // Declared after the fixture's members and local to the test, so its destructor joins the
    // worker while the document and the structures still exist.
    TrackingResultsLoader loader(&m_Parent);
    int answer = 0;
    loader.Load(m_Tracked, "SetA", [&answer](int value) { answer = value; });
    ASSERT_TRUE(m_Document.WaitUntilReached());
    // While the worker reads, the overlays find no results and read none themselves.
    EXPECT_TRUE(loader.IsBusy());
    EXPECT_TRUE(m_Tracked.IsLoaded());
    EXPECT_TRUE(m_Tracked.GetStructures().empty());
    ASSERT_NE(loader.ProgressWindow(), nullptr);
    EXPECT_EQ(loader.ProgressWindow()->Text(), "Loading tracking results...");
    m_Document.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer != 0; }, 60000));
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(m_Tracked.GetReferenceImage(), 1);
    EXPECT_EQ(m_Tracked.GetStructures().size(), 3u);
    // The window was deleted through deleteLater, and the loader's QPointer reads null once that
    // has run.
    EXPECT_EQ(loader.ProgressWindow(), nullptr);
}

TEST_F(TrackingResultsLoaderTest, CancelLeavesNoResults)
{
    m_Document.Close();
    TrackingResultsLoader loader(&m_Parent);
    int answer = 0;
    loader.Load(m_Tracked, "SetA", [&answer](int value) { answer = value; });
    ASSERT_TRUE(m_Document.WaitUntilReached());
    // Clicked while the worker is held, so the cancel is already set when it goes on. The user's
    // Cancel does not abandon the read, so the answer still comes, as -1.
    QTest::mouseClick(loader.ProgressWindow()->CancelButton(), Qt::LeftButton);
    m_Document.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer != 0; }, 60000));
    EXPECT_EQ(answer, -1);
    EXPECT_TRUE(m_Tracked.GetStructures().empty());
    EXPECT_EQ(m_Tracked.GetReferenceImage(), -1);
}

TEST_F(TrackingResultsLoaderTest, ANewReadOrTheLoadersEndOvertakesTheOneUnderWay)
{
    int first = 0;
    int second = 0;
    {
        m_Document.Close();
        TrackingResultsLoader loader(&m_Parent);
        loader.Load(m_Tracked, "SetA", [&first](int value) { first = value; });
        ASSERT_TRUE(m_Document.WaitUntilReached());
        // Opened first, because the next Load joins the old worker on this thread and would
        // otherwise sit out the gate's timeout. No events are handled in between, so the first
        // read's hand-over finds itself abandoned.
        m_Document.Open();
        loader.Load(m_Tracked, "SetA", [&second](int value) { second = value; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return second != 0; }, 60000));
        EXPECT_EQ(second, 1);
        m_Document.Close();
        // If this read were allowed to answer, it would change second to -1. The loader goes out
        // of scope before any event is handled, so second must stay 1.
        loader.Load(m_Tracked, "NoSuchSet", [&second](int value) { second = value; });
        m_Document.Open();
    }
    // Gives a hand-over that is still queued the chance to run, without which the checks below
    // would prove little.
    QCoreApplication::processEvents();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

} // namespace
} // namespace review
