#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orbisk {

// One GenICam device as the device list names it.
struct IndustrialDeviceInfo
{
    std::string id; // what the library opens it by
    std::string model;
    std::string serial;

    // Model and serial number: the name camera kinds are told apart by.
    std::string UniqueName() const;
};

// The stream format a camera model asks for.
struct IndustrialFormat
{
    // Acceptable pixel formats (GenICam names), the first the device has wins.
    std::vector<std::string> pixelFormats;
    int32_t width = 0;
    int32_t height = 0;
    // Sensor pixels per delivered pixel along each axis (binning or skipping).
    int32_t binning = 1;
    // Sensor offset of the region; -1 centres it on that axis.
    int32_t x = -1;
    int32_t y = -1;
};

// What the device delivers in its present format.
struct IndustrialFormatInfo
{
    std::string pixelFormat;
    int32_t width = 0;
    int32_t height = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t bitsPerPixel = 0;
};

// One delivered frame, kept out of the library's buffer pool while held.
struct HeldFrame
{
    const void* handle = nullptr; // the library's buffer
    const uint8_t* pixels = nullptr;
    size_t size = 0;
    int64_t startMs = 0; // on the device's frame clock (IndustrialDevice::NowMs)
    uint64_t frameNumber = 0;
};

// One opened GenICam camera. Feature calls may come from several threads; the
// frames are delivered on a thread of the device's own.
class IndustrialDevice
{
public:
    virtual ~IndustrialDevice() = default;

    // Only while not streaming. False with the reason in `error`.
    virtual bool SetFormat(const IndustrialFormat& format, std::string& error) = 0;
    virtual IndustrialFormatInfo GetFormat() = 0;
    // The highest frame rate of the present format; 0 when the device offers none.
    virtual double GetMaxFrameRate() = 0;
    virtual bool SetFrameRate(double framesPerSecond) = 0;
    // Exposure in milliseconds.
    virtual bool GetExposureRange(double& minimum, double& maximum) = 0;
    virtual bool SetExposure(double milliseconds) = 0;
    virtual double GetExposure() = 0;
    // False when the device has no automatic exposure (gain).
    virtual bool SetAutoExposure(bool on) = 0;
    virtual bool GetGainRange(double& minimum, double& maximum) = 0;
    virtual bool SetGain(double value) = 0;
    virtual double GetGain() = 0;
    virtual bool SetAutoGain(bool on) = 0;
    // Starts acquisition; the newest `heldFrames` frames stay held for the
    // camera, older ones go back to the pool.
    virtual bool StartStream(int32_t heldFrames) = 0;
    virtual void StopStream() = 0;
    virtual bool IsLive() const = 0;
    // Milliseconds of the clock the frames' start times are on.
    virtual int64_t NowMs() const = 0;
    // Calls `visit` with the held frames, oldest first; none is released or
    // added meanwhile, so their pixels may be copied.
    virtual void VisitFrames(const std::function<void(const std::deque<HeldFrame>&)>& visit) = 0;
};

// The list of GenICam devices and the way to open one.
class IndustrialDeviceLibrary
{
public:
    virtual ~IndustrialDeviceLibrary() = default;
    virtual std::vector<IndustrialDeviceInfo> ListDevices() = 0;
    // Null when the device cannot be opened.
    virtual std::unique_ptr<IndustrialDevice> Open(const IndustrialDeviceInfo& device) = 0;
};

// The machine's GenICam devices through Aravis, loaded when first listed
// (genicam_module.h). With ORBISK_GENICAM_FAKE set in the environment the list
// holds Aravis' simulated camera instead.
std::shared_ptr<IndustrialDeviceLibrary> AravisDeviceLibrary();
// Makes Aravis' simulated camera ("Fake_1", model "Fake", serial "1") the one
// device of this process's list: for tests and trial runs without a camera.
void EnableFakeIndustrialCamera();

} // namespace orbisk
