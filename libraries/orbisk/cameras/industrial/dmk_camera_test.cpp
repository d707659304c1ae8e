/*
 * Exercises the camera classes through two device sources: a scripted device whose frames, clock
 * and answers the tests set by hand, and Aravis' simulated camera with a real stream. A typical
 * test builds a library, feeds a settings line to the camera, calls Open and then Initialize, and
 * reads what reached the device through the library's `last` pointer. That pointer does not own
 * the device; the camera does. The scripted tests use exact expected values because nothing moves
 * unless they move it, while the simulated camera runs in real time, so its checks retry or use
 * one-sided limits.
 */
#include "cameras/industrial/dmk_models.h"

#include "images/image_rgb8.h"
#include "platform/clock.h"
#include "platform/headless_ui_service.h"
#include "platform/message_log.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <sstream>
#include <thread>

namespace orbisk {
namespace {

// ---------------------------------------------------------------- a scripted device

// Frames appear when the test delivers them, on a clock the test sets.
class ScriptedDevice final : public IndustrialDevice
{
public:
    // A refusal returns before `asked` and `info` are touched, so the format of the last accepted
    // call stays in force.
    bool SetFormat(const IndustrialFormat& format, std::string& error) override
    {
        if (format.pixelFormats.empty()) {
            error = "no format";
            return false;
        }
        asked = format;
        // Without an offered format the device takes the first name of the list, so the order of
        // the model's list is its order of preference.
        info.pixelFormat = pixelFormatOffered.empty() ? format.pixelFormats.front() : pixelFormatOffered;
        // Deliver sizes its frames from this value: one byte per pixel for Mono8, three for any
        // other format.
        info.bitsPerPixel = info.pixelFormat == "Mono8" ? 8 : 24;
        // An override replaces the size asked, which lets a test play a device that answers with
        // another size than it was given.
        info.width = deliveredWidth > 0 ? deliveredWidth : format.width;
        info.height = deliveredHeight > 0 ? deliveredHeight : format.height;
        info.x = format.x;
        info.y = format.y;
        return true;
    }
    IndustrialFormatInfo GetFormat() override { return info; }
    double GetMaxFrameRate() override { return maxFrameRate; }
    bool SetFrameRate(double fps) override
    {
        frameRate = fps;
        return true;
    }
    // The range is read again at each call, so a test can change `exposureRange` while the camera
    // is open.
    bool GetExposureRange(double& minimum, double& maximum) override
    {
        minimum = exposureRange[0];
        maximum = exposureRange[1];
        return true;
    }
    bool SetExposure(double ms) override
    {
        exposure = ms;
        return true;
    }
    double GetExposure() override { return exposure; }
    bool SetAutoExposure(bool) override { return false; }
    // With a range of 0 to 480, one percent is 4.8 units: 25 percent is 120 and 48 units read back
    // as 10 percent.
    bool GetGainRange(double& minimum, double& maximum) override
    {
        minimum = 0;
        maximum = 480;
        return true;
    }
    bool SetGain(double value) override
    {
        gain = value;
        return true;
    }
    double GetGain() override { return gain; }
    bool SetAutoGain(bool) override { return false; }
    // The count given here is the limit Deliver trims to. Until a stream has started it is 0, and
    // a delivered frame would be dropped at once.
    bool StartStream(int32_t heldFrames) override
    {
        held = static_cast<size_t>(heldFrames);
        live = true;
        return true;
    }
    // The held frames stay in place, so a Capture that fails afterwards fails because the device
    // is not live, not because there is no frame.
    void StopStream() override { live = false; }
    bool IsLive() const override { return live; }
    int64_t NowMs() const override { return now; }
    // Hands out the deque itself rather than a copy; there is no lock because the scripted tests
    // run on one thread.
    void VisitFrames(const std::function<void(const std::deque<HeldFrame>&)>& visit) override
    {
        visit(frames);
    }

    // A frame of the present format, every byte `value`.
    void Deliver(int64_t startMs, uint8_t value)
    {
        // Needs a format accepted by SetFormat. A Mono8 region of 4 x 2 pixels gives 8 bytes.
        const size_t bytes = static_cast<size_t>(info.width) * info.height * (info.bitsPerPixel / 8);
        // Each frame points into its entry here. Adding at the back and removing at the front of a
        // deque leaves the other entries where they are, so those pointers stay valid.
        storage.emplace_back(bytes, value);
        // Frame numbers begin at 1, so the frame delivered at loop index 15 has number 16.
        frames.push_back({nullptr, storage.back().data(), bytes, startMs, ++frameNumber});
        // Both deques lose their oldest entry together; otherwise a frame could outlive its bytes
        // or the two would no longer match.
        while (frames.size() > held) {
            frames.pop_front();
            storage.pop_front();
        }
    }

    // The request as the camera made it, kept apart from `info`, the device's answer, because the
    // two may differ.
    IndustrialFormat asked;
    IndustrialFormatInfo info;
    int32_t deliveredWidth = 0; // else the size asked
    int32_t deliveredHeight = 0;
    double exposureRange[2] = {0.01, 1000};
    std::string pixelFormatOffered;
    double maxFrameRate = 30;
    double frameRate = 0;
    double exposure = 0;
    double gain = 0;
    bool live = false;
    size_t held = 0;
    // Device clock in milliseconds. It has its own origin, so the camera has to work out the
    // offset to its own clock.
    int64_t now = 0;
    uint64_t frameNumber = 0;
    std::deque<HeldFrame> frames;
    std::deque<std::vector<uint8_t>> storage;
};

// Records which devices were opened and gives access to the latest one. `last` is valid only as
// long as the camera that received the device keeps it, and it moves on when another camera opens.
class ScriptedLibrary final : public IndustrialDeviceLibrary
{
public:
    std::vector<IndustrialDeviceInfo> ListDevices() override { return devices; }
    std::unique_ptr<IndustrialDevice> Open(const IndustrialDeviceInfo& device) override
    {
        opened.push_back(device.id);
        auto scripted = std::make_unique<ScriptedDevice>();
        // Copied at opening, so a test has to set `pixelFormat` before it calls Open.
        scripted->pixelFormatOffered = pixelFormat;
        last = scripted.get();
        return scripted;
    }

    std::vector<IndustrialDeviceInfo> devices;
    std::vector<std::string> opened;
    std::string pixelFormat;
    ScriptedDevice* last = nullptr;
};

// One device of each kind. The tests keep their share of the library, so they can shorten the list
// after a camera has been built on it.
std::shared_ptr<ScriptedLibrary> TwoModels()
{
    auto library = std::make_shared<ScriptedLibrary>();
    library->devices = {{"tis-1", "DMK 33UX174", "11"}, {"tis-2", "DFK 27AUJ003", "22"}};
    return library;
}

// Takes the id and the type name off the line first, since ReadSettings expects the stream to
// stand at the connection word.
void ReadLine(Camera& camera, const std::string& line)
{
    std::istringstream in(line);
    int32_t id = 0;
    std::string type;
    in >> id >> type;
    std::string key;
    camera.ReadSettings(in, id, key);
}

std::string WrittenLine(Camera& camera)
{
    std::ostringstream out;
    camera.WriteSettings(out);
    return out.str();
}

TEST(DMKCameraTest, EachModelChoosesTheDeviceOfItsKindByName)
{
    auto library = TwoModels();
    DMK33UXCamera grey(library);
    DMK27AUCamera colour(library);
    EXPECT_EQ(grey.Open(), 1);
    EXPECT_EQ(colour.Open(), 1);
    // Each model skipped the other's device although both saw the same list.
    EXPECT_EQ(library->opened, (std::vector<std::string>{"tis-1", "tis-2"}));
    EXPECT_EQ(grey.GetSerialNumber(), 11);
    EXPECT_EQ(colour.GetSerialNumber(), 22);
    // The name holds both 33UX and 27AU; 27AU decides.
    EXPECT_EQ(DMKCamera::DeviceKind("DMK 33UX27AU"), CAMERA_DMK27AU);

    // Only grey cameras attached: the colour model finds none and says so at Initialize.
    library->devices.pop_back();
    // Declared before the camera that keeps a pointer to it, so it is destroyed after that camera.
    HeadlessUiService ui;
    DMK27AUCamera missing(library);
    missing.SetUiService(&ui);
    EXPECT_EQ(missing.Open(), -1);
    EXPECT_EQ(missing.Initialize(), -1);
    EXPECT_FALSE(missing.IsStreaming());
    // An empty list gets a different text from a list without a fitting device. Two questions in
    // total show that Open asks nothing itself and each Initialize asks once.
    library->devices.clear();
    EXPECT_EQ(missing.Initialize(), -1);
    ASSERT_EQ(ui.Questions().size(), 2u);
    EXPECT_EQ(ui.Questions()[0].text, "Specified Camera Not Detected\nCheck Connections...");
    EXPECT_EQ(ui.Questions()[1].text, "No Camera Detected\nCheck Connections...");
}

TEST(DMKCameraTest, ModesAndRegionAskForTheModelsFormats)
{
    auto library = TwoModels();
    DMK33UXCamera grey(library);
    ReadLine(grey, "1\tDMK33UXCamera\tUSB\t10\t10\tResolution 1024x1024");
    ASSERT_EQ(grey.Open(), 1);
    ASSERT_EQ(grey.Initialize(), 1);
    // This reference is still used after SetRoi, which relies on the camera restarting the stream
    // on the same device instead of opening it anew.
    ScriptedDevice& device = *library->last;
    EXPECT_EQ(device.asked.pixelFormats, std::vector<std::string>{"Mono8"});
    EXPECT_EQ(device.asked.width, 1024);
    EXPECT_EQ(device.asked.binning, 2);
    EXPECT_EQ(grey.GetRecommendedMaxImageRate(), 50.0);

    // A region restarts the stream with the region's size, x counted from 200.
    grey.SetRoi({true, 10, 20, 300, 200});
    // The region is asked for at full resolution even though the settings line chose the binned
    // mode. Its x becomes 10 + 200 = 210, while y goes through as 20.
    EXPECT_EQ(device.asked.width, 300);
    EXPECT_EQ(device.asked.binning, 1);
    EXPECT_EQ(device.asked.x, 210);
    EXPECT_EQ(device.asked.y, 20);
    EXPECT_EQ(grey.GetWidth(), 300);
    EXPECT_TRUE(grey.IsStreaming());

    DMK27AUCamera colour(library);
    // Has to come before Open, because the library hands the format to the device at that moment.
    library->pixelFormat = "BGR8";
    ASSERT_EQ(colour.Open(), 1);
    ASSERT_EQ(colour.Initialize(), 1);
    EXPECT_EQ(library->last->asked.width, 1536);
    EXPECT_EQ(library->last->asked.x, -1); // centred
    std::unique_ptr<Image> image;
    colour.CreateImage(image, 0);
    // BGR8 counts as 24 bits, so the image must be the colour type, with its flag telling readers
    // that blue comes first.
    auto* rgb = dynamic_cast<ImageRGB8*>(image.get());
    ASSERT_NE(rgb, nullptr);
    EXPECT_TRUE(rgb->m_BGR);
    EXPECT_EQ(rgb->m_Width, 1536u);
    EXPECT_EQ(rgb->m_Info.m_Camera, CAMERA_DMK27AU);
}

TEST(DMKCameraTest, FrameRateIsTheHighestOfferedUnlessMaxfpsBoundsIt)
{
    auto library = TwoModels();
    DMK33UXCamera free(library);
    ASSERT_EQ(free.Open(), 1);
    ASSERT_EQ(free.Initialize(), 1);
    EXPECT_EQ(free.GetFrameRate(), 30.0);
    EXPECT_EQ(library->last->frameRate, 30.0);

    DMK33UXCamera bounded(library);
    // Maxfps is an upper bound: the device offers 30, the line allows 12.5, and the lower value is
    // set.
    ReadLine(bounded, "1\tDMK33UXCamera\tUSB\t10\t10\tMaxfps\t12.5");
    ASSERT_EQ(bounded.Open(), 1);
    ASSERT_EQ(bounded.Initialize(), 1);
    EXPECT_EQ(library->last->frameRate, 12.5);
}

TEST(DMKCameraTest, GainIsPercentOfTheRangeAndNegativeMeansNone)
{
    auto library = TwoModels();
    DMK33UXCamera camera(library);
    ASSERT_EQ(camera.Open(), 1);
    ASSERT_EQ(camera.Initialize(), 1);
    ScriptedDevice& device = *library->last;
    camera.SetGain(25);
    // 25 percent of 480.
    EXPECT_EQ(device.gain, 120.0);
    camera.SetGain(-1);
    EXPECT_EQ(camera.GetGain(), 0.0);
    EXPECT_EQ(device.gain, 0.0);
    camera.SetGain(250);
    EXPECT_EQ(camera.GetGain(), 100.0);
    // The step is in percent and starts from the clamped value: 100 - 40 = 60 percent, which is
    // 288 of 480.
    camera.AdjustGain(-40);
    EXPECT_EQ(device.gain, 288.0);

    // Automatic gain reads the device's value back as percent.
    camera.SetAutoGain(true);
    device.gain = 48;
    EXPECT_EQ(camera.GetGain(), 10.0);
}

TEST(DMKCameraTest, ShutterIsClampedToTheDevicesRangeAndKeptBeforeTheDeviceOpens)
{
    auto library = TwoModels();
    DMK33UXCamera camera(library);
    // There is no device yet, so the camera keeps the value and Initialize hands it over.
    camera.SetShutter(7.5); // from a template, before the camera opens
    ASSERT_EQ(camera.Open(), 1);
    ASSERT_EQ(camera.Initialize(), 1);
    EXPECT_EQ(library->last->exposure, 7.5);
    // A value above the range is a success with the nearest allowed value, 5000 becoming 1000; a
    // value that is not a number is refused.
    EXPECT_EQ(camera.SetShutter(5000), 1);
    EXPECT_EQ(camera.ReadShutter(), 1000.0);
    EXPECT_EQ(camera.SetShutter(std::nan("")), -1);
}

// Values from a settings line or the device beyond their limits are refused
// with a line in the log; the camera keeps what it had.
TEST(DMKCameraTest, OutsideValuesBeyondTheirLimitsAreRefused)
{
    test::LogCapture log;
    auto library = TwoModels();
    DMK33UXCamera camera(library);
    ReadLine(camera, "1\tDMK33UXCamera\tUSB\t1e10\t3e9\tMaxfps\t1e-300\tResolution 2048x2048 "
                     "ROI 0 0 46341 46341");
    // Each refused value leaves its default: shutter 10, gain 10, 15 frames per second and no
    // region. The mode next to the refused region is still taken, so one bad value does not
    // discard the line.
    EXPECT_EQ(WrittenLine(camera), "1\tDMK33UXCamera\tUSB\t10\t10\tCameraIndex 255\tPixPerUmPerZoom\t0.305"
                                   "\tMaxfps\t15\tResolution 2048x2048\n");
    // With this x, adding the width of 10 goes past the largest 32-bit integer, so a bounds check
    // has to avoid overflowing sum.
    ReadLine(camera, "1\tDMK33UXCamera\tUSB\tnan\t-1\tResolution 2048x2048 ROI 2147483647 0 10 10");
    EXPECT_EQ(camera.ReadShutter(), 10.0);
    EXPECT_EQ(camera.GetGain(), 10.0);
    // One pixel wider than the 2048 pixel sensor.
    EXPECT_FALSE(camera.SetRoi({true, 0, 0, 2049, 100}));
    EXPECT_EQ(camera.SetShutter(2e10), -1); // before the device opens too
    // Exactly one line each: a refusal must be logged, and not repeated by later calls.
    for (const char* refused :
         {"Refused: \"Shutter 1e10\": \"1e10\" is not a number from 0 to 2147483647.",
          "Refused: \"Gain 3e9\": \"3e9\" is not a number from 0 to 100.",
          "Refused: \"Maxfps 1e-300\": not a frame rate this program takes.",
          "Refused: \"ROI 0 0 46341 46341\": the region 0 0 46341 46341 does not fit",
          "Refused: \"Shutter nan\": \"nan\" is not a number",
          "Refused: \"Gain -1\": \"-1\" is not a number from 0 to 100.",
          "Refused: \"ROI 2147483647 0 10 10\"", "region 0 0 2049 100", "a shutter of 2e+10 ms is refused"})
        EXPECT_EQ(log.Count(refused), 1u) << refused << "\n" << log.Text();

    // The device's answers: an exposure range beyond what a frame records,
    // an automatic exposure of 1e10 ms.
    ASSERT_EQ(camera.Open(), 1);
    ScriptedDevice& device = *library->last;
    // Must be set between Open, which creates the device, and Initialize, which reads the range.
    device.exposureRange[1] = 1e10;
    ASSERT_EQ(camera.Initialize(), 1);
    EXPECT_EQ(device.exposure, 0); // never set
    // 5 ms would be fine in itself, but the range is refused as a whole. Initialize logged the
    // first of the two lines and this call the second.
    EXPECT_EQ(camera.SetShutter(5), -1);
    EXPECT_EQ(log.Count("Error setting camera shutter: the camera's range 0.01 to 1e+10 ms"), 2u);
    device.exposureRange[1] = 1000;
    EXPECT_EQ(camera.SetShutter(5), 1);
    // Automatic shutter makes ReadShutter ask the device. Its answer of 1e10 ms is refused and the
    // last accepted 5 ms is returned instead.
    camera.SetAutoShutter(true);
    device.exposure = 1e10;
    EXPECT_EQ(camera.ReadShutter(), 5.0);
    EXPECT_EQ(log.Count("Error getting camera shutter"), 1u);
    std::unique_ptr<Image> image;
    camera.CreateImage(image, 0);
    // New images carry the kept shutter and gain, not the refused reading.
    EXPECT_EQ(image->m_Info.m_Shutter, 5);
    EXPECT_EQ(image->m_Info.m_Gain, 10);
}

TEST(DMKCameraTest, AFormatOrFrameRateBeyondWhatWasAskedStopsTheStart)
{
    test::LogCapture log;
    HeadlessUiService ui;
    auto library = TwoModels();
    DMK33UXCamera camera(library);
    camera.SetUiService(&ui);
    ASSERT_EQ(camera.Open(), 1);
    // 46341 x 46341 pixels would be 2 GB a frame, 30 of them in the ring.
    library->last->deliveredWidth = 46341;
    library->last->deliveredHeight = 46341;
    EXPECT_EQ(camera.Initialize(), -1);
    EXPECT_EQ(log.Count("46341x46341 pixels delivered for 2048x2048 asked"), 1u) << log.Text();
    // The size is checked before it is taken over, so a refused format leaves the camera's own
    // size alone.
    EXPECT_EQ(camera.GetWidth(), 1280); // as constructed

    // Zero turns the override off, so the format passes and the start gets as far as the frame
    // rate.
    library->last->deliveredWidth = 0;
    library->last->deliveredHeight = 0;
    for (double rate : {1e-300, 1e300, std::nan("")}) {
        library->last->maxFrameRate = rate;
        EXPECT_EQ(camera.Initialize(), -1) << rate;
    }
    // One question for each of the three rates; the refused format was only logged.
    EXPECT_EQ(ui.Questions().size(), 3u);
    EXPECT_EQ(ui.Questions().back().text, "No FrameRates Detected\n");
    EXPECT_EQ(log.Count("a frame rate of"), 3u);
}

// The exposure interval of each held frame serves requests; older and newer
// times get their own answers.
TEST(DMKCameraTest, BufferedImageIsTheFrameExposedAtTheRequestedTime)
{
    auto library = TwoModels();
    // Set before Initialize, because the offset between the clocks is taken when the stream
    // starts: 5000 - 1000 = 4000.
    ManualClock clock(5000);
    DMK33UXCamera camera(library);
    camera.SetClock(clock);
    // The tiny region keeps each frame at 8 bytes. 15 frames per second give the period of about
    // 66 ms used below.
    ReadLine(camera, "1\tDMK33UXCamera\tUSB\t10\t10\tMaxfps\t15\tResolution 2048x2048 ROI 0 0 4 2");
    std::shared_ptr<const Image> frame;
    int64_t stamp = 0;
    EXPECT_EQ(camera.GetBufferedImage(5000, frame, stamp), Camera::kNotStreaming);

    ASSERT_EQ(camera.Open(), 1);
    ScriptedDevice* device = nullptr;
    library->last->now = 1000; // device clock 4000 ms behind the camera's
    device = library->last;
    ASSERT_EQ(camera.Initialize(), 1);
    // Streaming without a frame yet means the caller should try later, unlike the answer before
    // opening.
    EXPECT_EQ(camera.GetBufferedImage(5000, frame, stamp), Camera::kNotYetCaptured);

    // Frames every 66 ms from device time 1000; 30 held, the oldest dropped.
    for (int i = 0; i < 40; ++i)
        device->Deliver(1000 + 66 * i, static_cast<uint8_t>(i));
    // Half a period (33 ms) is added to the request: frame 15 starts at 1990.
    ASSERT_EQ(camera.GetBufferedImage(4000 + 1990 - 33, frame, stamp), Camera::kFound);
    // The request is 1957 on the device clock; plus 33 it is exactly 1990, so a frame's start
    // belongs to its own interval.
    EXPECT_EQ(stamp, 4000 + 1990);
    EXPECT_EQ(frame->GetBuffer()[0], 15);
    EXPECT_EQ(frame->m_Info.m_FullHeight, 16u); // the frame number
    // 2000 + 33 = 2033 is still before frame 16 starts at 2056.
    ASSERT_EQ(camera.GetBufferedImage(4000 + 1990 + 10, frame, stamp), Camera::kFound);
    EXPECT_EQ(frame->GetBuffer()[0], 15);
    // The newest frame covers one period.
    ASSERT_EQ(camera.GetBufferedImage(4000 + 1000 + 66 * 39 + 20, frame, stamp), Camera::kFound);
    // Frame 39 starts at 3574 and covers the time up to 3640; the request lands on 3627.
    EXPECT_EQ(frame->GetBuffer()[0], 39);
    const std::shared_ptr<const Image> held = frame;
    // 3706 + 33 = 3739 lies past the newest frame's period. Being early is not an overload, so the
    // count stays at 0.
    EXPECT_EQ(camera.GetBufferedImage(4000 + 1000 + 66 * 41, frame, stamp), Camera::kNotYetCaptured);
    EXPECT_EQ(camera.GetOverloadCount(), 0);
    // Of the 40 frames, 10 to 39 are still held and the oldest starts at 1660. This request lands
    // on 1363, and each request that comes too late adds one to the overload count.
    EXPECT_EQ(camera.GetBufferedImage(4000 + 1000 + 66 * 5, frame, stamp), Camera::kOverwritten);
    EXPECT_EQ(camera.GetBufferedImage(4000 + 1000, frame, stamp), Camera::kOverwritten);
    EXPECT_EQ(camera.GetOverloadCount(), 2);
    // A frame handed out is never overwritten by a later request.
    ASSERT_EQ(camera.GetBufferedImage(4000 + 1990, frame, stamp), Camera::kFound);
    // `held` keeps a second reference to frame 39, so the camera has to use another image for the
    // new request.
    EXPECT_EQ(held->GetBuffer()[0], 39);
    EXPECT_NE(held.get(), frame.get());

    // 10 ms after the newest frame's start, 56 ms remain to the next.
    clock.Set(4000 + 1000 + 66 * 39 + 10);
    // A period of about 66 ms less the 10 ms gone.
    EXPECT_EQ(camera.GetMsToNextFrame(), 56);
    // Whole periods (200 ms are three) are taken out at once, however long ago
    // the newest frame began; a rounding of the millisecond may differ.
    clock.Set(4000 + 1000 + 66 * 39 + 10 + 200 * 100000000LL);
    // The clock moved on by 20,000,000,000 ms, which is more than 32 bits hold and far too many
    // periods to take off one at a time.
    EXPECT_NEAR(camera.GetMsToNextFrame(), 56, 1);

    camera.Close();
    EXPECT_EQ(camera.GetBufferedImage(4000 + 1990, frame, stamp), Camera::kNotStreaming);
}

TEST(DMKCameraTest, CaptureFailsWhenNotStreamingAndTheRingDoesNotAdvance)
{
    auto library = TwoModels();
    DMK33UXCamera camera(library);
    ReadLine(camera, "1\tDMK33UXCamera\tUSB\t0\t10\tResolution 2048x2048 ROI 0 0 4 2");
    ASSERT_EQ(camera.Open(), 1);
    ASSERT_EQ(camera.Initialize(), 1);
    // Comes after Initialize, when the 4 x 2 region is already the present format.
    camera.AllocateRing(3);
    library->last->Deliver(0, 7);
    camera.GrabToRing();
    EXPECT_EQ(camera.GetLastGrabbed(), 0);
    EXPECT_EQ(camera.GetNewestImage()->GetBuffer()[0], 7);

    // Stops the device behind the camera's back; the frame it delivered is still held, and Capture
    // must refuse it all the same.
    library->last->StopStream();
    std::unique_ptr<Image> image;
    camera.CreateImage(image, 0);
    EXPECT_EQ(camera.Capture(*image), -1);
    camera.GrabToRing();
    // A failed grab leaves both positions alone, so the live view keeps its last good image and
    // slot 1 is used by the next success.
    EXPECT_EQ(camera.GetLastGrabbed(), 0);
    EXPECT_EQ(camera.GetNextSlot(), 1);
}

TEST(DMKCameraTest, SettingsLineReadsBackByteForByte)
{
    // Between them the lines cover automatic gain and automatic shutter, both connection words, a
    // given and an unset camera index, and a mode with and without a region.
    const std::string lines[] = {
        "3\tDMK33UXCamera\tUSB\t12.5\tAuto\tCameraIndex 1\tPixPerUmPerZoom\t0.305\tMaxfps\t15\tResolution "
        "1024x1024 ROI 0 512 2048 1024\n",
        "4\tDMK27AUCamera\tFirewire\tAuto\t30\tCameraIndex "
        "255\tPixPerUmPerZoom\t1.2\tMaxfps\t7.5\tResolution "
        "1536x1536\n",
    };
    for (const std::string& line : lines) {
        std::unique_ptr<DMKCamera> camera;
        if (line.find("27AU") != std::string::npos)
            camera = std::make_unique<DMK27AUCamera>(TwoModels());
        else
            camera = std::make_unique<DMK33UXCamera>(TwoModels());
        ReadLine(*camera, line);
        EXPECT_EQ(WrittenLine(*camera), line);
    }

    // Without "Resolution" the mode is undefined and the full sensor is used.
    DMK33UXCamera bare(TwoModels());
    // ReadSettings stops at the first word it does not know and hands it back in `key`, here the 7
    // that begins the next camera's entry. The 7 in the written line comes from the id argument.
    std::istringstream in("USB 1 2 7 VirtualCamera");
    std::string key;
    bare.ReadSettings(in, 7, key);
    EXPECT_EQ(key, "7");
    EXPECT_EQ(WrittenLine(bare),
              "7\tDMK33UXCamera\tUSB\t1\t2\tCameraIndex 255\tPixPerUmPerZoom\t0.305\tMaxfps\t15"
              "\tResolution undefined\n");
    EXPECT_EQ(bare.GetModeFormat(DMKCamera::kNoDevice).width, 2048);
}

// ---------------------------------------------------------------- Aravis' simulated camera

// Aravis' device list narrowed to its simulated camera, keeping the device the
// camera opens within reach of the test.
class FakeOnly final : public IndustrialDeviceLibrary
{
public:
    FakeOnly()
    {
        // The simulated camera is switched on before the library is asked for any list, so that it
        // can appear there.
        EnableFakeIndustrialCamera();
        m_Aravis = AravisDeviceLibrary();
    }
    std::vector<IndustrialDeviceInfo> ListDevices() override
    {
        std::vector<IndustrialDeviceInfo> fake;
        for (const IndustrialDeviceInfo& device : m_Aravis->ListDevices()) {
            // Leaves out real cameras attached to the machine. The grey model accepts this one
            // because a name without 27AU counts as its kind.
            if (device.id == "Fake_1")
                fake.push_back(device);
        }
        return fake;
    }
    std::unique_ptr<IndustrialDevice> Open(const IndustrialDeviceInfo& device) override
    {
        auto opened = m_Aravis->Open(device);
        last = opened.get();
        return opened;
    }

    IndustrialDevice* last = nullptr;

private:
    std::shared_ptr<IndustrialDeviceLibrary> m_Aravis;
};

// Waits (bounded) until `done` holds.
template <typename Condition> bool WaitFor(Condition done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        // The condition is tested before the limit, so a condition that already holds succeeds
        // without waiting.
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(DMKCameraFakeTest, StreamsTimeMatchedFramesFromTheSimulatedCamera)
{
    auto library = std::make_shared<FakeOnly>();
    ASSERT_EQ(library->ListDevices().size(), 1u);
    DMK33UXCamera camera(library);
    const std::string line =
        "1\tDMK33UXCamera\tUSB\t5\t40\tCameraIndex 255\tPixPerUmPerZoom\t0.305\tMaxfps\t100"
        "\tResolution 2048x2048 ROI 0 100 256 192\n";
    ReadLine(camera, line);
    ASSERT_EQ(camera.Open(), 1);
    ASSERT_EQ(camera.Initialize(), 1);
    ASSERT_TRUE(camera.IsStreaming());
    IndustrialDevice& device = *library->last;

    // Opening chose device 0, and the written line now names it in place of the unset index 255.
    EXPECT_EQ(WrittenLine(camera), std::string(line).replace(line.find("255"), 3, "0"));

    // Exposure, gain and region reach the device.
    EXPECT_NEAR(device.GetExposure(), 5.0, 1e-6);
    double gainMin = 0, gainMax = 0;
    ASSERT_TRUE(device.GetGainRange(gainMin, gainMax));
    // 40 percent of the range, counted from the device's minimum, which need not be 0.
    EXPECT_NEAR(device.GetGain(), gainMin + 0.4 * (gainMax - gainMin), 1e-6);
    camera.SetShutter(2.5);
    EXPECT_NEAR(device.GetExposure(), 2.5, 1e-6);
    const IndustrialFormatInfo format = device.GetFormat();
    EXPECT_EQ(format.pixelFormat, "Mono8");
    EXPECT_EQ(format.x, 200);
    EXPECT_EQ(format.y, 100);
    EXPECT_EQ(format.width, 256);
    EXPECT_EQ(format.height, 192);
    EXPECT_EQ(camera.GetFrameRate(), 100.0);

    // 50 frames come in at the set 100 per second; the newest 30 are held.
    // A loaded machine only slows the simulated camera, never speeds it up.
    const auto heldFrames = [&] {
        std::deque<HeldFrame> held;
        // Copies the list inside the visit, because the stream goes on and may change it once the
        // visit has returned.
        device.VisitFrames([&](const std::deque<HeldFrame>& frames) { held = frames; });
        return held;
    };
    const auto newest = [&] {
        const std::deque<HeldFrame> held = heldFrames();
        return held.empty() ? uint64_t{0} : held.back().frameNumber;
    };
    ASSERT_TRUE(WaitFor([&] { return newest() != 0; }));
    const uint64_t first = newest();
    // 50 more frames than the first seen is well past the 30 held, so the list is full and has
    // dropped old ones.
    ASSERT_TRUE(WaitFor([&] { return newest() >= first + 50; }));
    const std::deque<HeldFrame> held = heldFrames();
    ASSERT_EQ(held.size(), static_cast<size_t>(DMKCamera::kBufferCount));
    for (size_t i = 1; i < held.size(); ++i) {
        EXPECT_GT(held[i].frameNumber, held[i - 1].frameNumber);
        // Starts may be equal where frame numbers may not, since they are whole milliseconds.
        EXPECT_GE(held[i].startMs, held[i - 1].startMs);
    }
    // Divides by the difference of frame numbers, not by the count of entries, so lost frames do
    // not stretch the mean. The nominal period is 10 ms; there is only a lower limit because load
    // can lengthen it.
    const double period = static_cast<double>(held.back().startMs - held.front().startMs) /
                          static_cast<double>(held.back().frameNumber - held.front().frameNumber);
    EXPECT_GE(period, 8.0);

    // A held frame serves the requests of its exposure interval and is stamped
    // with its start on the camera's clock (a request is moved on by half a
    // frame period, 5 ms). The offset of the camera's clock comes from one
    // frame found; another frame is then asked for by its interval.
    std::shared_ptr<const Image> frame;
    int64_t stamp = 0;
    // Compares in 32 bits, the width in which the image carries the frame number.
    const auto indexOf = [](const std::deque<HeldFrame>& frames, uint32_t number) -> std::optional<size_t> {
        for (size_t i = 0; i < frames.size(); ++i)
            if (static_cast<uint32_t>(frames[i].frameNumber) == number)
                return i;
        return std::nullopt;
    };
    // Tries until a loaded machine's stream gives two neighbouring frames.
    const auto matched = [&] {
        // 30 frames at 10 ms span about 300 ms, so a moment 100 ms back lies well inside the held
        // frames.
        if (camera.GetBufferedImage(ProcessMs() - 100, frame, stamp) != Camera::kFound)
            return false;
        const std::deque<HeldFrame> now = heldFrames();
        const std::optional<size_t> found = indexOf(now, frame->m_Info.m_FullHeight);
        // The stream runs on between the calls. The frame needs a successor, and older ones in
        // front of it, so that its predecessor is not dropped before the second request.
        if (!found || *found < 2 || *found + 1 >= now.size())
            return false;
        const int64_t base = stamp - now[*found].startMs;
        // The frame before the one found, asked for by the middle of its interval.
        const HeldFrame& chosen = now[*found - 1];
        const int64_t gap = now[*found].startMs - chosen.startMs;
        // Taking 5 off cancels the half period the camera adds. With a gap of 10 the request is
        // the start itself, and 5 more lands in the middle. A gap under 2 has no middle to aim at.
        if (gap < 2 ||
            camera.GetBufferedImage(base + chosen.startMs + gap / 2 - 5, frame, stamp) != Camera::kFound)
            return false;
        EXPECT_EQ(frame->m_Info.m_FullHeight, static_cast<uint32_t>(chosen.frameNumber));
        EXPECT_EQ(stamp, base + chosen.startMs);
        EXPECT_EQ(frame->m_Width, 256u);
        return true;
    };
    EXPECT_TRUE(WaitFor(matched));
    EXPECT_EQ(camera.GetBufferedImage(ProcessMs() + 60000, frame, stamp), Camera::kNotYetCaptured);
    EXPECT_EQ(camera.GetBufferedImage(ProcessMs() - 60000, frame, stamp), Camera::kOverwritten);

    // The grab thread fills the ring with rising stamps.
    camera.StartGrabbing();
    ASSERT_TRUE(WaitFor([&] { return camera.GetLastGrabbed() >= 3; }));
    camera.StopGrabbing();
    // Grabbing has stopped by now, so the stamps cannot change while neighbours are compared.
    for (int32_t slot = 1; slot <= camera.GetLastGrabbed(); ++slot)
        EXPECT_GT(camera.GetRingStamp(slot), camera.GetRingStamp(slot - 1));
    EXPECT_EQ(camera.GetNewestImage()->m_Width, 256u);

    // Stop and open again.
    camera.Close();
    EXPECT_EQ(camera.GetBufferedImage(ProcessMs(), frame, stamp), Camera::kNotStreaming);
    ASSERT_EQ(camera.Open(), 1);
    ASSERT_EQ(camera.Initialize(), 1);
    // The reopened stream needs some time before a frame covers a moment 30 ms back, hence the
    // retries.
    ASSERT_TRUE(
        WaitFor([&] { return camera.GetBufferedImage(ProcessMs() - 30, frame, stamp) == Camera::kFound; }));
    camera.Close();
}

} // namespace
} // namespace orbisk
