#pragma once

#include "cameras/camera.h"
#include "fuzz/fuzz_input.h"
#include "images/image.h"

#include <cstdint>
#include <memory>
#include <span>
#include <sstream>
#include <string>

// What the camera targets share: the settings line that starts their input,
// a scripted device's yes or no, and the operations every camera has.
namespace fuzz {

// Most answers are yes.
inline bool Yes(InputReader& input)
{
    return (input.Byte() & 7) != 0;
}

// The camera reads its settings line, the words after the id and type word.
inline void ReadSettingsLine(orbisk::Camera& camera, std::span<const uint8_t> line)
{
    std::istringstream in{std::string(AsText(line.data(), line.size()))};
    std::string key;
    camera.ReadSettings(in, 1, key);
}

// The operations every camera has, each taking its arguments from the input.
enum class CameraStep
{
    Capture,       // a new image of the camera's size, captured into
    GrabToRing,    // a frame into the ring
    BufferedImage, // the ring's frame nearest a time
    SetShutter,
    SetGain,
    ReadBack, // gain and shutter as the device has them
    Initialize,
};

// A camera driven step by step; keeps what the steps capture.
class CameraDriver
{
public:
    CameraDriver(orbisk::Camera& camera, InputReader& input) : m_Camera(camera), m_Input(input) {}

    void Take(CameraStep step)
    {
        switch (step) {
        case CameraStep::Capture:
            m_Camera.CreateImage(m_Image, 0);
            if (m_Image)
                m_Camera.Capture(*m_Image);
            break;
        case CameraStep::GrabToRing:
            m_Camera.GrabToRing();
            break;
        case CameraStep::BufferedImage:
            m_Camera.GetBufferedImage(m_Input.Value<int64_t>() / 2, m_Frame, m_Stamp);
            break;
        case CameraStep::SetShutter:
            m_Camera.SetShutter(m_Input.Value<double>());
            break;
        case CameraStep::SetGain:
            m_Camera.SetGain(m_Input.Value<int32_t>());
            break;
        case CameraStep::ReadBack:
            m_Camera.GetGain();
            m_Camera.GetShutter();
            break;
        case CameraStep::Initialize:
            m_Camera.Initialize();
            break;
        }
    }

private:
    orbisk::Camera& m_Camera;
    InputReader& m_Input;
    std::unique_ptr<orbisk::Image> m_Image;
    std::shared_ptr<const orbisk::Image> m_Frame;
    int64_t m_Stamp = 0;
};

} // namespace fuzz
