/*
 * Drives a borrowed camera: each snapshot allocates its own image, captures into it and saves it
 * as JPEG, and a failure at creation or capture returns false before the save is tried.
 */
#include "collections/camera_snapshots.h"

#include "cameras/camera.h"
#include "images/image.h"

#include <memory>

namespace orbisk {

void CameraSnapshots::RefreshPanel()
{
    m_Camera.GetGain();
    m_Camera.GetShutter();
}

bool CameraSnapshots::SaveSnapshot(const std::filesystem::path& path)
{
    std::unique_ptr<Image> image;
    if (m_Camera.CreateImage(image, 0) < 0 || !image || m_Camera.Capture(*image) < 1)
        return false;
    // No light is controlled from here.
    image->m_Info.m_LightParam2 = 0;
    image->m_FileFormat = FILE_FORMAT_JPEG;
    return m_Loader.SaveImage(*image, path.string(), 75, true, true) == CImageLoader::kOk;
}

} // namespace orbisk
