#pragma once

#include "emulators/core/emulator.h"
#include "platform/headless_ui_service.h"
#include "platform/message_log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orbisk {

// An accessory driver against its emulator on a pseudo-terminal, with short
// reply time-outs, a scripted user interface and the message log collected.
template <typename Model, typename DeviceClass> class AccessoryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageLog::GetInstance()->SetCallback(&CollectLog, this);
        ASSERT_TRUE(m_Emulator.Start());
        m_Device.SetPortName(m_Emulator.PortPath());
        m_Device.SetReplyTimeoutMs(250);
        m_Device.SetUiService(&m_Ui);
    }
    void TearDown() override
    {
        m_Device.Disconnect();
        m_Emulator.Stop();
        MessageLog::GetInstance()->SetCallback(nullptr, nullptr);
    }

    // Runs `look` on the emulated device's state while it stands still.
    template <typename Look> auto Machine(Look look)
    {
        auto lock = m_Emulator.LockModel();
        return look(static_cast<Model&>(m_Emulator.Model()).State());
    }
    std::vector<std::string> Commands()
    {
        return Machine([](auto& state) { return state.commands; });
    }
    void ForgetCommands()
    {
        Machine([](auto& state) { state.commands.clear(); });
    }
    size_t LogCount(const std::string& text) const
    {
        size_t n = 0;
        for (size_t at = m_Log.find(text); at != std::string::npos; at = m_Log.find(text, at + 1))
            ++n;
        return n;
    }

    emulators::Emulator m_Emulator{std::make_unique<Model>()};
    DeviceClass m_Device;
    HeadlessUiService m_Ui;
    std::string m_Log;

private:
    static void CollectLog(std::string message, void* self)
    {
        static_cast<AccessoryFixture*>(self)->m_Log += message;
    }
};

} // namespace orbisk
