#include "collections/not_present_device.h"

#include "collections/keyword_section.h"
#include "platform/message_log.h"

#include <ostream>

namespace orbisk {

NotPresentDevice::NotPresentDevice(int32_t typeCode, std::string typeName) : m_TypeName(std::move(typeName))
{
    m_DeviceType = typeCode;
}

void NotPresentDevice::ReadSettings(std::istream& in, int32_t id, std::string& token)
{
    SetId(id);
    // A device entry is written on one line; its words are kept as they are.
    m_Words = RestOfLineWords(in);
    NextToken(in, token);
}

void NotPresentDevice::WriteSettings(std::ostream& out)
{
    out << GetId() << '\t' << m_TypeName;
    for (const std::string& word : m_Words)
        out << '\t' << word;
    out << '\n';
}

int NotPresentDevice::Connect()
{
    MessageLog::GetInstance()->Printf("%s (device %d) is not present in this program\n", m_TypeName.c_str(),
                                      GetId());
    return -1;
}

} // namespace orbisk
