/*
 * Decides which tabs the hardware settings sheet has and gathers what they work on.
 * MakeHardwareSheetContext collects pointers from a collection, reduces its state to a few flags
 * and hands those to HardwareSheetPages, which turns them into an ordered list. That second step
 * touches no device, so the rules can be checked with plain values.
 */
#include "brascot/core/hardware_sheet.h"

#include "brascot/core/video_displays.h"
#include "collections/collection.h"
#include "devices/device_type.h"
#include "devices/vt_controller.h"
#include "platform/serial_port_list.h"

namespace brascot {

const char* HardwarePageTitle(HardwarePage page)
{
    // There is no default label, so a compiler can warn about a page left without a title; a value
    // outside the enum gets an empty string.
    switch (page) {
    case HardwarePage::Camera:
        return "Camera";
    case HardwarePage::Controller:
        return "Controller";
    case HardwarePage::LoadCells:
        return "Load Cells";
    case HardwarePage::Heater:
        return "Heater";
    case HardwarePage::Motors:
        return "Motors";
    case HardwarePage::MotorDrivers:
        return "Motor Drivers";
    case HardwarePage::ExternalSyncPulse:
        return "External Sync Pulse";
    case HardwarePage::Spring:
        return "Spring";
    }
    return "";
}

std::vector<HardwarePage> HardwareSheetPages(const HardwareSheetMachine& machine)
{
    // The order of the pushes is the order of the tabs. Controller and LoadCells are
    // unconditional, so the list is never empty.
    std::vector<HardwarePage> pages;
    if (machine.camera)
        pages.push_back(HardwarePage::Camera);
    pages.push_back(HardwarePage::Controller);
    pages.push_back(HardwarePage::LoadCells);
    if (!machine.noHeater)
        pages.push_back(HardwarePage::Heater);
    if (machine.deviceType == orbisk::kDeviceVtGen1)
        pages.push_back(HardwarePage::Motors);
    if (machine.deviceType == orbisk::kDeviceVtGen2 && machine.factoryAccess)
        pages.push_back(HardwarePage::MotorDrivers);
    if (!machine.noExternalSync)
        pages.push_back(HardwarePage::ExternalSyncPulse);
    if (machine.sylvaranSpring)
        pages.push_back(HardwarePage::Spring);
    return pages;
}

HardwareSheetContext MakeHardwareSheetContext(orbisk::Collection& collection, bool factoryAccess)
{
    HardwareSheetContext context;
    context.controller = collection.GetController();
    for (const auto& [id, camera] : collection.m_Cameras) {
        // Skips entries with the "not present" id or a null pointer, and the first one left in the
        // container's order wins. With none, the camera stays null and its page is dropped.
        if (id != orbisk::kNotPresentId && camera) {
            context.camera = camera.get();
            break;
        }
    }
    context.liveDisplay = VideoDisplaysOf(collection)[0];
    // These point into the collection, which must outlive the context; writes through them change
    // the collection directly.
    context.cameraOrientation = &collection.m_CameraOrientation;
    context.parameters = &collection.m_Parameters;
    context.unsaved = &collection.m_DefinitionModified;
    context.factoryAccess = factoryAccess;
    for (const orbisk::SerialPortInfo& port : orbisk::CurrentSerialPortList()->Enumerate())
        context.portNames.push_back(port.portName);

    HardwareSheetMachine machine;
    machine.camera = context.camera != nullptr;
    machine.factoryAccess = factoryAccess;
    // Without a controller the defaults stay: type -1 rules out both motor pages, while Heater and
    // ExternalSyncPulse are still listed.
    if (const orbisk::vtController* controller = context.controller) {
        machine.deviceType = controller->GetDeviceType();
        machine.noHeater = controller->m_NoHeater;
        machine.noExternalSync = controller->m_NoExternalSync;
        machine.sylvaranSpring = controller->IsSylvaranSpring();
    }
    context.pages = HardwareSheetPages(machine);
    return context;
}

} // namespace brascot
