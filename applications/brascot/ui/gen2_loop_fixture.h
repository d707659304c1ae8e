#pragma once

#include "brascot/ui/qt_deferred_calls.h"
#include "devices/joy_control_veltrane.h"
#include "testing/emulated/gen2_fixture.h"

#include <atomic>
#include <memory>
#include <thread>

namespace brascot {

// The emulated second-generation controller with the manual-control loop
// running on a worker of its own, as while a test is open: dialogs that
// command the controller must have it hold first. Tests shape the machine,
// then Connect.
class Gen2LoopFixture : public orbisk::Gen2Fixture
{
protected:
    void Connect()
    {
        ASSERT_EQ(m_Controller.Connect(), 1);
        m_Loop = std::make_unique<orbisk::CJoyControlVeltrane>(&m_Controller, nullptr, &m_Sizes[0],
                                                               &m_Sizes[1], nullptr, nullptr);
        m_Running = true;
        m_LoopThread = std::thread([this] {
            while (m_Running) {
                m_Loop->Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    void TearDown() override
    {
        m_Running = false;
        if (m_LoopThread.joinable())
            m_LoopThread.join();
        orbisk::Gen2Fixture::TearDown();
    }

    double m_Sizes[2] = {0, 0};
    std::unique_ptr<orbisk::CJoyControlVeltrane> m_Loop;
    std::atomic<bool> m_Running{false};
    std::thread m_LoopThread;
    QtDeferredCalls m_Timers;
};

} // namespace brascot
