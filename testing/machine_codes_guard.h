#pragma once

#include "devices/controller_system.h"

namespace orbisk::test {

// A connecting controller reports the machine process-wide. A test that connects one
// holds this guard: it starts from "no machine reported" and leaves the codes as it
// found them, so no test depends on which tests ran before it in the same process.
class MachineCodesGuard
{
public:
    MachineCodesGuard()
        : m_SystemType(orbisk::ControllerSystemType), m_SubType(orbisk::ControllerSubType),
          m_ThirdCode(orbisk::ControllerThirdCode), m_TestMode(orbisk::ControllerTestMode),
          m_OptionCode(orbisk::controllerOptionCode)
    {
        Set(-1, 255, 255, -1, 0);
    }
    ~MachineCodesGuard() { Set(m_SystemType, m_SubType, m_ThirdCode, m_TestMode, m_OptionCode); }
    MachineCodesGuard(const MachineCodesGuard&) = delete;
    MachineCodesGuard& operator=(const MachineCodesGuard&) = delete;

private:
    static void Set(int32_t systemType, uint8_t subType, uint8_t thirdCode, int32_t testMode,
                    uint8_t optionCode)
    {
        orbisk::ControllerSystemType = systemType;
        orbisk::ControllerSubType = subType;
        orbisk::ControllerThirdCode = thirdCode;
        orbisk::ControllerTestMode = testMode;
        orbisk::controllerOptionCode = optionCode;
    }

    int32_t m_SystemType;
    uint8_t m_SubType;
    uint8_t m_ThirdCode;
    int32_t m_TestMode;
    uint8_t m_OptionCode;
};

} // namespace orbisk::test
