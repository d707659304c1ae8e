#pragma once

#include "devices/manual_control_camera.h"
#include "images/image_loader.h"

namespace orbisk {

class Camera;

// A collection's camera as the manual-control loop uses it: the readings of
// the camera panel and JPEG snapshots of the present frame.
class CameraSnapshots final : public ManualControlCamera
{
public:
    explicit CameraSnapshots(Camera& camera) : m_Camera(camera) {}

    void RefreshPanel() override;
    bool SaveSnapshot(const std::filesystem::path& path) override;

private:
    Camera& m_Camera;
    CImageLoader m_Loader;
};

} // namespace orbisk
