/*
 * Runs the live and last-image windows as real Qt widgets and checks their size, pixels, overlay
 * and reports. The tests follow one path: read a settings line, attach a source, start the window,
 * then act on its widget, which does not exist before the start. Most use a fake camera with a
 * fixed frame and counters; the last one runs the simulated camera. The fixture resets the two
 * things tests share, the settings store and the list of collected reports.
 */
#include "orbisk-qt/console_display.h"
#include "orbisk-qt/image_window.h"
#include "orbisk-qt/video_window.h"

#include "cameras/virtual_camera.h"
#include "display/display_settings_store.h"
#include "images/image_mono.h"
#include "images/image_rgb8.h"

#include <QDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>

namespace orbisk {
namespace {

// A checkerboard of 16-pixel blocks. The top left block has the value 255 - shade, so the pixel
// checks near the corner expect 215 for shade 40 and 155 for shade 100.
std::shared_ptr<Image> Frame(uint32_t width, uint32_t height, int shade)
{
    auto image = std::make_shared<ImageMono8>();
    image->Allocate(width, height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image->SetValue(x, y, static_cast<int>((x / 16 + y / 16) % 2 ? shade : 255 - shade));
    return image;
}

// A camera stand-in: a fixed frame, counting how often the window asks.
struct FakeCamera
{
    std::shared_ptr<Image> frame;
    std::atomic<int> asked{0};
    std::atomic<int> starts{0};
    std::atomic<int> stops{0};

    // The functions keep a pointer to this object, so the camera has to outlive the window; the
    // tests declare it first. The frame must be set by now, because its size is read here.
    LiveSource Source()
    {
        LiveSource source;
        source.width = static_cast<int32_t>(frame->m_Width);
        source.height = static_cast<int32_t>(frame->m_Height);
        source.periodMs = 10;
        // Hands out the same frame each time, so a test knows which pixels to expect.
        source.newestFrame = [this] {
            ++asked;
            return std::shared_ptr<const Image>(frame);
        };
        source.startGrabbing = [this] { ++starts; };
        source.stopGrabbing = [this] { ++stops; };
        return source;
    }
};

// Code and text of each report in order of arrival. Global, because the callback is a plain
// function and the tests pass it no context.
std::vector<std::pair<int, std::string>> g_Reports;

void CollectReport(std::string text, int code, void*)
{
    g_Reports.emplace_back(code, text);
}

struct DisplayWindowsTest : ::testing::Test
{
    void SetUp() override
    {
        // Installed before a test builds its window, so overlay settings stored by an earlier test
        // are not picked up.
        DisplaySettingsStore::InstallSharedStore(std::make_shared<InMemorySettingsStore>());
        g_Reports.clear();
    }

    // Takes the text after the id and kind word. The id is fixed at 1, which is why the written
    // lines begin with "1".
    static void ReadVideo(VideoWindow& window, const std::string& rest)
    {
        std::istringstream in(rest);
        std::string token;
        window.ReadSettings(in, 1, token);
    }
};

TEST_F(DisplayWindowsTest, LiveWindowKeepsTheCameraAspectAndPaintsItsFrames)
{
    FakeCamera camera{Frame(2048, 2048, 40)};
    VideoWindow window;
    ReadVideo(window, "3\tLive_Video\t640\t480\t200\t200\tFixedAspectRatio");
    window.AttachSource(camera.Source());
    window.Start();
    // The recorded size includes a frame of 8 across and 34 down. 480 - 34 leaves a height of 446;
    // the square image makes the width 446 too, and 446 + 8 is 454.
    EXPECT_EQ(window.Settings().placement.width, 454);
    EXPECT_EQ(window.Settings().placement.height, 480);
    ASSERT_NE(window.Widget(), nullptr);
    EXPECT_EQ(window.Widget()->size(), QSize(446, 446));
    EXPECT_EQ(window.Widget()->windowTitle(), "Live_Video");
    EXPECT_EQ(camera.starts, 1);
    EXPECT_EQ(window.Overlay().m_InfoText, "2048x2048 ");
    std::ostringstream out;
    window.WriteSettings(out);
    EXPECT_EQ(out.str(), "1\tVideo\t3\tLive_Video\t454\t480\t200\t200\tFixedAspectRatio\n");

    // The program moves it: the recorded size keeps the aspect again.
    window.SetWindowRect(10, 20, 810, 620);
    // The arguments are corners, so the rectangle is 800 x 600. 600 - 34 gives a square of 566,
    // and 566 + 8 is 574.
    EXPECT_EQ(window.Settings().placement.width, 574);
    EXPECT_EQ(window.Settings().placement.height, 600);
    EXPECT_EQ(window.Widget()->size(), QSize(566, 566));

    // The user widens the window: the height follows.
    window.Widget()->resize(646, 566);
    // The width of 646 is kept and the square image sets the height to match.
    EXPECT_EQ(window.Widget()->size(), QSize(646, 646));

    const QImage shot = window.Widget()->grab().toImage();
    EXPECT_EQ(shot.size(), QSize(646, 646));
    // Lies in the top left block of the pattern, 255 - 40, even after scaling.
    EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(215, 215, 215));
    EXPECT_GT(camera.asked, 0);
}

// The program places the window before it starts: it opens there, not at the
// place its settings line gave.
TEST_F(DisplayWindowsTest, ALiveWindowPlacedBeforeItStartsOpensThere)
{
    FakeCamera camera{Frame(640, 480, 40)};
    VideoWindow window;
    ReadVideo(window, "3\tLive_Video\t320\t240\t0\t0");
    window.AttachSource(camera.Source());
    // Left, top, right and bottom: 600 x 450 at (300, 150), replacing the 320 x 240 at the origin
    // read above.
    window.SetWindowRect(300, 150, 900, 600);
    // The rectangle has to be remembered in the settings, as there is no widget yet to move.
    EXPECT_EQ(window.Widget(), nullptr);
    window.Start();
    ASSERT_NE(window.Widget(), nullptr);
    EXPECT_EQ(window.Settings().placement.x, 300);
    EXPECT_EQ(window.Settings().placement.y, 150);
    EXPECT_EQ(window.Settings().placement.width, 600);
    EXPECT_EQ(window.Settings().placement.height, 450);
    EXPECT_EQ(window.Widget()->pos(), QPoint(300, 150));
}

TEST_F(DisplayWindowsTest, LastCapturedModeShowsGivenImagesUntilLiveResumes)
{
    FakeCamera camera{Frame(64, 48, 0)};
    VideoWindow window;
    ReadVideo(window, "3\tSide\t200\t150\t0\t0");
    window.AttachSource(camera.Source());
    window.Start();
    window.ResumeLive(); // not in last-captured mode: nothing
    EXPECT_EQ(camera.starts, 1);

    const std::shared_ptr<Image> captured = Frame(64, 48, 100);
    window.ShowImage(*captured); // live: ignored
    window.ShowLastCaptured();
    // Entering this mode stops the live source and leaving it starts it again, which is why
    // `starts` goes from 1 to 2 below.
    EXPECT_EQ(camera.stops, 1);
    EXPECT_EQ(window.Widget()->windowTitle(), "Last Captured");
    // The image given while live was dropped, so there is just the background to paint.
    EXPECT_EQ(QColor(window.Widget()->grab().toImage().pixel(1, 1)), QColor(0xFA, 0xFA, 0xFA));
    window.ShowImage(*captured);
    captured->Fill(7); // the window keeps its own copy
    // 255 - 100, the value before the fill; a window sharing the image would show 7.
    EXPECT_EQ(QColor(window.Widget()->grab().toImage().pixel(1, 1)), QColor(155, 155, 155));

    window.ResumeLive();
    EXPECT_EQ(camera.starts, 2);
    EXPECT_EQ(window.Widget()->windowTitle(), "Side");
    // The live frame has shade 0, so its corner is 255 again and the captured image is gone.
    EXPECT_EQ(QColor(window.Widget()->grab().toImage().pixel(1, 1)), QColor(255, 255, 255));
}

TEST_F(DisplayWindowsTest, MouseAndKeysDriveTheOverlayAndReportThroughTheCallback)
{
    FakeCamera camera{Frame(1000, 1000, 40)};
    VideoWindow window;
    // The frame takes 8 across and 34 down. A 1000 x 1000 image in 500 x 500 means that one window
    // pixel stands for two image pixels.
    ReadVideo(window, "3\tLive_Video\t508\t534\t0\t0\tWithMouseOverlays"); // 500 x 500 client
    window.AttachSource(camera.Source());
    window.SetUiCallback(&CollectReport, nullptr);
    window.Start();
    QWidget* widget = window.Widget();
    ASSERT_EQ(widget->size(), QSize(500, 500));

    // Marker 1 sits at image (500, 200): window (250, 100).
    QTest::mouseMove(widget, QPoint(255, 105));
    EXPECT_TRUE(window.Overlay().m_Marker1Highlighted);
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(255, 105));
    QTest::mouseMove(widget, QPoint(265, 115));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(275, 105));
    DisplayOverlay overlay = window.Overlay();
    // The marker moves by the pointer's travel, not to the pointer: 275 - 255 is 20 window pixels
    // or 40 in the image, so 500 becomes 540. The detour downwards cancels out and y stays 200.
    EXPECT_EQ(overlay.m_Marker1X, 540);
    EXPECT_EQ(overlay.m_Marker1Y, 200);
    QTest::keyClick(widget, Qt::Key_Down);
    QTest::keyClick(widget, Qt::Key_Left);
    overlay = window.Overlay();
    // An arrow key moves the marker by one image pixel, not one window pixel.
    EXPECT_EQ(overlay.m_Marker1X, 539);
    EXPECT_EQ(overlay.m_Marker1Y, 201);
    QTest::mouseClick(widget, Qt::RightButton, {}, QPoint(100, 50));
    // The right click at window (100, 50) centres the box there, doubled to image coordinates.
    EXPECT_EQ(window.Overlay().m_BoxCenterX, 200);
    EXPECT_EQ(window.Overlay().m_BoxCenterY, 100);

    QCoreApplication::processEvents(); // reports arrive after the overlay is unlocked
    // Three fits one report for the end of the drag and one for each key.
    ASSERT_EQ(g_Reports.size(), 3u);
    // The texts agree with a second marker at (500, 400): offsets of 40 and 200 give 204.0, and
    // after both keys 39 and 199 give 202.8.
    EXPECT_EQ(g_Reports[0], std::make_pair(kUiMarkerDistance, std::string("204.0")));
    EXPECT_EQ(g_Reports[2], std::make_pair(kUiMarkerDistance, std::string("202.8")));

    std::ostringstream out;
    window.WriteSettings(out);
    EXPECT_EQ(out.str(), "1\tVideo\t3\tLive_Video\t508\t534\t0\t0\tWithMouseOverlays\n");
    window.ToggleMarkers();
    EXPECT_FALSE(window.Overlay().m_ShowMarker1);
}

// A box dragged over a colour frame with a dark line: the edge pairs of the
// sample columns and their mean width, sent with code 77.
TEST_F(DisplayWindowsTest, ProfileMeasurementFindsTheLineEdges)
{
    auto colour = std::make_shared<ImageRGB8>();
    colour->Allocate(500, 500);
    // Rows 200 to 235 are dark, 30 against 210, so the edges lie at 200 and at 236, the first
    // bright row again.
    for (uint32_t y = 0; y < 500; ++y)
        for (uint32_t x = 0; x < 500; ++x)
            for (int32_t c = 0; c < 3; ++c)
                colour->SetChannel(x, y, c, y >= 200 && y < 236 ? 30 : 210);
    FakeCamera camera{colour};
    VideoWindow window;
    ReadVideo(window, "3\tLive_Video\t508\t534\t0\t0\tWithMouseOverlays"); // 500 x 500 client
    window.AttachSource(camera.Source());
    window.SetUiCallback(&CollectReport, nullptr);
    window.ChangeOverlay([](DisplayOverlay& overlay) {
        // The settings line switched the markers on; this test needs the corner box and scan lines
        // instead.
        overlay.m_ShowMarker1 = overlay.m_ShowMarker2 = false;
        overlay.m_ShowCornerBox = overlay.m_ShowScanLines = true;
        // The cap on sample columns, and so the number of edge pairs expected below.
        overlay.m_MaxProfileColumns = 4;
    });
    window.Start();
    QWidget* widget = window.Widget();
    // Window and image are both 500 x 500, so mouse positions are image positions. The box spans
    // rows 150 to 300 and crosses both edges.
    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(100, 150));
    QTest::mouseMove(widget, QPoint(300, 300));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(300, 300));
    const std::vector<EdgePair> pairs = window.Overlay().m_LineProfile.GetEdgePairs();
    ASSERT_EQ(pairs.size(), 4u);
    for (const EdgePair& pair : pairs) {
        EXPECT_EQ(pair.first.y, 200);
        EXPECT_EQ(pair.second.y, 236);
    }
    EXPECT_TRUE(window.Overlay().m_ShowEdgePairs);
    QCoreApplication::processEvents();
    ASSERT_FALSE(g_Reports.empty());
    // 236 - 200 in all four columns, so the mean is 36.0.
    EXPECT_EQ(g_Reports.back(), std::make_pair(kUiProfileMeanWidth, std::string("36.0")));
}

TEST_F(DisplayWindowsTest, ImageWindowWidthFollowsTheShownImage)
{
    ImageWindow window;
    std::istringstream in("7\tLastCapture\tLast_Captured\t640\t480\t100\t100\n");
    std::string token;
    window.ReadSettings(in, 4, token);
    // Given before the start, so the window can open at the image's proportions. 480 - 34 leaves
    // 446 high, 4:3 of that is 594 wide, and 8 of frame makes 602.
    window.ShowImage(*Frame(1280, 960, 10));
    window.Start();
    EXPECT_EQ(window.Settings().placement.width, 602);
    ASSERT_NE(window.Widget(), nullptr);
    EXPECT_EQ(window.Widget()->size(), QSize(594, 446));
    EXPECT_EQ(window.Widget()->windowTitle(), "Last_Captured");

    // Before any image an image window paints only its background.
    ImageWindow empty;
    empty.Start();
    EXPECT_EQ(QColor(empty.Widget()->grab().toImage().pixel(5, 5)), QColor(0xFA, 0xFA, 0xFA));
}

// Reports the same 5000 x 5000 size on each request.
struct SquareSpecimen final : SpecimenSizeSource
{
    bool GetSpecimenSizeUm(double& sizeX, double& sizeY) const override
    {
        sizeX = sizeY = 5000;
        return true;
    }
};

TEST_F(DisplayWindowsTest, SimulatedCameraRunsLiveForASecondAndLeavesAPicture)
{
    // Declared before the camera, which is given its address, so that it is destroyed after it.
    SquareSpecimen specimen;
    VirtualCamera camera;
    camera.SetSpecimenSource(&specimen);
    camera.Open();
    {
        // The inner block ends the window's life while the camera lives on, so the check after it
        // can see whether the grabbing stopped.
        VideoWindow window;
        ReadVideo(window, "1\tLive_Video\t648\t514\t0\t0\tWithMouseOverlays");
        window.AttachCamera(&camera);
        // Switches on several overlay parts and spreads them out before the start, so that the
        // saved picture shows them together.
        window.ChangeOverlay([](DisplayOverlay& overlay) {
            overlay.m_ShowGrid = true;
            overlay.m_ShowResizeRect = true;
            overlay.m_ResizeRect.SetCenter(640, 480, 300, 200);
            overlay.m_ResizeRect.SelectHandle(5);
            overlay.m_ShowBox = true;
            overlay.m_BoxCenterX = 240;
            overlay.m_BoxCenterY = 240;
            overlay.m_BoxHalfWidth = overlay.m_BoxHalfHeight = 60;
            overlay.m_Marker1X = 420;
            overlay.m_Marker2X = 860;
            overlay.m_Marker1Y = overlay.m_Marker2Y = 470;
        });
        window.Start();
        EXPECT_TRUE(camera.IsGrabbing());
        // Keeps the event loop running, so the window can go on updating during the second.
        QTest::qWait(1000);
        // A loaded machine may take longer to deliver the first frame.
        EXPECT_TRUE(QTest::qWaitFor([&] { return camera.GetLastGrabbed() > 0; }, 30000));
        // The picture is left in the working directory, and its path is printed for a look by eye;
        // the test checks just that it could be saved.
        const QString path = QDir::current().absoluteFilePath("live_window_overlays.png");
        ASSERT_TRUE(window.Widget()->grab().save(path));
        std::printf("live window picture: %s\n", qPrintable(path));
    }
    // The window stopped the grabs when it went.
    EXPECT_FALSE(camera.IsGrabbing());
}

} // namespace
} // namespace orbisk
