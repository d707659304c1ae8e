/*
 * A camera without hardware for tests: setters store what they are given, getters return it, and
 * capturing yields no image. The resolution mode ties the format text and the picture size
 * together, so a test can see a mode change through either.
 */
#pragma once

#include "cameras/camera.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace brascot {

// A camera whose settings and formats a test sets; a mode change changes its size.
class SettableCamera final : public orbisk::Camera
{
public:
    // The test starts with a shutter of 10 ms, a gain of 40 and a focus of 30.
    explicit SettableCamera(int32_t type) : Camera(type, 10.0, 40.0, 30.0, 1.0) {}
    void ReadSettings(std::istream&, int32_t, std::string&) override {}
    void WriteSettings(std::ostream&) override {}
    int32_t Open() override { return 1; }
    int32_t Initialize() override { return 1; }
    int32_t Close() override { return 1; }
    int32_t Capture(orbisk::Image&) override { return -1; }
    int32_t CreateImage(std::unique_ptr<orbisk::Image>&, int32_t) override { return -1; }
    void AdjustGain(double) override {}
    double GetFocus() override { return m_Focus; }
    int32_t SetFocus(int32_t focus) override { return static_cast<int32_t>(m_Focus = focus); }
    double GetAspectRatio() override { return 1.0; }
    int32_t SetIntProperty(int32_t) override { return 1; }
    int32_t SetGain(int32_t gain) override { return static_cast<int32_t>(m_Gain = gain); }
    double ReadShutter() override { return m_Shutter; }
    // Keeps the fraction but returns it cut off: 7.5 is stored and 7 returned.
    int32_t SetShutter(double ms) override { return static_cast<int32_t>(m_Shutter = ms); }
    // The mode is used as an index into the two texts, so it must be 0 or 1.
    std::string GetFormatText() override { return m_Modes[m_ResolutionMode]; }
    std::vector<std::string> GetFormatTexts() override { return {m_Modes.begin(), m_Modes.end()}; }
    double GetFrameRate() override { return 10; }
    void SetAutoShutter(bool on) override { m_AutoShutter = on; }
    void SetAutoGain(bool on) override { m_AutoGain = on; }
    int32_t GetMsToNextFrame() override { return 0; }
    std::string GetTypeName() const override { return "Settable"; }
    // Depends on the mode alone; replacing the texts in m_Modes doesn't alter the size.
    int32_t GetWidth() override { return m_ResolutionMode == 0 ? 1024 : 2048; }
    int32_t GetHeight() override { return GetWidth(); }
    std::string GetHintText(int32_t) override { return {}; }
    void SetMode(uint8_t mode) override { m_ResolutionMode = mode; }

    std::array<std::string, 2> m_Modes{"1024x1024", "2048x2048"};

protected:
    int32_t GrabPeriodMs() const override { return 100; }
    int32_t RingSize() const override { return 0; }
};

} // namespace brascot
