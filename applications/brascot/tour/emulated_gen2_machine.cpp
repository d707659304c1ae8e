#include "brascot/tour/emulated_gen2_machine.h"

#include "devices/controller_system.h"
#include "devices/vt_controller.h"
#include "platform/serial_port_list.h"

#include <fstream>

namespace brascot {

EmulatedGen2Machine::~EmulatedGen2Machine()
{
    orbisk::SetSerialPortList(nullptr);
    orbisk::vtController::SetDefaultByteTimeoutMs(0);
    // A connection reports the machine process-wide; what runs next expects none.
    orbisk::ControllerSystemType = -1;
    orbisk::ControllerSubType = 255;
    orbisk::ControllerThirdCode = 255;
    orbisk::ControllerTestMode = -1;
}

bool EmulatedGen2Machine::Start()
{
    if (!m_Emulator.Start())
        return false;
    orbisk::SetSerialPortList(
        std::make_shared<orbisk::FixedSerialPortList>(std::vector<orbisk::SerialPortInfo>{
            {"", "", "", "USB\\VID_03EB&PID_2404", false, "", m_Emulator.PortPath()}}));
    // Far shorter than a machine's wait, so that a fault ends soon, yet long
    // enough for an emulator sharing a busy computer's cores.
    orbisk::vtController::SetDefaultByteTimeoutMs(2000);
    return true;
}

bool EmulatedGen2Machine::WriteHardwareFile(const std::filesystem::path& bin, bool compressionModes)
{
    std::error_code error;
    std::filesystem::create_directories(bin, error);
    std::ofstream file(bin / "Hardware.ini", std::ios::trunc);
    file << "BEGIN_FILE\n\tVersion 1.0\n\tCollection VeltraneBiaxial\n\nBEGIN_BLOCK\n\n"
            "BEGIN_DEVICES\n1\tvtGen2\tAutoDetectCOM"
         << (compressionModes ? "\tAllowCompressionTestModes" : "")
         << "\n\nBEGIN_CAMERAS\n1\tVirtualCamera\n\n"
            "BEGIN_DISPLAYS\n1\tVideo\t1\tLiveVideo\t640\t480\t0\t0\n";
    return static_cast<bool>(file.flush());
}

} // namespace brascot
