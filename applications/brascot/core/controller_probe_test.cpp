/*
 * Runs the probe against a fixed port list and emulated controllers, and checks both what it
 * reports and that it gives the port back. The fixture writes a hardware file that names no
 * simulated machine, so the probe goes on to the ports, and each test then decides what is on
 * them. Port list, byte timeout and system codes are shared by the whole process, so TearDown puts
 * them back for the next test.
 */
#include "brascot/core/controller_probe.h"

#include "devices/controller_system.h"
#include "devices/device_type.h"
#include "devices/vt_controller.h"
#include "emulators/core/emulator.h"
#include "emulators/gen1/gen1_model.h"
#include "emulators/gen2/gen2_model.h"
#include "images/test_scratch_folder.h"
#include "platform/program_folder.h"
#include "platform/serial_port_list.h"

#include <gtest/gtest.h>

#include <fstream>

namespace brascot {
namespace {

namespace fs = std::filesystem;

// How often this process holds the port open (the emulator may hold it too).
int PortHandles(const std::string& port)
{
    // The links under /proc/self/fd hold resolved paths, so a port named through a symbolic link
    // must be resolved before comparing.
    const fs::path wanted = fs::canonical(port);
    int count = 0;
    std::error_code error;
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd", error)) {
        // A descriptor that is gone by now gives an empty path, which matches nothing, instead of
        // an exception.
        std::error_code ignored;
        count += fs::read_symlink(fd.path(), ignored) == wanted;
    }
    return count;
}

class ControllerProbeTest : public orbisk::ScratchFolder
{
protected:
    void SetUp() override
    {
        orbisk::ScratchFolder::SetUp();
        // A hardware file with a second-generation controller: the ports decide.
        m_Hardware = m_Folder / "Hardware.ini";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a probe reads it.
        std::ofstream(m_Hardware)
            << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\n\nBEGIN_BLOCK\n\n"
               "BEGIN_DEVICES\n1\tvtGen2\tAutoDetectCOM\n";
        orbisk::vtController::SetDefaultByteTimeoutMs(300);
    }
    void TearDown() override
    {
        orbisk::vtController::SetDefaultByteTimeoutMs(0);
        orbisk::SetSerialPortList(nullptr);
        // The probe copies these codes after a connection; left alone, they would carry one test's
        // machine into the next.
        orbisk::ControllerSystemType = -1;
        orbisk::ControllerSubType = 255;
        orbisk::ControllerThirdCode = 255;
        orbisk::ScratchFolder::TearDown();
    }
    void Ports(std::vector<orbisk::SerialPortInfo> ports)
    {
        orbisk::SetSerialPortList(std::make_shared<orbisk::FixedSerialPortList>(std::move(ports)));
    }

    fs::path m_Hardware;
};

TEST_F(ControllerProbeTest, TheSimulatedControllerIsTheMachineWithoutAPort)
{
    // With no ports at all, success can only come from the hardware file.
    Ports({});
    ProbedController probed;
    EXPECT_EQ(ProbeController(orbisk::ProgramFolder() / "Hardware.ini", probed), 0);
    EXPECT_EQ(probed.identity.controllerType, orbisk::kDeviceVtVirtual);
    EXPECT_TRUE(probed.connected);
    EXPECT_EQ(probed.identity.systemType, orbisk::kSystemPryllox);
    EXPECT_EQ(probed.identity.subType, 0);
    EXPECT_EQ(probed.identity.thirdCode, 0);
    ASSERT_EQ(probed.axes.size(), 2u);
    EXPECT_EQ(probed.axes[0].name, "X");
    EXPECT_EQ(probed.axes[1].name, "Y");
}

TEST_F(ControllerProbeTest, NothingOnThePortsIsNoController)
{
    Ports({{"", "", "", "USB\\VID_1234&PID_0001", false, "", "/dev/null"}});
    ProbedController probed;
    // Set beforehand to show that the probe clears an old result even when it finds nothing.
    probed.connected = true;
    EXPECT_EQ(ProbeController(m_Hardware, probed), -1);
    EXPECT_EQ(probed.identity.controllerType, 255);
    EXPECT_FALSE(probed.connected);
    EXPECT_EQ(probed.identity.systemType, 255);
}

TEST_F(ControllerProbeTest, ASecondGenerationControllerReportsItsMachineAndLetsGo)
{
    emulators::Emulator emulator{std::make_unique<emulators::Gen2Model>()};
    ASSERT_TRUE(emulator.Start());
    {
        // The emulator is already running, so its state is changed under the model's lock, which
        // is let go before the probe starts.
        auto lock = emulator.LockModel();
        emulators::Gen2State& state = static_cast<emulators::Gen2Model&>(emulator.Model()).State();
        // Entries 4, 6 and 28 come back as the system type, the subtype and the third code,
        // checked below.
        state.config[4] = orbisk::kSystemTorvanelPlus;
        state.config[6] = 2;
        state.config[28] = 3;
        state.AddLoadCellAxes(3);
    }
    Ports({{"", "", "", "USB\\VID_03EB&PID_2404", false, "", emulator.PortPath()}});
    // Counted before the probe, since the emulator may hold the port in this same process: the
    // count must return to this number, not to zero.
    const int handles = PortHandles(emulator.PortPath());
    ProbedController probed;
    EXPECT_EQ(ProbeController(m_Hardware, probed), 0);
    EXPECT_EQ(probed.identity.controllerType, orbisk::kDeviceVtGen2);
    EXPECT_TRUE(probed.connected);
    EXPECT_EQ(probed.identity.systemType, orbisk::kSystemTorvanelPlus);
    EXPECT_EQ(probed.identity.subType, 2);
    EXPECT_EQ(probed.identity.thirdCode, 3);
    EXPECT_EQ(probed.axes.size(), 3u);
    EXPECT_EQ(PortHandles(emulator.PortPath()), handles);

    // Found but silent: no connection, and no message.
    emulator.InjectFault(emulators::EmulatorFault::Silence, -1);
    // Uses the filled result of the first probe again, so the empty axis table below also shows
    // that nothing old is left.
    EXPECT_EQ(ProbeController(m_Hardware, probed), 0);
    EXPECT_EQ(probed.identity.controllerType, orbisk::kDeviceVtGen2);
    EXPECT_FALSE(probed.connected);
    EXPECT_TRUE(probed.axes.empty());
    EXPECT_EQ(PortHandles(emulator.PortPath()), handles);
}

// The model needs no set-up here: for this generation the probe does not ask for the system type
// but sets it, and takes the default axis table, which has one axis.
TEST_F(ControllerProbeTest, AFirstGenerationControllerIsATorvanelWithTheUniaxialTable)
{
    emulators::Emulator emulator{std::make_unique<emulators::Gen1Model>()};
    ASSERT_TRUE(emulator.Start());
    Ports({{"", "", "", "FTDIBUS\\VID_0403+PID_6001", true, "", emulator.PortPath()}});
    const int handles = PortHandles(emulator.PortPath());
    ProbedController probed;
    EXPECT_EQ(ProbeController(m_Hardware, probed), 0);
    EXPECT_EQ(probed.identity.controllerType, orbisk::kDeviceVtGen1);
    EXPECT_EQ(probed.identity.systemType, orbisk::kSystemTorvanel);
    EXPECT_TRUE(probed.connected);
    EXPECT_EQ(probed.axes.size(), 1u);
    EXPECT_EQ(PortHandles(emulator.PortPath()), handles);
}

} // namespace
} // namespace brascot
