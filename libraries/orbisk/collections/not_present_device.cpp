/*
 * Reads a device entry's settings into a kept entry and writes them back under the current id and
 * the stored type name, while Connect logs the type name and id and fails with -1.
 */
#include "collections/not_present_device.h"

#include "collections/keyword_section.h"
#include "platform/message_log.h"

namespace orbisk {

NotPresentDevice::NotPresentDevice(int32_t typeCode, std::string typeName) : m_TypeName(std::move(typeName))
{
    m_DeviceType = typeCode;
}

void NotPresentDevice::ReadSettings(std::istream& in, int32_t id, std::string& token)
{
    SetId(id);
    m_Settings.Read(in, token);
}

void NotPresentDevice::WriteSettings(std::ostream& out)
{
    m_Settings.Write(out, GetId(), m_TypeName);
}

int NotPresentDevice::Connect()
{
    MessageLog::GetInstance()->Printf("%s (device %d) is not present in this program\n", m_TypeName.c_str(),
                                      GetId());
    return -1;
}

} // namespace orbisk
