// Each device kind whose link begins to carry garbage, or falls silent, at
// any byte of its connect: the first- and second-generation controllers, the
// micro rigs' tester, stage, piezo and contact sensor, and the temperature
// controller. Every such connect fails with the device, its port and the
// link's fault as the reason, and no question is put to the operator on the
// way: a value the garbage made is never taken for the device's answer.
#include "collections/collect_veltrane_biaxial.h"
#include "collections/collect_veltrane_tamplor.h"
#include "devices/accessories/thor_temp_control_tc200.h"
#include "devices/gen1/vt_gen1.h"
#include "devices/gen2/vt_gen2.h"
#include "emulators/accessories/tc200_model.h"
#include "emulators/core/emulator.h"
#include "emulators/gen1/gen1_model.h"
#include "emulators/gen2/gen2_model.h"
#include "emulators/micro/micro_rig_bench.h"
#include "emulators/micro/micro_rig_model.h"
#include "platform/headless_ui_service.h"
#include "platform/message_log.h"
#include "platform/ui_service.h"

#include "testing/machine_codes_guard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace orbisk {
namespace {

using emulators::EmulatorFault;
using emulators::MicroRigKind;

enum class Swept
{
    FirstGeneration,
    SecondGeneration,
    Tester,
    Stage,
    Piezo,
    Sensor,
    Heater,
};

const char* NameOf(Swept swept)
{
    switch (swept) {
    case Swept::FirstGeneration:
        return "Gen1";
    case Swept::SecondGeneration:
        return "Gen2";
    case Swept::Tester:
        return "Tester";
    case Swept::Stage:
        return "Stage";
    case Swept::Piezo:
        return "Piezo";
    case Swept::Sensor:
        return "Sensor";
    case Swept::Heater:
        return "Heater";
    }
    return "";
}

// One connect of the device's machine, on emulators of its own: a biaxial
// controller or the temperature controller alone, or a micro rig whole with
// the swept device among its devices.
class ConnectAttempt
{
public:
    explicit ConnectAttempt(Swept swept)
        : m_Swept(swept),
          m_Folder(std::filesystem::temp_directory_path() /
                   ("connect_fault_sweep_" + std::to_string(::getpid()) + "_" + NameOf(swept)))
    {
        switch (swept) {
        case Swept::FirstGeneration: {
            auto model = std::make_unique<emulators::Gen1Model>();
            model->StandAt(5000.0, 5000.0);
            m_Emulator = std::make_unique<emulators::Emulator>(std::move(model));
            break;
        }
        case Swept::SecondGeneration:
            m_Emulator = std::make_unique<emulators::Emulator>(std::make_unique<emulators::Gen2Model>());
            break;
        case Swept::Heater:
            m_Emulator = std::make_unique<emulators::Emulator>(std::make_unique<emulators::Tc200Model>());
            break;
        default:
            m_Bench =
                std::make_unique<emulators::MicroRigBench>(m_Rig,
                                                           swept == Swept::Tester  ? MicroRigKind::Tester
                                                           : swept == Swept::Stage ? MicroRigKind::Stage
                                                                                   : MicroRigKind::StagePiezo,
                                                           m_Folder);
            break;
        }
    }

    bool Start()
    {
        MessageLog::SetConsole(&m_Console);
        if (m_Bench) {
            if (!m_Bench->Start())
                return false;
            m_Bench->AddDevices(m_Micro);
            m_Collection = &m_Micro;
        } else {
            if (!m_Emulator->Start())
                return false;
            m_Biaxial.m_Devices.emplace(1, MakeDevice());
            m_Collection = &m_Biaxial;
        }
        m_Collection->SetUiService(&m_Ui);
        for (auto& [id, device] : m_Collection->m_Devices)
            device->SetUiService(&m_Ui);
        return true;
    }
    ~ConnectAttempt()
    {
        if (m_Collection)
            m_Collection->DisconnectDevices();
        MessageLog::SetConsole(nullptr);
    }

    emulators::Emulator& Emulator() const
    {
        if (!m_Bench)
            return *m_Emulator;
        switch (m_Swept) {
        case Swept::Tester:
            return *m_Bench->tester;
        case Swept::Stage:
            return *m_Bench->stage;
        case Swept::Piezo:
            return *m_Bench->piezo;
        default:
            return *m_Bench->sensor;
        }
    }
    std::string TypeName() const
    {
        switch (m_Swept) {
        case Swept::FirstGeneration:
            return "vtGen1";
        case Swept::SecondGeneration:
            return "vtGen2";
        case Swept::Tester:
            return "Nubrenta";
        case Swept::Stage:
            return "RaddsController";
        case Swept::Piezo:
            return "PiezoXYZ";
        case Swept::Sensor:
            return "KeyenceGT";
        case Swept::Heater:
            return "ThorTempControlTC200";
        }
        return {};
    }
    // The machine's connect as a test's starts it: 1 connected and
    // initialised, -1 not.
    int Connect()
    {
        if (m_Collection->ConnectDevices() == -1)
            return -1;
        return m_Collection->InitializeDevices();
    }
    const std::string& Fault() const { return m_Collection->GetConnectFault(); }
    // The boxes put up on the way that asked something (more than OK).
    std::vector<std::string> Questions() const
    {
        std::vector<std::string> asked;
        for (const MessageBoxRequest& box : m_Ui.Questions())
            if ((box.flags & 0xFu) != MB_OK || !box.buttonList.empty())
                asked.push_back(box.text);
        return asked;
    }

private:
    std::unique_ptr<Device> MakeDevice() const
    {
        const std::string port = m_Emulator->PortPath();
        std::unique_ptr<Device> device;
        if (m_Swept == Swept::FirstGeneration) {
            auto gen1 = std::make_unique<vtGen1>();
            gen1->SetByteTimeoutMs(kByteWaitMs);
            gen1->BuildDefaultAxisTable(0);
            device = std::move(gen1);
        } else if (m_Swept == Swept::SecondGeneration) {
            auto gen2 = std::make_unique<vtGen2>();
            gen2->SetByteTimeoutMs(kByteWaitMs);
            device = std::move(gen2);
        } else {
            auto heater = std::make_unique<ThorTempControlTC200>();
            heater->SetReplyTimeoutMs(kByteWaitMs);
            device = std::move(heater);
        }
        device->SetId(1);
        device->SetAutoDetect(false);
        device->SetPortName(port);
        return device;
    }

    static constexpr int kByteWaitMs = 300;
    test::MachineCodesGuard m_MachineCodes;
    Swept m_Swept;
    std::filesystem::path m_Folder;
    std::ostringstream m_Console;
    HeadlessUiService m_Ui;
    emulators::MicroRigModel m_Rig;
    std::unique_ptr<emulators::MicroRigBench> m_Bench;
    std::unique_ptr<emulators::Emulator> m_Emulator;
    CollectVeltraneBiaxial m_Biaxial;
    CollectVeltraneTamplor m_Micro;
    Collection* m_Collection = nullptr;
};

class ConnectFaultSweepTest : public ::testing::TestWithParam<Swept>
{
protected:
    // The bytes of replies the swept device sends in a whole connect; 0 when it did not connect.
    int64_t ConnectBytes()
    {
        ConnectAttempt clean(GetParam());
        if (!clean.Start() || clean.Connect() != 1)
            return 0;
        return clean.Emulator().ReplyBytes();
    }
    // Connects with the fault beginning after `bytes` bytes of the swept
    // device's replies: the connect fails with the device, its port and one
    // of `faults`, and nothing was asked on the way.
    void ExpectRefused(EmulatorFault fault, int64_t bytes, const std::vector<std::string>& faults)
    {
        SCOPED_TRACE("the fault from byte " + std::to_string(bytes));
        ConnectAttempt attempt(GetParam());
        ASSERT_TRUE(attempt.Start());
        attempt.Emulator().PlanFault({fault, -1, -1, static_cast<int>(bytes)});
        EXPECT_EQ(attempt.Connect(), -1);
        const std::string prefix =
            "Serial Communication: " + attempt.TypeName() + " on " + attempt.Emulator().PortPath() + ": ";
        bool told = false;
        for (const std::string& text : faults)
            told = told || attempt.Fault() == prefix + text;
        EXPECT_TRUE(told) << attempt.Fault();
        EXPECT_EQ(attempt.Questions(), std::vector<std::string>{});
    }
};

// Garbage from any byte: the offsets spread over the whole connect, up to
// the last byte that is not its last reply's CR (garbage keeps the CRs).
TEST_P(ConnectFaultSweepTest, GarbageFromAnyByteEndsTheConnect)
{
    const int64_t total = ConnectBytes();
    ASSERT_GT(total, 2);
    constexpr int kOffsets = 40;
    for (int k = 0; k < kOffsets; ++k)
        ExpectRefused(EmulatorFault::Garbled, k * (total - 2) / (kOffsets - 1), {"unreadable replies"});
}

// Silence from a few bytes: at the start, inside and near the end; part of
// a reply and then nothing is a reply that cannot be read.
TEST_P(ConnectFaultSweepTest, SilenceFromAnyByteEndsTheConnect)
{
    const int64_t total = ConnectBytes();
    ASSERT_GT(total, 2);
    for (const int64_t bytes : {int64_t{0}, total / 3, 2 * total / 3, total - 2})
        ExpectRefused(EmulatorFault::Silence, bytes,
                      {"no answer (the link fell silent)", "unreadable replies"});
}

INSTANTIATE_TEST_SUITE_P(Devices, ConnectFaultSweepTest,
                         ::testing::Values(Swept::FirstGeneration, Swept::SecondGeneration, Swept::Tester,
                                           Swept::Stage, Swept::Piezo, Swept::Sensor, Swept::Heater),
                         [](const ::testing::TestParamInfo<Swept>& info) { return NameOf(info.param); });

} // namespace
} // namespace orbisk
