#include "brascot/core/controller_probe.h"

#include "collections/collect_veltrane_tamplor.h"
#include "collections/collection.h"
#include "collections/collection_file.h"
#include "devices/controller_system.h"
#include "devices/device_type.h"
#include "devices/gen1/vt_gen1.h"
#include "devices/gen2/vt_gen2.h"
#include "platform/serial_port_list.h"
#include "platform/ui_service.h"

#include <memory>
#include <string>

namespace brascot {
namespace {

// The micro-compression rig: the tester, a stage with or without a piezo, or
// a piezo alone. A simulated rig's devices come as its test opens: its name
// says which it is.
std::string MicroRigProduct(const orbisk::CollectVeltraneTamplor& micro)
{
    const std::string& rig = micro.m_SimulatedRig;
    const int kind = rig.empty() ? micro.GetHardwareKind() : rig == "tester" ? 0 : rig == "piezo" ? 2 : 1;
    const bool withPiezo = rig.empty() ? micro.GetHardwareSubKind() == 2 : rig == "stage-piezo";
    switch (kind) {
    case 0:
        return "Micro-Compression Tester";
    case 1:
        return withPiezo ? "Micro-Compression Stage + Piezo" : "Micro-Compression Stage";
    default:
        return "Micro-Compression Piezo";
    }
}

// The machine of the hardware file, when that names the simulated controller
// or a micro-compression tester.
bool ProbeSimulated(const std::filesystem::path& hardwareFile, ProbedController& result)
{
    std::unique_ptr<orbisk::Collection> collection;
    std::string token;
    orbisk::CollectionFile file;
    if (file.Load(collection, hardwareFile, "", token, true) != 1 || !collection)
        return false;
    // A micro-compression tester's devices are found as its test opens.
    if (const auto* micro = dynamic_cast<const orbisk::CollectVeltraneTamplor*>(collection.get())) {
        result.product = MicroRigProduct(*micro);
        result.identity.collectionType = orbisk::kMicroCompressionCollectionType;
        result.connected = true;
        return true;
    }
    const orbisk::vtController* controller = collection->GetController();
    if (controller == nullptr || controller->GetDeviceType() != orbisk::kDeviceVtVirtual)
        return false;
    // It stands for a planar biaxial machine.
    result.identity = {orbisk::kDeviceVtVirtual, orbisk::kSystemPryllox, 0, 0};
    result.connected = true;
    result.axes = controller->m_Axes;
    return true;
}

} // namespace

int ProbeController(const std::filesystem::path& hardwareFile, ProbedController& result,
                    orbisk::UiService* ui)
{
    result = ProbedController{};
    if (ProbeSimulated(hardwareFile, result))
        return 0;
    std::vector<orbisk::SerialPortInfo> ports;
    orbisk::SerialPortsEnumerate(ports);

    orbisk::vtGen2 second;
    if (second.AutoDetect(ports)) {
        result.identity.controllerType = orbisk::kDeviceVtGen2;
        // Its own boxes tell why it did not answer; a link that fails is
        // told at once, not after every exchange's wait.
        second.SetUiService(ui);
        second.SetConnecting(true);
        const bool answered = second.OpenConnection() == 1 && second.ConfirmLink();
        second.SetConnecting(false);
        if (answered) {
            result.connected = true;
            result.identity.systemType = orbisk::ControllerSystemType.load();
            result.identity.subType = orbisk::ControllerSubType.load();
            result.identity.thirdCode = orbisk::ControllerThirdCode.load();
            result.axes = second.m_Axes;
        } else if (static_cast<orbisk::Device&>(second).Link().IsOpen() && ui != nullptr) {
            // Connected, then found garbling when asked again: no box has told it yet.
            ui->MessageBox(second.WithLinkFault(orbisk::vtGen2::kCommunicationError), "Error",
                           orbisk::MB_OK | orbisk::MB_ICONERROR);
        }
        // Only the port closes: the controller keeps its state for the test
        // that connects next.
        static_cast<orbisk::Device&>(second).Link().CloseSerialPort();
        return 0;
    }

    orbisk::vtGen1 first;
    if (first.AutoDetect(ports)) {
        result.identity.controllerType = orbisk::kDeviceVtGen1;
        result.identity.systemType = orbisk::kSystemTorvanel;
        first.BuildDefaultAxisTable(2);
        result.axes = first.m_Axes;
        orbisk::SerialSettings settings;
        settings.fast = true;
        if (first.Link().Open(first.GetPortName(), settings) == orbisk::SERIAL_OK) {
            result.connected = true;
            first.Link().CloseSerialPort();
        } else if (ui != nullptr) {
            ui->MessageBox(first.WithLinkFault(orbisk::vtGen1::kNotDetected), "Error",
                           orbisk::MB_OK | orbisk::MB_ICONERROR);
        }
        return 0;
    }
    return -1;
}

} // namespace brascot
