/*
 * Runs the USB camera classes against a scripted video source in place of a device, from device
 * and mode choice through decoding to controls and settings lines. A Rig gives the source to the
 * camera and keeps a plain pointer to it, so a test can queue frames, narrow a control's range or
 * refuse a control, then check what the camera wrote. Frames meant for a capture are queued after
 * Initialize, which takes a waiting frame itself. Where stamps or rates matter, time comes from a
 * clock moved by hand.
 */
#include "cameras/uvc/uvc_models.h"

#include "images/image_rgb8.h"
#include "images/jpeg_file.h"
#include "platform/clock.h"
#include "platform/message_log.h"

#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

namespace orbisk {
namespace {

// A USB camera the test scripts: its name list, modes, frames and controls.
class ScriptedSource final : public VideoSource
{
public:
    std::vector<VideoDeviceNode> ListDevices() override { return devices; }
    // Opening succeeds for whatever device is asked for, so a camera's -1 from Open comes from its
    // own choice of name or its limit on the mode list.
    bool Open(const VideoDeviceNode& device) override
    {
        opened = device.path;
        return true;
    }
    std::vector<VideoMode> ListModes() override { return modes; }
    // Accepts whatever mode it is given and keeps it, so an empty applied means that Initialize
    // found no mode to ask for.
    bool ApplyMode(const VideoMode& mode) override
    {
        applied = mode;
        return true;
    }
    bool ReadFrame(std::vector<unsigned char>& frame) override
    {
        // The clock moves before the queue is looked at, so a read that finds no frame takes
        // frameMs as well.
        if (clock != nullptr)
            clock->Advance(frameMs);
        if (frames.empty())
            return false;
        frame = frames.front();
        frames.pop_front();
        return true;
    }
    bool GetControlRange(VideoControl control, ControlRange& range) override
    {
        // A control absent from ranges reports that it has no range. SetControl does not consult
        // this map, so the picture settings still arrive without an entry here.
        const auto it = ranges.find(control);
        if (it == ranges.end())
            return false;
        range = it->second;
        return true;
    }
    bool SetControl(VideoControl control, int32_t value) override
    {
        // A refused control keeps its former value. An accepted one is stored without a range
        // check, so a test sees exactly the number the camera worked out.
        if (refused.count(control) != 0)
            return false;
        values[control] = value;
        return true;
    }
    bool GetControl(VideoControl control, int32_t& value) override
    {
        // Looking up a control that was never set adds it with the value 0, so after such a read
        // the values map is no longer empty.
        value = values[control];
        return true;
    }

    // A Motion-JPEG frame: black at the left, grey in the middle, white at the
    // right, the side bands `band` columns wide.
    void QueueFrame(uint32_t width, uint32_t height, uint32_t band)
    {
        frames.push_back(Encoded(width, height, band));
    }

    // The reference points into a static map, whose entries stay in place as others are added. A
    // caller may therefore hold one frame's bytes while further kinds are encoded.
    static const std::vector<unsigned char>& Encoded(uint32_t width, uint32_t height, uint32_t band)
    {
        // Encoding a large frame takes a while: each kind is made once.
        static std::map<std::tuple<uint32_t, uint32_t, uint32_t>, std::vector<unsigned char>> made;
        // The lookup creates an empty entry for a new kind, and emptiness is what marks it as not
        // encoded yet.
        std::vector<unsigned char>& bytes = made[{width, height, band}];
        if (!bytes.empty())
            return bytes;
        ImageRGB8 image;
        image.m_BGR = true;
        image.Allocate(width, height);
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                // With a width of 1920 and a band of 240, columns 0 to 239 are black, 1680 to 1919
                // white and the 1440 between them grey.
                const uint8_t value = x < band ? 0 : x >= width - band ? 255 : 128;
                // The three channels get the same value, so a pixel looks the same in either
                // channel order. The row offset is widened to size_t before the multiplication.
                std::fill_n(image.GetBuffer() + 3 * (static_cast<size_t>(y) * width + x), 3, value);
            }
        }
        std::string encoded;
        EXPECT_TRUE(JpegEncode(image, 90, encoded));
        bytes.assign(encoded.begin(), encoded.end());
        return bytes;
    }

    std::vector<VideoDeviceNode> devices;
    std::vector<VideoMode> modes;
    std::deque<std::vector<unsigned char>> frames;
    // Exposure runs from 1 to 10000 units of 100 µs, which admits every code from -13 to 0. Tests
    // that need the camera to clamp put a narrower range here.
    std::map<VideoControl, ControlRange> ranges{{VideoControl::Exposure, {1, 10000, 1, 156}},
                                                {VideoControl::Focus, {0, 250, 5, 0}},
                                                {VideoControl::Gain, {0, 255, 1, 0}}};
    std::map<VideoControl, int32_t> values;
    std::set<VideoControl> refused;
    std::string opened;
    std::optional<VideoMode> applied;
    // While this is null, reads take no time at all.
    ManualClock* clock = nullptr;
    int64_t frameMs = 0;
};

struct Reports
{
    // The callback is a plain function, so the collecting object travels through the untyped
    // pointer given to SetUiCallback.
    static void Collect(std::string text, int code, void* self)
    {
        static_cast<Reports*>(self)->received.emplace_back(code, std::move(text));
    }
    std::vector<std::pair<int, std::string>> received;
};

using test::LogCapture;

// The JPEG marker after which the compressed picture data begins; whatever precedes it in a frame
// is header.
constexpr std::array<unsigned char, 2> kStartOfScan{0xFF, 0xDA};

// The rate is the fraction rate / per, so 30000 and 1001 stand for 29.97 frames per second.
VideoMode Mjpg(uint32_t width, uint32_t height, uint32_t rate, uint32_t per = 1)
{
    return {width, height, rate, per, "MJPG"};
}

// Joins a camera of the given model to its scripted source. The camera owns the source, so the
// plain pointer is valid only as long as the camera lives.
template <typename Model> struct Rig
{
    Rig(std::vector<std::string> names, std::vector<VideoMode> modes)
    {
        auto scripted = std::make_unique<ScriptedSource>();
        // The pointer must be taken before the unique_ptr is moved into the camera, since it is
        // null afterwards.
        source = scripted.get();
        // Names get even device numbers: the third, at index 2, becomes /dev/video4. A path in an
        // assertion thus tells which list position was chosen.
        for (size_t i = 0; i < names.size(); ++i)
            source->devices.push_back({"/dev/video" + std::to_string(2 * i), names[i]});
        source->modes = std::move(modes);
        camera = std::make_unique<Model>(std::move(scripted));
    }
    ScriptedSource* source;
    std::unique_ptr<Model> camera;
};

TEST(UvcCameraTest, DevicesAreChosenByName)
{
    // Both the C615 and the C920 qualify, and the later one wins. The integrated cameras around
    // them must be passed over, even the one at the end of the list.
    Rig<LogitechWebCam> web(
        {"Integrated Webcam", "HD Webcam C615", "HD Pro Webcam C920", "Integrated Camera"}, {});
    EXPECT_EQ(web.camera->Open(), 1);
    EXPECT_EQ(web.source->opened, "/dev/video4"); // the last web camera
    EXPECT_TRUE(web.camera->IsStreaming());

    LogCapture log;
    Rig<LogitechWebCam> notebook({"Integrated Webcam HD"}, {});
    EXPECT_EQ(notebook.camera->Open(), -1);
    EXPECT_FALSE(notebook.camera->IsStreaming());
    EXPECT_EQ(log.Text(), "Error:  Camera Not Found\n    Check Connections\n");

    // The name must carry the Arducam part: the second entry, a plain OV9281 camera, is not taken
    // here, and on its own below it makes Open fail.
    Rig<ArducamOV9281> arducam({"Arducam OV9281 USB Camera", "OV9281 Camera"}, {});
    EXPECT_EQ(arducam.camera->Open(), 1);
    EXPECT_EQ(arducam.source->opened, "/dev/video0");
    Rig<ArducamOV9281> plain({"OV9281 Camera"}, {});
    EXPECT_EQ(plain.camera->Open(), -1);

    // Each row gives the device names, the list position expected to be opened (-1 for none) and
    // the model number expected after Open.
    const struct
    {
        std::vector<std::string> names;
        int32_t index;
        int32_t model;
    } see3[] = {
        {{"See3CAM_CU30"}, 0, 2},
        {{"See3CAM_130", "HD Pro Webcam C920"}, 0, 1},
        {{"See3CAM_CU50"}, 0, 0},
        {{"See3CAM_24CUG"}, 0, 2}, // none of the three: the constructor's model
        {{"See3CAM_130", "See3CAM_24CUG"}, 1, 1},
        {{"SEE3CAM_130"}, -1, 2}, // other letter case
    };
    for (const auto& c : see3) {
        Rig<CSee3Cam> rig(c.names, {});
        EXPECT_EQ(rig.camera->Open(), c.index >= 0 ? 1 : -1) << c.names.front();
        if (c.index >= 0) {
            EXPECT_EQ(rig.source->opened, "/dev/video" + std::to_string(2 * c.index));
        }
        // Checked after a failed Open too: the model then still has the constructor's value, 2.
        EXPECT_EQ(rig.camera->GetModel(), c.model) << c.names.front();
    }
}

// Each model's mode from the list its device offers.
TEST(UvcCameraTest, ModeChoicePerModelAndResolutionMode)
{
    // Only the first entry fits. The others each differ in one respect: the rate, the size or the
    // pixel format.
    const std::vector<VideoMode> webModes{
        Mjpg(1920, 1080, 5), Mjpg(1920, 1080, 30), Mjpg(640, 480, 5), {1920, 1080, 5, 1, "YUYV"}};
    Rig<LogitechWebCam> web({"HD Pro Webcam C920"}, webModes);
    ASSERT_EQ(web.camera->Open(), 1);
    ASSERT_EQ(web.camera->Initialize(), 1);
    ASSERT_TRUE(web.source->applied);
    EXPECT_EQ(web.source->applied->rateNumerator, 5u);
    EXPECT_EQ(web.source->applied->fourcc, "MJPG");
    // The image is narrower than the 1920 columns of the mode: 1440 by 1080 is a 4:3 picture.
    EXPECT_EQ(web.camera->GetWidth(), 1440);
    EXPECT_EQ(web.camera->GetFrameRate(), 5.0);
    // The size is padded so that the format starts at the same column in each text: 11 characters
    // and two spaces here, 9 and four for 640 x 480. The rate is rounded to one decimal, so 29.97
    // shows as 30.0.
    EXPECT_EQ(webModes[0].Description(), "1920 x 1080  MJPG   5.0 fps");
    EXPECT_EQ(webModes[2].Description(), "640 x 480    MJPG   5.0 fps");
    EXPECT_EQ(Mjpg(1280, 720, 30000, 1001).Description(), "1280 x 720   MJPG   30.0 fps");

    {
        LogCapture log;
        Rig<LogitechWebCam> noMode({"HD Pro Webcam C920"}, {Mjpg(1920, 1080, 30)});
        ASSERT_EQ(noMode.camera->Open(), 1);
        EXPECT_EQ(noMode.camera->Initialize(), -1);
        EXPECT_EQ(log.Text(), "Error:  Camera Mode Not Found\n");
    }

    // The size alone does not decide: the mode at 100 frames per second is taken, and a device
    // offering just 60 makes Initialize fail.
    Rig<ArducamOV9281> ov({"Arducam OV9281"}, {Mjpg(1280, 800, 100), Mjpg(1280, 800, 60)});
    ASSERT_EQ(ov.camera->Open(), 1);
    ASSERT_EQ(ov.camera->Initialize(), 1);
    EXPECT_EQ(ov.source->applied->rateNumerator, 100u);
    EXPECT_EQ(ov.camera->GetWidth(), 1280);
    Rig<ArducamOV9281> ov60({"Arducam OV9281"}, {Mjpg(1280, 800, 60)});
    ASSERT_EQ(ov60.camera->Open(), 1);
    EXPECT_EQ(ov60.camera->Initialize(), -1);

    // The rows show the order of preference. The See3CAM_130 takes 3840 x 2160 unless 1920 x 1080
    // is listed. The CU30 in resolution mode 1 takes 1152 x 768 and falls back to 2048 x 1536, but
    // in mode 0 it does not fall back to the smaller size.
    const struct
    {
        const char* name;
        uint8_t resolution;
        std::vector<VideoMode> modes;
        uint32_t width; // 0: no mode
        int32_t imageWidth;
    } see3[] = {
        {"See3CAM_130", 0, {Mjpg(3840, 2160, 15), Mjpg(2592, 1944, 15)}, 3840, 3840},
        {"See3CAM_130", 0, {Mjpg(3840, 2160, 15), Mjpg(1920, 1080, 60)}, 1920, 1440},
        {"See3CAM_CU50", 0, {Mjpg(2592, 1944, 15)}, 2592, 2592},
        {"See3CAM_CU30", 1, {Mjpg(2048, 1536, 30), Mjpg(1152, 768, 60)}, 1152, 1152},
        {"See3CAM_CU30", 0, {Mjpg(2048, 1536, 30), Mjpg(1152, 768, 60)}, 2048, 2048},
        {"See3CAM_CU30", 1, {Mjpg(2048, 1536, 30)}, 2048, 2048},
        {"See3CAM_CU30", 0, {Mjpg(1152, 768, 60), Mjpg(4208, 3120, 10)}, 0, 0},
    };
    for (const auto& c : see3) {
        Rig<CSee3Cam> rig({c.name}, c.modes);
        // The resolution mode must be set before Initialize, which is where the mode is chosen and
        // applied.
        rig.camera->SetMode(c.resolution);
        ASSERT_EQ(rig.camera->Open(), 1);
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.width));
        // No mode was applied in this case, so the row ends here, before the empty optional would
        // be read.
        if (c.width == 0) {
            EXPECT_EQ(rig.camera->Initialize(), -1);
            continue;
        }
        ASSERT_EQ(rig.camera->Initialize(), 1);
        EXPECT_EQ(rig.source->applied->width, c.width);
        EXPECT_EQ(rig.camera->GetWidth(), c.imageWidth);
    }
}

TEST(UvcCameraTest, FramesAreDecodedAndCutToTheMiddle)
{
    ManualClock clock(1000);
    Rig<LogitechWebCam> web({"HD Pro Webcam C920"}, {Mjpg(1920, 1080, 5)});
    web.camera->SetClock(clock);
    ASSERT_EQ(web.camera->Open(), 1);
    web.source->QueueFrame(1920, 1080, 240); // the first frame goes to the camera's own image
    ASSERT_EQ(web.camera->Initialize(), 1);

    web.source->QueueFrame(1920, 1080, 240);
    web.camera->AllocateRing(30);
    EXPECT_EQ(web.camera->GrabToRing(), 1);
    ASSERT_EQ(web.camera->GetLastGrabbed(), 0);
    // The clock stands at 1000 and the read takes no time, so the stamp is 1000 plus the 2 ms of
    // GrabStampDelayMs.
    EXPECT_EQ(web.camera->GetRingStamp(0), 1002);
    const std::shared_ptr<const Image> image = web.camera->GetNewestImage();
    ASSERT_EQ(image->m_Width, 1440u);
    ASSERT_EQ(image->m_Height, 1080u);
    EXPECT_EQ(image->m_FileFormat, FILE_FORMAT_JPEG);
    EXPECT_TRUE(dynamic_cast<const ImageRGB8&>(*image).m_BGR);
    // Columns 240 to 1679 of the frame: grey from edge to edge, no dark or light band.
    for (int32_t x : {0, 1, 720, 1438, 1439}) {
        for (int32_t y : {0, 540, 1079}) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            for (int32_t channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(image->GetChannel(x, y, channel), 128, 12);
        }
    }

    // The OV9281 keeps the whole frame.
    Rig<ArducamOV9281> ov({"Arducam OV9281"}, {Mjpg(1280, 800, 100)});
    ASSERT_EQ(ov.camera->Open(), 1);
    ASSERT_EQ(ov.camera->Initialize(), 1);
    // Queued after Initialize, so that Capture is the call that receives it.
    ov.source->QueueFrame(1280, 800, 16);
    std::unique_ptr<Image> whole;
    ov.camera->CreateImage(whole, 0);
    ASSERT_EQ(ov.camera->Capture(*whole), 1);
    // With bands of 16 columns, column 2 is black and column 1277 white only if nothing was cut
    // from either side.
    EXPECT_NEAR(whole->GetValue(2, 400), 0, 12);
    EXPECT_NEAR(whole->GetValue(640, 400), 128, 12);
    EXPECT_NEAR(whole->GetValue(1277, 400), 255, 12);
}

TEST(UvcCameraTest, FailedReadsFailTheCaptureAndLeaveTheRing)
{
    Rig<LogitechWebCam> web({"HD Pro Webcam C920"}, {Mjpg(1920, 1080, 5)});
    std::shared_ptr<const Image> frame;
    int64_t stamp = 0;
    EXPECT_EQ(web.camera->GetBufferedImage(0, frame, stamp), Camera::kNotStreaming);
    ASSERT_EQ(web.camera->Open(), 1);
    ASSERT_EQ(web.camera->Initialize(), 1); // no first frame: still initialised
    web.camera->AllocateRing(3);
    // One good grab fills slot 0, which the failures that follow must leave as it is.
    web.source->QueueFrame(1920, 1080, 240);
    web.camera->GrabToRing();
    ASSERT_EQ(web.camera->GetLastGrabbed(), 0);

    LogCapture log;
    web.source->frames.push_back({0xff, 0xd8, 0x00, 0x01}); // not a picture
    web.source->QueueFrame(640, 480, 16);                   // not of the mode
    // Twelve grabs: two take the unusable frames and ten find the queue empty. The long message is
    // due at the tenth failure, and the last two show that it is not repeated.
    for (int i = 0; i < UvcCamera::kFailuresReported + 2; ++i)
        web.camera->GrabToRing();
    // A failed grab neither advances the newest slot nor uses up the next one, so the earlier
    // image can still be fetched.
    EXPECT_EQ(web.camera->GetLastGrabbed(), 0);
    EXPECT_EQ(web.camera->GetNextSlot(), 1);
    EXPECT_EQ(web.camera->GetBufferedImage(0, frame, stamp), Camera::kFound);
    EXPECT_NE(
        log.Text().find("Camera Capture Error: no frame from the WebCam in 10 tries; check its connection\n"),
        std::string::npos);
    // The long message comes once per run of failures; each failed grab logs its own line.
    EXPECT_EQ(log.Text().find("in 10 tries"), log.Text().rfind("in 10 tries"));

    // A frame damaged in its header is lost alone: the sound one after it is grabbed.
    const std::vector<unsigned char>& sound = ScriptedSource::Encoded(1920, 1080, 240);
    const auto scan = std::search(sound.begin(), sound.end(), kStartOfScan.begin(), kStartOfScan.end());
    // Keeps the first half of the bytes before the scan marker, so the header breaks off and no
    // picture data follows.
    web.source->frames.emplace_back(sound.begin(), sound.begin() + (scan - sound.begin()) / 2);
    web.source->QueueFrame(1920, 1080, 240);
    // The first grab uses up the damaged frame and the second stores the sound one. Had both
    // counted, the newest slot would be 2 and not 1.
    web.camera->GrabToRing();
    web.camera->GrabToRing();
    EXPECT_EQ(web.camera->GetLastGrabbed(), 1);
}

TEST(UvcCameraTest, FrameRateIsMeasuredOverFifteenCaptures)
{
    ManualClock clock(0);
    Rig<LogitechWebCam> web({"HD Pro Webcam C920"}, {Mjpg(1920, 1080, 5)});
    web.camera->SetClock(clock);
    Reports reports;
    web.camera->SetUiCallback(&Reports::Collect, &reports);
    ASSERT_EQ(web.camera->Open(), 1);
    ASSERT_EQ(web.camera->Initialize(), 1);
    reports.received.clear();
    // Each read waits 200 ms for its frame: 15 captures take 3000 ms.
    web.source->clock = &clock;
    // Set after Initialize, so that only the captures below move the clock.
    web.source->frameMs = 200;
    std::unique_ptr<Image> image;
    web.camera->CreateImage(image, 0);
    reports.received.clear();
    for (int i = 0; i < 2 * UvcCamera::kMeasuredFrames; ++i) {
        web.source->QueueFrame(1920, 1080, 240);
        ASSERT_EQ(web.camera->Capture(*image), 1);
        // At i = 13 fourteen captures are done and nothing may have been reported; the fifteenth
        // brings the first report.
        if (i == UvcCamera::kMeasuredFrames - 2) {
            EXPECT_TRUE(reports.received.empty());
        }
    }
    // Thirty captures make two measurements, each 15 frames in 3000 ms, which is 5.0 fps.
    const std::vector<std::pair<int, std::string>> expected{{kUiCameraFrameRate, "5.0 fps"},
                                                            {kUiCameraFrameRate, "5.0 fps"}};
    EXPECT_EQ(reports.received, expected);
    EXPECT_EQ(web.camera->GetMeasuredFrameRate(), 5.0);
}

TEST(UvcCameraTest, ShutterFocusAndGainThroughTheControls)
{
    Rig<LogitechWebCam> web({"HD Pro Webcam C920"}, {Mjpg(1920, 1080, 5)});
    Reports reports;
    web.camera->SetUiCallback(&Reports::Collect, &reports);
    ScriptedSource& device = *web.source;

    // The web camera records 30 ms for 20 ms and stays on automatic exposure.
    web.camera->SetShutter(20);
    EXPECT_EQ(web.camera->GetExposureCode(), -5);
    EXPECT_EQ(web.camera->ReadShutter(), 30.0);
    EXPECT_EQ(device.values[VideoControl::Exposure], 313);
    EXPECT_EQ(device.values[VideoControl::ExposureMode], 3);
    // The bounds are exclusive here too: 40 ms passes the last row and gets -4.
    web.camera->SetShutter(40);
    EXPECT_EQ(web.camera->GetExposureCode(), -4);
    web.camera->SetShutter(15);
    EXPECT_EQ(web.camera->GetExposureCode(), -6);
    EXPECT_EQ(web.camera->ReadShutter(), 15.0);
    web.camera->SetShutter(0.5);
    EXPECT_EQ(web.camera->GetExposureCode(), -11);
    EXPECT_EQ(web.camera->ReadShutter(), 0.5);
    // A device from 0.5 ms: 0.1 ms becomes its shortest code.
    device.ranges[VideoControl::Exposure] = {5, 2500, 1, 156};
    // 0.1 ms gives code -13, which is 1 unit. The device starts at 5, and -12 is only 2 units, so
    // the code rises to -11, whose 4.88 units round to 5.
    web.camera->SetShutter(0.1);
    EXPECT_EQ(web.camera->GetExposureCode(), -11);
    EXPECT_EQ(web.camera->ReadShutter(), 0.5);
    // A refused value changes nothing.
    device.refused.insert(VideoControl::Exposure);
    // 8 ms would have been recorded as 8; the shutter of the last accepted value stays instead.
    web.camera->SetShutter(8);
    EXPECT_EQ(web.camera->ReadShutter(), 0.5);

    device.ranges[VideoControl::Focus] = {0, 250, 10, 0};
    // 2.5 times 33 is 82 after truncation, and the nearest multiple of the step of 10 is 80.
    // Focusing also switches the automatic focus off.
    EXPECT_EQ(web.camera->SetFocus(33), 1);
    EXPECT_EQ(device.values[VideoControl::Focus], 80);
    EXPECT_EQ(device.values[VideoControl::AutoFocus], 0);
    // Focus above 100 is held at 100, which is position 250.
    EXPECT_EQ(web.camera->SetFocus(150), 1);
    EXPECT_EQ(web.camera->GetFocus(), 100.0);
    EXPECT_EQ(device.values[VideoControl::Focus], 250);
    web.camera->SetFocus(-1);
    EXPECT_EQ(web.camera->GetFocus(), 100.0);

    reports.received.clear();
    web.camera->SetGain(7);
    EXPECT_EQ(device.values[VideoControl::Gain], 7);
    EXPECT_EQ(web.camera->GetGain(), 7.0);
    device.refused.insert(VideoControl::Gain);
    web.camera->SetGain(9); // reported though refused
    EXPECT_EQ(web.camera->GetGain(), 7.0);
    // SetGain and GetGain each report once, so the four entries follow the four calls. The last
    // shows 7 again because the refused 9 was not kept.
    const std::vector<std::pair<int, std::string>> expected{
        {kUiCameraGain, "7"}, {kUiCameraGain, "7"}, {kUiCameraGain, "9"}, {kUiCameraGain, "7"}};
    EXPECT_EQ(reports.received, expected);

    // The OV9281 sets its exposure manually and shares the web camera's table;
    // the See3CAM stops at -5 and has no focus.
    Rig<ArducamOV9281> ov({"Arducam OV9281"}, {});
    ov.camera->SetShutter(40);
    EXPECT_EQ(ov.camera->GetExposureCode(), -4);
    EXPECT_EQ(ov.source->values[VideoControl::ExposureMode], 1);
    Rig<CSee3Cam> see3({"See3CAM_CU30"}, {});
    // The See3CAM's table ends at -5, so 40 ms gives that code and not the -4 of the other two.
    see3.camera->SetShutter(40);
    EXPECT_EQ(see3.camera->GetExposureCode(), -5);
    see3.camera->SetShutter(25);
    EXPECT_EQ(see3.camera->ReadShutter(), 30.0);
    EXPECT_EQ(see3.camera->SetFocus(50), -1);
    EXPECT_EQ(see3.camera->GetFocus(), 0.0);
}

TEST(UvcCameraTest, PictureSettingsAtInitialize)
{
    Rig<LogitechWebCam> web({"HD Pro Webcam C920"}, {Mjpg(1920, 1080, 5)});
    ASSERT_EQ(web.camera->Open(), 1);
    ASSERT_EQ(web.camera->Initialize(), 1);
    EXPECT_EQ(web.source->values[VideoControl::Focus], 225); // focus 90 on steps of 5
    EXPECT_EQ(web.source->values[VideoControl::Gain], 10);
    EXPECT_EQ(web.source->values[VideoControl::Contrast], 128);
    EXPECT_EQ(web.source->values[VideoControl::Brightness], 128);
    EXPECT_EQ(web.source->values[VideoControl::WhiteBalance], 3500);
    EXPECT_EQ(web.source->values[VideoControl::AutoWhiteBalance], 0);
    EXPECT_EQ(web.camera->ReadShutter(), 15.0);

    Rig<CSee3Cam> see3({"See3CAM_130"}, {Mjpg(1920, 1080, 60)});
    ASSERT_EQ(see3.camera->Open(), 1);
    ASSERT_EQ(see3.camera->Initialize(), 1);
    EXPECT_EQ(see3.source->values[VideoControl::Saturation], 8);
    EXPECT_EQ(see3.source->values[VideoControl::Gamma], 405);
    EXPECT_EQ(see3.source->values[VideoControl::WhiteBalance], 5550);
    EXPECT_EQ(see3.source->values[VideoControl::Sharpness], 50);
    Rig<CSee3Cam> model0({"See3CAM_CU50"}, {Mjpg(1920, 1080, 60)});
    ASSERT_EQ(model0.camera->Open(), 1);
    ASSERT_EQ(model0.camera->Initialize(), 1);
    // Model 0 sets no controls at all. The map is checked as a whole, since looking up single
    // values would add entries.
    EXPECT_TRUE(model0.source->values.empty());

    Rig<ArducamOV9281> ov({"Arducam OV9281"}, {Mjpg(1280, 800, 100)});
    ASSERT_EQ(ov.camera->Open(), 1);
    ASSERT_EQ(ov.camera->Initialize(), 1);
    EXPECT_EQ(ov.camera->GetExposureCode(), -11);
    EXPECT_EQ(ov.source->values[VideoControl::Brightness], -30);
    EXPECT_EQ(ov.source->values[VideoControl::Contrast], 64);
    EXPECT_EQ(ov.source->values[VideoControl::Gamma], 100);
    EXPECT_EQ(ov.camera->GetGain(), 0.0);
}

// Reads the id and the type word itself, as ReadSettings starts after them, then writes the
// settings out again. The key receives the word at which ReadSettings stopped, which the caller
// has to deal with next.
std::string RoundTrip(Camera& camera, const std::string& line, std::string* key = nullptr)
{
    std::istringstream in(line);
    int32_t id = 0;
    std::string type;
    in >> id >> type;
    std::string next;
    camera.ReadSettings(in, id, next);
    if (key != nullptr)
        *key = next;
    std::ostringstream out;
    camera.WriteSettings(out);
    return out.str();
}

TEST(UvcCameraTest, SettingsLinesReadBackByteForByte)
{
    LogitechWebCam web(std::make_unique<ScriptedSource>());
    const std::string line = "7\tLogitechWebCam\tFocus 50\tPixPerUmPerZoom 1.2\tMaxfps 10\n";
    std::string key;
    // The word handed back is the 8 that starts the next line: reading does not stop at the line's
    // end.
    EXPECT_EQ(RoundTrip(web, line + "8 VirtualCamera", &key), line);
    EXPECT_EQ(key, "8");
    EXPECT_EQ(web.GetFrameRate(), 10.0);

    // The keys are read in their order only; what is left belongs to the caller.
    LogitechWebCam swapped(std::make_unique<ScriptedSource>());
    // Focus is looked for first, so Maxfps means that it is absent and the default of 90 stays.
    // The rate is then read, and the late Focus goes back to the caller. The rate is kept but not
    // written, for want of a scale.
    EXPECT_EQ(RoundTrip(swapped, "7\tLogitechWebCam\tMaxfps 10\tFocus 50\n", &key),
              "7\tLogitechWebCam\tFocus 90\n");
    EXPECT_EQ(key, "Focus");
    EXPECT_EQ(swapped.GetFrameRate(), 10.0);
    // Without the scale neither it nor the rate is written.
    LogitechWebCam bare(std::make_unique<ScriptedSource>());
    EXPECT_EQ(RoundTrip(bare, "3\tLogitechWebCam\tFocus 12.5\tMaxfps 7\n"),
              "3\tLogitechWebCam\tFocus 12.5\n");

    const std::string see3 = "4\tSee3Cam\tPixPerUmPerZoom 0.5\tMaxfps 50\n";
    CSee3Cam see3cam(std::make_unique<ScriptedSource>());
    EXPECT_EQ(RoundTrip(see3cam, see3), see3);
    CSee3Cam noFocus(std::make_unique<ScriptedSource>());
    // The See3CAM has no focus key, so the word is handed back unread.
    EXPECT_EQ(RoundTrip(noFocus, "4\tSee3Cam\tFocus 50\n", &key), "4\tSee3Cam\n");
    EXPECT_EQ(key, "Focus");
    const std::string ov = "2\tArducamOV9281\tPixPerUmPerZoom 0.468\tMaxfps 100\n";
    ArducamOV9281 arducam(std::make_unique<ScriptedSource>());
    EXPECT_EQ(RoundTrip(arducam, ov), ov);
    EXPECT_EQ(arducam.GetTypeName(), "WebCam");
    EXPECT_EQ(see3cam.GetTypeName(), "See3Cam");
}

TEST(UvcCameraTest, SettingsAndModeListsBeyondTheirLimitsAreRefused)
{
    LogCapture log;
    LogitechWebCam web(std::make_unique<ScriptedSource>());
    // A refused value leaves the camera's current one in place, here focus 90 and rate 5, and
    // reading goes on: the scale after the bad focus is still taken.
    EXPECT_EQ(RoundTrip(web, "7\tLogitechWebCam\tFocus 1e10\tPixPerUmPerZoom 1.2\tMaxfps inf\n"),
              "7\tLogitechWebCam\tFocus 90\tPixPerUmPerZoom 1.2\tMaxfps 5\n");
    EXPECT_EQ(RoundTrip(web, "7\tLogitechWebCam\tFocus nan\tPixPerUmPerZoom 1.2\tMaxfps 0\n"),
              "7\tLogitechWebCam\tFocus 90\tPixPerUmPerZoom 1.2\tMaxfps 5\n");
    for (const char* refused : {"Refused: \"Focus 1e10\": \"1e10\" is not a number from 0 to 100.",
                                "Refused: \"Maxfps inf\": \"inf\" is not a finite number.",
                                "Refused: \"Focus nan\": \"nan\" is not a number from 0 to 100.",
                                "Refused: \"Maxfps 0\": not a frame rate this program takes."})
        EXPECT_EQ(log.Count(refused), 1u) << refused << "\n" << log.Text();

    // A device that lists more modes than any camera has is not opened.
    Rig<LogitechWebCam> endless({"HD Pro Webcam C920"},
                                std::vector<VideoMode>(kMaxVideoModes + 1, Mjpg(46341, 46341, 5)));
    // The list is one mode over the limit of 1024, so Open fails, and no part of the list is kept.
    EXPECT_EQ(endless.camera->Open(), -1);
    EXPECT_TRUE(endless.camera->GetModes().empty());
    EXPECT_EQ(log.Count("Error:  the camera lists more than 1024 modes"), 1u);
}

} // namespace
} // namespace orbisk
