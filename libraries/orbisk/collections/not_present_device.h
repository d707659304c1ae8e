#pragma once

#include "collections/keyword_section.h"
#include "devices/device.h"

#include <string>
#include <vector>

namespace orbisk {

// Stands in for a device kind whose driver this program does not have: the
// hardware file still loads (its settings are kept and written back), and the
// device reports itself not present when the test tries to connect it.
class NotPresentDevice final : public Device
{
public:
    NotPresentDevice(int32_t typeCode, std::string typeName);

    void ReadSettings(std::istream& in, int32_t id, std::string& token) override;
    void WriteSettings(std::ostream& out) override;
    int Connect() override;
    int Initialize() override { return -1; }
    void ApplySettings() override {}
    void Disconnect() override {}
    void ClearBuffers() override {}
    std::string GetTypeName() const override { return m_TypeName; }
    bool AutoDetect(const std::vector<SerialPortInfo>&) override { return false; }

private:
    std::string m_TypeName;
    KeptEntry m_Settings;
};

} // namespace orbisk
