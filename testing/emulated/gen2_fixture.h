#pragma once

#include "devices/gen2/vt_gen2.h"
#include "emulators/core/emulator.h"
#include "emulators/gen2/gen2_model.h"
#include "platform/headless_ui_service.h"
#include "platform/serial_port_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orbisk {

// A second-generation controller driver against its emulator, with short
// time-outs and a port list that points at the emulator.
template <class Controller, class Model> class Gen2FixtureOf : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Emulator.Start());
        m_Ports = {{"", "", "", "USB\\VID_03EB&PID_2404", false, "", m_Emulator.PortPath()}};
        m_Controller.SetUiService(&m_Ui);
        m_Controller.SetByteTimeoutMs(300);
        m_Controller.SetMotionTimeoutMs(3000);
        m_Controller.SetPollIntervals(0, 2);
        ASSERT_TRUE(m_Controller.AutoDetect(m_Ports));
    }
    void TearDown() override { m_Controller.Disconnect(); }

    // Runs `change` on the emulated controller while it stands still.
    template <class F> void Machine(F change)
    {
        auto lock = m_Emulator.LockModel();
        change(Emulated().State());
    }
    Model& Emulated() { return static_cast<Model&>(m_Emulator.Model()); }

    size_t FrameCount()
    {
        auto lock = m_Emulator.LockModel();
        return Emulated().State().frames.size();
    }
    // The frames received since `from`, as text with the frame start shown as '^'.
    std::vector<std::string> FramesSince(size_t from)
    {
        auto lock = m_Emulator.LockModel();
        std::vector<std::string> texts;
        const auto& frames = Emulated().State().frames;
        for (size_t i = from; i < frames.size(); ++i) {
            std::string text = frames[i].bytes;
            std::replace(text.begin(), text.end(), '\x1C', '^');
            std::replace(text.begin(), text.end(), '\x1D', '~');
            texts.push_back(text);
        }
        return texts;
    }
    bool Sent(size_t from, const std::string& text)
    {
        const std::vector<std::string> frames = FramesSince(from);
        return std::find(frames.begin(), frames.end(), text) != frames.end();
    }

    emulators::Emulator m_Emulator{std::make_unique<Model>()};
    std::vector<SerialPortInfo> m_Ports;
    HeadlessUiService m_Ui;
    Controller m_Controller;
};

using Gen2Fixture = Gen2FixtureOf<vtGen2, emulators::Gen2Model>;

} // namespace orbisk
