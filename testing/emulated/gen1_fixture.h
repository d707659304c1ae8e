#pragma once

#include "devices/gen1/vt_gen1.h"
#include "emulators/core/emulator.h"
#include "emulators/gen1/gen1_model.h"
#include "platform/headless_ui_service.h"
#include "platform/message_log.h"
#include "platform/serial_peer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace orbisk {

// A first-generation controller driver against its emulator, with short
// time-outs (still long enough for a loaded machine), recorded sleeps and a
// port list that points at the emulator.
class Gen1Fixture : public ::testing::Test
{
protected:
    static constexpr int kTimeScale = 20;

    void SetUp() override
    {
        MessageLog::SetConsole(&m_Console);
        StartEmulator();
        m_Controller = MakeController();
        ASSERT_TRUE(m_Controller->AutoDetect(m_Ports));
    }
    void TearDown() override
    {
        if (m_Controller)
            m_Controller->Disconnect();
        MessageLog::SetConsole(nullptr);
    }

    // A new emulator on the memory file (a power cycle keeps the parameter memory).
    void StartEmulator(const emulators::EmulatorOptions& options = {})
    {
        m_Emulator.reset();
        m_Emulator = std::make_unique<emulators::Emulator>(
            std::make_unique<emulators::Gen1Model>(m_MemoryFile), options);
        ASSERT_TRUE(m_Emulator->Start());
        m_Ports = {{"", "", "", "FTDIBUS\\VID_0403+PID_6001", true, "", m_Emulator->PortPath()}};
        // The machine runs 20 times faster than real time; the driver's
        // sleeps are recorded and shortened to match.
        Machine([](emulators::Gen1State& s) {
            s.machine.timeScale = kTimeScale;
            s.machine.speedScale = 10.0;
        });
    }
    std::unique_ptr<vtGen1> MakeController()
    {
        auto controller = std::make_unique<vtGen1>();
        controller->SetUiService(&m_Ui);
        controller->SetByteTimeoutMs(500);
        controller->SetMotionTimeoutMs(3000);
        controller->SetPollMs(1);
        controller->SetSleep([this](int ms) {
            m_Sleeps.push_back(ms);
            SleepOnTheMachinesTime(ms / kTimeScale + 1);
        });
        controller->BuildDefaultAxisTable(0);
        return controller;
    }

    // Sleeps until the emulator's thread could run for `ms`: the machine
    // moves, and takes its samples, only while it runs, and a busy computer
    // may keep it from running for longer than the sleep (bounded by a second).
    void SleepOnTheMachinesTime(int ms)
    {
        const std::shared_ptr<const SerialPeerTime> ran = FindSerialPeer(m_Emulator->PortPath());
        const int64_t startUs = ran ? ran->load() : 0;
        const auto latest = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms + 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        while (ran && ran->load() - startUs < ms * int64_t{1000} && std::chrono::steady_clock::now() < latest)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // The port opened as connect opens it, without the rest of connect.
    void OpenLink()
    {
        SerialSettings settings;
        settings.fast = true;
        settings.longTimeouts = true;
        settings.longTimeoutMs = 500;
        ASSERT_EQ(m_Controller->Link().Open(m_Emulator->PortPath(), settings), SERIAL_OK);
    }

    template <class F> void Machine(F change)
    {
        auto lock = m_Emulator->LockModel();
        change(Model().State());
    }
    emulators::Gen1Model& Model() { return static_cast<emulators::Gen1Model&>(m_Emulator->Model()); }

    size_t LineCount()
    {
        auto lock = m_Emulator->LockModel();
        return Model().State().lines.size();
    }
    std::vector<std::string> LinesSince(size_t from)
    {
        auto lock = m_Emulator->LockModel();
        const auto& lines = Model().State().lines;
        return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())), lines.end()};
    }
    bool Sent(size_t from, const std::string& line)
    {
        const auto lines = LinesSince(from);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const MessageBoxRequest& request : m_Ui.Questions())
            texts.push_back(request.text);
        return texts;
    }

    std::ostringstream m_Console;
    std::filesystem::path m_MemoryFile;
    std::unique_ptr<emulators::Emulator> m_Emulator;
    std::vector<SerialPortInfo> m_Ports;
    HeadlessUiService m_Ui;
    std::unique_ptr<vtGen1> m_Controller;
    std::vector<int> m_Sleeps;
};

// The same driver connected and initialised.
class Gen1Connected : public Gen1Fixture
{
protected:
    void SetUp() override
    {
        Gen1Fixture::SetUp();
        ASSERT_EQ(m_Controller->Connect(), 1);
        ASSERT_EQ(m_Controller->Initialize(), 1);
    }
};

} // namespace orbisk
