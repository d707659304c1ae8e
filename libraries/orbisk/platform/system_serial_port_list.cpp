/*
 * Lists the serial ports libserialport finds, followed by those named in an environment variable.
 * Each system port is first gathered into plain facts, with the kernel driver read from sysfs, and
 * then composed into the entry callers get.
 */
#include "platform/serial_port_list.h"

#include <cstdlib>
#include <filesystem>

#include <libserialport.h>

namespace orbisk {

namespace {

// Building a std::string from a null pointer is undefined, so null becomes empty text.
std::string Text(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

// libserialport does not name the kernel driver; sysfs does.
std::string KernelDriver(const std::string& portName)
{
    // "/dev/ttyUSB0" gives "ttyUSB0", whose driver link is /sys/class/tty/ttyUSB0/device/driver;
    // the last part of the link's target is the driver's name.
    const std::filesystem::path device = std::filesystem::path(portName).filename();
    std::error_code error;
    const auto driver = std::filesystem::read_symlink(
        std::filesystem::path("/sys/class/tty") / device / "device/driver", error);
    // With the error code a port that has no such link yields an empty name instead of an
    // exception.
    return error ? std::string() : driver.filename().string();
}

SerialPortFacts Facts(const sp_port* port)
{
    SerialPortFacts facts;
    facts.portName = Text(sp_get_port_name(port));
    facts.description = Text(sp_get_port_description(port));
    // The USB texts are asked for only once the transport is USB and both ids were read; otherwise
    // usb isn't set here.
    if (sp_get_port_transport(port) == SP_TRANSPORT_USB &&
        sp_get_port_usb_vid_pid(port, &facts.vendorId, &facts.productId) == SP_OK) {
        facts.usb = true;
        facts.serialNumber = Text(sp_get_port_usb_serial(port));
        facts.product = Text(sp_get_port_usb_product(port));
        facts.manufacturer = Text(sp_get_port_usb_manufacturer(port));
    }
    facts.kernelDriver = KernelDriver(facts.portName);
    return facts;
}

} // namespace

std::vector<SerialPortInfo> SystemSerialPortList::Enumerate() const
{
    std::vector<SerialPortInfo> ports;
    sp_port** list = nullptr;
    if (sp_list_ports(&list) == SP_OK) {
        // The list ends with a null pointer.
        for (sp_port** port = list; *port != nullptr; ++port) {
            ports.push_back(ComposeSerialPortInfo(Facts(*port)));
        }
        sp_free_port_list(list);
    }
    // Read even when the system listing failed, so these entries can be the only ones returned.
    if (const char* extra = std::getenv("ORBISK_SERIAL_PORTS")) {
        for (SerialPortInfo& port : ParseSerialPortEntries(extra))
            ports.push_back(std::move(port));
    }
    return ports;
}

} // namespace orbisk
