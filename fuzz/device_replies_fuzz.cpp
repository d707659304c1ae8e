// The micro-compression rig's devices as their drivers talk to them: the
// micro tester's controller, the stage board, the piezo controller, the
// contact sensor and the temperature controller, each on a pseudo-terminal
// whose far end answers every request with the next reply of the input. The
// first byte chooses the device; each reply is its length (two bytes, low
// first) and its bytes.
// The driver connects and goes through its reads and a bounded move; once the
// replies run out it is left to time out once and disconnects.

#include "devices/accessories/keyence_gt.h"
#include "devices/accessories/piezo_xyz.h"
#include "devices/accessories/thor_temp_control_tc200.h"
#include "devices/gen2/nubrenta.h"
#include "devices/radds/radds_controller.h"
#include "emulators/core/emulator.h"
#include "fuzz/fuzz_input.h"
#include "platform/headless_ui_service.h"

#include <atomic>
#include <deque>
#include <functional>

namespace {

using namespace orbisk;

// Answers each batch of request bytes with the next reply; none once they run out.
class ScriptedReplies final : public emulators::DeviceModel
{
public:
    void Receive(std::string_view, emulators::ReplySink& out) override
    {
        if (m_Replies.empty()) {
            m_RunOut = true;
            return;
        }
        out.Send(std::move(m_Replies.front()));
        m_Replies.pop_front();
    }
    void Set(std::deque<std::string> replies)
    {
        m_Replies = std::move(replies);
        m_RunOut = false;
    }
    bool RunOut() const { return m_RunOut; }

private:
    std::deque<std::string> m_Replies;
    std::atomic<bool> m_RunOut{false};
};

struct Line
{
    Line() : emulator(std::make_unique<ScriptedReplies>(), {}) { emulator.Start(); }
    ScriptedReplies& Model() { return static_cast<ScriptedReplies&>(emulator.Model()); }
    emulators::Emulator emulator;
};

Line& TheLine()
{
    static Line line;
    return line;
}

// Runs the steps in turn until the replies have run out.
void Run(std::initializer_list<std::function<void()>> steps)
{
    for (const std::function<void()>& step : steps) {
        if (TheLine().Model().RunOut())
            return;
        step();
    }
}

void Prepare(Device& device, HeadlessUiService& ui)
{
    device.SetPortName(TheLine().emulator.PortPath());
    device.SetUiService(&ui);
    device.SetSleep([](int) {});
}

void MicroTester(HeadlessUiService& ui)
{
    CNubrenta tester;
    Prepare(tester, ui);
    tester.SetByteTimeoutMs(2);
    tester.SetMotionTimeoutMs(50);
    tester.SetPollIntervals(0, 0);
    double um = 0;
    Run({[&] { tester.Connect(); }, [&] { tester.Initialize(); }, [&] { tester.GetAxisPosition(2, um); },
         [&] { tester.MoveRelative(2, 5.0, 10.0f); }, [&] { tester.CheckOpticsZoomCalibration(); },
         [&] { tester.ScaleEepromCalibration(2, 1, 1.5f); }});
    tester.Disconnect();
}

void Stage(HeadlessUiService& ui)
{
    CRaddsController stage;
    Prepare(stage, ui);
    stage.SetReplyTimeoutMs(2);
    stage.SetMotionTimeoutMs(50);
    stage.SetFlashMemoryFolders(fuzz::ScratchFolder() / "Shipped", fuzz::ScratchFolder() / "User");
    double value = 0;
    int32_t steps = 0;
    Run({[&] { stage.Connect(); }, [&] { stage.Initialize(); }, [&] { stage.ReadAxisPosition(4, value); },
         [&] { stage.ReadAxisSteps(5, steps); }, [&] { stage.GetTemperature(true, value); },
         [&] { stage.MoveAxisC(4, value); }, [&] { stage.WaitWhileMoving(4); },
         [&] { stage.QueryHardwareInfo(); }});
    stage.Disconnect();
}

void Piezo(HeadlessUiService& ui)
{
    PiezoXYZ piezo;
    Prepare(piezo, ui);
    piezo.SetReplyTimeoutMs(2);
    piezo.SetPollIntervalMs(0);
    piezo.SetMoveTimeBaseMs(20);
    Run({[&] { piezo.Connect(); }, [&] { piezo.ApplySettings(); }, [&] { piezo.GetAxisStatus(); },
         [&] { (void)piezo.MoveAndWait(1, 3.0, -1); }, [&] { piezo.MotorJog(3, 2, true); },
         [&] { piezo.MotorStopJog(3); }});
    piezo.Disconnect();
}

void ContactSensor(HeadlessUiService& ui)
{
    KeyenceGT sensor;
    Prepare(sensor, ui);
    sensor.SetReplyTimeoutMs(2);
    Run({[&] { sensor.Connect(); }, [&] { sensor.GetDisplacement(); }, [&] { sensor.GetDisplacement(); }});
    sensor.Disconnect();
}

void Heater(HeadlessUiService& ui)
{
    ThorTempControlTC200 heater;
    Prepare(heater, ui);
    heater.SetReplyTimeoutMs(2);
    Run({[&] { heater.Connect(); }, [&] { heater.GetTemperature(); }, [&] { heater.SetTemperature(37.5); },
         [&] { heater.ProbeTemperature(); }});
    heater.Disconnect();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader input(data, size);
    const uint8_t device = input.Byte();
    std::deque<std::string> replies;
    while (!input.Empty()) {
        const std::span<const uint8_t> reply = input.Bytes(input.Value<uint16_t>());
        replies.emplace_back(fuzz::AsText(reply.data(), reply.size()));
    }
    {
        auto lock = TheLine().emulator.LockModel();
        TheLine().Model().Set(std::move(replies));
    }
    HeadlessUiService ui;
    static const std::function<void(HeadlessUiService&)> kDevices[] = {MicroTester, Stage, Piezo,
                                                                       ContactSensor, Heater};
    kDevices[device % std::size(kDevices)](ui);
    return 0;
}
