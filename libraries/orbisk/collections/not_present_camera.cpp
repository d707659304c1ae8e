/*
 * Keeps the settings of a camera that cannot be opened: ReadSettings stores the entry and
 * WriteSettings puts it back under the camera's id and type name.
 */
#include "collections/not_present_camera.h"

#include "collections/keyword_section.h"
#include "images/image_mono.h"
#include "platform/message_log.h"

namespace orbisk {

NotPresentCamera::NotPresentCamera(int32_t cameraType, std::string typeName)
    : Camera(cameraType, 0, 0, 0, 0), m_TypeName(std::move(typeName))
{
}

void NotPresentCamera::ReadSettings(std::istream& in, int32_t id, std::string& key)
{
    SetId(id);
    m_Settings.Read(in, key);
}

void NotPresentCamera::WriteSettings(std::ostream& out)
{
    m_Settings.Write(out, GetId(), m_TypeName);
}

int32_t NotPresentCamera::Open()
{
    MessageLog::GetInstance()->Printf("%s (camera %d) is not present in this program\n", m_TypeName.c_str(),
                                      GetId());
    return -1;
}

// Succeeds although Open fails, so the caller still gets an image object; whatever the slot owned
// before is released.
int32_t NotPresentCamera::CreateImage(std::unique_ptr<Image>& slot, int32_t)
{
    slot = std::make_unique<ImageMono8>();
    return 1;
}

} // namespace orbisk
