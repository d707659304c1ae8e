#include "brascot/tour/emulated_machine.h"

#include "devices/controller_system.h"
#include "devices/vt_controller.h"
#include "emulators/gen1/gen1_model.h"
#include "platform/serial_port_list.h"

#include <bit>
#include <cstdint>
#include <fstream>
#include <memory>

namespace brascot {
namespace {

std::unique_ptr<emulators::DeviceModel> ModelOf(EmulatedController kind)
{
    if (kind == EmulatedController::SecondGeneration)
        return std::make_unique<emulators::Gen2Model>();
    auto model = std::make_unique<emulators::Gen1Model>();
    model->StandAt(5000.0, 5000.0);
    // Parameter memory block 3: the serial number of the load sensor the
    // compensation was measured with, then its value in mm/N (2 um/N).
    model->StoreWord(1, 3, 1, 2001);
    model->StoreWord(1, 3, 2, std::bit_cast<uint32_t>(0.002f));
    return model;
}

} // namespace

EmulatedMachine::EmulatedMachine(EmulatedController kind) : m_Kind(kind), m_Emulator(ModelOf(kind)) {}

EmulatedMachine::~EmulatedMachine()
{
    orbisk::SetSerialPortList(nullptr);
    orbisk::vtController::SetDefaultByteTimeoutMs(0);
    // A connection reports the machine process-wide; what runs next expects none.
    orbisk::ControllerSystemType = -1;
    orbisk::ControllerSubType = 255;
    orbisk::ControllerThirdCode = 255;
    orbisk::ControllerTestMode = -1;
}

bool EmulatedMachine::Start()
{
    if (!m_Emulator.Start())
        return false;
    ListPort();
    // Far shorter than a machine's wait, so that a fault ends soon, yet long
    // enough for an emulator sharing a busy computer's cores.
    orbisk::vtController::SetDefaultByteTimeoutMs(2000);
    return true;
}

bool EmulatedMachine::PlugInAgain()
{
    m_Emulator.Stop();
    if (!m_Emulator.Start())
        return false;
    ListPort();
    return true;
}

void EmulatedMachine::ListPort()
{
    const bool first = m_Kind == EmulatedController::FirstGeneration;
    orbisk::SetSerialPortList(
        std::make_shared<orbisk::FixedSerialPortList>(std::vector<orbisk::SerialPortInfo>{
            {"", "", "", first ? "FTDIBUS\\VID_0403+PID_6001" : "USB\\VID_03EB&PID_2404", first, "",
             m_Emulator.PortPath()}}));
}

std::string EmulatedMachine::TypeName() const
{
    return m_Kind == EmulatedController::FirstGeneration ? "vtGen1" : "vtGen2";
}

bool EmulatedMachine::WriteHardwareFile(const std::filesystem::path& bin, bool compressionModes) const
{
    std::error_code error;
    std::filesystem::create_directories(bin, error);
    std::ofstream file(bin / "Hardware.ini", std::ios::trunc);
    // The first generation goes by one of the maker's older controller
    // names, which leave the choice to the controller found on the ports.
    file << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\n\nBEGIN_BLOCK\n\n"
            "BEGIN_DEVICES\n1\t"
         << (m_Kind == EmulatedController::FirstGeneration ? "EmbeddedRev1" : "vtGen2") << "\tAutoDetectCOM"
         << (compressionModes ? "\tAllowCompressionTestModes" : "")
         << "\n\nBEGIN_CAMERAS\n1\tVirtualCamera\n\n"
            "BEGIN_DISPLAYS\n1\tVideo\t1\tLiveVideo\t640\t480\t0\t0\n";
    return static_cast<bool>(file.flush());
}

} // namespace brascot
