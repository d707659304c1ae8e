/*
 * Runs a tracking set on a worker thread while the test's own thread serves the progress window,
 * then cancels it partway. The image loader makes speckle images in memory and stops at the third
 * target until the gate opens. That gives the test a fixed point at which to check the window and
 * click Cancel, so the number of steps does not depend on timing.
 */
#include "review/ui/tracking_progress_window.h"

#include "controls/progress_wnd.h"
#include "images/image_mono.h"
#include "platform/headless_ui_service.h"
#include "platform/message_log.h"
#include "tracking/speckle_fixture.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <thread>

namespace review {
namespace {

namespace fs = std::filesystem;
constexpr int kSize = 128;
constexpr int kTargets = 6;

// Blocks the worker before it loads a given image until the test lets it go.
class Gate
{
public:
    // Called on the worker. The wait is bounded, so a test that fails before it opens the gate
    // still ends.
    void Wait()
    {
        std::unique_lock lock(m_Mutex);
        m_Reached = true;
        m_Changed.notify_all();
        m_Changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_Open; });
    }
    // Asks without blocking, because the thread that calls it must go on handling the window's
    // events.
    bool Reached()
    {
        std::lock_guard lock(m_Mutex);
        return m_Reached;
    }
    void Open()
    {
        std::lock_guard lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Reached = false;
    bool m_Open = false;
};

// Every search logs a line; the test keeps them off the console.
struct ConsoleCapture
{
    std::ostringstream log;
    ConsoleCapture() { orbisk::MessageLog::SetConsole(&log); }
    ~ConsoleCapture() { orbisk::MessageLog::SetConsole(nullptr); }
};

TEST(TrackingProgressWindowTest, ARunOnAWorkerShowsItsStepsAndCancelStopsIt)
{
    const fs::path folder = fs::temp_directory_path() / ("tracking_progress_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    const orbisk::testing::SpeckleField field(kSize, kSize, 800, 7);
    Gate gate;
    objectdata structure;
    TrackingSet set;
    set.testFolder = folder.string();
    set.imageDir = "/images";
    set.name = "Run";
    set.plainImageNames = true;
    set.searchX = set.searchY = 7;
    set.templateX = set.templateY = 21;
    set.structure = &structure;
    set.sourceImage = "img0.tif";
    for (int k = 1; k <= kTargets; ++k)
        set.targetImages.push_back("img" + std::to_string(k) + ".tif");
    for (uint32_t id = 1; id <= 4; ++id) {
        ZPoint p;
        p.m_Id = id;
        // The four points lie at x = 56, 72, 88 and 104, clear of the edges of the 128 pixel
        // image.
        p.m_X = 40.0f + 16 * id;
        p.m_Y = 64;
        structure.m_Points[id] = p;
    }
    structure.SaveToFile(TrackingResultPath(set, set.sourceImage), nullptr);

    orbisk::HeadlessUiService ui;
    ConsoleCapture console;
    controls::CProgressWnd window(nullptr, "Progress", true);
    TrackingProgressWindow progress(window);
    TrackingEnvironment env;
    env.ui = &ui;
    env.progress = &progress;
    env.loadImage = [&](std::unique_ptr<orbisk::Image>& image, const std::string& path) -> int32_t {
        // The number after "img" selects the image: "img3.tif" gives 3, and the source,
        // "img0.tif", gives 0.
        const int k = std::stoi(fs::path(path).stem().string().substr(3));
        if (k == 3)
            gate.Wait();
        auto mono = std::make_unique<orbisk::ImageMono8>();
        mono->Allocate(kSize, kSize);
        // Each image is shifted by half a pixel more than the one before, so image 3 is rendered
        // with an offset of 1.5.
        const std::vector<uint8_t> pixels = field.Render(kSize, kSize, 0.5 * k, 0);
        std::memcpy(mono->GetBuffer(), pixels.data(), pixels.size());
        mono->UpdateDistortion();
        image = std::move(mono);
        return 0;
    };

    // Atomic because the worker writes them while this thread polls.
    std::atomic<int> result = 0;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        result = RunTrackingSet(false, set, env);
        done = true;
    });
    // Targets 1 and 2 are tracked (4 points each) before the gate.
    EXPECT_TRUE(QTest::qWaitFor([&] { return gate.Reached() && window.Pos() == 8; }, 60000));
    EXPECT_EQ(window.Text(), "Tracking...");
    // Six targets of four points make 24 steps, and 8 of 24 is 33%.
    EXPECT_EQ(window.windowTitle(), "Progress [33%]");
    EXPECT_TRUE(window.isVisible());

    // The worker is still held at the gate, so the cancel is in place before target 3 takes its
    // first step.
    QTest::mouseClick(window.CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(window.Cancelled());
    gate.Open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 60000));
    worker.join();
    EXPECT_EQ(result, -1);
    // Delivers the last queued step, which the worker may have posted after the wait above last
    // handled events.
    QCoreApplication::processEvents();
    EXPECT_EQ(window.Pos(), 9); // the step that saw the cancel
    EXPECT_FALSE(window.isVisible());
    // The run ended within target 3, so no result was written for it.
    EXPECT_FALSE(fs::exists(TrackingResultPath(set, "img3.tif")));
    fs::remove_all(folder);
}

} // namespace
} // namespace review
