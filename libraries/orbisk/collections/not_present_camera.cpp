#include "collections/not_present_camera.h"

#include "collections/keyword_section.h"
#include "images/image_mono.h"
#include "platform/message_log.h"

#include <ostream>

namespace orbisk {

NotPresentCamera::NotPresentCamera(int32_t cameraType, std::string typeName)
    : Camera(cameraType, 0, 0, 0, 0), m_TypeName(std::move(typeName))
{
}

void NotPresentCamera::ReadSettings(std::istream& in, int32_t id, std::string& key)
{
    SetId(id);
    // A camera entry is written on one line; its words are kept as they are.
    m_Words = RestOfLineWords(in);
    NextToken(in, key);
}

void NotPresentCamera::WriteSettings(std::ostream& out)
{
    out << GetId() << '\t' << m_TypeName;
    for (const std::string& word : m_Words)
        out << '\t' << word;
    out << '\n';
}

int32_t NotPresentCamera::Open()
{
    MessageLog::GetInstance()->Printf("%s (camera %d) is not present in this program\n", m_TypeName.c_str(),
                                      GetId());
    return -1;
}

int32_t NotPresentCamera::CreateImage(std::unique_ptr<Image>& slot, int32_t)
{
    slot = std::make_unique<ImageMono8>();
    return 1;
}

} // namespace orbisk
