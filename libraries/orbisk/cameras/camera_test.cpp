/*
 * Exercises the frame ring and the grab thread of Camera with a small camera that writes a running
 * count into pixel (0, 0), so a test can tell which capture a frame came from. The ring tests call
 * GrabToRing directly at times set on a manual clock, which makes the stamps predictable. One test
 * runs the real thread and moves its clock on a period at a time. The last test checks the camera
 * type names and needs no camera.
 */
#include "cameras/camera.h"

#include "cameras/grab_clock_fixture.h"

#include "images/image_mono.h"
#include "platform/message_log.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orbisk {
namespace {

// A ring camera whose frames carry a counter and whose captures can fail.
class CountingCamera final : public Camera
{
public:
    CountingCamera() : Camera(CAMERA_VIRTUAL, 9.0, 0.0, 0.0, 0.0) {}
    ~CountingCamera() override { StopGrabbing(); }

    void ReadSettings(std::istream& in, int32_t id, std::string& key) override
    {
        m_Id = id;
        ReadKey(in, key);
    }
    void WriteSettings(std::ostream&) override {}
    int32_t Open() override { return 1; }
    int32_t Initialize() override { return 1; }
    int32_t Close() override { return 1; }
    int32_t Capture(Image& target) override
    {
        // Fails before the count rises, so the counts number successful captures only.
        if (m_Fail)
            return 0;
        target.SetValue(0, 0, ++m_Count);
        return 1;
    }
    int32_t CreateImage(std::unique_ptr<Image>& slot, int32_t) override
    {
        auto image = std::make_unique<ImageMono16>();
        image->Allocate(2, 2);
        slot = std::move(image);
        // Lets a test see whether a ring was rebuilt or kept.
        ++m_Created;
        return 1;
    }
    void AdjustGain(double) override {}
    double GetFocus() override { return 0; }
    int32_t SetFocus(int32_t) override { return 0; }
    double GetAspectRatio() override { return 1; }
    int32_t SetIntProperty(int32_t) override { return -1; }
    int32_t SetGain(int32_t) override { return -1; }
    double ReadShutter() override { return m_ReadShutter; }
    int32_t SetShutter(double) override { return -1; }
    std::string GetFormatText() override { return "2x2"; }
    double GetFrameRate() override { return 1; }
    void SetAutoShutter(bool) override {}
    void SetAutoGain(bool) override {}
    int32_t GetMsToNextFrame() override { return 0; }
    std::string GetTypeName() const override { return "Counting"; }
    int32_t GetWidth() override { return 2; }
    int32_t GetHeight() override { return 2; }
    std::string GetHintText(int32_t) override { return {}; }
    void SetMode(uint8_t) override {}

    int32_t m_Count = 0;
    int32_t m_Created = 0;
    bool m_Fail = false;
    double m_ReadShutter = 9.0;
    // Hides the private Camera::m_Ring and is only the size RingSize returns; StartGrabbing uses
    // it, a direct AllocateRing call does not.
    int32_t m_Ring = 4;

protected:
    int32_t GrabPeriodMs() const override { return 5; }
    int32_t RingSize() const override { return m_Ring; }
};

class CameraRing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Camera.SetClock(m_Clock);
        m_Camera.AllocateRing(4);
    }
    // Grabs at the given clock times.
    void GrabAt(std::initializer_list<int64_t> times)
    {
        for (int64_t t : times) {
            // GrabToRing reads the clock once, so with the 9 ms shutter a grab at t is stamped t +
            // 4.
            m_Clock.Set(t);
            EXPECT_EQ(m_Camera.GrabToRing(), 1);
        }
    }
    int32_t FrameCount(const std::shared_ptr<const Image>& frame)
    {
        return frame ? frame->GetValue(0, 0) : -1;
    }

    // The camera keeps the clock's address; declared before m_Camera, the clock is destroyed after
    // it.
    ManualClock m_Clock{1000};
    CountingCamera m_Camera;
};

TEST_F(CameraRing, GrabsAdvanceAndWrap)
{
    EXPECT_EQ(m_Camera.GetLastGrabbed(), -1);
    EXPECT_EQ(m_Camera.GetNewestImage(), nullptr);
    GrabAt({1000, 1100, 1200});
    EXPECT_EQ(m_Camera.GetLastGrabbed(), 2);
    EXPECT_EQ(m_Camera.GetNextSlot(), 3);
    // Slot 3 takes the fourth grab; the fifth wraps, as (3 + 1) % 4 = 0, and replaces the first.
    GrabAt({1300, 1400});
    EXPECT_EQ(m_Camera.GetLastGrabbed(), 0);
    EXPECT_EQ(m_Camera.GetNextSlot(), 1);
    // Stamps lie half an exposure (9 ms, truncated to 4) after the grab.
    EXPECT_EQ(m_Camera.GetRingStamp(0), 1404);
    EXPECT_EQ(m_Camera.GetRingStamp(1), 1104);
    EXPECT_EQ(FrameCount(m_Camera.GetNewestImage()), 5);

    // No exposure, no delay: the sixth grab lands in slot 1 with the clock time itself.
    m_Camera.m_ReadShutter = 0;
    GrabAt({1500});
    EXPECT_EQ(m_Camera.GetRingStamp(1), 1500);
}

TEST_F(CameraRing, FailedCaptureChangesNothingAndLogsOnce)
{
    GrabAt({1000});
    std::ostringstream console;
    MessageLog::SetConsole(&console);
    m_Camera.m_Fail = true;
    // GrabToRing returns 1 for a failed capture too, so the check inside GrabAt still holds.
    GrabAt({2000});
    MessageLog::SetConsole(nullptr);
    EXPECT_EQ(console.str(), "Camera Capture Error\n");
    EXPECT_EQ(m_Camera.GetLastGrabbed(), 0);
    EXPECT_EQ(m_Camera.GetNextSlot(), 1);
    EXPECT_EQ(m_Camera.GetRingStamp(0), 1004);
    EXPECT_EQ(m_Camera.GetRingStamp(1), 0);
}

TEST_F(CameraRing, NearestStampWithTiesToTheLowerSlot)
{
    GrabAt({996, 1096, 1196}); // stamps 1000, 1100, 1200
    struct Case
    {
        int64_t time;
        int64_t stamp;
        int32_t count;
    };
    // 1050 is 50 from both 1000 and 1100 and stays with slot 0; 1051 is 51 from one and 49 from
    // the other. Times outside the stamps get the nearest end.
    for (const Case& c : {Case{1000, 1000, 1}, Case{1049, 1000, 1}, Case{1050, 1000, 1}, Case{1051, 1100, 2},
                          Case{1150, 1100, 2}, Case{5000, 1200, 3}, Case{0, 1000, 1}}) {
        std::shared_ptr<const Image> frame;
        int64_t stamp = -1;
        EXPECT_EQ(m_Camera.GetBufferedImage(c.time, frame, stamp), Camera::kFound) << c.time;
        EXPECT_EQ(stamp, c.stamp) << c.time;
        EXPECT_EQ(FrameCount(frame), c.count) << c.time;
    }
}

TEST_F(CameraRing, FramesHandedOutStayAsTheyWere)
{
    GrabAt({1000});
    std::shared_ptr<const Image> held;
    int64_t stamp = 0;
    ASSERT_EQ(m_Camera.GetBufferedImage(1000, held, stamp), Camera::kFound);
    // The fifth grab in all, at 1400, swaps the held frame out of slot 0 to be the spare; its use
    // count of 2 makes the sixth create a new frame, so the count in the held one stays 1.
    GrabAt({1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800}); // the ring wraps twice
    EXPECT_EQ(FrameCount(held), 1);
    std::shared_ptr<const Image> newest;
    ASSERT_EQ(m_Camera.GetBufferedImage(99999, newest, stamp), Camera::kFound);
    EXPECT_EQ(FrameCount(newest), 9);
    EXPECT_NE(newest, held);
}

TEST_F(CameraRing, RefusalsBeforeTheRingAndBeforeTheFirstGrab)
{
    CountingCamera fresh;
    std::shared_ptr<const Image> frame;
    // An arbitrary value that refused lookups must leave alone.
    int64_t stamp = 7;
    EXPECT_EQ(fresh.GetBufferedImage(1000, frame, stamp), Camera::kNotStreaming);
    fresh.AllocateRing(3);
    EXPECT_EQ(fresh.GetBufferedImage(0, frame, stamp), Camera::kNotYetCaptured);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(stamp, 7);
    fresh.FreeRing();
    EXPECT_FALSE(fresh.IsRingReady());
    EXPECT_EQ(fresh.GetBufferedImage(0, frame, stamp), Camera::kNotStreaming);
}

TEST_F(CameraRing, AllocateKeepsARingOfTheSameSize)
{
    GrabAt({1000, 1100});
    const int32_t created = m_Camera.m_Created;
    // Same size: no frame is created, and the stamps and the next slot carry on.
    m_Camera.AllocateRing(4);
    EXPECT_EQ(m_Camera.m_Created, created);
    EXPECT_EQ(m_Camera.GetRingStamp(1), 1104);
    EXPECT_EQ(m_Camera.GetNextSlot(), 2);

    m_Camera.AllocateRing(6);
    EXPECT_EQ(m_Camera.GetRingSize(), 6);
    EXPECT_EQ(m_Camera.GetNextSlot(), 0);
    for (int32_t slot = 0; slot < 6; ++slot)
        EXPECT_EQ(m_Camera.GetRingStamp(slot), 0);
    // The last grabbed index is still 1, within the six new slots, but slot 1 is not filled, so
    // there is no newest frame.
    EXPECT_EQ(m_Camera.GetNewestImage(), nullptr);
}

TEST(Camera, GrabThreadFillsTheRingAtItsPeriodAndStopsByJoin)
{
    CountingCamera camera;
    ManualClock clock(1000);
    // Set before the thread starts, since the thread reads the clock pointer without a lock.
    camera.SetClock(clock);
    // Large enough that the five grabs here fill slots 0 to 4 without wrapping.
    camera.m_Ring = 50;
    camera.StartGrabbing();
    EXPECT_TRUE(camera.IsGrabbing());
    camera.StartGrabbing(); // already running: nothing
    ASSERT_TRUE(WaitForGrab(camera, 0));
    for (int32_t slot = 1; slot <= 4; ++slot)
        ASSERT_TRUE(GrabAfterOnePeriod(camera, clock, 5, slot));
    camera.StopGrabbing();
    EXPECT_FALSE(camera.IsGrabbing());
    // One grab per period of the camera's clock, stamped mid-exposure.
    for (int32_t slot = 0; slot <= 4; ++slot)
        EXPECT_EQ(camera.GetRingStamp(slot), 1004 + 5 * slot) << slot;
    // Ten periods, enough for a loop still running to be due for another grab.
    clock.Advance(50);
    EXPECT_EQ(camera.GetLastGrabbed(), 4); // stopped: no more grabs
    EXPECT_TRUE(camera.IsRingReady());
}

TEST(Camera, TypeNames)
{
    for (int32_t type = 0; type <= 11; ++type)
        EXPECT_EQ(CameraTypeFromName(CameraTypeName(type)), type) << type;
    EXPECT_STREQ(CameraTypeName(CAMERA_VIRTUAL), "VirtualCamera");
    EXPECT_EQ(CameraTypeFromName("DMKCamera"), CAMERA_DMK33UX);
    // Names match by exact case.
    EXPECT_EQ(CameraTypeFromName("virtualcamera"), -1);
    EXPECT_STREQ(CameraTypeName(12), "");
}

} // namespace
} // namespace orbisk
